# Helpers shared by the end-to-end runs: a private Xvfb, screenshots, waiting for a process.
# Sourced by the scripts in this folder.

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

# Starts a private 640x480 Xvfb of the given depth and exports DISPLAY.
e2e_start_xvfb() {
    start_xvfb "640x480x$1" "$E2E_OUT/xvfb.log" -br || e2e_fail "no private X display"
}

e2e_stop_xvfb() {
    stop_xvfb
}

e2e_shot() {
    import -window root "$1" || e2e_fail "screenshot $1"
}

# Standard deviation of the picture's grey levels, 0..1 (0 for a uniform picture).
e2e_spread() {
    convert "$1" -colorspace Gray -format '%[fx:standard_deviation]' info:
}

# Mean grey level, 0..1.
e2e_mean() {
    convert "$1" -colorspace Gray -format '%[fx:mean]' info:
}

# Number of pixels that differ between two pictures, as a whole number (compare writes a million
# or more as 1.2e+06).
e2e_diff_pixels() {
    compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 | awk '{ printf "%d\n", $1 }'
}

# Milliseconds since the epoch.
e2e_now_ms() {
    date +%s%3N
}

# True while process $1 runs (a process that has ended but that its parent has not yet
# collected counts as ended).
e2e_running() {
    kill -0 "$1" 2>/dev/null && [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" != Z ]
}

# Waits up to $2 milliseconds for process $1 to end; true when it did.
e2e_wait_gone() {
    local pid=$1 limit=$2 start
    start=$(e2e_now_ms)
    while e2e_running "$pid"; do
        [ $(($(e2e_now_ms) - start)) -gt "$limit" ] && return 1
        sleep 0.05
    done
    return 0
}

# Runs COMMAND... every tenth of a second until it succeeds or $1 milliseconds have passed;
# true when it succeeded.
e2e_wait_until() {
    local limit=$1 start
    shift
    start=$(e2e_now_ms)
    until "$@"; do
        [ $(($(e2e_now_ms) - start)) -gt "$limit" ] && return 1
        sleep 0.1
    done
}

# Whether the screenshot $1 shows a picture: not black, not uniform.
e2e_shows_picture() {
    awk -v s="$(e2e_spread "$1")" -v m="$(e2e_mean "$1")" 'BEGIN { exit !(s > 0.05 && m > 0.05) }'
}

# Whether more than 1000 pixels differ between the screenshots $1 and $2.
e2e_moved() {
    local diff
    diff=$(e2e_diff_pixels "$1" "$2")
    [ "${diff:-0}" -gt 1000 ] 2>/dev/null
}

# Waits (up to 30 s each) for the screen of a running saver, process $3, to show a picture ($1)
# and then to move ($2); fails when the saver ends first or the screen never does. Sets
# E2E_WATER_MS to the time just before the screenshot that first showed the picture: the water
# was running from then on at the latest.
e2e_wait_water() {
    local a=$1 b=$2 pid=$3 log=${4:-}
    shot_picture() {
        E2E_WATER_MS=$(e2e_now_ms)
        e2e_running "$pid" && e2e_shot "$a" && e2e_shows_picture "$a"
    }
    shot_moved() { e2e_running "$pid" && e2e_shot "$b" && e2e_moved "$a" "$b"; }
    e2e_wait_until 30000 shot_picture || e2e_running "$pid" || e2e_ended_by_itself "$pid" "$log"
    e2e_wait_until 30000 shot_moved || e2e_running "$pid" || e2e_ended_by_itself "$pid" "$log"
    e2e_check_water "$a" "$b"
}

# e2e_ended_by_itself PID [LOG]: fails, saying with what the saver (a child of this shell) ended
# and what it printed (with WAVELLE_DEBUG set, the programs say why they end).
e2e_ended_by_itself() {
    wait "$1"
    local rc=$?
    [ -n "${2:-}" ] && [ -s "$2" ] && { echo "its output:"; cat "$2"; } >&2
    e2e_fail "the saver ended by itself (exit code $rc)"
}

# The programs the runs start say why they end (on the standard error, which their logs keep).
export WAVELLE_DEBUG=1

# e2e_wait_for_picture SHOT SECONDS: waits until the screen shows a picture (not uniform), as the
# first start of a program in a prefix can take a while on a busy machine.
e2e_wait_for_picture() {
    local shot=$1 limit=$2 start spread
    start=$(date +%s)
    while :; do
        e2e_shot "$shot"
        spread=$(e2e_spread "$shot")
        awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' && return 0
        [ $(($(date +%s) - start)) -ge "$limit" ] && return 1
        sleep 0.5
    done
}

# Checks the two screenshots of a running saver: a picture (not blank, not uniform) that moves.
e2e_check_water() {
    local a=$1 b=$2 spread mean diff
    spread=$(e2e_spread "$a")
    mean=$(e2e_mean "$a")
    diff=$(e2e_diff_pixels "$a" "$b")
    echo "screenshot: mean $mean, spread $spread; $diff pixels changed"
    awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || e2e_fail "the screen is nearly uniform"
    awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }' || e2e_fail "the screen is black"
    [ "${diff:-0}" -gt 1000 ] 2>/dev/null || e2e_fail "the water does not move ($diff pixels changed)"
}

# TotalTime must have grown by at least $3 ms (a time during which the water certainly ran) and
# at most $4 ms (from before the program started to after it ended): bounds without allowances,
# so a slow start on a loaded machine cannot fail the check.
e2e_check_total_time_within() {
    local before=$1 after=$2 least=$3 most=$4
    local grew=$((after - before))
    echo "TotalTime grew by $grew ms; the water ran at least $least ms, the program at most $most ms"
    [ "$grew" -le "$most" ] || e2e_fail "TotalTime grew by more than the program ran"
    [ "$grew" -ge "$least" ] || e2e_fail "TotalTime grew by less than the water ran"
}

# TotalTime must have grown by about the run's length: not more than the run, not less than the
# run minus the start-up allowance.
e2e_check_total_time() {
    local before=$1 after=$2 run=$3 allowance=${4:-2500}
    local grew=$((after - before))
    echo "TotalTime grew by $grew ms over a run of $run ms"
    [ "$grew" -le $((run + 200)) ] || e2e_fail "TotalTime grew by more than the run"
    [ "$grew" -ge $((run - allowance)) ] || e2e_fail "TotalTime grew by too little"
}
