#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package (tavessa_VERSION_ARCH.deb) in the build directory;
# then checks it unpacked into a temporary root (the test packaging.install).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
build="${TAVESSA_BUILD_DIR:-$here/build}"
cd "$build"
cpack -G DEB
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest --output-on-failure -R '^packaging\.install$'
ls -1 "$build"/tavessa_*.deb
