#!/usr/bin/env bash
# The Linux program fails visibly and never hangs on its own files: without a display every mode
# that needs one says so in one line and exits 1 without writing; a settings file that is a
# pipe, a device or read-only is neither waited on nor written over; a symbolic link is written
# through; the terminal closing (SIGHUP) ends a run like SIGTERM and SIGINT, with the settings
# saved; and a normal run prints nothing at all (no sound card here: ALSA stays quiet).
# Usage: linux_failures.sh WAVELLE_BINARY OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
bin=$1
E2E_OUT=$2
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
# Sanitizer builds: the libraries' own leaks at exit are not the saver's.
# Its normal runs must print nothing: no debugging lines either.
unset WAVELLE_DEBUG
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
cleanup() {
    [ -n "${saver:-}" ] && kill "$saver" 2>/dev/null
    e2e_stop_xvfb
}
trap cleanup EXIT

config=$E2E_OUT/config
ini=$config/Orvanta/Wavelle.ini
export XDG_CONFIG_HOME=$config
fresh() { rm -rf "$config"; mkdir -p "$config/Orvanta"; }
lines() { grep -c '' "$1"; }

# 1. No display: one line, exit 1, nothing written. Also a DISPLAY that names no X server.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
for display in "" ":1999"; do
    for mode in "/s" "-s" "/p 4242" "--window /s"; do
        fresh
        rc=0
        # shellcheck disable=SC2086
        DISPLAY=$display timeout 20 "$bin" $mode >"$E2E_OUT/out.txt" 2>"$E2E_OUT/err.txt" || rc=$?
        what="'$mode' with DISPLAY='$display'"
        [ "$rc" -eq 1 ] || e2e_fail "$what exited with $rc, not 1"
        [ "$(lines "$E2E_OUT/err.txt")" -eq 1 ] || e2e_fail "$what: not one line on stderr: $(cat "$E2E_OUT/err.txt")"
        grep -q '^wavelle: no display' "$E2E_OUT/err.txt" || e2e_fail "$what: $(cat "$E2E_OUT/err.txt")"
        [ ! -s "$E2E_OUT/out.txt" ] || e2e_fail "$what wrote on stdout"
        [ -z "$(ls -A "$config/Orvanta")" ] || e2e_fail "$what wrote the settings"
    done
done
echo "no display: one line and exit 1 in every mode"

# 2. The settings file is a pipe, a link to a device, a directory: read as missing, not waited
# on, not written over; the mode still ends, with a failure for the settings it could not keep.
for kind in fifo zero dir; do
    fresh
    case $kind in
        fifo) mkfifo "$ini" ;;
        zero) ln -s /dev/zero "$ini" ;;
        dir) mkdir "$ini" ;;
    esac
    rc=0
    timeout 20 "$bin" /x 2>"$E2E_OUT/err.txt" || rc=$?
    [ "$rc" -ne 124 ] || e2e_fail "/x hung on a settings file that is a $kind"
    [ "$rc" -eq 1 ] || e2e_fail "/x with a $kind as settings file exited with $rc"
    [ "$(lines "$E2E_OUT/err.txt")" -eq 1 ] || e2e_fail "$kind: $(cat "$E2E_OUT/err.txt")"
    case $kind in
        fifo) [ -p "$ini" ] || e2e_fail "the pipe was replaced" ;;
        zero) [ "$(readlink "$ini")" = /dev/zero ] || e2e_fail "the link to /dev/zero was replaced" ;;
        dir) [ -d "$ini" ] || e2e_fail "the directory was replaced" ;;
    esac
done
echo "pipe, device, directory: not read, not replaced, no hang"

# 3. A symbolic link into a dot-file folder is written through; the link stays.
fresh
mkdir -p "$E2E_OUT/dots"
printf '; my settings\n[Engine20]\nwLight=3\n' >"$E2E_OUT/dots/wavelle.ini"
ln -s ../../dots/wavelle.ini "$ini"
"$bin" /x 2>"$E2E_OUT/err.txt" || e2e_fail "/x through a link exited with $?: $(cat "$E2E_OUT/err.txt")"
[ -L "$ini" ] || e2e_fail "the link was replaced by a file"
grep -qx 'wLight=3' "$E2E_OUT/dots/wavelle.ini" || e2e_fail "the link's target lost its value"
grep -qx 'bkColor=0' "$E2E_OUT/dots/wavelle.ini" || e2e_fail "the link's target was not written"
[ "$(ls -A "$E2E_OUT/dots")" = wavelle.ini ] || e2e_fail "left behind: $(ls -A "$E2E_OUT/dots")"
echo "symbolic link: written through to its target"

# 4. A file the user made read-only is not replaced, and the one line says so.
fresh
printf '[Engine20]\nwLight=4\n' >"$ini"
chmod 444 "$ini"
rc=0
"$bin" /x 2>"$E2E_OUT/err.txt" || rc=$?
[ "$rc" -eq 1 ] || e2e_fail "/x on a read-only file exited with $rc"
[ "$(lines "$E2E_OUT/err.txt")" -eq 1 ] && grep -q 'read-only' "$E2E_OUT/err.txt" ||
    e2e_fail "read-only: $(cat "$E2E_OUT/err.txt")"
[ "$(cat "$ini")" = "$(printf '[Engine20]\nwLight=4')" ] || e2e_fail "the read-only file changed"
echo "read-only file: left alone, said so"

# 5. Signals end a run through its teardown (TotalTime saved, exit 0), and a run is silent.
e2e_start_xvfb 24
total_time() { sed -n 's/^TotalTime=\([0-9]*\).*/\1/p' "$ini" 2>/dev/null | head -1; }
fresh
for sig in HUP TERM INT; do
    before=$(total_time)
    # A background job of a script starts with SIGINT ignored; a terminal's program does not.
    env --default-signal=INT "$bin" /s >"$E2E_OUT/run-$sig.out" 2>"$E2E_OUT/run-$sig.err" &
    saver=$!
    # The run time counts from the water's start: the signal comes once the water moves (a
    # fixed wait was too short for a loaded machine, and the run then had no time to save).
    e2e_wait_water "$E2E_OUT/run-$sig-a.png" "$E2E_OUT/run-$sig-b.png" "$saver"
    e2e_running "$saver" || e2e_fail "the saver ended by itself before SIG$sig"
    kill -"$sig" "$saver"
    e2e_wait_gone "$saver" 3000 || e2e_fail "SIG$sig did not end the saver within 3 s"
    wait "$saver"
    rc=$?
    saver=
    [ "$rc" -eq 0 ] || e2e_fail "the saver exited with $rc after SIG$sig"
    after=$(total_time)
    [ -n "$after" ] && [ "$after" -gt "${before:-0}" ] ||
        e2e_fail "SIG$sig: TotalTime not saved ($before -> $after)"
    [ ! -s "$E2E_OUT/run-$sig.err" ] || e2e_fail "a normal run printed: $(head -5 "$E2E_OUT/run-$sig.err")"
    [ ! -s "$E2E_OUT/run-$sig.out" ] || e2e_fail "a normal run printed on stdout"
    echo "SIG$sig: ended through the teardown, TotalTime $before -> $after, nothing printed"
done
echo "PASS"
