#!/usr/bin/env bash
# Builds the Wavelle setup with NSIS (Debian's nsis package).
# Usage: installer/build.sh X86_WAVELLE_SCR X64_WAVELLE_SCR OUTPUT_EXE
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 X86_WAVELLE_SCR X64_WAVELLE_SCR OUTPUT_EXE" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
x86=$(realpath "$1")
x64=$(realpath "$2")
out=$(realpath -m "$3")
for f in "$x86" "$x64"; do
    [ -f "$f" ] || { echo "installer: no such file: $f (build the win32 and win64 presets)" >&2; exit 1; }
done
command -v makensis >/dev/null || { echo "installer: makensis is missing (scripts/deps.sh)" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
kb() { echo $((($(stat -c %s "$1") + 1023) / 1024)); }
makensis -V2 -NOCD "-DX86_SCR=$x86" "-DX64_SCR=$x64" "-DX86_KB=$(kb "$x86")" "-DX64_KB=$(kb "$x64")" \
    "-DICON=$here/../res/wavelle.ico" "-DOUTFILE=$out" "$here/wavelle.nsi"
echo "installer: $out"
