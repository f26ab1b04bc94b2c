# Sourced by the window-manager tests: skips (exit 77) when a tool is missing, otherwise runs the calling script
# again inside a fresh Xvfb display of the given size.
# Usage: run_in_xvfb WIDTHxHEIGHT "$0" "$@" -- TOOL...
run_in_xvfb() {
  local screen="$1" script="$2"
  shift 2
  local args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  for tool in xvfb-run Xvfb "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  if [ -z "${TAVESSA_WM_INSIDE:-}" ]; then
    export TAVESSA_WM_INSIDE=1
    exec xvfb-run -a -s "-screen 0 ${screen}x24" "$script" "${args[@]}"
  fi
}
