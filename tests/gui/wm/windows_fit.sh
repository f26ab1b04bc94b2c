#!/usr/bin/env bash
# The window test of every window (WindowsFitTest) on an 800x600 Xvfb screen with openbox, where real frames,
# title bars and placement count. The pictures it takes are kept in TAVESSA_SCREENSHOT_DIR when that is set.
# Usage: windows_fit.sh TEST-PROGRAM. Exit 77 (skipped) when Xvfb or openbox is missing.
set -u
program="$1"
for tool in xvfb-run Xvfb openbox; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

if [ -z "${TAVESSA_WM_INSIDE:-}" ]; then
  export TAVESSA_WM_INSIDE=1
  exec xvfb-run -a -s '-screen 0 800x600x24' "$0" "$@"
fi

work="$(mktemp -d)"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if [ -z "${TAVESSA_SCREENSHOT_DIR:-}" ]; then
  export TAVESSA_SCREENSHOT_DIR="$work/pictures"
  mkdir -p "$TAVESSA_SCREENSHOT_DIR"
fi
openbox >"$work/openbox.log" 2>&1 &
wm=$!
sleep 1 # openbox manages the screen
"$program"
rc=$?
kill "$wm" 2>/dev/null
wait 2>/dev/null
rm -rf "$work"
exit $rc
