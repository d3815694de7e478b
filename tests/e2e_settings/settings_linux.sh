#!/usr/bin/env bash
# `wavelle /x` writes the eleven settings (and no "TotalTime") into a fresh INI file; the
# program's own options answer before the Windows-style command line is read.
#   settings_linux.sh WAVELLE OUT_DIR
set -euo pipefail
wavelle=$1
out=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out/config"
export XDG_CONFIG_HOME=$out/config
unset DISPLAY
ini=$XDG_CONFIG_HOME/Orvanta/Wavelle.ini

"$wavelle" /x || fail "wavelle /x exited with $?"
[ -f "$ini" ] || fail "no settings file at $ini"
grep -qx '\[Engine20\]' "$ini" || fail "no [Engine20] section"
for key in wLight wFrameRate wSmooth wDecay eBPS eRandom eCenter eCorner bkType bkImagePath bkColor; do
    grep -q "^$key=" "$ini" || fail "$key missing from $ini"
done
! grep -q '^TotalTime=' "$ini" || fail "TotalTime written by /x"

# Values already there are read first and written back unchanged.
sed -i 's/^wLight=.*/wLight=6/' "$ini"
echo 'TotalTime=4242' >>"$ini"
"$wavelle" -X || fail "wavelle -X exited with $?"
grep -qx 'wLight=6' "$ini" || fail "wLight lost"
grep -qx 'TotalTime=4242' "$ini" || fail "TotalTime lost"

# Preview without a window to draw into writes nothing and ends with a failure.
rm -f "$ini"
rc=0
timeout 20 "$wavelle" /p 0 || rc=$?
[ "$rc" -eq 1 ] || fail "wavelle /p 0 exited with $rc, not 1"
[ ! -e "$ini" ] || fail "preview wrote the settings"

[ "$("$wavelle" --version)" = "wavelle 2.00" ] || fail "--version"
help=$("$wavelle" --help)
for mode in '  s ' '  p HANDLE' '  c \[HANDLE\]' '  a HANDLE' '--window'; do
    grep -q -- "$mode" <<<"$help" || fail "--help does not list '$mode'"
done
rc=0
"$wavelle" --snapshot >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "--snapshot without a file gave $rc, not 2"
[ ! -e "$ini" ] || fail "--help, --version or --snapshot wrote the settings"
echo "settings_linux: ok"
