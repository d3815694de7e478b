#!/usr/bin/env bash
# Builds the Debian package of the Linux program from the release build (build/linux) with
# CPack, and prints the path of the .deb file on its last line.
#
#   bash scripts/package.sh            then: sudo apt install ./build/linux/package/wavelle_*.deb
#
# Needs the native build packages and dpkg-dev (dpkg-shlibdeps computes the dependencies);
# scripts/deps.sh installs them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${WAVELLE_JOBS:-$(nproc)}
cmake --preset linux >/dev/null
cmake --build build/linux -j"$jobs" >/dev/null
rm -f build/linux/package/wavelle_*.deb
(cd build/linux && cpack -G DEB >/dev/null)
ls build/linux/package/wavelle_*.deb | tail -1 | xargs realpath
