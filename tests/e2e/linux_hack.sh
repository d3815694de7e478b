#!/usr/bin/env bash
# The Linux program as an xscreensaver hack, into a window made here (Xlib) on a private Xvfb:
# the water fills the window with the aspect kept and black bars where they belong, moves, follows
# a resize, ends on SIGTERM within the bound below with TotalTime grown and the other stored
# values untouched by the options of the run, and ends when the window is destroyed. --root
# with $XSCREENSAVER_WINDOW draws into that window. A bad id, a bad $XSCREENSAVER_WINDOW and no
# display fail with one line on stderr.
# Usage: linux_hack.sh WAVELLE_BINARY XWINDOW_HELPER OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
. "$here/xvfb_fd.sh"
bin=$1
xwindow=$2
E2E_OUT=$3
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
export XDG_CONFIG_HOME="$E2E_OUT/config"
mkdir -p "$XDG_CONFIG_HOME/Orvanta"
ini="$XDG_CONFIG_HOME/Orvanta/Wavelle.ini"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# SIGTERM must end the hack within this many milliseconds. The teardown stores TotalTime, and
# the INI file is replaced safely (written, flushed to disk, renamed): on a busy machine the
# flush alone has taken two seconds, so the bound is generous; the time taken is printed.
term_bound=${WAVELLE_HACK_TERM_MS:-5000}
cleanup() {
    [ -n "${hack:-}" ] && kill "$hack" 2>/dev/null
    [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null
    e2e_stop_xvfb
}
trap cleanup EXIT
e2e_start_xvfb_fd -screen 0 640x480x24
unset XSCREENSAVER_WINDOW

printf '[Engine20]\nwLight=1\nwSmooth=2\neBPS=3\neRandom=1\nbkType=0\nTotalTime=1000\n' >"$ini"
total_time() { sed -n 's/^TotalTime=\([0-9]*\).*/\1/p' "$ini" | head -1; }
without_total() { grep -v '^TotalTime=' "$ini"; }

new_window() {  # new_window W H: a white window at (50, 50); sets holder and wid
    # The last window's id goes first: the new helper's shell empties the file only once it
    # runs, and until then the old id would pass for the new one.
    rm -f "$E2E_OUT/xwindow.id"
    "$xwindow" "$1" "$2" >"$E2E_OUT/xwindow.id" &
    holder=$!
    # The helper writes the id, a whole line, once its window is mapped: up to 30 s on a loaded
    # machine.
    e2e_wait_until 30000 grep -qx '[0-9][0-9]*' "$E2E_OUT/xwindow.id"
    wid=$(head -1 "$E2E_OUT/xwindow.id")
    [ -n "$wid" ] || e2e_fail "no test window"
}

# Brightest level (0..1) of a rectangle WxH+X+Y of a screenshot.
brightest() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }
# The window's area of a screenshot, as its own picture.
window_part() { convert "$1" -crop "$2+50+50" +repage "$3"; }

# Water in WxH with black bars: the picture's rectangle WATER (WxH+X+Y within the window), the
# two bars BAR1 and BAR2.
check_fit() {  # check_fit SIZE WATER BAR1 BAR2 NAME: the window (at 50, 50) of size SIZE
    local size=$1 water=$2 bar1=$3 bar2=$4 name=$5
    e2e_wait_water_in "$E2E_OUT/$name-win" "$size+50+50"
    convert "$E2E_OUT/$name-win-a.png" -crop "$water" +repage "$E2E_OUT/$name-water-a.png"
    local m1 m2
    m1=$(brightest "$E2E_OUT/$name-win-a.png" "$bar1")
    m2=$(brightest "$E2E_OUT/$name-win-a.png" "$bar2")
    echo "$name: bars $bar1 and $bar2 brightest $m1, $m2"
    [ "$m1" = 0 ] && [ "$m2" = 0 ] || e2e_fail "$name: the bars are not black"
    # The water reaches the bars: its first and last rows and columns are not black.
    local edge
    for edge in "1x%h+0+0" "1x%h+%[fx:w-1]+0" "%wx1+0+0" "%wx1+0+%[fx:h-1]"; do
        edge=$(convert "$E2E_OUT/$name-water-a.png" -format "$edge" info:)
        awk -v m="$(brightest "$E2E_OUT/$name-water-a.png" "$edge")" 'BEGIN { exit !(m > 0.2) }' ||
            e2e_fail "$name: the water does not reach its edge $edge"
    done
}

# 1. A 400 x 200 window: the 320 x 240 picture is 266 x 200 at x 67, bars left and right.
new_window 400 200
before=$(total_time)
stored_before=$(without_total)
start=$(e2e_now_ms)
"$bin" --window-id "$wid" --light 4 --no-random --center >"$E2E_OUT/hack1.log" 2>&1 &
hack=$!
sleep 2.5
e2e_running "$hack" || e2e_fail "the hack ended by itself"
check_fit 400x200 266x200+67+0 67x200+0+0 67x200+333+0 wide
# Another window over it for a moment: the bar it covered is drawn black again.
"$xwindow" 120 100 >"$E2E_OUT/cover.id" &
cover=$!
cover_up() { [ -s "$E2E_OUT/cover.id" ]; }
e2e_wait_until 20000 cover_up || e2e_fail "no covering window"
sleep 0.7
kill -USR1 "$cover"
wait "$cover"
bar_black_again() {
    e2e_shot "$E2E_OUT/uncovered.png" &&
        [ "$(brightest "$E2E_OUT/uncovered.png" 67x200+50+50)" = 0 ]
}
e2e_wait_until 20000 bar_black_again ||
    e2e_fail "the bar was not drawn again when the window was uncovered"

# 2. Resized to 300 x 400: the picture is 300 x 225 at y 87, bars above and below.
xdotool windowsize "$wid" 300 400 || e2e_fail "xdotool windowsize"
# The new size is followed once both new bars are black (the window was white there).
bars_follow() {
    e2e_shot "$E2E_OUT/resized.png" &&
        [ "$(brightest "$E2E_OUT/resized.png" 300x87+50+50)" = 0 ] &&
        [ "$(brightest "$E2E_OUT/resized.png" 300x88+50+362)" = 0 ]
}
e2e_wait_until 20000 bars_follow || e2e_fail "the resize to 300x400 was not followed"
check_fit 300x400 300x225+0+87 300x87+0+0 300x88+0+312 tall

# 3. SIGTERM ends it through the normal teardown.
kill -TERM "$hack"
termed=$(e2e_now_ms)
e2e_wait_gone "$hack" "$term_bound" || e2e_fail "SIGTERM did not end the hack within $term_bound ms"
echo "SIGTERM ended the hack after $(($(e2e_now_ms) - termed)) ms"
wait "$hack"
rc=$?
hack=
[ "$rc" -eq 0 ] || e2e_fail "the hack exited with $rc after SIGTERM"
# The allowance is the time before the engine started (not counted), long on a loaded machine.
after=$(total_time)
[ "$after" -gt "$before" ] || e2e_fail "TotalTime did not grow"
e2e_check_total_time "$before" "$after" $((termed - start)) 8000
[ "$(without_total)" = "$stored_before" ] || e2e_fail "the run's options were written to the INI file"

# 4. A hexadecimal id, and the window destroyed by its owner: the hack ends.
before=$(total_time)
start=$(e2e_now_ms)
"$bin" --window-id "$(printf '0x%x' "$wid")" >"$E2E_OUT/hack2.log" 2>&1 &
hack=$!
sleep 1
# The engine has started (its time is counted from then) once the water moves.
e2e_wait_water_in "$E2E_OUT/hex" 300x400+50+50
e2e_running "$hack" || e2e_fail "the hack (hex id) ended by itself"
kill -USR1 "$holder"
wait "$holder"
holder=
gone=$(e2e_now_ms)
e2e_wait_gone "$hack" 3000 || e2e_fail "the hack outlived its window"
wait "$hack"
rc=$?
hack=
[ "$rc" -eq 0 ] || e2e_fail "the hack exited with $rc when its window went"
after=$(total_time)
[ "$after" -gt "$before" ] || e2e_fail "TotalTime did not grow (window destroyed)"
e2e_check_total_time "$before" "$after" $((gone - start)) 8000

# 5. --root with $XSCREENSAVER_WINDOW draws into that window, not into the root.
new_window 320 240
XSCREENSAVER_WINDOW="$wid" "$bin" --root >"$E2E_OUT/hack3.log" 2>&1 &
hack=$!
sleep 2.5
e2e_running "$hack" || e2e_fail "the hack (--root) ended by itself"
e2e_wait_water_in "$E2E_OUT/env-w" 320x240+50+50
e2e_shot "$E2E_OUT/env.png"
[ "$(brightest "$E2E_OUT/env.png" 640x40+0+440)" = 0 ] || e2e_fail "--root drew on the root window"
kill -TERM "$hack"
e2e_wait_gone "$hack" "$term_bound" || e2e_fail "SIGTERM did not end the --root hack"
wait "$hack"
hack=

# 6. Failures: one line on stderr, a non-zero exit, nothing written.
cp "$ini" "$E2E_OUT/ini.before"
fails() {  # fails NAME COMMAND...: the command must fail with exactly one line on stderr
    local name=$1
    shift
    timeout 20 "$@" >"$E2E_OUT/fail.out" 2>"$E2E_OUT/fail.err"
    local rc=$?
    [ "$rc" -ne 0 ] && [ "$rc" -lt 124 ] || e2e_fail "$name: exit code $rc"
    [ "$(wc -l <"$E2E_OUT/fail.err")" -eq 1 ] || e2e_fail "$name: stderr is not one line: $(cat "$E2E_OUT/fail.err")"
    echo "$name: rc $rc, $(cat "$E2E_OUT/fail.err")"
    cmp -s "$ini" "$E2E_OUT/ini.before" || e2e_fail "$name: the INI file changed"
}
fails "no such window" "$bin" --window-id 123456789
fails "no such window (hex)" "$bin" --window-id 0x7ffff00
fails "a bad XSCREENSAVER_WINDOW" env XSCREENSAVER_WINDOW=nonsense "$bin" --root
fails "no display" env -u DISPLAY "$bin" --root
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
holder=
echo "PASS"
