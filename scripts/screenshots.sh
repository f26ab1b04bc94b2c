#!/usr/bin/env bash
# Makes the manual's pictures (manual/img/*.png) from the program's real windows, offscreen on an 800x600
# screen, over a sample household in a throw-away data directory. Run it after a window changes and commit the
# pictures with the change.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVESSA_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh" --packages-only
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="${TAVESSA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j"${TAVESSA_JOBS:-2}" --target manual_screenshots

work="$(mktemp -d)"
# A home folder with a fixed name, so that the paths the pictures show stay the same from one run to the next.
home="${TMPDIR:-/tmp}/tavessa-exemplo"
rm -rf "$home"
mkdir -p "$home"
trap 'rm -rf "$work" "$home"' EXIT
mkdir -m 700 "$work/runtime"
echo '{"screens":[{"name":"ecra","x":0,"y":0,"width":800,"height":600,"logicalDpi":96}]}' >"$work/screen.json"
out="$work/img"
XDG_RUNTIME_DIR="$work/runtime" HOME="$home" LC_ALL=C.UTF-8 \
  QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" \
  timeout 600 "$build/tests/gui/manual_screenshots" "$out"
# The pictures of this run replace the folder's: a window no longer photographed leaves no stale picture.
rm -f "$here/manual/img/"*.png
mkdir -p "$here/manual/img"
cp "$out"/*.png "$here/manual/img/"
du -ch "$here/manual/img/"*.png | tail -1
