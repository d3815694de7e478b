# shellcheck shell=bash
# Sourced by the test scripts: starts a private Xvfb on the first free display of a range.
#
#   start_xvfb FIRST LAST GEOMETRY LOG   sets DISPLAY (exported) and xvfb_pid, or returns 1
#   stop_xvfb                            stops the Xvfb that start_xvfb started
xvfb_pid=

start_xvfb() {
    local first=$1 last=$2 geometry=$3 log=$4 n
    for ((n = first; n <= last; n++)); do
        if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
        Xvfb ":$n" -screen 0 "$geometry" -nolisten tcp >"$log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
            export DISPLAY=:$n
            return 0
        fi
        # Another run took this display first; try the next one.
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    done
    return 1
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
