#!/usr/bin/env bash
# What a full-screen run costs the machine: `wavelle /s` and, when it is installed, xscreensaver's
# `ripples -root -delay 16667`, both at 60 frames per second on one private Xvfb per screen size,
# one after the other in the same run. Prints, for each, the program's own CPU and the X server's
# over the same seconds (percent of one core), their total, and the saver's total as a share of
# the other's.
#
#   bash scripts/cpu_compare.sh [SECONDS] [WIDTHxHEIGHT...]
#
# Defaults: 10 seconds at 1920x1080 and 1024x768. The saver is the optimised build
# (build/linux, made when missing); the first two seconds of each run are not counted, so that
# start-up (the picture read, the window made) does not weigh on the figures; WAVELLE_PROGRAM
# names another build of the saver to measure instead. Nothing else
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
if [ -z "${WAVELLE_PROGRAM:-}" ] && [ ! -x "$wavelle" ]; then
    cmake --preset linux >/dev/null
    cmake --build "$root/build/linux" --target wavelle >/dev/null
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

# measure NAME COMMAND...: runs the command on $DISPLAY and prints "client server" in percent.
measure() {
    shift
    "$@" >"$work/run.log" 2>&1 &
    run_pid=$!
    # This runs in a subshell of its own: it stops its program itself when it is cut short.
    trap '[ -z "$run_pid" ] || kill "$run_pid" 2>/dev/null' EXIT
    sleep "$warmup"
    kill -0 "$run_pid" 2>/dev/null || { echo "ended early"; return 1; }
    local c0 s0 c1 s1 t0 t1
    c0=$(ticks "$run_pid")
    s0=$(ticks "$xvfb_pid")
    t0=$(date +%s.%N)
    sleep "$seconds"
    c1=$(ticks "$run_pid")
    s1=$(ticks "$xvfb_pid")
    t1=$(date +%s.%N)
    kill -TERM "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
    run_pid=
    [ "$c1" -ge 0 ] || { echo "ended early"; return 1; }
    awk -v c="$((c1 - c0))" -v s="$((s1 - s0))" -v t0="$t0" -v t1="$t1" -v hz="$tick" \
        'BEGIN { w = t1 - t0; printf "%.1f %.1f\n", 100 * c / hz / w, 100 * s / hz / w }'
}

printf '%-10s %-8s %8s %8s %8s\n' size program client% xserver% total%
status=0
for size in "${sizes[@]}"; do
    [[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "not a size: $size" >&2; exit 2; }
    start_xvfb "${size}x24" "$work/xvfb.log" || {
        echo "no private Xvfb could start" >&2
        exit 1
    }
    if ! saver=$(measure wavelle env XDG_CONFIG_HOME="$work/config" "$wavelle" /s); then
        echo "wavelle: $saver" >&2
        status=1
        stop_xvfb
        continue
    fi
    read -r sc ss <<<"$saver"
    printf '%-10s %-8s %8s %8s %8s\n' "$size" wavelle "$sc" "$ss" "$(awk -v a="$sc" -v b="$ss" 'BEGIN { printf "%.1f", a + b }')"
    if [ -n "$ripples" ]; then
        if other=$(measure ripples "$ripples" -root -delay 16667); then
            read -r rc rs <<<"$other"
            printf '%-10s %-8s %8s %8s %8s\n' "$size" ripples "$rc" "$rs" "$(awk -v a="$rc" -v b="$rs" 'BEGIN { printf "%.1f", a + b }')"
            awk -v a="$sc" -v b="$ss" -v c="$rc" -v d="$rs" -v size="$size" \
                'BEGIN { if (c + d > 0) printf "%-10s wavelle total / ripples total = %.2f\n", size, (a + b) / (c + d) }'
        else
            echo "ripples: $other" >&2
        fi
    fi
    stop_xvfb
done
[ -n "$ripples" ] || echo "(xscreensaver's ripples is not installed: only the saver was measured)"
exit "$status"
