#!/usr/bin/env bash
# What a full-screen run costs the machine, per frame: `wavelle /s` in each quality (0 standard,
# 1 high definition) and, when it is installed, xscreensaver's `ripples -root -delay 16667`, on
# one private Xvfb per screen size, one after the other in the same run. Each program's frames
# are counted on the screen while it runs (tools/frame_count.c, by X Damage): a program asked for
# 60 frames a second may draw fewer. Prints, for each, the frames per second, the program's own
# CPU and the X server's over the same seconds (percent of one core), their total, the total CPU
# per frame in milliseconds, and the ratios per frame: high definition to standard, and each
# quality to ripples.
#
#   bash scripts/cpu_compare.sh [SECONDS] [WIDTHxHEIGHT...]
#
# Defaults: 10 seconds at 1920x1080 and 1024x768. The saver is the optimised build
# (build/linux, made when missing, as is the frame counter); the first two seconds of each run
# are not counted, so that start-up (the picture read, the window made) does not weigh on the
# figures; WAVELLE_PROGRAM names another build of the saver to measure instead. Nothing else
# should run on the machine meanwhile. Each Xvfb picks its display number itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=10
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 1024x768)
warmup=2

wavelle=${WAVELLE_PROGRAM:-$root/build/linux/src/wavelle}
counter=$root/build/linux/src/frame_count
targets=()
[ -n "${WAVELLE_PROGRAM:-}" ] || [ -x "$wavelle" ] || targets+=(wavelle)
[ -x "$counter" ] || targets+=(frame_count)
if [ ${#targets[@]} -gt 0 ]; then
    cmake --preset linux >/dev/null
    cmake --build "$root/build/linux" --target "${targets[@]}" >/dev/null
fi
ripples=
for dir in /usr/libexec/xscreensaver /usr/lib/xscreensaver; do
    [ -x "$dir/ripples" ] && ripples=$dir/ripples && break
done

# shellcheck source=scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/wavelle-cpu.XXXXXX")
run_pid=
cleanup() {
    [ -z "$run_pid" ] || kill "$run_pid" 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config/Orvanta"
# Speed choice 2 is 60 frames per second.
printf '[Engine20]\nwFrameRate=2\n' >"$work/config/Orvanta/Wavelle.ini"

tick=$(getconf CLK_TCK)
# Clock ticks a process and its waited-for children have used (user + system).
ticks() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo -1; return; }
    # The fields after the command's closing parenthesis: utime, stime, cutime, cstime are
    # fields 14-17 of the line, so 12-15 here.
    awk '{ print $12 + $13 + $14 + $15 }' <<<"${stat##*) }"
}

# measure COMMAND...: runs the command on $DISPLAY and prints "client server frames" over the
# measured seconds: CPU in percent of one core, and the frames counted on the screen.
measure() {
    "$@" >"$work/run.log" 2>&1 &
    run_pid=$!
    # This runs in a subshell of its own: it stops its program itself when it is cut short.
    trap '[ -z "$run_pid" ] || kill "$run_pid" 2>/dev/null' EXIT
    sleep "$warmup"
    kill -0 "$run_pid" 2>/dev/null || { echo "ended early"; return 1; }
    local c0 s0 c1 s1 t0 t1 counting frames
    "$counter" "$seconds" >"$work/frames" 2>"$work/frames.err" &
    counting=$!
    c0=$(ticks "$run_pid")
    s0=$(ticks "$xvfb_pid")
    t0=$(date +%s.%N)
    sleep "$seconds"
    c1=$(ticks "$run_pid")
    s1=$(ticks "$xvfb_pid")
    t1=$(date +%s.%N)
    wait "$counting" || { echo "no frames counted: $(cat "$work/frames.err")"; return 1; }
    kill -TERM "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
    run_pid=
    [ "$c1" -ge 0 ] || { echo "ended early"; return 1; }
    read -r frames _ <"$work/frames"
    awk -v c="$((c1 - c0))" -v s="$((s1 - s0))" -v t0="$t0" -v t1="$t1" -v hz="$tick" -v f="$frames" \
        'BEGIN { w = t1 - t0; printf "%.1f %.1f %d\n", 100 * c / hz / w, 100 * s / hz / w, f }'
}

# row SIZE PROGRAM QUALITY "CLIENT SERVER FRAMES": prints one line; sets per_frame (CPU ms).
row() {
    local c s f
    read -r c s f <<<"$4"
    per_frame=$(awk -v c="$c" -v s="$s" -v f="$f" -v t="$seconds" \
        'BEGIN { if (f > 0) printf "%.2f", (c + s) / 100 * t * 1000 / f; else print "-" }')
    printf '%-10s %-8s %-7s %6s %8s %8s %8s %10s\n' "$1" "$2" "$3" \
        "$(awk -v f="$f" -v t="$seconds" 'BEGIN { printf "%.1f", f / t }')" "$c" "$s" \
        "$(awk -v a="$c" -v b="$s" 'BEGIN { printf "%.1f", a + b }')" "$per_frame"
}

ratio() {  # ratio A B: A / B, or "-"
    awk -v a="$1" -v b="$2" 'BEGIN { if (a != "-" && b != "-" && b > 0) printf "%.2f", a / b; else print "-" }'
}

printf '%-10s %-8s %-7s %6s %8s %8s %8s %10s\n' size program quality fps client% xserver% total% ms/frame
status=0
for size in "${sizes[@]}"; do
    [[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "not a size: $size" >&2; exit 2; }
    start_xvfb "${size}x24" "$work/xvfb.log" || {
        echo "no private Xvfb could start" >&2
        exit 1
    }
    declare -A cost=()
    for quality in 0 1; do
        if ! saver=$(measure env XDG_CONFIG_HOME="$work/config" "$wavelle" /s --quality "$quality"); then
            echo "wavelle (quality $quality): $saver" >&2
            status=1
            continue
        fi
        row "$size" wavelle "$quality" "$saver"
        cost[$quality]=$per_frame
    done
    if [ -n "$ripples" ]; then
        if other=$(measure "$ripples" -root -delay 16667); then
            row "$size" ripples - "$other"
            cost[ripples]=$per_frame
        else
            echo "ripples: $other" >&2
        fi
    fi
    echo "$size per frame: high definition / standard = $(ratio "${cost[1]:--}" "${cost[0]:--}")"
    if [ -n "${cost[ripples]:-}" ]; then
        echo "$size per frame: standard / ripples = $(ratio "${cost[0]:--}" "${cost[ripples]}")," \
            "high definition / ripples = $(ratio "${cost[1]:--}" "${cost[ripples]}")"
    fi
    unset cost
    stop_xvfb
done
[ -n "$ripples" ] || echo "(xscreensaver's ripples is not installed: only the saver was measured)"
exit "$status"
