#!/usr/bin/env bash
# `wavelle.scr /x` under Wine writes the eleven settings (and no "TotalTime") into
# HKCU\Software\Orvanta\Wavelle\Engine20.
#   settings_wine.sh WAVELLE_SCR WINE_STATE_DIR
# WINE_STATE_DIR is the test runner's (tests/run_wine.sh): its prefix and lock are shared.
set -euo pipefail
scr=$(realpath "$1")
state=$(realpath -m "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$state"
export WINEPREFIX=$state/prefix
export WINEDEBUG=${WINEDEBUG:--all}
unset DISPLAY
exec 8>"$state/lock"
flock 8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    rm -rf "$WINEPREFIX"
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >"$state/wineboot.log" 2>&1
    wineserver -w
fi
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -p

key='HKCU\Software\Orvanta\Wavelle\Engine20'
wine reg delete 'HKCU\Software\Orvanta\Wavelle' /f >/dev/null 2>&1 || true
timeout 120 wine "$scr" /x || fail "wavelle.scr /x exited with $?"
values=$(wine reg query "$key" 2>&1) || fail "no key $key: $values"
values=${values//$'\r'/}
for name in wLight wFrameRate wSmooth wDecay eBPS eRandom eCenter eCorner bkType bkColor; do
    grep -Eq "^ +$name +REG_DWORD +0x" <<<"$values" || fail "$name missing: $values"
done
grep -Eq '^ +bkImagePath +REG_SZ' <<<"$values" || fail "bkImagePath missing: $values"
! grep -q 'TotalTime' <<<"$values" || fail "TotalTime written by /x"
echo "settings_wine: ok"
