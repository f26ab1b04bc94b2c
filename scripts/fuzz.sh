#!/usr/bin/env bash
# Builds the libFuzzer targets (clang-14, address and undefined-behaviour sanitizers) in build-fuzz/ and runs
# each for a bounded time, one after the other:
#   scripts/fuzz.sh [SECONDS] [TARGET...]      (default 60 seconds; targets: document_fuzz archive_fuzz notes_fuzz exchange_fuzz)
# Each target starts from its seed corpus in fuzz/corpus/<name>/ and keeps what it finds in build-fuzz/corpus/;
# a crash leaves its input in build-fuzz/findings/ and makes the script fail.
# Installs clang-14 and libfuzzer-14-dev (Debian) when missing. Not part of the normal build or of CI.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVESSA_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(document_fuzz archive_fuzz notes_fuzz exchange_fuzz)

"$here/scripts/setup.sh" --packages-only
missing=()
for p in clang-14 libfuzzer-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" -DTAVESSA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${TAVESSA_JOBS:-2}" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  seeds="$here/fuzz/corpus/${t%_fuzz}"
  corpus="$build/corpus/${t%_fuzz}"
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  echo "== $t: $seconds s"
  if ! (cd "$findings" && ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen \
        "$build/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "$seeds"); then
    echo "!! $t found a fault: see $findings" >&2
    status=1
  fi
done
exit $status
