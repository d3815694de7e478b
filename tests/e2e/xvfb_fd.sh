# A private Xvfb of a shape of its own (several screens, say), for the runs that need one.
# Sourced after common.sh; stopped by e2e_stop_xvfb (stop_xvfb).
# e2e_start_xvfb_fd XVFB_ARGUMENTS...: starts it and exports DISPLAY. The first -screen's size is
# what the server that answers must show (scripts/xvfb.sh: the server picks its display number).
e2e_start_xvfb_fd() {
    local args=("$@") i size=
    for ((i = 0; i + 2 < ${#args[@]}; i++)); do
        if [ "${args[$i]}" = -screen ] && [[ ${args[$((i + 2))]} =~ ^([0-9]+x[0-9]+)x[0-9]+$ ]]; then
            size=${BASH_REMATCH[1]}
            break
        fi
    done
    [ -n "$size" ] || e2e_fail "e2e_start_xvfb_fd: no -screen N WxHxD in: $*"
    start_x_server "$size" "$E2E_OUT/xvfb.log" Xvfb "$@" || e2e_fail "no private X display"
    # e2e_stop_xvfb stops the server of scripts/xvfb.sh's start_xvfb: this one, from now on.
    xvfb_pid=$x_server_pid
}

# Waits until the water shows and moves, then checks it as e2e_check_water does: two screenshots
# a second apart (cropped to CROP, WxH+X+Y, when given) until the first is a picture and they
# differ, for up to $E2E_WATER_WAIT_S seconds (default 30). A drop comes after a number of frames, not of seconds: on a machine so
# loaded that the program gets a fraction of a core, the first ring takes longer than the few
# seconds of a normal run. Leaves the pair in OUT-a.png and OUT-b.png.
# Sets E2E_WATER_MS as e2e_wait_water does (common.sh), to a time the water was running by.
# e2e_wait_water_in OUT [CROP] [DISPLAY_FOR_IMPORT]
e2e_wait_water_in() {
    local out=$1 crop=${2:-} screen=${3:-$DISPLAY} deadline diff
    deadline=$(($(date +%s) + ${E2E_WATER_WAIT_S:-30}))
    while :; do
        E2E_WATER_MS=$(e2e_now_ms)
        import -window root -display "$screen" "$out-a.png" || e2e_fail "screenshot"
        sleep 1
        import -window root -display "$screen" "$out-b.png" || e2e_fail "screenshot"
        if [ -n "$crop" ]; then
            convert "$out-a.png" -crop "$crop" +repage "$out-a.png"
            convert "$out-b.png" -crop "$crop" +repage "$out-b.png"
        fi
        diff=$(e2e_diff_pixels "$out-a.png" "$out-b.png")
        # The first shot may still be the black before the first frame.
        if [ "${diff:-0}" -gt 1000 ] 2>/dev/null &&
            awk -v s="$(e2e_spread "$out-a.png")" 'BEGIN { exit !(s > 0.05) }'; then
            break
        fi
        [ "$(date +%s)" -lt "$deadline" ] || break
        echo "the water has not moved yet ($diff pixels changed); waiting"
    done
    e2e_check_water "$out-a.png" "$out-b.png"
}
