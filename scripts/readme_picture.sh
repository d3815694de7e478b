#!/usr/bin/env bash
# Makes docs/wavelle.png, the picture of the running saver in the README, with the program's own
# headless snapshot: fixed settings given for the run (the user's stored settings are neither
# read for it nor changed) and a fixed seed, so the picture changes only when the water does.
#
#   bash scripts/readme_picture.sh [WAVELLE_BINARY]     default: build/linux/src/wavelle (built)
#
# Needs ImageMagick (convert).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-}
if [ -z "$bin" ]; then
    cmake --preset linux >/dev/null
    cmake --build build/linux -j"$(nproc)" >/dev/null
    bin=build/linux/src/wavelle
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# An empty settings folder: what is not given below is the first run's standard.
XDG_CONFIG_HOME="$tmp" "$bin" --snapshot "$tmp/water.bmp" --frames 120 --seed 20261220 \
    --background beach --center
# 256 colours keep the file small; the picture is 320 x 240 as the saver draws it.
convert "$tmp/water.bmp" -strip -colors 256 -define png:exclude-chunks=date,time docs/wavelle.png
echo "docs/wavelle.png: $(stat -c %s docs/wavelle.png) bytes"
