#!/usr/bin/env bash
# The Linux program under the real xscreensaver on a private Xvfb, run as an unprivileged user
# (xscreensaver launches no hacks as root) with a private HOME that user owns:
#  1. xscreensaver-settings reads wavelle.xml (in a private mount namespace, the file laid into
#     /usr/share/xscreensaver/config) and reports no fault in it; a deliberately broken copy is
#     reported, so the check is live.
#  2. the daemon, whose ~/.xscreensaver selects only `wavelle --root --light 2`, blanks the screen
#     with the water on -activate; -deactivate ends the hack (no wavelle process left), TotalTime
#     grew, and the run's option was not stored.
# Usage: linux_xscreensaver.sh WAVELLE_BINARY WAVELLE_XML OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
. "$here/xvfb_fd.sh"
bin=$1
xml=$2
E2E_OUT=$3
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
command -v xscreensaver >/dev/null || e2e_fail "xscreensaver is not installed (scripts/deps.sh)"
# Switching to the unprivileged user and the private mount need root.
asroot=
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || e2e_fail "needs root or password-less sudo (setpriv, unshare -m)"
    asroot="sudo -n"
fi
user=nobody
group=$(id -gn nobody 2>/dev/null || echo nogroup)

# What the user runs: a copy of the program and a HOME it owns, outside any private folder.
work=$(mktemp -d /tmp/wavelle-xss.XXXXXX)
chmod 755 "$work"
cp "$bin" "$work/wavelle" && chmod 755 "$work/wavelle"
home="$work/home"
mkdir -p "$home"
cleanup() {
    [ -n "${daemon:-}" ] && $asroot kill "$daemon" 2>/dev/null
    [ -n "${settings:-}" ] && $asroot kill "$settings" 2>/dev/null
    # Whatever the user still runs from the copy (a hack the daemon left) ends with it.
    $asroot pkill -u "$user" -f "^$work/" 2>/dev/null
    e2e_stop_xvfb
    $asroot rm -rf "$work"
}
trap cleanup EXIT
e2e_start_xvfb_fd -screen 0 640x480x24
as_user() {
    $asroot setpriv --reuid="$user" --regid="$group" --clear-groups \
        env HOME="$home" DISPLAY="$DISPLAY" XDG_CONFIG_HOME="$home/.config" \
        PATH="$work:/usr/bin:/bin" ASAN_OPTIONS="$ASAN_OPTIONS" "$@"
}
write_prefs() {  # write_prefs COMMAND: a ~/.xscreensaver with that one hack, no lock, no splash
    printf 'mode:\t\tone\nselected:\t0\nlock:\t\tFalse\nsplash:\t\tFalse\nfade:\t\tFalse\nunfade:\t\tFalse\nprograms:\t%s\n' \
        "$1" >"$home/.xscreensaver"
    $asroot chown -R "$user:$group" "$home"
}

# 1. The settings program reads the options file.
settings_check() {  # settings_check XML LOG: runs the settings program with XML installed
    local cfg="$work/config-$(basename "$2" .log)"
    mkdir -p "$cfg"
    cp /usr/share/xscreensaver/config/*.xml "$cfg/" 2>/dev/null
    cp "$1" "$cfg/wavelle.xml"
    chmod -R a+rX "$cfg"
    $asroot unshare -m sh -c 'mount --bind "$1" /usr/share/xscreensaver/config && shift &&
        exec "$@"' sh "$cfg" setpriv --reuid="$user" --regid="$group" --clear-groups \
        env HOME="$home" DISPLAY="$DISPLAY" PATH="$work:/usr/bin:/bin" \
        ASAN_OPTIONS="$ASAN_OPTIONS" XDG_CONFIG_HOME="$home/.config" \
        xscreensaver-settings >"$2" 2>&1 &
    settings=$!
    local i
    for i in $(seq 300); do
        xdotool search --name '^xscreensaver-settings$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    if [ -n "${3:-}" ]; then
        # What the program is expected to report: waited for, with a generous bound.
        e2e_wait_until 30000 grep -q "$3" "$2"
    else
        sleep 2
    fi
    xdotool search --name '^xscreensaver-settings$' >/dev/null 2>&1 ||
        e2e_fail "the settings program did not come up: $(head -5 "$2")"
    # unshare, sh and setpriv each exec the next: the process started is the settings program.
    $asroot kill "$settings" 2>/dev/null
    wait "$settings" 2>/dev/null
    settings=
}
write_prefs "wavelle --root --light 2 --center --color #102030"
settings_check "$xml" "$E2E_OUT/settings.log"
if grep -i 'wavelle.xml' "$E2E_OUT/settings.log"; then
    e2e_fail "xscreensaver-settings reports faults in wavelle.xml"
fi
# The same check finds a fault that is there: an attribute a list may not have.
sed 's/<select id="light">/<select id="light" _label="x">/' "$xml" >"$work/broken.xml"
settings_check "$work/broken.xml" "$E2E_OUT/settings-broken.log" 'wavelle.xml.*not a valid option'
grep -q 'wavelle.xml.*not a valid option' "$E2E_OUT/settings-broken.log" ||
    e2e_fail "the settings program did not report the broken copy: $(head -3 "$E2E_OUT/settings-broken.log")"
echo "xscreensaver-settings reads wavelle.xml without complaint"

# 2. The daemon runs the hack. The settings program's previews ran the program too: they end
# with its windows, and what they added to TotalTime is counted from here.
for _ in $(seq 400); do
    pgrep -u "$user" -f "^$work/wavelle" >/dev/null || break
    sleep 0.05
done
pgrep -u "$user" -f "^$work/wavelle" >/dev/null && e2e_fail "a preview outlived the settings program"
ini="$home/.config/Orvanta/Wavelle.ini"
total_time() { sed -n 's/^TotalTime=\([0-9]*\).*/\1/p' "$ini" 2>/dev/null | head -1; }
before=$(total_time)
before=${before:-0}
write_prefs "$work/wavelle --root --light 2"
as_user xscreensaver -no-splash >"$E2E_OUT/xscreensaver.log" 2>&1 &
daemon=$!
for _ in $(seq 300); do
    as_user xscreensaver-command -time >/dev/null 2>&1 && break
    sleep 0.1
done
as_user xscreensaver-command -activate >"$E2E_OUT/activate.log" 2>&1 ||
    e2e_fail "xscreensaver-command -activate failed: $(cat "$E2E_OUT/activate.log")"
activated=$(e2e_now_ms)
hack=
hack_started() {
    hack=$(pgrep -u "$user" -f "^$work/wavelle --root" | head -1)
    [ -n "$hack" ]
}
e2e_wait_until 30000 hack_started ||
    e2e_fail "xscreensaver started no wavelle: $(tail -5 "$E2E_OUT/xscreensaver.log")"
e2e_wait_water "$E2E_OUT/blanked-a.png" "$E2E_OUT/blanked-b.png" "$hack"
deactivated=$(e2e_now_ms)
as_user xscreensaver-command -deactivate >"$E2E_OUT/deactivate.log" 2>&1 ||
    e2e_fail "xscreensaver-command -deactivate failed"
gone=
no_hack() { ! pgrep -u "$user" -f "^$work/wavelle" >/dev/null; }
e2e_wait_until 20000 no_hack && gone=$(e2e_now_ms)
[ -n "$gone" ] || e2e_fail "a wavelle process is left after -deactivate"
echo "the hack ended $((gone - deactivated)) ms after -deactivate"
after=$(total_time)
[ -n "$after" ] || e2e_fail "no TotalTime stored"
e2e_check_total_time_within "$before" "$after" $((deactivated - E2E_WATER_MS)) $((gone - activated))
grep -q '^wLight=' "$ini" && e2e_fail "the run's --light was stored"
echo "PASS"
