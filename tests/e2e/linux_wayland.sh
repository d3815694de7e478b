#!/usr/bin/env bash
# The Linux program on Wayland: sway's headless backend with two 640 x 480 outputs side by side,
# run as an unprivileged user (sway refuses to run as root), no X display at all. `wavelle /s`
# goes through SDL's Wayland backend: the first output shows the water full screen (grim, output
# by output), the other output is black (with --monitors 1 or 2 it shows water too); SIGTERM ends the run with exit code 0, and TotalTime
# grew by the time the water ran. With --quality 1 the water is drawn at the output's own size.
# Usage: linux_wayland.sh WAVELLE_BINARY OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
bin=$1
E2E_OUT=$2
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
for tool in sway grim swaymsg; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/deps.sh)"
done
asroot=
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || e2e_fail "needs root or password-less sudo (setpriv)"
    asroot="sudo -n"
fi
user=nobody
group=$(id -gn nobody 2>/dev/null || echo nogroup)

# What the user runs, and a HOME and a runtime directory that user owns.
work=$(mktemp -d /tmp/wavelle-wayland.XXXXXX)
chmod 755 "$work"
cp "$bin" "$work/wavelle" && chmod 755 "$work/wavelle"
home="$work/home"
runtime="$work/runtime"
shots="$work/shots"
mkdir -p "$home/.config/Orvanta" "$runtime" "$shots"
chmod 700 "$runtime"
ini="$home/.config/Orvanta/Wavelle.ini"
printf '[Engine20]\nTotalTime=1000\n' >"$ini"
cat >"$work/sway.config" <<'EOF'
output HEADLESS-1 resolution 640x480 position 0 0
output HEADLESS-2 resolution 640x480 position 640 0
xwayland disable
EOF
$asroot chown -R "$user:$group" "$home" "$runtime" "$shots"
cleanup() {
    [ -n "${saver:-}" ] && $asroot kill "$saver" 2>/dev/null
    [ -n "${compositor:-}" ] && $asroot kill "$compositor" 2>/dev/null
    cp "$shots"/*.png "$E2E_OUT/" 2>/dev/null
    $asroot rm -rf "$work"
}
trap cleanup EXIT

as_user() {
    $asroot setpriv --reuid="$user" --regid="$group" --clear-groups \
        env -u DISPLAY HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$home/.config" \
        PATH="$work:/usr/bin:/bin" ASAN_OPTIONS="$ASAN_OPTIONS" "$@"
}

# Started directly, not through a function, so that $! is the compositor's own process (or
# sudo's, which passes the signal on).
$asroot setpriv --reuid="$user" --regid="$group" --clear-groups \
    env -u DISPLAY HOME="$home" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
    WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.config" >"$E2E_OUT/sway.log" 2>&1 &
compositor=$!
socket_up() { ls "$runtime"/wayland-* >/dev/null 2>&1 && ls "$runtime"/sway-ipc.* >/dev/null 2>&1; }
e2e_wait_until 20000 socket_up || e2e_fail "sway did not start: $(tail -3 "$E2E_OUT/sway.log")"
wayland=$(basename "$(ls "$runtime"/wayland-* | grep -v '\.lock$' | head -1)")
swaysock=$(ls "$runtime"/sway-ipc.* | head -1)
in_session() { as_user WAYLAND_DISPLAY="$wayland" SWAYSOCK="$swaysock" "$@"; }
outputs=$(in_session swaymsg -t get_outputs -r | grep -c '"name": "HEADLESS-')
[ "$outputs" -eq 2 ] || e2e_fail "sway has $outputs outputs, not 2"

# The file belongs to the user, who may keep it from others.
total_time() { $asroot sed -n 's/^TotalTime=\([0-9]*\).*/\1/p' "$ini" 2>/dev/null | head -1; }
shot() { in_session grim -o "$1" "$shots/$2.png" && cp "$shots/$2.png" "$E2E_OUT/$2.png"; }

before=$(total_time)
start=$(e2e_now_ms)
$asroot setpriv --reuid="$user" --regid="$group" --clear-groups \
    env -u DISPLAY HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$home/.config" \
    WAYLAND_DISPLAY="$wayland" ASAN_OPTIONS="$ASAN_OPTIONS" \
    "$work/wavelle" /s >"$E2E_OUT/saver.log" 2>&1 &
saver=$!
water_shown() {
    e2e_running "$saver" && shot HEADLESS-1 first-a && e2e_shows_picture "$E2E_OUT/first-a.png"
}
e2e_wait_until 30000 water_shown || e2e_fail "no water on the first output: $(cat "$E2E_OUT/saver.log")"
water_ms=$(e2e_now_ms)
sleep 1
shot HEADLESS-1 first-b || e2e_fail "grim"
e2e_check_water "$E2E_OUT/first-a.png" "$E2E_OUT/first-b.png"
# Full screen: the picture (4:3 like the output) reaches every corner; the desktop shows nowhere.
for corner in 1x1+0+0 1x1+639+0 1x1+0+479 1x1+639+479; do
    level=$(convert "$E2E_OUT/first-b.png" -crop "$corner" +repage -format '%[fx:maxima]' info:)
    awk -v m="$level" 'BEGIN { exit !(m > 0.05) }' || e2e_fail "the corner $corner is not water ($level)"
done
shot HEADLESS-2 second || e2e_fail "grim"
second=$(convert "$E2E_OUT/second.png" -format '%[fx:maxima]' info:)
echo "the second output's brightest level is $second"
[ "$second" = 0 ] || e2e_fail "the second output is not black"

# SIGTERM ends it through the normal teardown. (Keys from a virtual keyboard, wtype's, are not
# a usable input here: Debian's SDL 2.26 drops them or crashes in its keymap handling, also in
# a bare SDL program, so the input rules are left to the X runs.)
kill -TERM "$saver"
termed=$(e2e_now_ms)
e2e_wait_gone "$saver" 20000 || e2e_fail "SIGTERM did not end the run"
gone=$(e2e_now_ms)
wait "$saver"
rc=$?
saver=
[ "$rc" -eq 0 ] || e2e_fail "the run exited with $rc: $(cat "$E2E_OUT/saver.log")"
e2e_check_total_time_within "$before" "$(total_time)" $((termed - water_ms)) $((gone - start))

# In high definition the renderer shows the water drawn at the output's own 640 x 480: not the
# 320 x 240 frame doubled, whose every aligned 2 x 2 block is one colour. Measured as the share
# of pixels that differ from their block's top left one.
blocky() {
    convert "$1" -sample 50% -sample 200% "$E2E_OUT/blocks.png" &&
        compare -metric AE "$1" "$E2E_OUT/blocks.png" null: 2>&1 | awk '{ print $1 / 307200 }'
}
echo "standard quality: $(blocky "$E2E_OUT/first-b.png") of the pixels differ within their 2 x 2 block"
$asroot setpriv --reuid="$user" --regid="$group" --clear-groups \
    env -u DISPLAY HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$home/.config" \
    WAYLAND_DISPLAY="$wayland" ASAN_OPTIONS="$ASAN_OPTIONS" \
    "$work/wavelle" /s --quality 1 >"$E2E_OUT/hd.log" 2>&1 &
saver=$!
hd_shown() { e2e_running "$saver" && shot HEADLESS-1 hd-a && e2e_shows_picture "$E2E_OUT/hd-a.png"; }
e2e_wait_until 30000 hd_shown || e2e_fail "no high-definition water: $(cat "$E2E_OUT/hd.log")"
hd_moved() { e2e_running "$saver" && shot HEADLESS-1 hd-b && e2e_moved "$E2E_OUT/hd-a.png" "$E2E_OUT/hd-b.png"; }
e2e_wait_until 30000 hd_moved || e2e_fail "the high-definition water does not move"
fine=$(blocky "$E2E_OUT/hd-b.png")
echo "high definition: $fine of the pixels differ within their 2 x 2 block"
awk -v f="$fine" 'BEGIN { exit !(f > 0.3) }' || e2e_fail "the high-definition water is drawn in 2 x 2 blocks ($fine)"
kill -TERM "$saver"
e2e_wait_gone "$saver" 20000 || e2e_fail "SIGTERM did not end the high-definition run"
wait "$saver"
rc=$?
saver=
[ "$rc" -eq 0 ] || e2e_fail "the high-definition run exited with $rc: $(cat "$E2E_OUT/hd.log")"

# With the same water on every monitor (--monitors 1) and with water of its own on each
# (--monitors 2) the second output shows water too; in high definition drawn at its own size.
for run in "1 0" "2 0" "1 1" "2 1"; do
    read -r monitors quality <<<"$run"
    $asroot setpriv --reuid="$user" --regid="$group" --clear-groups \
        env -u DISPLAY HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$home/.config" \
        WAYLAND_DISPLAY="$wayland" ASAN_OPTIONS="$ASAN_OPTIONS" \
        "$work/wavelle" /s --monitors "$monitors" --quality "$quality" \
        >"$E2E_OUT/monitors-$monitors.log" 2>&1 &
    saver=$!
    shown() {
        e2e_running "$saver" && shot HEADLESS-2 "monitors-$monitors-a" &&
            e2e_shows_picture "$E2E_OUT/monitors-$monitors-a.png"
    }
    e2e_wait_until 30000 shown ||
        e2e_fail "no water on the second output: $(cat "$E2E_OUT/monitors-$monitors.log")"
    # On a loaded machine the compositor may hold the second output's frames back for a while:
    # the water there must move within the same bound as everywhere else.
    moved() {
        e2e_running "$saver" && shot HEADLESS-2 "monitors-$monitors-b" &&
            e2e_moved "$E2E_OUT/monitors-$monitors-a.png" "$E2E_OUT/monitors-$monitors-b.png"
    }
    e2e_wait_until 30000 moved
    e2e_check_water "$E2E_OUT/monitors-$monitors-a.png" "$E2E_OUT/monitors-$monitors-b.png"
    fine=$(blocky "$E2E_OUT/monitors-$monitors-b.png")
    echo "--monitors $monitors --quality $quality: $fine of the second output's pixels differ within their 2 x 2 block"
    if [ "$quality" = 1 ]; then
        awk -v f="$fine" 'BEGIN { exit !(f > 0.3) }' ||
            e2e_fail "the second output's water is drawn in 2 x 2 blocks (--monitors $monitors, $fine)"
        cp "$E2E_OUT/monitors-$monitors-b.png" "$E2E_OUT/monitors-$monitors-hd.png"
    fi
    kill -TERM "$saver"
    e2e_wait_gone "$saver" 20000 || e2e_fail "SIGTERM did not end the run (--monitors $monitors)"
    wait "$saver"
    rc=$?
    saver=
    [ "$rc" -eq 0 ] || e2e_fail "the run (--monitors $monitors) exited with $rc"
done
echo "PASS"
