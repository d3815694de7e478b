# shellcheck shell=bash
# Sourced by the test scripts: starts private X servers (Xvfb, or an Xephyr inside one).
#
#   start_x_server SIZE LOG PROGRAM [OPTIONS...]
#                     starts PROGRAM (Xvfb, Xephyr) with OPTIONS on a display number that the
#                     server picks itself, exports DISPLAY and sets x_server_pid; returns 1 when
#                     it does not start or the server that answers is not this one. SIZE (WxH)
#                     is what the server's screen must measure.
#   start_xvfb GEOMETRY LOG [XVFB OPTIONS...]
#                     one Xvfb whose screen is GEOMETRY (WxHxDEPTH); also sets xvfb_pid
#   stop_xvfb         stops the Xvfb that start_xvfb started
#
# A display number picked by its lock file in /tmp is not enough: an X server also listens on
# the abstract socket @/tmp/.X11-unix/XN, and abstract sockets are shared by every root and
# container of the machine while /tmp is not, so a server of another root on the same number
# would answer this run's clients. With -displayfd and no number, the server takes the first
# number on which it can open every one of its sockets, the abstract one included, and writes it
# back once it takes clients: no other server answers on it. The size of the screen that then
# answers is checked as the proof.
x_server_pid=
xvfb_pid=

start_x_server() {
    local size=$1 log=$2 program=$3 dir pid n= seen=
    shift 3
    if [[ ! $size =~ ^[0-9]+x[0-9]+$ ]]; then
        echo "start_x_server: not a size: $size" >&2
        return 1
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/wavelle-x.XXXXXX") || return 1
    mkfifo "$dir/ready" || {
        rm -rf "$dir"
        return 1
    }
    # -noreset: by default a server resets when its last client leaves, and closes every
    # connection made meanwhile, so a program started just after another one ended (the next
    # saver of a test) could not open the display: 2 connections in 300 made one after another
    # failed so, none with it.
    "$program" -displayfd 3 -nolisten tcp -noreset "$@" 3>"$dir/ready" >"$log" 2>&1 &
    pid=$!
    # The server's end of the pipe closes when it writes the number or when it ends.
    read -r -t 30 n <"$dir/ready" || true
    rm -rf "$dir"
    if [[ $n =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null; then
        local _
        for _ in $(seq 50); do
            seen=$(xdpyinfo -display ":$n" 2>/dev/null | awk '/dimensions:/ { print $2; exit }')
            [ -n "$seen" ] && break
            sleep 0.1
        done
        if [ "$seen" = "$size" ]; then
            x_server_pid=$pid
            export DISPLAY=:$n
            return 0
        fi
        echo "$program: the server answering on :$n has a screen of '$seen', not $size:" \
            "not the one started here" >&2
    else
        echo "$program did not start: $(tail -n 3 "$log" 2>/dev/null)" >&2
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 1
}

start_xvfb() {
    local geometry=$1 log=$2
    if [ $# -lt 2 ] || [[ ! $geometry =~ ^([0-9]+x[0-9]+)x[0-9]+$ ]]; then
        echo "usage: start_xvfb WxHxDEPTH LOG [XVFB OPTIONS...] (the server picks its display)" >&2
        return 1
    fi
    shift 2
    start_x_server "${BASH_REMATCH[1]}" "$log" Xvfb -screen 0 "$geometry" "$@" || return 1
    xvfb_pid=$x_server_pid
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
