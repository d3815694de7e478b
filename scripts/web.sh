#!/usr/bin/env bash
# Builds the browser edition into build/web/web/ and serves it on http://127.0.0.1:8080/.
#
#   bash scripts/web.sh               build, then serve until Ctrl-C
#   bash scripts/web.sh --build-only  only build
#   WAVELLE_WEB_PORT=8090 bash scripts/web.sh   another port
#
# Installs Debian's Emscripten and builds libjpeg-turbo for WebAssembly when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --web
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build build/web -j"$(nproc)"
[ "${1:-}" = --build-only ] && exit 0
exec python3 scripts/web_serve.py build/web/web "${WAVELLE_WEB_PORT:-8080}"
