#!/usr/bin/env bash
# End to end under Wine without a virtual desktop, on a 1280x1024 screen of 32 bits per pixel
# (Xvfb's depth 24): `wavelle.scr /s` with wQuality=1 keeps the desktop's mode (the trace says
# so, never the exclusive mode) and shows the water at 1280x960 between black bars, drawn at the
# screen's resolution, and moving. The standard quality's run on the same screen is its measure
# of sharpness: there every water cell is a block of 4x4 screen pixels, so nearly every aligned
# 4x4 block of the water is of one colour; in high definition only few are (flat picture parts).
# The Wine state folder (its prefix and lock) is the unit tests' runner's, shared.
# Usage: wine_hd.sh WAVELLE_SCR WINE_STATE_DIR OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
scr=$(realpath "$1")
e2e_wine_begin "$scr" "$2" "$3"
e2e_wine_unmanage
key=$e2e_wine_key
cleanup() {
    [ -n "${saver:-}" ] && kill "$saver" 2>/dev/null
    # The prefix is shared: the other runs expect the standard quality.
    wine reg delete "$key" /v wQuality /f >/dev/null 2>&1
    e2e_wine_end
}
trap cleanup EXIT

e2e_wine_x_server 1280x1024 "$E2E_OUT/xvfb.log" Xvfb -wr -screen 0 1280x1024x24

water=1280x960+0+32

crop_stat() {  # crop_stat PICTURE WxH+X+Y FORMAT: an fx value of a part of the picture
    convert "$1" -crop "$2" +repage -colorspace Gray -format "$3" info:
}

# flat_share PICTURE: the per cent of the water's aligned 4x4 blocks whose 16 pixels are all of
# one colour.
flat_share() {
    convert "$1" -crop "$water" +repage -depth 8 rgb:- | python3 -c '
import sys
w, h = 1280, 960
p = sys.stdin.buffer.read()
assert len(p) == w * h * 3, len(p)
flat = 0
for by in range(0, h, 4):
    for bx in range(0, w, 4):
        first = p[(by * w + bx) * 3:(by * w + bx) * 3 + 3]
        row = first * 4
        flat += all(p[((by + j) * w + bx) * 3:((by + j) * w + bx + 4) * 3] == row for j in range(4))
print("%.1f" % (100.0 * flat / ((w // 4) * (h // 4))))
'
}

# run_quality NAME QUALITY: a run of `/s`; leaves two screenshots of moving water, NAME-a.png and
# NAME-b.png, and its debugger output in NAME.log, and ends it with a key.
run_quality() {
    local name=$1 quality=$2 a b status
    wine reg add "$key" /v wQuality /t REG_DWORD /d "$quality" /f >/dev/null || e2e_fail "reg add"
    a=$E2E_OUT/$name-a.png b=$E2E_OUT/$name-b.png
    WINEDEBUG=-all,warn+debugstr wine "$scr" /s >"$E2E_OUT/$name.log" 2>&1 &
    saver=$!
    # The first frame of a new prefix may take a while on a busy machine; the water is compared
    # with itself a moment later.
    e2e_wait_for_picture "$a" 30 || e2e_fail "the saver showed nothing ($name)"
    shot_moved() { e2e_running "$saver" && sleep 0.5 && e2e_shot "$b" && e2e_moved "$a" "$b"; }
    e2e_wait_until 30000 shot_moved || {
        e2e_running "$saver" || e2e_fail "the saver ended by itself ($name)"
        e2e_fail "the water does not move ($name)"
    }
    e2e_running "$saver" || e2e_fail "the saver ended by itself ($name)"
    xdotool key space
    e2e_wait_gone "$saver" 30000 || e2e_fail "a key did not end the saver ($name)"
    wait "$saver"
    status=$?
    saver=
    [ "$status" -eq 0 ] || e2e_fail "the saver ended with $status ($name)"
}

run_quality standard 0
tr -d '\r' <"$E2E_OUT/standard.log" | grep -q 'klDrawInit: scaled fallback' ||
    e2e_fail "the standard quality did not take the scaled fallback"
run_quality high 1
log=$(tr -d '\r' <"$E2E_OUT/high.log")
grep -q 'klDrawInit: desktop mode kept' <<<"$log" || e2e_fail "the trace does not say the desktop mode was kept"
! grep -q 'klDrawInit: exclusive' <<<"$log" || e2e_fail "the high definition took the exclusive mode"

a=$E2E_OUT/high-a.png b=$E2E_OUT/high-b.png
for bar in 1280x32+0+0 1280x32+0+992; do
    [ "$(crop_stat "$a" "$bar" '%[fx:maxima]')" = 0 ] || e2e_fail "the bar $bar is not black"
done
# The water reaches each edge of its 1280x960.
for edge in 1280x2+0+32 1280x2+0+990 2x960+0+32 2x960+1278+32; do
    awk -v m="$(crop_stat "$a" "$edge" '%[fx:mean]')" 'BEGIN { exit !(m > 0.02) }' ||
        e2e_fail "the water's edge $edge is dark"
done
convert "$a" -crop "$water" +repage "$a.water.png"
convert "$b" -crop "$water" +repage "$b.water.png"
e2e_check_water "$a.water.png" "$b.water.png"

standard=$(flat_share "$E2E_OUT/standard-a.png")
high=$(flat_share "$a")
echo "one-colour aligned 4x4 blocks of the water: standard $standard %, high definition $high %"
awk -v s="$standard" 'BEGIN { exit !(s > 90) }' || e2e_fail "the standard water is not made of 4x4 blocks ($standard %)"
awk -v h="$high" 'BEGIN { exit !(h < 20) }' || e2e_fail "the high-definition water is made of blocks ($high %)"
echo "PASS"
