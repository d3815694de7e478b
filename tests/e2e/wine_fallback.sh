#!/usr/bin/env bash
# End to end under Wine without a virtual desktop, where 320 x 240 x 16 cannot be set: the real
# `wavelle.scr /s` shows its water scaled to the screen, centred with black bars, and moving;
# the trace names the scaled path; a key ends the run and TotalTime grows by about its length.
# On a 1280x1024 screen at 24 bits and on a 1024x768 screen at 16 bits. Then two monitors side
# by side (Xinerama): the second shows black, the same water or water of its own (wMonitors), in
# high definition (wQuality 1) drawn sharp at its own resolution, and
# a mouse move, a click or a key there ends the run.
# And at 144 and 192 DPI on a 1920x1080 screen: the water and its bars fill all of it.
# Xvfb's own Xinerama lays its screens over one another at (0, 0), so the two monitors come
# from a nested Xephyr with two screens (RandR off, so that no mode change is tried there) and a
# white root, so that black there is the saver's.
# The Wine state folder (its prefix and lock) is the unit tests' runner's, shared.
# Usage: wine_fallback.sh WAVELLE_SCR WINE_STATE_DIR OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
scr=$(realpath "$1")
e2e_wine_begin "$scr" "$2" "$3"
e2e_wine_unmanage
dpi_key='HKCU\Control Panel\Desktop'
cleanup() {
    [ -n "${saver:-}" ] && kill "$saver" 2>/dev/null && kill -CONT "$saver" 2>/dev/null
    # The prefix is shared: it goes back to 96 DPI whatever happened here.
    wine reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1
    e2e_wine_end
}
trap cleanup EXIT

key=$e2e_wine_key

crop_stat() {  # crop_stat PICTURE WxH+X+Y FORMAT: an fx value of a part of the picture
    convert "$1" -crop "$2" +repage -colorspace Gray -format "$3" info:
}
is_black() {  # is_black PICTURE WxH+X+Y
    [ "$(crop_stat "$1" "$2" '%[fx:maxima]')" = 0 ]
}
not_dark() {  # not_dark PICTURE WxH+X+Y: the part's mean grey level is above 0.02
    awk -v m="$(crop_stat "$1" "$2" '%[fx:mean]')" 'BEGIN { exit !(m > 0.02) }'
}

# check_scaled SHOT_A SHOT_B W H X0: the monitor of W x H at (X0, 0) shows the 4:3 frame as large
# as it fits, centred, with black bars, and the water moves between the two shots.
check_scaled() {
    local a=$1 b=$2 w=$3 h=$4 x0=$5 dw dh x y
    if [ $((w * 240)) -le $((h * 320)) ]; then
        dw=$w dh=$((w * 240 / 320))
    else
        dh=$h dw=$((h * 320 / 240))
    fi
    x=$(((w - dw) / 2)) y=$(((h - dh) / 2))
    echo "expect the frame at ${dw}x${dh}+$x+$y of the ${w}x${h} monitor at x $x0"
    if [ "$y" -gt 0 ]; then
        is_black "$a" "${w}x$y+$x0+0" || e2e_fail "the bar above the frame is not black"
        is_black "$a" "${w}x$y+$x0+$((y + dh))" || e2e_fail "the bar below the frame is not black"
    fi
    if [ "$x" -gt 0 ]; then
        is_black "$a" "${x}x$h+$x0+0" || e2e_fail "the bar left of the frame is not black"
        is_black "$a" "${x}x$h+$((x0 + x + dw))+0" || e2e_fail "the bar right of the frame is not black"
    fi
    # The picture reaches every edge of its rectangle: it is scaled to fill, not drawn small.
    not_dark "$a" "${dw}x2+$((x0 + x))+$y" || e2e_fail "the frame's top row is dark"
    not_dark "$a" "${dw}x2+$((x0 + x))+$((y + dh - 2))" || e2e_fail "the frame's bottom row is dark"
    not_dark "$a" "2x$dh+$((x0 + x))+$y" || e2e_fail "the frame's left column is dark"
    not_dark "$a" "2x$dh+$((x0 + x + dw - 2))+$y" || e2e_fail "the frame's right column is dark"
    convert "$a" -crop "${dw}x$dh+$((x0 + x))+$y" +repage "$a.frame.png"
    convert "$b" -crop "${dw}x$dh+$((x0 + x))+$y" +repage "$b.frame.png"
    e2e_check_water "$a.frame.png" "$b.frame.png"
}

# start_saver NAME: `wavelle.scr /s` on $DISPLAY, its debugger output in NAME.log.
start_saver() {
    before=$(e2e_wine_total_time)
    start=$(e2e_now_ms)
    WINEDEBUG=-all,warn+debugstr wine "$scr" /s >"$E2E_OUT/$1.log" 2>&1 &
    saver=$!
}

# end_by NAME COMMAND...: the input COMMAND ends the saver within a second; TotalTime grew.
end_by() {
    local name=$1 pressed after status
    shift
    e2e_running "$saver" || e2e_fail "the saver ended by itself ($name)"
    "$@"
    pressed=$(e2e_now_ms)
    e2e_wait_gone "$saver" 1000 || e2e_fail "the input did not end the saver within a second ($name)"
    wait "$saver"
    status=$?
    saver=
    [ "$status" -eq 0 ] || e2e_fail "the saver ended with $status ($name)"
    tr -d '\r' <"$E2E_OUT/$name.log" | grep -q "${expect_trace:-klDrawInit: scaled fallback}" ||
        e2e_fail "the trace does not say \"${expect_trace:-klDrawInit: scaled fallback}\" ($name)"
    ! tr -d '\r' <"$E2E_OUT/$name.log" | grep -q 'klDrawInit: exclusive' ||
        e2e_fail "the trace names the exclusive mode ($name)"
    after=$(e2e_wine_total_time)
    e2e_check_total_time "$before" "$after" $((pressed - start)) 4000
}

# scaled_run NAME W H: starts `/s` (start_saver NAME), waits for its first picture, and checks the
# W x H monitor at x 0 in two screenshots a second apart, NAME-a.png and NAME-b.png.
scaled_run() {
    start_saver "$1"
    e2e_wait_for_picture "$E2E_OUT/$1-first.png" 30 || e2e_fail "the saver showed nothing ($1)"
    sleep 3
    e2e_shot "$E2E_OUT/$1-a.png"
    sleep 1
    e2e_shot "$E2E_OUT/$1-b.png"
    check_scaled "$E2E_OUT/$1-a.png" "$E2E_OUT/$1-b.png" "$2" "$3" 0
}

for geometry in 1280x1024x24 1024x768x16; do
    name=single-$geometry
    w=${geometry%%x*} rest=${geometry#*x} h=${rest%%x*}
    e2e_wine_x_server "${w}x$h" "$E2E_OUT/$name.xlog" Xvfb -wr -screen 0 "$geometry"
    scaled_run "$name" "$w" "$h"
    end_by "$name" xdotool key space
done

# At 144 and 192 DPI (the prefix's LogPixels, read when the Wine server starts anew with the
# next X server): the program declares itself DPI-aware, so it works in the screen's physical
# pixels and the scaled run fills the whole 1920x1080 screen, not a 96-DPI part of it.
for dpi in 144 192; do
    wine reg add "$dpi_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null ||
        e2e_fail "no Wine registry"
    name=dpi-$dpi
    e2e_wine_x_server 1920x1080 "$E2E_OUT/$name.xlog" Xvfb -wr -screen 0 1920x1080x24
    scaled_run "$name" 1920 1080
    end_by "$name" xdotool key space
done
wine reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1

# Two monitors side by side: the saver's of 1024x768 and a wider one of 1280x720, on which the
# 4:3 frame has bars of its own left and right (960x720 at x 160 of it).
name=two-monitors
e2e_wine_x_server 2304x768 "$E2E_OUT/$name-host.xlog" Xvfb -screen 0 2304x768x24
e2e_wine_x_server 2304x768 "$E2E_OUT/$name.xlog" Xephyr +xinerama -extension RANDR -wr -screen 1024x768 \
    -screen 1280x720
xdpyinfo -ext XINERAMA | grep -q 'head #1: 1280x720 @ 1024,0' || e2e_fail "no second monitor"
second=1280x720+1024+0
second_water=960x720+1184+0
xdotool mousemove 600 400
e2e_shot "$E2E_OUT/$name-before.png"
not_dark "$E2E_OUT/$name-before.png" "$second" || e2e_fail "the second monitor is dark already"

# Grey-level difference (normalised RMSE, 0..1) of two parts of one picture brought to one size.
difference() {  # difference PICTURE CROP_A CROP_B
    convert "$1" -crop "$2" +repage -resize '320x240!' -colorspace Gray "$1.d1.png" &&
        convert "$1" -crop "$3" +repage -resize '320x240!' -colorspace Gray "$1.d2.png" &&
        compare -metric RMSE "$1.d1.png" "$1.d2.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

# What the other monitors show (wMonitors): 0 black, 1 the same water, 2 water of their own. Slow
# water with many drops: the same water changes little from one moment to the next, water of its
# own differs from the other monitor's in many rings. The prefix is shared: they go again after.
cleanup_settings() {
    local v
    for v in wMonitors wQuality wFrameRate eBPS; do wine reg delete "$key" /v "$v" /f >/dev/null 2>&1; done
}
trap 'cleanup_settings; cleanup' EXIT
wine reg add "$key" /v wFrameRate /t REG_DWORD /d 4 /f >/dev/null || e2e_fail "no Wine registry"
wine reg add "$key" /v eBPS /t REG_DWORD /d 1 /f >/dev/null || e2e_fail "no Wine registry"
# In high definition (wQuality 1) both monitors show the water drawn at their own resolution.
for choice in "0 0" "1 0" "2 0" "1 1" "2 1"; do
    read -r monitors quality <<<"$choice"
    run=$name-$monitors
    expect_trace=
    # High definition never tries the 320 x 240 mode: it keeps the desktop's.
    [ "$quality" = 1 ] && run=$name-$monitors-hd expect_trace='klDrawInit: desktop mode kept'

    wine reg add "$key" /v wMonitors /t REG_DWORD /d "$monitors" /f >/dev/null ||
        e2e_fail "no Wine registry"
    wine reg add "$key" /v wQuality /t REG_DWORD /d "$quality" /f >/dev/null ||
        e2e_fail "no Wine registry"
    # A click and a key are tried with the pointer over the second monitor from the start, so
    # that no move comes before them; a move from the saver's own monitor onto it.
    if [ "$monitors" = 0 ]; then xdotool mousemove 600 400; else xdotool mousemove 1600 400; fi
    scaled_run "$run" 1024 768
    if [ "$monitors" = 0 ]; then
        for shot in first a b; do
            is_black "$E2E_OUT/$run-$shot.png" "$second" ||
                e2e_fail "the second monitor is not black ($run, $shot)"
        done
    else
        is_black "$E2E_OUT/$run-a.png" 160x720+1024+0 ||
            e2e_fail "the bar left of the second monitor's water is not black ($run)"
        is_black "$E2E_OUT/$run-a.png" 160x720+2144+0 ||
            e2e_fail "the bar right of the second monitor's water is not black ($run)"
        convert "$E2E_OUT/$run-a.png" -crop "$second_water" +repage "$E2E_OUT/$run-a2.png"
        convert "$E2E_OUT/$run-b.png" -crop "$second_water" +repage "$E2E_OUT/$run-b2.png"
        e2e_check_water "$E2E_OUT/$run-a2.png" "$E2E_OUT/$run-b2.png"
        # The one-colour 2 x 2 blocks of the second monitor's water: each cell of the standard
        # water is 3 x 3 pixels there (too small for 4 x 4 blocks to tell). Measured: 0.60 to 0.67
        # standard, 0.09 to 0.11 high definition, much of it in the smooth sky.
        flat=$(e2e_flat_blocks "$E2E_OUT/$run-a2.png")
        echo "$run: $flat of the second monitor's 2 x 2 blocks are of one colour"
        if [ "$quality" = 1 ]; then
            awk -v f="$flat" 'BEGIN { exit !(f != "" && f < 0.25) }' ||
                e2e_fail "the second monitor's water is not sharp ($run: $flat)"
        else
            awk -v f="$flat" 'BEGIN { exit !(f != "" && f > 0.4) }' ||
                e2e_fail "the second monitor's standard water is not drawn in cells ($run: $flat)"
        fi
        # Both monitors in one screenshot, taken while the saver is stopped: Wine has sent what
        # it drew by then.
        take_stop() { e2e_shot "$E2E_OUT/$run-stop$1.png"; }
        measure_stop() { difference "$E2E_OUT/$run-stop$1.png" 1024x768+0+0 "$second_water"; }
        e2e_closest_stop "$saver" "$run" take_stop measure_stop
        e2e_closest_judge "$run" "$monitors"
    fi
    # Input on the second monitor follows the exit rules: moving the mouse onto it, a click on
    # it, a key with the pointer over it each end the run.
    case $monitors$quality in
        0*) end_by "$run" xdotool mousemove 1600 400 ;;
        10) end_by "$run" xdotool click 1 ;;
        *) end_by "$run" xdotool key space ;;
    esac
    sleep 0.5
    e2e_shot "$E2E_OUT/$run-after.png"
    not_dark "$E2E_OUT/$run-after.png" "$second" || e2e_fail "the second monitor stayed covered ($run)"
done
echo "PASS"
