#!/usr/bin/env bash
# End to end under Wine: the real `wavelle.scr /s` in a Wine virtual desktop on a private 16-bit
# Xvfb (only there does the 320 x 240 x 16 display mode succeed). The water shows and moves, a
# key ends the saver within a second, and TotalTime in the registry grows by about the run's
# length. The Wine state folder (its prefix and lock) is the unit tests' runner's, shared.
# Usage: wine_saver.sh WAVELLE_SCR WINE_STATE_DIR OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
scr=$(realpath "$1")
state=$(realpath -m "$2")
E2E_OUT=$3
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
[ -f "$scr" ] || e2e_fail "no such program: $scr"

# The unit tests' Wine session: display, prefix, one wineserver; this run's displays are its own.
. "$here/../wine_session.sh"
export WAVELLE_DISPLAYS=${WAVELLE_E2E_DISPLAYS:-55 59}
wine_session_begin "$state" || e2e_fail "no Wine session"
cleanup() {
    [ -n "${saver:-}" ] && kill "$saver" 2>/dev/null
    wine_session_end
}
trap cleanup EXIT

key='HKCU\Software\Orvanta\Wavelle\Engine20'
total_time() {
    local hex
    hex=$(wine reg query "$key" /v TotalTime 2>/dev/null | tr -d '\r' |
          sed -n 's/.*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p')
    echo $((16#${hex:-0}))
}

# The saver's own process: the one running our program in our prefix (other runs may use the
# same program name at the same time).
saver_pid() {
    local p
    for p in $(pgrep -f "$(basename "$scr")"); do
        [ "$p" = "$$" ] && continue
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        # The program itself, not a script or the explorer that names it.
        tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | head -1 | grep -qi 'wavelle\.scr$' || continue
        echo "$p"
        return
    done
}

for run_no in 1 2; do
    before=$(total_time)
    start=$(e2e_now_ms)
    WAVELLE_WINE_DESKTOP=1 wine explorer "/desktop=wavelle${DISPLAY#:},640x480" "$scr" /s \
        >"$E2E_OUT/saver$run_no.log" 2>&1 &
    saver=$!
    sleep 4
    kill -0 "$saver" 2>/dev/null || e2e_fail "the saver ended by itself (run $run_no)"
    pid=$(saver_pid)
    [ -n "$pid" ] || e2e_fail "no saver process (run $run_no)"
    e2e_shot "$E2E_OUT/run$run_no-a.png"
    sleep 1
    e2e_shot "$E2E_OUT/run$run_no-b.png"
    e2e_check_water "$E2E_OUT/run$run_no-a.png" "$E2E_OUT/run$run_no-b.png"
    xdotool key space
    pressed=$(e2e_now_ms)
    e2e_wait_gone "$pid" 1000 || e2e_fail "a key did not end the saver within a second"
    # The explorer of the virtual desktop collects the saver and then ends a moment later.
    e2e_wait_gone "$saver" 5000 || e2e_fail "the virtual desktop stayed after the saver ended"
    wait "$saver"
    saver=
    after=$(total_time)
    # Wine takes longer to start a program than the native run: allow for it.
    e2e_check_total_time "$before" "$after" $((pressed - start)) 4000
done
echo "PASS"
