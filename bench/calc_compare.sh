#!/usr/bin/env bash
# The batch calculation before and after a change: the same generated returns through two builds of
# tavessa-cli must give the same JSON and the same messages, byte for byte; then the newer tool is timed
# against `cat` of the same files, three runs each, in the same run of this script.
#
# Usage: bench/calc_compare.sh BEFORE_CLI AFTER_CLI [COUNT=10000] [FOLDER]
#   BEFORE_CLI  tavessa-cli of the reference build (for example main's)
#   AFTER_CLI   tavessa-cli of this build
#   FOLDER      where the returns are generated (kept when given; default a temporary folder)
# make_returns is taken from beside AFTER_CLI's build (bench/make_returns).
set -euo pipefail
before=${1:?usage: calc_compare.sh BEFORE_CLI AFTER_CLI [COUNT] [FOLDER]}
after=${2:?usage: calc_compare.sh BEFORE_CLI AFTER_CLI [COUNT] [FOLDER]}
count=${3:-10000}
build=$(cd "$(dirname "$after")/../.." && pwd)
make_returns="$build/bench/make_returns"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=${4:-$work/returns}
if [ ! -f "$folder/doc$(printf %05d $((count - 1))).irs" ]; then
  "$make_returns" "$folder" "$count"
fi
files=()
for ((i = 0; i < count; i++)); do files+=("$folder/doc$(printf %05d "$i").irs"); done

set +e
"$before" calc --json "${files[@]}" >"$work/before.json" 2>"$work/before.err"; rc_before=$?
"$after" calc --json "${files[@]}" >"$work/after.json" 2>"$work/after.err"; rc_after=$?
set -e
echo "results: $(wc -l <"$work/after.json") JSON lines, $(wc -l <"$work/after.err") messages"
if [ "$rc_before" != "$rc_after" ] || ! cmp -s "$work/before.json" "$work/after.json" || ! cmp -s "$work/before.err" "$work/after.err"; then
  echo "DIFFERENT: exit $rc_before vs $rc_after"
  diff <(head -c 2000 "$work/before.json") <(head -c 2000 "$work/after.json") | head -20 || true
  diff "$work/before.err" "$work/after.err" | head -20 || true
  exit 1
fi
echo "identical: the JSON of $count returns and every message, exit status $rc_after"

seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
cats=(); tools=()
for run in 1 2 3; do
  c=$(seconds cat "${files[@]}")
  t=$(seconds "$after" calc --json "${files[@]}")
  cats+=("$c"); tools+=("$t")
  printf 'run %d: cat %.3f s, tavessa-cli calc --json %.3f s, ratio %.2f\n' "$run" "$c" "$t" "$(echo "$t / $c" | bc -l)"
done
mc=$(median "${cats[@]}"); mt=$(median "${tools[@]}")
printf 'median of 3: cat %.3f s, tavessa-cli calc --json %.3f s, ratio %.2f (goal: at most 1.30)\n' "$mc" "$mt" "$(echo "$mt / $mc" | bc -l)"
