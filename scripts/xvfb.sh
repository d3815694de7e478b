# shellcheck shell=bash
# Sourced by the test scripts: starts a private Xvfb on the first free display of a range.
#
#   start_xvfb FIRST LAST GEOMETRY LOG [XVFB OPTIONS...]
#                                        sets DISPLAY (exported) and xvfb_pid, or returns 1
#   stop_xvfb                            stops the Xvfb that start_xvfb started
#
# Each number is tried by starting the server on it: with -displayfd the server writes the number
# back once it takes clients, and ends at once without writing when another server holds it, so
# two runs that start at the same time never take the same display.
xvfb_pid=

start_xvfb() {
    local first=$1 last=$2 geometry=$3 log=$4 n dir got
    shift 4
    dir=$(mktemp -d "${TMPDIR:-/tmp}/wavelle-xvfb.XXXXXX") || return 1
    for ((n = first; n <= last; n++)); do
        rm -f "$dir/ready"
        mkfifo "$dir/ready" || break
        Xvfb ":$n" -screen 0 "$geometry" -nolisten tcp -displayfd 3 "$@" \
            3>"$dir/ready" >"$log" 2>&1 &
        xvfb_pid=$!
        got=
        # The server's end of the pipe closes when it writes the number or when it ends.
        read -r -t 30 got <"$dir/ready" || true
        if [ "$got" = "$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
            rm -rf "$dir"
            export DISPLAY=:$n
            return 0
        fi
        # Another server holds this display (or this one did not come up): try the next one.
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    done
    rm -rf "$dir"
    return 1
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
