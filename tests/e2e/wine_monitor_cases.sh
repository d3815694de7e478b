#!/usr/bin/env bash
# The Windows test program's cases that need two monitors (MonitorCovers.*), under Wine without
# a virtual desktop on two monitors side by side: a nested Xephyr with two screens and Xinerama
# (Xvfb's own Xinerama lays its screens over one another), as the scaled run's two-monitor case.
# There they must run and pass; a skip fails.
# The Wine state folder (its prefix and lock) is the unit tests' runner's, shared.
# Usage: wine_monitor_cases.sh WAVELLE_TESTS_EXE WINE_STATE_DIR OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
exe=$(realpath "$1")
e2e_wine_begin "$exe" "$2" "$3"
trap e2e_wine_end EXIT

e2e_wine_x_server 2048x768 "$E2E_OUT/host.xlog" Xvfb -screen 0 2048x768x24
e2e_wine_x_server 2048x768 "$E2E_OUT/xephyr.xlog" Xephyr +xinerama -extension RANDR -wr \
    -screen 1024x768 -screen 1024x768
xdpyinfo -ext XINERAMA | grep -q 'head #1: 1024x768 @ 1024,0' || e2e_fail "no second monitor"

report=$E2E_OUT/monitor-cases.xml
WAVELLE_TWO_MONITORS=1 timeout --kill-after=10 300 wine "$exe" --gtest_filter='MonitorCovers.*' \
    "--gtest_output=xml:Z:${report//\//\\}" >"$E2E_OUT/monitor-cases.log" 2>&1
status=$?
tr -d '\r' <"$E2E_OUT/monitor-cases.log"
[ "$status" -eq 0 ] || e2e_fail "the cases ended with $status"
[ -s "$report" ] || e2e_fail "no test report"
root=$(grep -m1 -o '<testsuites [^>]*>' "$report")
tests=$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$root")
failures=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$root")
[ "${tests:-0}" -gt 0 ] || e2e_fail "the report holds no tests"
[ "${failures:-1}" -eq 0 ] || e2e_fail "$failures cases failed"
! grep -q '<skipped' "$report" || e2e_fail "a case skipped on two monitors"
echo "PASS: $tests cases on two monitors"
