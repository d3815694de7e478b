# A private Xvfb on a display number the server picks itself (-displayfd), for the runs that need
# a screen of their own shape. Sourced after common.sh; stopped by e2e_stop_xvfb.
# e2e_start_xvfb_fd XVFB_ARGUMENTS...: starts it and exports DISPLAY.
e2e_start_xvfb_fd() {
    local fifo n
    fifo=$(mktemp -u "$E2E_OUT/displayfd.XXXXXX")
    mkfifo "$fifo" || e2e_fail "mkfifo"
    exec 9<>"$fifo"
    Xvfb -displayfd 9 -nolisten tcp "$@" >"$E2E_OUT/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    n=
    read -r -t 20 n <&9
    exec 9>&-
    rm -f "$fifo"
    [ -n "$n" ] || e2e_fail "Xvfb did not start: $(tail -3 "$E2E_OUT/xvfb.log")"
    export DISPLAY=":$n"
    local i
    for i in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    e2e_fail "Xvfb on $DISPLAY does not answer"
}
