#!/usr/bin/env bash
# Checks a Windows program as it ships: no debug sections (objdump -h), and its debug information
# in PROGRAM.debug beside it, found through the program's .gnu_debuglink as a debugger finds it
# (name and CRC); with --saver VERSION also the saver's version resource and display name
# (string 1), read back with icoutils' wrestool.
#
#   scripts/check_release.sh OBJDUMP PROGRAM [--saver VERSION]
#   scripts/check_release.sh OBJDUMP PROGRAM --stripped     only the first check (a program
#                                                           that has no .debug file of ours)
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OBJDUMP PROGRAM [--saver VERSION | --stripped]" >&2; exit 2; }
objdump=$1 program=$2 mode=${3:-} version=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$program")
failed=0
fail() { echo "FAILED: $name: $*"; failed=1; }

sections=$("$objdump" -h "$program") || { echo "FAILED: $name: objdump cannot read it"; exit 1; }
debug=$(awk '$2 ~ /^\.debug/ { print $2 }' <<<"$sections" | tr '\n' ' ')
[ -z "$debug" ] || fail "debug sections in the shipped file: $debug"
echo "$name: $(stat -c %s "$program") bytes"

if [ "$mode" != --stripped ]; then
    grep -q ' \.gnu_debuglink ' <<<"$sections" || fail "no .gnu_debuglink"
    # The section: the file name, NUL-padded, then a CRC (objcopy, beside objdump, dumps it).
    dump=$(mktemp -d)
    "${objdump%objdump}objcopy" --dump-section .gnu_debuglink="$dump/link" "$program" "$dump/copy" \
        2>/dev/null
    link=$(tr '\0' '\n' <"$dump/link" 2>/dev/null | head -n 1)
    rm -rf "$dump"
    [ "$link" = "$name.debug" ] || fail ".gnu_debuglink names '$link', not $name.debug"
    [ -f "$program.debug" ] || fail "no $name.debug beside it"
    # objdump follows the link as a debugger does: the file must be there, with a matching CRC.
    through=$("$objdump" --dwarf=info --dwarf=follow-links "$program" 2>&1 | head -n 3)
    grep -q "loaded from .*$name\.debug" <<<"$through" ||
        fail "no debug information through the link: $(head -n 1 <<<"$through")"
fi

if [ "$mode" = --saver ]; then
    values=$(wrestool -x --raw --type=16 --name=1 "$program" |
        python3 "$here/../tools/resource_values.py" version) || fail "no readable version resource"
    expected="FixedFileVersion=$version
FixedProductVersion=$version
CompanyName=Orvanta
FileDescription=Wavelle water screen saver
FileVersion=$version
InternalName=wavelle
LegalCopyright=Copyright (C) 2026 Orvanta. All rights reserved.
OriginalFilename=wavelle.scr
ProductName=Wavelle
ProductVersion=$version
Translation=0411,1200"
    [ "$values" = "$expected" ] || fail "version resource differs:
$(diff <(echo "$expected") <(echo "$values"))"
    # String 1 lies in the first block of the string table (ids 0 to 15).
    strings=$(wrestool -x --raw --type=6 --name=1 "$program" |
        python3 "$here/../tools/resource_values.py" strings) || fail "no readable string table"
    [ "$(sed -n 's/^1=//p' <<<"$strings")" = Wavelle ] || fail "string 1 is not 'Wavelle': $strings"
fi
[ "$failed" = 0 ] && echo ok
exit "$failed"
