#!/usr/bin/env bash
# Builds the native Linux program and runs it.
#
#   bash scripts/run.sh [ARGUMENTS...]    default argument: /s (run the saver)
#
# Installs the Debian packages the native build needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --native
cmake --preset linux >/dev/null
cmake --build build/linux -j"$(nproc)"
[ $# -gt 0 ] || set -- /s
exec build/linux/src/wavelle "$@"
