#!/usr/bin/env bash
# Two monitors: `wavelle /s` shows the water on one and, for the length of the run, a window over
# the other: black (--monitors 0, the standard choice), the same water scaled to that monitor
# with bars of its own (--monitors 1), or water of its own there (--monitors 2). The exit rules hold on both in each case: a key ends the
# run, and so does a click on the other monitor. In the high-definition quality (--quality 1) the
# other monitor's water, the same or its own, is drawn sharp at that monitor's resolution. The X server has two screens, which SDL lists as two displays. (Xvfb's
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
    [ -n "${saver:-}" ] && kill "$saver" 2>/dev/null && kill -CONT "$saver" 2>/dev/null
    e2e_stop_xvfb
}
trap cleanup EXIT
# The second monitor is wider than the picture: the same water there has bars left and right.
# The server also keeps each screen's picture in a file (-fbdir): both read at one instant.
fbdir="$E2E_OUT/fb"
mkdir -p "$fbdir"
e2e_start_xvfb_fd -screen 0 640x480x24 -screen 1 1000x600x24 -fbdir "$fbdir"
base=${DISPLAY%.*}
export DISPLAY="$base.0"

covers_on_second() { xwininfo -root -children -display "$base.1" | grep -c '"Wavelle"'; }

run_saver() {  # run_saver NAME [OPTIONS...]: starts /s, checks that the second monitor is black
    local name=$1
    shift
    "$bin" /s "$@" >"$E2E_OUT/$name.log" 2>&1 &
    saver=$!
    sleep 3
    e2e_running "$saver" || e2e_ended_by_itself "$saver" "$E2E_OUT/$name.log"
    e2e_wait_water_in "$E2E_OUT/$name-first" "" "$base.0"
    import -window root -display "$base.1" "$E2E_OUT/$name-second.png" || e2e_fail "screenshot"
    local second
    second=$(convert "$E2E_OUT/$name-second.png" -format '%[fx:maxima]' info:)
    echo "$name: the second monitor's brightest level is $second"
    [ "$second" = 0 ] || e2e_fail "$name: the second monitor is not black"
    [ "$(covers_on_second)" -ge 1 ] || e2e_fail "$name: no window of the saver on the second monitor"
}

# Grey-level difference (normalised RMSE, 0..1) of two pictures brought to one size.
difference() {
    convert "$1" -resize '320x240!' -colorspace Gray "$E2E_OUT/d1.png" &&
        convert "$2" -resize '320x240!' -colorspace Gray "$E2E_OUT/d2.png" &&
        compare -metric RMSE "$E2E_OUT/d1.png" "$E2E_OUT/d2.png" null: 2>&1 |
        sed -n 's/.*(\(.*\)).*/\1/p'
}

run_water() {  # run_water NAME MONITORS [QUALITY]: starts /s --monitors 1 or 2, checks the second monitor
    local name=$1 monitors=$2 quality=${3:-0}
    # Slow water with many drops: the same water changes little from one moment to the next,
    # water of its own differs from the other monitor's in many rings.
    "$bin" /s --monitors "$monitors" --quality "$quality" --speed 4 --drops 1 >"$E2E_OUT/$name.log" 2>&1 &
    saver=$!
    sleep 3
    e2e_running "$saver" || e2e_ended_by_itself "$saver" "$E2E_OUT/$name.log"
    e2e_wait_water_in "$E2E_OUT/$name-first" "" "$base.0"
    [ "$(covers_on_second)" -ge 1 ] || e2e_fail "$name: no window of the saver on the second monitor"
    # Both screens' pictures, copied while the saver is stopped, so the two show one moment of
    # the water (on a loaded machine, copies made while it runs were many frames apart).
    take_stop() {
        cp "$fbdir/Xvfb_screen0" "$E2E_OUT/$name-$1-0.xwd" &&
            cp "$fbdir/Xvfb_screen1" "$E2E_OUT/$name-$1-1.xwd" || e2e_fail "the screens' pictures"
    }
    # (In a subshell: a failure here leaves nothing measured, which fails the run.)
    measure_stop() {
        convert "xwd:$E2E_OUT/$name-$1-0.xwd" "$E2E_OUT/$name-$1-a0.png" &&
            convert "xwd:$E2E_OUT/$name-$1-1.xwd" "$E2E_OUT/$name-$1-a1.png" || e2e_fail "screenshot"
        convert "$E2E_OUT/$name-$1-a1.png" -crop 800x600+100+0 +repage "$E2E_OUT/$name-$1-water1.png"
        difference "$E2E_OUT/$name-$1-a0.png" "$E2E_OUT/$name-$1-water1.png"
    }
    e2e_closest_stop "$saver" "$name" take_stop measure_stop
    cp "$E2E_OUT/$name-$e2e_closest_k-a0.png" "$E2E_OUT/$name-a0.png"
    cp "$E2E_OUT/$name-$e2e_closest_k-a1.png" "$E2E_OUT/$name-a1.png"
    # The picture's aspect (4:3) fills 800 of the second monitor's 1000 columns: 100 black on
    # each side, the water between them.
    convert "$E2E_OUT/$name-a1.png" -crop 800x600+100+0 +repage "$E2E_OUT/$name-water1.png"
    local left right
    left=$(convert "$E2E_OUT/$name-a1.png" -crop 100x600+0+0 -format '%[fx:maxima]' info:)
    right=$(convert "$E2E_OUT/$name-a1.png" -crop 100x600+900+0 -format '%[fx:maxima]' info:)
    echo "$name: the bars' brightest levels are $left and $right"
    [ "$left" = 0 ] && [ "$right" = 0 ] || e2e_fail "$name: the bars of the second monitor are not black"
    e2e_shows_picture "$E2E_OUT/$name-water1.png" || e2e_fail "$name: no water on the second monitor"
    # The one-colour 2 x 2 blocks of the second monitor's water: each cell of the standard water
    # is 2.5 x 2.5 pixels there (too small a cell for 4 x 4 blocks to tell). Measured there: 0.54
    # to 0.56 standard, 0.04 to 0.05 high definition.
    local flat
    flat=$(e2e_flat_blocks "$E2E_OUT/$name-water1.png")
    echo "$name: $flat of the second monitor's 2 x 2 blocks are of one colour (quality $quality)"
    if [ "$quality" = 1 ]; then
        awk -v f="$flat" 'BEGIN { exit !(f != "" && f < 0.1) }' ||
            e2e_fail "$name: the second monitor's water is not sharp ($flat)"
    else
        awk -v f="$flat" 'BEGIN { exit !(f != "" && f > 0.25) }' ||
            e2e_fail "$name: the second monitor's standard water is not drawn in cells ($flat)"
    fi
    e2e_closest_judge "$name" "$monitors"
    # And the water there moves.
    sleep 1
    import -window root -display "$base.1" "$E2E_OUT/$name-b1.png" || e2e_fail "screenshot"
    e2e_moved "$E2E_OUT/$name-a1.png" "$E2E_OUT/$name-b1.png" ||
        e2e_fail "$name: the water on the second monitor does not move"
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

# The same water on both, and water of its own on each: a key ends it too.
run_water same-key 1
xdotool key space
ended "a key with the same water"
run_water own-key 2
xdotool key space
ended "a key with water of their own"
run_water same-hd 1 1
xdotool key space
ended "a key with the same water in high definition"
run_water own-hd 2 1
xdotool key space
ended "a key with water of their own in high definition"

# A click on the other monitor, inside the settling time in which movement alone does not count,
# over black, the same water and water of its own.
cover_shown() { e2e_running "$saver" && [ "$(covers_on_second)" -ge 1 ]; }
for monitors in 0 1 2; do
    "$bin" /s --monitors "$monitors" >"$E2E_OUT/click-$monitors.log" 2>&1 &
    saver=$!
    e2e_wait_until 30000 cover_shown || {
        if e2e_running "$saver"; then
            echo "the saver runs (--monitors $monitors); the windows of both screens:"
            xwininfo -root -tree -display "$base.0"
            xwininfo -root -tree -display "$base.1"
        else
            wait "$saver"
            echo "the saver ended by itself with $? (--monitors $monitors)"
        fi
        echo "its output:"
        cat "$E2E_OUT/click-$monitors.log"
        e2e_fail "no window of the saver on the other monitor (--monitors $monitors)"
    }
    xdotool mousemove --screen 1 400 300
    sleep 0.5
    e2e_running "$saver" || e2e_fail "moving to the other monitor in the settling time ended the saver"
    xdotool click 1
    ended "a click on the other monitor (--monitors $monitors)"
done
echo "PASS"
