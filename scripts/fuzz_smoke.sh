#!/usr/bin/env bash
# A short bounded fuzzing run of every harness: the picture readers, the in-memory bitmap
# decoder, the settings file's INI text and the command line (30 seconds each, all at once), so
# that a reader or parser that crashes on a known kind of input shows up in the test run. Exits
# non-zero when any of them fails; its log is printed.
#
#   scripts/fuzz_smoke.sh [SECONDS]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
logs=$root/build/fuzz/logs
mkdir -p "$logs"

pids=()
for reader in bmp bitmap gif jpeg ini cmdline; do
    # The JPEG library writes each error to stderr; the logs keep it out of the way.
    "$root/scripts/fuzz.sh" "$reader" "$seconds" >"$logs/$reader.log" 2>&1 &
    pids+=($!)
done
status=0
i=0
for reader in bmp bitmap gif jpeg ini cmdline; do
    if wait "${pids[$i]}"; then
        echo "fuzz_smoke: $reader: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$reader.log" | grep -o '[0-9]*$' || echo '?') runs, no failure"
    else
        echo "fuzz_smoke: $reader FAILED; the end of $logs/$reader.log:"
        grep -v -e '^Not a JPEG' -e '^Premature end' -e '^Corrupt JPEG' "$logs/$reader.log" | tail -40 || true
        status=1
    fi
    i=$((i + 1))
done
exit $status
