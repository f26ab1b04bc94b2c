#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12), then configures and builds.
# Idempotent: packages already present are not installed again. With --packages-only it stops after them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVESSA_BUILD_DIR:-$here/build}"

packages=(g++ make cmake pkg-config qt6-base-dev libqt6sql6-sqlite libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libdeflate-dev libsqlite3-dev iso-codes gettext xvfb xauth fonts-dejavu-core poppler-utils
          qt6-translations-l10n openbox xdotool strace
          dpkg-dev desktop-file-utils appstream groff-base)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "${1:-}" = "--packages-only" ] && exit 0

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="${TAVESSA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j"${TAVESSA_JOBS:-2}"
