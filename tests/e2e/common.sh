# Helpers shared by the end-to-end runs: a private Xvfb, screenshots, waiting for a process, the
# two monitors at one instant, a run's set-up under Wine. Sourced by the scripts in this folder.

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

# e2e_closest_stop PID NAME TAKE MEASURE: a picture of two monitors at one instant. Stops the
# saver PID three times; while it is stopped, TAKE K copies what the screens show (the X server
# has drawn all it was sent by then); after it goes on again, MEASURE K prints how far apart the
# monitors' pictures of stop K are. A stop may fall between the frame on the first monitor and
# its copy on the second, so the closest of the three counts: sets e2e_closest to that
# difference and e2e_closest_k to its K.
e2e_closest_stop() {
    local pid=$1 name=$2 take=$3 measure=$4 k d
    e2e_closest= e2e_closest_k=
    for k in 1 2 3; do
        kill -STOP "$pid" || e2e_fail "$name: could not stop the saver"
        sleep 0.3
        "$take" "$k"
        kill -CONT "$pid"
        d=$("$measure" "$k")
        echo "$name: stop $k: the two monitors differ by $d (RMSE of the grey levels)"
        [ -n "$d" ] || e2e_fail "$name: no difference measured"
        if [ -z "$e2e_closest" ] || awk -v a="$d" -v b="$e2e_closest" 'BEGIN { exit !(a < b) }'; then
            e2e_closest=$d e2e_closest_k=$k
        fi
        sleep 0.2
    done
}

# e2e_closest_judge NAME MONITORS: the closest difference of e2e_closest_stop, judged for what
# the other monitor was to show: the same water (MONITORS 1) differs by little more than its
# scaling (measured: under 0.02), water of its own (2) in many rings (0.1).
e2e_closest_judge() {
    echo "$1: the two monitors differ by $e2e_closest at the closest (RMSE of the grey levels)"
    if [ "$2" = 1 ]; then
        awk -v d="$e2e_closest" 'BEGIN { exit !(d != "" && d < 0.04) }' ||
            e2e_fail "$1: the monitors do not show the same picture ($e2e_closest)"
    else
        awk -v d="$e2e_closest" 'BEGIN { exit !(d != "" && d > 0.06) }' ||
            e2e_fail "$1: the monitors show the same water ($e2e_closest)"
    fi
}

# The share (0..1) of the aligned 2 x 2 blocks of a picture that are all of one colour: where the
# standard water's cells are a few screen pixels wide many blocks lie within one cell, while
# water drawn at the screen's resolution has them only where its picture is flat.
e2e_flat_blocks() {
    convert "$1" \( +clone -sample 50% -sample 200% \) -compose difference -composite \
        -threshold 0 -colorspace Gray -threshold 0 -scale 50% -threshold 0 -format '%[fx:1-mean]' info:
}

# Under Wine, the Windows build's runs share the unit tests' Wine session (tests/wine_session.sh):
# its prefix, its lock and its wineserver; the X servers they show their windows on are their own.

# e2e_wine_begin PROGRAM STATE_DIR OUTPUT_DIR: empties OUTPUT_DIR (E2E_OUT), checks that PROGRAM
# is there and begins the session on STATE_DIR, waiting for any other run of it to end first.
e2e_wine_begin() {
    E2E_OUT=$3
    rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
    [ -f "$1" ] || e2e_fail "no such program: $1"
    . "$(dirname "${BASH_SOURCE[0]}")/../wine_session.sh"
    wine_session_begin "$(realpath -m "$2")" || e2e_fail "no Wine session"
}

e2e_wine_servers=()
e2e_wine_key='HKCU\Software\Orvanta\Wavelle\Engine20'
e2e_wine_unmanaged_key='HKCU\Software\Wine\AppDefaults\wavelle.scr\X11 Driver'
e2e_wine_unmanaged=

# The saver's windows unmanaged by Wine's X11 driver: there is no window manager on these
# displays, and without this Wine waits two seconds for one to withdraw the full-screen window
# when it is destroyed, so that a key seems to end the saver late. e2e_wine_end undoes it.
e2e_wine_unmanage() {
    wine reg add "$e2e_wine_unmanaged_key" /v Managed /t REG_SZ /d N /f >/dev/null ||
        e2e_fail "no Wine registry"
    e2e_wine_unmanaged=1
}

# e2e_wine_x_server SIZE LOG PROGRAM ARGS...: starts an X server (Xvfb, Xephyr) whose screen
# measures SIZE on a display number it picks itself and exports DISPLAY for it (scripts/xvfb.sh).
# Wine's desktop process belongs to the display it was started on: the session's wineserver
# starts anew, so that the next program starts it again on this one.
e2e_wine_x_server() {
    start_x_server "$@" || e2e_fail "no private X display ($3)"
    e2e_wine_servers+=("$x_server_pid")
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    wineserver -p
}

# The TotalTime the saver stored in the prefix, in milliseconds (0 while there is none).
e2e_wine_total_time() {
    local hex
    hex=$(wine reg query "$e2e_wine_key" /v TotalTime 2>/dev/null | tr -d '\r' |
          sed -n 's/.*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p')
    echo $((16#${hex:-0}))
}

# Ends the run's part of the session: the prefix is shared, so what e2e_wine_unmanage changed
# goes back; the X servers stop, the last first (a nested one before its host); the session ends.
e2e_wine_end() {
    local i
    if [ -n "$e2e_wine_unmanaged" ]; then
        wine reg delete "$e2e_wine_unmanaged_key" /f >/dev/null 2>&1
        e2e_wine_unmanaged=
    fi
    for ((i = ${#e2e_wine_servers[@]} - 1; i >= 0; i--)); do
        kill "${e2e_wine_servers[$i]}" 2>/dev/null
        wait "${e2e_wine_servers[$i]}" 2>/dev/null
    done
    e2e_wine_servers=()
    wine_session_end
}
