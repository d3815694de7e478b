#!/usr/bin/env bash
# End to end on Linux: the real `wavelle /s` on a private Xvfb. The water shows and moves, a key
# ends it, and TotalTime in the INI file grows by about the run's length. Then a
# window made here gets the preview logo, fitted and centred on black, and a preview for a window
# that does not exist ends at once.
# Usage: linux_saver.sh WAVELLE_BINARY XWINDOW_HELPER OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
bin=$1
xwindow=$2
E2E_OUT=$3
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
export XDG_CONFIG_HOME="$E2E_OUT/config"
mkdir -p "$XDG_CONFIG_HOME"
# Sanitizer builds: the libraries' own leaks at exit are not the saver's.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
cleanup() {
    [ -n "${saver:-}" ] && kill "$saver" 2>/dev/null
    [ -n "${preview:-}" ] && kill "$preview" 2>/dev/null
    [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null
    e2e_stop_xvfb
}
trap cleanup EXIT
e2e_start_xvfb 24

total_time() {
    local f
    f=$(grep -rl '^TotalTime=' "$XDG_CONFIG_HOME" 2>/dev/null | head -1)
    if [ -n "$f" ]; then sed -n 's/^TotalTime=\([0-9]*\).*/\1/p' "$f" | head -1; else echo 0; fi
}

# Two runs: the second shows that TotalTime adds to what the first stored.
for run_no in 1 2; do
    before=$(total_time)
    start=$(e2e_now_ms)
    "$bin" /s >"$E2E_OUT/saver$run_no.log" 2>&1 &
    saver=$!
    e2e_wait_water "$E2E_OUT/run$run_no-a.png" "$E2E_OUT/run$run_no-b.png" "$saver" "$E2E_OUT/saver$run_no.log"
    e2e_running "$saver" || e2e_ended_by_itself "$saver" "$E2E_OUT/saver$run_no.log"
    pressed=$(e2e_now_ms)
    xdotool key space
    # A generous bound: the sanitizers and a loaded machine slow the end, not the rule.
    e2e_wait_gone "$saver" 20000 || e2e_fail "a key did not end the saver (waited 20 s)"
    gone=$(e2e_now_ms)
    wait "$saver"
    rc=$?
    saver=
    [ "$rc" -eq 0 ] || e2e_fail "the saver exited with $rc (run $run_no)"
    after=$(total_time)
    e2e_check_total_time_within "$before" "$after" $((pressed - E2E_WATER_MS)) $((gone - start))
done

# The preview draws into a window that another program made, named by its decimal id: a white
# 200 x 150 window at (50, 50) must turn black with the 127 x 51 logo at (36, 49) inside it.
"$xwindow" 200 150 >"$E2E_OUT/xwindow.id" &
holder=$!
e2e_wait_until 30000 test -s "$E2E_OUT/xwindow.id"
wid=$(head -1 "$E2E_OUT/xwindow.id")
[ -n "$wid" ] || e2e_fail "no test window"
"$bin" /p "$wid" >"$E2E_OUT/preview.log" 2>&1 &
preview=$!
# Until the preview has drawn (up to 30 s): black around the logo, the logo inside.
preview_drawn() {
    e2e_running "$preview" || return 0
    e2e_shot "$E2E_OUT/preview.png"
    outside=$(convert "$E2E_OUT/preview.png" -crop 200x150+50+50 +repage -fill black \
              -draw "rectangle 36,49 162,99" -format '%[fx:maxima]' info:)
    logo=$(convert "$E2E_OUT/preview.png" -crop 127x51+86+99 +repage -format '%[fx:maxima]' info:)
    [ "$outside" = 0 ] && awk -v l="$logo" 'BEGIN { exit !(l > 0.2) }'
}
e2e_wait_until 30000 preview_drawn
e2e_running "$preview" || e2e_fail "the preview ended while its window exists"
echo "preview: brightest outside the logo $outside, inside $logo"
[ "$outside" = 0 ] || e2e_fail "the preview window is not black around the logo"
awk -v l="$logo" 'BEGIN { exit !(l > 0.2) }' || e2e_fail "no logo where it belongs"
# The window's owner destroys it: the preview ends.
kill -USR1 "$holder"
wait "$holder"
holder=
e2e_wait_gone "$preview" 3000 || e2e_fail "the preview outlived its window"
wait "$preview"
preview=

# A window id of 0, or one that names no window: the preview ends without drawing or crashing.
for id in 0 4294967295 123456789; do
    timeout 10 "$bin" /p "$id" >"$E2E_OUT/preview-$id.log" 2>&1
    rc=$?
    [ "$rc" -lt 124 ] || e2e_fail "the preview for window $id did not end ($rc)"
    [ "$rc" -lt 128 ] || e2e_fail "the preview for window $id crashed ($rc)"
done
echo "PASS"
