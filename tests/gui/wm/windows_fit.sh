#!/usr/bin/env bash
# A window test (WindowsFitTest, EntryFocusTest) on an 800x600 Xvfb screen with openbox, where real frames,
# title bars and placement count. The pictures it takes are kept in TAVESSA_SCREENSHOT_DIR when that is set.
# Usage: windows_fit.sh TEST-PROGRAM. Exit 77 (skipped) when Xvfb or openbox is missing.
set -u
program="$1"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
run_in_xvfb 800x600 "$0" "$@" -- openbox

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
