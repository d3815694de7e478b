#!/usr/bin/env bash
# Runs a Windows GoogleTest executable under Wine and judges it by its XML report.
#
#   tests/run_wine.sh EXE [gtest arguments...]
#
# The program runs inside a Wine virtual desktop on a private 16-bit Xvfb display, because only
# there does DirectDraw's SetDisplayMode(320, 240, 16) succeed. Inside the desktop the program's
# exit code is lost, so the run is judged from --gtest_output: it fails when the report is
# missing (the program crashed, hung or never started, as a 32-bit program does without Wine's
# 32-bit part), holds no tests, counts any failure or error, names a failed case, or holds a
# skipped case that tests/expected_skips.txt does not declare for this platform.
#
# The Wine prefix lives in the build tree (<build>/wine/prefix, or $WAVELLE_WINE_DIR/prefix), is
# made once and reused (tests/wine_session.sh). One wineserver stays up for the run; it and the
# Xvfb are stopped at the end.
#
# Environment:
#   WAVELLE_WINE_DIR     where the prefix is kept (default <build>/wine, <build> being the
#                        folder above EXE's folder); builds may share one
#   WAVELLE_WINE_TIMEOUT seconds before the program is stopped (default 900)
#   WINEDEBUG            Wine's debug channels (default -all)
#   WAVELLE_WINE_DPI     the prefix's DPI for this run (LogPixels; default 96)
#   WAVELLE_WINE_SCREEN  the display's and the virtual desktop's size (default 640x480)
#   WAVELLE_TEST_PLATFORM the environment's name in tests/expected_skips.txt (ctest sets
#                        windows_<processor>; default windows)
# The program sees WAVELLE_WINE_DESKTOP=1, meaning a virtual desktop with 16-bit colour exists.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 EXE [gtest arguments...]" >&2; exit 2; }
exe=$(realpath "$1")
shift
[ -f "$exe" ] || { echo "run_wine: no such program: $exe" >&2; exit 2; }

started=$(date +%s%N)
state=${WAVELLE_WINE_DIR:-$(dirname "$(dirname "$exe")")/wine}
name=$(basename "$exe" .exe)
# A run at a DPI of its own (WAVELLE_WINE_DPI) keeps its report and log apart.
report=${exe%.exe}${WAVELLE_WINE_DPI:+.dpi$WAVELLE_WINE_DPI}.wine.xml
log=${exe%.exe}${WAVELLE_WINE_DPI:+.dpi$WAVELLE_WINE_DPI}.wine.log

source "$(dirname "$0")/wine_session.sh"
wine_session_begin "$state"

rm -f "$report" "$log"
winreport="Z:${report//\//\\}"
status=0
wine_desktop "${WAVELLE_WINE_TIMEOUT:-900}" "$exe" "--gtest_output=xml:$winreport" "$@" \
    >"$log" 2>&1 || status=$?
cat "$log"

elapsed_ms=$((($(date +%s%N) - started) / 1000000))
elapsed=$((elapsed_ms / 1000)).$(printf '%03d' $((elapsed_ms % 1000)))
verdict() { echo "run_wine: $name: $* (${elapsed}s)"; }

[ "$status" -ne 124 ] ||
    { verdict "FAILED: stopped after ${WAVELLE_WINE_TIMEOUT:-900}s"; exit 1; }
[ -s "$report" ] || { verdict "FAILED: no test report (the program did not run to its end)"; exit 1; }
root=$(grep -m1 -o '<testsuites [^>]*>' "$report" || true)
attr() { sed -n "s/.* $1=\"\([0-9]*\)\".*/\1/p" <<<"$root"; }
tests=$(attr tests) failures=$(attr failures) errors=$(attr errors)
if [ -z "$tests" ] || [ -z "$failures" ] || [ -z "$errors" ]; then
    verdict "FAILED: unreadable test report $report"
    exit 1
fi
[ "$tests" -gt 0 ] || { verdict "FAILED: the report holds no tests"; exit 1; }
# Every case's own verdict, not only the totals: one failed case fails the suite, and is named.
cases() {  # cases ELEMENT: the cases of the report that hold an ELEMENT (failure, skipped)
    awk -v element="<$1" '/<testcase /{ n = $0; sub(/.* name="/, "", n); sub(/".*/, "", n)
                                      c = $0; sub(/.* classname="/, "", c); sub(/".*/, "", c)
                                      cur = c "." n }
                          index($0, element) { if (cur != "" && !(cur in seen)) { seen[cur] = 1; print cur } }' "$report"
}
failed=$(cases failure)
if [ "$failures" -gt 0 ] || [ "$errors" -gt 0 ] || [ -n "$failed" ]; then
    [ -z "$failed" ] || printf 'run_wine: failed: %s\n' $failed
    verdict "FAILED: $failures of $tests tests failed, $errors errors"
    exit 1
fi
skipped=$(grep -c '<skipped' "$report" || true)
# A skip fails the suite unless tests/expected_skips.txt declares it for this platform.
source "$(dirname "$0")/skips.sh"
if ! cases skipped | check_skips "${WAVELLE_TEST_PLATFORM:-windows}"; then
    verdict "FAILED: $skipped of $tests tests skipped, not all of them expected"
    exit 1
fi
verdict "$((tests - skipped)) of $tests tests passed, $skipped skipped"
