#!/usr/bin/env bash
# The soak run: a saver run of FRAMES frames (default 1,000,000) on the software display with a
# fake clock, under AddressSanitizer and LeakSanitizer (see tests/soak/runner/soak.cpp for what it
# does and checks). Fails on any sanitizer report, on memory growth, on a restore that does not
# bring the picture back, and on input handled against the exit rules. Prints the figures.
#
#   bash scripts/soak.sh [FRAMES] [SEED]
#
# WAVELLE_SOAK names the soak program to run (ctest sets it to its own build's, wherever that
# build is). Without it, the program of the linux-asan preset in build/linux-asan, built when
# missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-1000000}
seed=${2:-14}
if [ -n "${WAVELLE_SOAK:-}" ]; then
    soak=$WAVELLE_SOAK
    [ -x "$soak" ] || { echo "soak: no such program: $soak" >&2; exit 2; }
else
    soak=$root/build/linux-asan/tests/wavelle_soak
    if [ ! -x "$soak" ]; then
        cmake --preset linux-asan >/dev/null
        cmake --build "$root/build/linux-asan" --target wavelle_soak
    fi
fi
# Leaks are looked for at exit; the libraries' own are listed in the suppressions.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
start=$(date +%s)
set +e
"$soak" "$frames" "$seed" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
# A sanitizer report fails the run even when the program got to its end.
if grep -qE '^(==[0-9]+==ERROR|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer)|runtime error:' "$log"; then
    echo "soak: FAILED: sanitizer report above"
    exit 1
fi
[ "$status" -eq 0 ] || { echo "soak: FAILED (exit $status)"; exit 1; }
echo "soak: passed in $(($(date +%s) - start)) s"
