#!/usr/bin/env bash
# The households list under a real window manager (openbox on Xvfb), driven by the keyboard as a user would:
# at start-up and after a dialog over it closes the list is the active window, its title is exactly
# "Lista de Agregados", and Alt+N works at once (after a household is closed, see StartupWindowTest).
# Usage: households_list_keyboard.sh PROGRAM. Exit 77 (skipped) when Xvfb, openbox or xdotool is missing.
set -u
program="$1"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
run_in_xvfb 1024x768 "$0" "$@" -- openbox xdotool

work="$(mktemp -d)"
export TAVESSA_SETTINGS_DIR="$work/settings" XDG_RUNTIME_DIR="$work/run" HOME="$work"
mkdir -p "$work/data" "$TAVESSA_SETTINGS_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Software]\nNorvelta\\Tavessa\\BaseDir=%s/data/\n' "$work" > "$TAVESSA_SETTINGS_DIR/machine.ini"
unset QT_QPA_PLATFORM

openbox >"$work/openbox.log" 2>&1 &
wm=$!
app=
finish() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  kill "$wm" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

failures=0
active() { xdotool getactivewindow getwindowname 2>/dev/null; }
# Waits up to 10 seconds for the active window to be the one named.
expect_active() {
  local step="$1" title="$2" now=""
  for _ in $(seq 1 50); do
    now="$(active)"
    [ "$now" = "$title" ] && { echo "ok: $step: \"$now\""; return 0; }
    sleep 0.2
  done
  echo "FAIL: $step: the active window is \"$now\", not \"$title\""
  failures=$((failures + 1))
  return 1
}

sleep 1 # openbox manages the screen
"$program" >"$work/program.log" 2>&1 &
app=$!

# Start-up: the list has the keyboard.
expect_active "start-up" "Lista de Agregados"
sleep 0.5
xdotool key alt+n
if expect_active "Alt+N" "Criar Novo Agregado"; then
  # Cancelling asks first; then the list has the keyboard again.
  xdotool key Escape
  if expect_active "Escape asks" "Tavessa"; then
    xdotool key Return
    expect_active "back to the list" "Lista de Agregados"
  fi
fi
sleep 0.5
xdotool key alt+n
if expect_active "Alt+N again" "Criar Novo Agregado"; then
  xdotool type --delay 40 123456789
  xdotool key Tab
  xdotool type --delay 40 "ANA SILVA"
  xdotool key Return
  expect_active "the new household opens" "Tavessa    [123456789] - ANA SILVA / Definitivo"
fi
[ "$failures" -eq 0 ] || { echo "program output:"; cat "$work/program.log"; }
exit $((failures > 0))
