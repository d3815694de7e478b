#!/usr/bin/env bash
# The water is drawn only while it can be seen. On a private Xvfb, a hack run into a window made
# here and a full-screen run: while the window is unmapped or entirely covered by another window,
# the program's CPU time over 5 s is below 5 % of what it uses over 5 s while visible; the water
# moves again once it shows; TotalTime counts the whole run, the unseen time included; a key
# still ends the full-screen run after it was covered.
# Usage: linux_unseen.sh WAVELLE_BINARY XWINDOW_HELPER OUTPUT_DIR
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
cleanup() {
    [ -n "${run:-}" ] && kill "$run" 2>/dev/null
    [ -n "${cover:-}" ] && kill "$cover" 2>/dev/null
    [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null
    e2e_stop_xvfb
}
trap cleanup EXIT
e2e_start_xvfb_fd -screen 0 640x480x24
unset XSCREENSAVER_WINDOW
printf '[Engine20]\nTotalTime=1000\n' >"$ini"
total_time() { sed -n 's/^TotalTime=\([0-9]*\).*/\1/p' "$ini" | head -1; }

# new_window VAR W H: a white W x H window at (50, 50) kept by a helper; sets VAR_pid, VAR_id.
new_window() {
    local name=$1 file="$E2E_OUT/$1.id"
    "$xwindow" "$2" "$3" >"$file" &
    printf -v "${name}_pid" %s $!
    local i
    # The helper writes the id once its window is mapped: up to 30 s on a loaded machine.
    for i in $(seq 300); do [ -s "$file" ] && break; sleep 0.1; done
    printf -v "${name}_id" %s "$(head -1 "$file")"
    [ -s "$file" ] || e2e_fail "no $name window"
}

# CPU time (user + system, in clock ticks) that process $1 uses over the next 5 s.
cpu_5s() {
    local a b
    a=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    sleep 5
    b=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    echo $((b - a))
}

# unseen_check NAME VISIBLE UNSEEN: the unseen CPU time below 5 % of the visible one.
unseen_check() {
    echo "$1: $3 ticks unseen against $2 ticks visible over 5 s"
    [ "$2" -gt 0 ] || e2e_fail "$1: no CPU time at all while visible"
    [ $(($3 * 20)) -lt "$2" ] || e2e_fail "$1: $3 ticks unseen is not below 5 % of $2"
}

# 1. A hack run into a 400 x 300 window: unmapped, then covered by a larger window.
new_window holder 400 300
before=$(total_time)
start=$(e2e_now_ms)
"$bin" --window-id "$holder_id" >"$E2E_OUT/hack.log" 2>&1 &
run=$!
e2e_wait_water_in "$E2E_OUT/hack" 400x300+50+50
visible=$(cpu_5s "$run")

xdotool windowunmap --sync "$holder_id" || e2e_fail "xdotool windowunmap"
sleep 0.5
unseen_check "hack, unmapped" "$visible" "$(cpu_5s "$run")"
xdotool windowmap --sync "$holder_id" || e2e_fail "xdotool windowmap"
e2e_wait_water_in "$E2E_OUT/hack-mapped" 400x300+50+50

new_window cover 640 480
sleep 0.5
unseen_check "hack, covered" "$visible" "$(cpu_5s "$run")"
kill -USR1 "$cover_pid"
wait "$cover_pid"
e2e_wait_water_in "$E2E_OUT/hack-uncovered" 400x300+50+50

kill -TERM "$run"
termed=$(e2e_now_ms)
e2e_wait_gone "$run" 10000 || e2e_fail "SIGTERM did not end the hack"
wait "$run"
run=
# Over 10 s of it were unseen: counted all the same.
e2e_check_total_time "$before" "$(total_time)" $((termed - start)) 8000
kill "$holder_pid"
wait "$holder_pid" 2>/dev/null

# 2. A full-screen run, covered by a window over the whole screen; a key ends it afterwards.
before=$(total_time)
start=$(e2e_now_ms)
"$bin" /s >"$E2E_OUT/saver.log" 2>&1 &
run=$!
e2e_wait_water "$E2E_OUT/saver-a.png" "$E2E_OUT/saver-b.png" "$run" "$E2E_OUT/saver.log"
visible=$(cpu_5s "$run")
new_window cover 640 480
xdotool windowmove --sync "$cover_id" 0 0 || e2e_fail "xdotool windowmove"
sleep 0.5
e2e_running "$run" || e2e_fail "the saver ended when it was covered"
unseen_check "full screen, covered" "$visible" "$(cpu_5s "$run")"
kill -USR1 "$cover_pid"
wait "$cover_pid"
e2e_wait_water "$E2E_OUT/saver-c.png" "$E2E_OUT/saver-d.png" "$run" "$E2E_OUT/saver.log"
xdotool key space
keyed=$(e2e_now_ms)
e2e_wait_gone "$run" 10000 || e2e_fail "a key did not end the full-screen run"
wait "$run"
rc=$?
run=
[ "$rc" -eq 0 ] || e2e_fail "the full-screen run exited with $rc"
e2e_check_total_time "$before" "$(total_time)" $((keyed - start)) 8000
echo "PASS"
