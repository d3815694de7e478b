# Helpers shared by the end-to-end runs: a private Xvfb, screenshots, waiting for a process.
# Sourced by the scripts in this folder.

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on the first free display of $E2E_DISPLAYS with the given depth and exports DISPLAY.
e2e_start_xvfb() {
    local depth=$1 n
    for n in ${E2E_DISPLAYS:-70 71 72 73 74 75 76 77 78 79}; do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "640x480x$depth" -br -nolisten tcp >"$E2E_OUT/xvfb.log" 2>&1 &
        E2E_XVFB_PID=$!
        local i
        for i in $(seq 50); do
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    done
    e2e_fail "no free X display"
}

e2e_stop_xvfb() {
    if [ -n "${E2E_XVFB_PID:-}" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
        E2E_XVFB_PID=
    fi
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

# Number of pixels that differ between two pictures.
e2e_diff_pixels() {
    compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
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

# Checks the two screenshots of a running saver: a picture (not blank, not uniform) that moves.
e2e_check_water() {
    local a=$1 b=$2 spread mean diff
    spread=$(e2e_spread "$a")
    mean=$(e2e_mean "$a")
    diff=$(e2e_diff_pixels "$a" "$b")
    echo "screenshot: mean $mean, spread $spread; $diff pixels changed in one second"
    awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || e2e_fail "the screen is nearly uniform"
    awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }' || e2e_fail "the screen is black"
    [ "${diff:-0}" -gt 1000 ] 2>/dev/null || e2e_fail "the water does not move ($diff pixels changed)"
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
