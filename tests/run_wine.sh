#!/usr/bin/env bash
# Runs a Windows GoogleTest executable under Wine and judges it by its XML report.
#
#   tests/run_wine.sh EXE [gtest arguments...]
#
# The program runs inside a Wine virtual desktop on a private 16-bit Xvfb display, because only
# there does DirectDraw's SetDisplayMode(320, 240, 16) succeed. Inside the desktop the program's
# exit code is lost, so the run is judged from --gtest_output: it fails when the report is
# missing (the program crashed, hung or never started, as a 32-bit program does without Wine's
# 32-bit part), holds no tests, or counts any failure or error.
#
# The Wine prefix lives in the build tree (<build>/wine/prefix, or $WAVELLE_WINE_DIR/prefix), is
# made once and reused. One wineserver stays up for the run; it and the Xvfb are stopped at the end.
#
# Environment:
#   WAVELLE_WINE_DIR     where the prefix is kept (default <build>/wine, <build> being the
#                        folder above EXE's folder); builds may share one
#   WAVELLE_DISPLAYS     first and last X display number to try (default "10 19")
#   WAVELLE_WINE_TIMEOUT seconds before the program is stopped (default 900)
#   WINEDEBUG            Wine's debug channels (default -all)
# The program sees WAVELLE_WINE_DESKTOP=1, meaning a virtual desktop with 16-bit colour exists.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 EXE [gtest arguments...]" >&2; exit 2; }
exe=$(realpath "$1")
shift
[ -f "$exe" ] || { echo "run_wine: no such program: $exe" >&2; exit 2; }

started=$(date +%s%N)
state=${WAVELLE_WINE_DIR:-$(dirname "$(dirname "$exe")")/wine}
mkdir -p "$state"
export WINEPREFIX=$state/prefix
export WINEDEBUG=${WINEDEBUG:--all}
name=$(basename "$exe" .exe)
report=${exe%.exe}.wine.xml
log=${exe%.exe}.wine.log

# One run per prefix at a time: the prefix, its wineserver and its desktop are shared.
exec 8>"$state/lock"
flock 8

source "$(dirname "$0")/../scripts/xvfb.sh"
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    stop_xvfb
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A private display: the first number in the range that a new Xvfb can take.
read -r first last <<<"${WAVELLE_DISPLAYS:-10 19}"
start_xvfb "$first" "$last" 640x480x16 "$state/xvfb.log" ||
    { echo "run_wine: no free X display in :$first-:$last" >&2; exit 1; }
n=${DISPLAY#:}

# The prefix's own settings; raise the version when they change so older prefixes are updated.
setup_version=2
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "run_wine: making the Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    # No Mono or Gecko installers in a test prefix.
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >"$state/wineboot.log" 2>&1
    wineserver -w
fi
if [ "$(cat "$WINEPREFIX/.wavelle-setup" 2>/dev/null)" != "$setup_version" ]; then
    regs=(
        # A crashing program ends with a backtrace in the log instead of waiting on a dialog.
        'HKCU\Software\Wine\WineDbg|ShowCrashDialog|REG_DWORD|0'
        # Japanese dialog fonts map to IPA Gothic, so the dialogs render their text.
        'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes|ＭＳ Ｐゴシック|REG_SZ|IPAPGothic'
        'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes|ＭＳ ゴシック|REG_SZ|IPAGothic'
        'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink|Tahoma|REG_MULTI_SZ|ipagp.ttf,IPAPGothic'
    )
    for r in "${regs[@]}"; do
        IFS='|' read -r key value type data <<<"$r"
        wine reg add "$key" /v "$value" /t "$type" /d "$data" /f >/dev/null
    done
    wineserver -w
    echo "$setup_version" >"$WINEPREFIX/.wavelle-setup"
fi

wineserver -p
rm -f "$report" "$log"
winreport="Z:${report//\//\\}"
status=0
WAVELLE_WINE_DESKTOP=1 timeout --kill-after=10 "${WAVELLE_WINE_TIMEOUT:-900}" \
    wine explorer "/desktop=wavelle$n,640x480" "$exe" "--gtest_output=xml:$winreport" "$@" \
    >"$log" 2>&1 || status=$?
cat "$log"

elapsed_ms=$((($(date +%s%N) - started) / 1000000))
elapsed=$((elapsed_ms / 1000)).$(printf '%03d' $((elapsed_ms % 1000)))
verdict() { echo "run_wine: $name: $* (${elapsed}s)"; }

[ "$status" -ne 124 ] && [ "$status" -ne 137 ] ||
    { verdict "FAILED: stopped after ${WAVELLE_WINE_TIMEOUT:-900}s"; exit 1; }
[ -s "$report" ] || { verdict "FAILED: no test report (the program did not run to its end)"; exit 1; }
root=$(grep -m1 -o '<testsuites [^>]*>' "$report" || true)
attr() { sed -n "s/.* $1=\"\([0-9]*\)\".*/\1/p" <<<"$root"; }
tests=$(attr tests) failures=$(attr failures) errors=$(attr errors)
[ -n "$tests" ] && [ -n "$failures" ] && [ -n "$errors" ] ||
    { verdict "FAILED: unreadable test report $report"; exit 1; }
[ "$tests" -gt 0 ] || { verdict "FAILED: the report holds no tests"; exit 1; }
if [ "$failures" -gt 0 ] || [ "$errors" -gt 0 ]; then
    verdict "FAILED: $failures of $tests tests failed, $errors errors"
    exit 1
fi
skipped=$(grep -c '<skipped' "$report" || true)
verdict "$((tests - skipped)) of $tests tests passed, $skipped skipped"
