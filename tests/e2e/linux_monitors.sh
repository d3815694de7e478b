#!/usr/bin/env bash
# Two monitors: `wavelle /s` shows the water on one and a black window over the other for the
# length of the run, and the exit rules hold on both: a key ends the run, and so does a click on
# the other monitor. The X server has two screens, which SDL lists as two displays. (Xvfb's
# +xinerama would merge them into one screen with both heads at the origin, and SDL 2.26 reads
# no Xinerama heads anyway: it lists displays by RandR output, screen by screen.)
# Usage: linux_monitors.sh WAVELLE_BINARY OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
. "$here/xvfb_fd.sh"
bin=$1
E2E_OUT=$2
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
export XDG_CONFIG_HOME="$E2E_OUT/config"
mkdir -p "$XDG_CONFIG_HOME"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# The run's end stores TotalTime, flushed to disk: generous on a busy machine.
end_bound=${WAVELLE_MONITORS_END_MS:-5000}
cleanup() {
    [ -n "${saver:-}" ] && kill "$saver" 2>/dev/null
    e2e_stop_xvfb
}
trap cleanup EXIT
e2e_start_xvfb_fd -screen 0 640x480x24 -screen 1 800x600x24
base=${DISPLAY%.*}
export DISPLAY="$base.0"

covers_on_second() { xwininfo -root -children -display "$base.1" | grep -c '"Wavelle"'; }

run_saver() {  # run_saver NAME: starts /s, checks both screens
    "$bin" /s >"$E2E_OUT/$1.log" 2>&1 &
    saver=$!
    sleep 3
    e2e_running "$saver" || e2e_fail "$1: the saver ended by itself"
    e2e_wait_water_in "$E2E_OUT/$1-first" "" "$base.0"
    import -window root -display "$base.1" "$E2E_OUT/$1-second.png" || e2e_fail "screenshot"
    local second
    second=$(convert "$E2E_OUT/$1-second.png" -format '%[fx:maxima]' info:)
    echo "$1: the second monitor's brightest level is $second"
    [ "$second" = 0 ] || e2e_fail "$1: the second monitor is not black"
    [ "$(covers_on_second)" -ge 1 ] || e2e_fail "$1: no window of the saver on the second monitor"
}

ended() {  # ended NAME: the saver ends within the bound, exit code 0, nothing left on screen 2
    e2e_wait_gone "$saver" "$end_bound" || e2e_fail "$1 did not end the saver"
    wait "$saver"
    local rc=$?
    saver=
    [ "$rc" -eq 0 ] || e2e_fail "the saver exited with $rc after $1"
    [ "$(covers_on_second)" -eq 0 ] || e2e_fail "the black window outlived the saver"
    echo "$1 ended the saver"
}

# A key (the keyboard focus stayed with the saver's window).
run_saver key
xdotool key space
ended "a key"

# A click on the other monitor, inside the settling time in which movement alone does not count.
"$bin" /s >"$E2E_OUT/click.log" 2>&1 &
saver=$!
cover_shown() { e2e_running "$saver" && [ "$(covers_on_second)" -ge 1 ]; }
e2e_wait_until 30000 cover_shown || e2e_fail "no black window on the other monitor"
xdotool mousemove --screen 1 400 300
sleep 0.5
e2e_running "$saver" || e2e_fail "moving to the other monitor in the settling time ended the saver"
xdotool click 1
ended "a click on the other monitor"
echo "PASS"
