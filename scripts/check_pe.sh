#!/usr/bin/env bash
# Checks that a Windows program stands alone: it imports only system DLLs (the mingw runtime,
# libjpeg and the like are linked in statically) and, with --gui, is a GUI program.
#
#   scripts/check_pe.sh OBJDUMP PROGRAM [--gui]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OBJDUMP PROGRAM [--gui]" >&2; exit 2; }
objdump=$1 program=$2 gui=${3:-}
headers=$("$objdump" -p "$program")
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
echo "$(basename "$program") imports: $(tr '\n' ' ' <<<"$dlls")"
bad=$(grep -Ei '^(lib|sdl|jpeg|turbojpeg|gtest|gmock)' <<<"$dlls" || true)
if [ -n "$bad" ]; then
    echo "FAILED: $(basename "$program") needs DLLs that are not part of Windows: $(tr '\n' ' ' <<<"$bad")"
    exit 1
fi
if [ "$gui" = --gui ] && ! grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers"; then
    echo "FAILED: $(basename "$program") is not a GUI program: $(grep '^Subsystem' <<<"$headers")"
    exit 1
fi
echo "ok"
