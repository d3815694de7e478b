#!/usr/bin/env bash
# The test scripts' X servers keep apart from a server of another root on the same machine: one
# is started in a mount namespace of its own with a /tmp of its own (as in another container,
# it shares only the abstract sockets) on the number the next server here would otherwise take.
# Its number has no lock file and no socket file here, yet a client of that number reaches it.
# The servers the scripts start (scripts/xvfb.sh, and so also the Wine and end-to-end runs) take
# another number and prove it by their screen's size; a server whose screen does not measure what
# was asked is refused.
# Usage: private_displays.sh OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
E2E_OUT=$1
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"

asroot=
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || e2e_fail "needs root or password-less sudo (unshare -m)"
    asroot="sudo -n"
fi
foreign=
cleanup() {
    [ -n "$foreign" ] && $asroot kill "$foreign" 2>/dev/null
    stop_xvfb
}
trap cleanup EXIT

# The lowest number on which nothing listens here, by file or by abstract socket.
taken() {
    [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ] ||
        grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix
}
n=
for _ in $(seq 5); do
    n=0
    while taken "$n"; do n=$((n + 1)); done
    $asroot unshare -m sh -c "mount -t tmpfs none /tmp && exec Xvfb :$n -screen 0 320x200x24 \
        -nolisten tcp" >"$E2E_OUT/foreign.log" 2>&1 &
    foreign=$!
    for _ in $(seq 50); do
        [ "$(xdpyinfo -display ":$n" 2>/dev/null | awk '/dimensions:/ { print $2; exit }')" = \
            320x200 ] && break
        kill -0 "$foreign" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$foreign" 2>/dev/null && break
    # Another server took the number meanwhile: the next free one.
    foreign=
done
[ -n "$foreign" ] || e2e_fail "the foreign server did not start: $(tail -3 "$E2E_OUT/foreign.log")"
# What a check by lock and socket files sees: nothing on :n, though a server answers there.
taken_by_files() { [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ]; }
! taken_by_files "$n" || e2e_fail "the foreign server's files are seen here"
echo "a foreign server answers on :$n with no lock or socket file here"

# Several servers at once, as parallel test runs start them: none is the foreign one.
for size in 640x480 800x600 1024x768; do
    start_xvfb "${size}x24" "$E2E_OUT/xvfb-$size.log" || e2e_fail "no private X display ($size)"
    [ "$DISPLAY" != ":$n" ] || e2e_fail "the server started here was given the foreign :$n"
    seen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2; exit }')
    [ "$seen" = "$size" ] || e2e_fail "$DISPLAY shows a screen of $seen, not $size"
    echo "started $DISPLAY with its own $size screen"
    eval "pid_$size=\$xvfb_pid"
    xvfb_pid=
done
for size in 640x480 800x600 1024x768; do
    eval "kill \$pid_$size; wait \$pid_$size" 2>/dev/null
done

# The proof refuses a server that is not the one asked for, and leaves nothing running.
before=$DISPLAY
if start_x_server 1000x1000 "$E2E_OUT/wrong.log" Xvfb -screen 0 640x480x24 2>"$E2E_OUT/wrong.err"
then
    e2e_fail "a 640x480 server was taken for a 1000x1000 one"
fi
grep -q "not the one started here" "$E2E_OUT/wrong.err" || e2e_fail "no reason given: $(cat "$E2E_OUT/wrong.err")"
[ "$DISPLAY" = "$before" ] || e2e_fail "DISPLAY was changed by the refused server"
sleep 0.5
! pgrep -f "Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 640x480x24$" -P $$ >/dev/null ||
    e2e_fail "the refused server still runs"
echo "PASS"
