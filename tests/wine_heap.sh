#!/usr/bin/env bash
# Runs a Windows test program once under Wine's heap checking (WINEDEBUG=warn+heap: freed and
# overrun blocks are checked, and every damaged block is reported on the heap channel) and fails
# when the run fails or Wine reports any heap error.
#
#   tests/wine_heap.sh EXE [gtest arguments...]
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 EXE [gtest arguments...]" >&2; exit 2; }
exe=$1
shift
here=$(dirname "$0")
# A copy of its own, so that its report and log stand beside those of the plain run.
copy=${exe%.exe}-heap.exe
cp "$exe" "$copy" || exit 1
out=$(WINEDEBUG=warn+heap bash "$here/run_wine.sh" "$copy" "$@" 2>&1)
status=$?
# The program's report is written by run_wine.sh; only Wine's heap lines matter here.
heap=$(grep -E '(err|warn):heap' <<<"$out")
if [ -n "$heap" ]; then
    echo "wine_heap: $(basename "$exe"): Wine reported heap errors:"
    head -40 <<<"$heap"
    exit 1
fi
grep '^run_wine:' <<<"$out"
[ "$status" -eq 0 ] || { tail -40 <<<"$out"; exit "$status"; }
echo "wine_heap: $(basename "$exe"): no heap error reported"
