#!/usr/bin/env bash
# End to end under Wine: the real `wavelle.scr /s` in a Wine virtual desktop on a private 16-bit
# Xvfb (only there does the 320 x 240 x 16 display mode succeed). The water shows and moves, a
# key ends the saver, and TotalTime in the registry grows by about the run's
# length. The Wine state folder (its prefix and lock) is the unit tests' runner's, shared.
# Then the preview lives in a window that a program of the test makes until that window goes,
# and a preview for a window that does not exist ends at once.
# The password change and, with the Windows 95 family's version, the password check go to the
# system's libraries in the system folder, never to files of the same names beside the saver.
# Usage: wine_saver.sh WAVELLE_SCR WINE_STATE_DIR OUTPUT_DIR PARENT_WINDOW_EXE
#                      ALLOWING_PASSWORD_CPL REFUSING_PASSWORD_CPL
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
scr=$(realpath "$1")
parent_exe=$(realpath "$4")
allow_cpl=$(realpath "$5")
refuse_cpl=$(realpath "$6")
e2e_wine_begin "$scr" "$2" "$3"
cleanup() {
    [ -n "${saver:-}" ] && kill "$saver" 2>/dev/null
    [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null
    [ -n "${win9x:-}" ] && undo_win9x
    e2e_wine_end
}
trap cleanup EXIT

# The process of our program in mode $1 ("/s", "/p") in our prefix: other runs may use the same
# program name at the same time.
saver_pid() {
    local p mode=${1:-/s}
    for p in $(pgrep -f "$(basename "$scr")"); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        # The program itself, not a script or the explorer that names it.
        tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | head -1 | grep -qi 'wavelle\.scr$' || continue
        tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | sed -n 2p | grep -qxF -- "$mode" || continue
        echo "$p"
        return
    done
}

# Sets pid to the process of our program in mode $1; true once there is one.
started() {
    pid=$(saver_pid "$1")
    [ -n "$pid" ]
}
# Whether a screenshot ($1) of the screen shows a picture.
showing() {
    e2e_shot "$1" && e2e_shows_picture "$1"
}

in_desktop() {
    WAVELLE_WINE_DESKTOP=1 wine explorer "/desktop=wavelle${DISPLAY#:},640x480" "$@"
}

for run_no in 1 2; do
    before=$(e2e_wine_total_time)
    start=$(e2e_now_ms)
    in_desktop "$scr" /s >"$E2E_OUT/saver$run_no.log" 2>&1 &
    saver=$!
    pid=
    e2e_wait_until 30000 started /s
    [ -n "$pid" ] || e2e_fail "no saver process (run $run_no)"
    e2e_wait_water "$E2E_OUT/run$run_no-a.png" "$E2E_OUT/run$run_no-b.png" "$pid"
    pressed=$(e2e_now_ms)
    xdotool key space
    # A generous bound: Wine on a loaded machine slows the end, not the rule.
    e2e_wait_gone "$pid" 20000 || e2e_fail "a key did not end the saver (waited 20 s)"
    gone=$(e2e_now_ms)
    # The explorer of the virtual desktop collects the saver and then ends a moment later.
    e2e_wait_gone "$saver" 5000 || e2e_fail "the virtual desktop stayed after the saver ended"
    wait "$saver"
    saver=
    after=$(e2e_wine_total_time)
    e2e_check_total_time_within "$before" "$after" $((pressed - E2E_WATER_MS)) $((gone - start))
done
# The preview as the child of a window of another program: it starts, lives as long as that
# window and ends when the window goes (after 10 s). What it draws is checked by the Windows
# unit tests in one process: Wine does not bring the drawing of a child window of another
# process to the screen.
in_desktop "$parent_exe" "$(winepath -w "$E2E_OUT/parent.id")" 10 >"$E2E_OUT/parent.log" 2>&1 &
holder=$!
e2e_wait_until 30000 test -s "$E2E_OUT/parent.id"
hwnd=$(tr -d '\r' <"$E2E_OUT/parent.id" | head -1)
[ -n "$hwnd" ] || e2e_fail "no test window"
in_desktop "$scr" /p "$hwnd" >"$E2E_OUT/preview.log" 2>&1 &
pid=
e2e_wait_until 30000 started /p
[ -n "$pid" ] || e2e_fail "the preview did not start or ended while its window exists"
e2e_wait_gone "$pid" 30000 || e2e_fail "the preview outlived its window"
wait "$holder"
holder=

# A handle of 0, or one that names no window: the preview ends at once without drawing.
for h in 0 123456789; do
    timeout 20 bash -c "$(declare -f in_desktop); in_desktop '$scr' /p $h" >"$E2E_OUT/preview-$h.log" 2>&1
    [ $? -lt 124 ] || e2e_fail "the preview for window $h did not end"
done
# The password change asks the system's MPR.DLL for "PwdChangePasswordA" with "SCRSAVE" and
# the given owner window 123 (0x7B); Wine's entry reports the call. A file of that name next to
# the saver (the first place a bare name is looked for), and preferred by Wine over its own,
# must not be what gets loaded: the library is loaded by its full path in the system folder.
mkdir -p "$E2E_OUT/appdir"
cp "$scr" "$E2E_OUT/appdir/wavelle.scr"
cp "$parent_exe" "$E2E_OUT/appdir/MPR.DLL"
(cd "$E2E_OUT/appdir" && WINEDLLOVERRIDES="mpr=n,b" WINEDEBUG=+loaddll,fixme+mpr \
    timeout 30 wine "$E2E_OUT/appdir/wavelle.scr" /a 123 >"$E2E_OUT/password.log" 2>&1) ||
    e2e_fail "wavelle.scr /a ended with $?"
tr -d '\r' <"$E2E_OUT/password.log" |
    grep -Eqi 'Loaded L"C:\\\\windows\\\\(system32|syswow64)\\\\MPR\.DLL"' ||
    e2e_fail "MPR.DLL was not loaded from the system folder"
! tr -d '\r' <"$E2E_OUT/password.log" | grep -qi 'appdir\\\\MPR\.DLL' ||
    e2e_fail "the MPR.DLL next to the saver was loaded"
tr -d '\r' <"$E2E_OUT/password.log" | grep -Eq 'PwdChangePasswordA "SCRSAVE" 0+7B 0 0+' ||
    e2e_fail "PwdChangePasswordA was not called with SCRSAVE and the owner window"
# The Windows 95 family with the user's screen-saver password on: a key asks the system's
# PASSWORD.CPL (a stand-in that allows, put in the prefix's system folder) and the saver ends.
# A refusing one beside the saver must not be the one asked.
if file -b "$scr" | grep -q 'PE32+'; then sysdir=system32; else sysdir=syswow64; fi
sys_cpl=$WINEPREFIX/drive_c/windows/$sysdir/PASSWORD.CPL
appdefaults='HKCU\Software\Wine\AppDefaults\wavelle.scr'
desktop_key='HKU\.Default\Control Panel\desktop'
undo_win9x() {
    rm -f "$sys_cpl"
    wine reg delete "$appdefaults" /f >/dev/null 2>&1
    wine reg delete "$desktop_key" /v ScreenSaveUsePassword /f >/dev/null 2>&1
    win9x=
}
win9x=1
cp "$allow_cpl" "$sys_cpl"
wine reg add "$appdefaults" /v Version /t REG_SZ /d win98 /f >/dev/null
wine reg add "$desktop_key" /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null
mkdir -p "$E2E_OUT/win9x"
cp "$scr" "$E2E_OUT/win9x/wavelle.scr"
cp "$refuse_cpl" "$E2E_OUT/win9x/PASSWORD.CPL"
export WAVELLE_E2E_PASSWORD_LOG
WAVELLE_E2E_PASSWORD_LOG=$(winepath -w "$E2E_OUT/password-check.log")
in_desktop "$E2E_OUT/win9x/wavelle.scr" /s >"$E2E_OUT/saver-win9x.log" 2>&1 &
saver=$!
pid=
e2e_wait_until 30000 started /s
[ -n "$pid" ] || e2e_fail "no saver process (Windows 95 family)"
# The key counts once the saver's window is up and showing the water.
e2e_wait_until 30000 showing "$E2E_OUT/win9x.png" || e2e_fail "the saver shows nothing (Windows 95 family)"
xdotool key space
e2e_wait_gone "$pid" 20000 || e2e_fail "the allowed password check did not end the saver"
wait "$saver"
saver=
undo_win9x
checks=$(tr -d '\r' <"$E2E_OUT/password-check.log" 2>/dev/null)
echo "password checks: ${checks:-none}"
[ "$checks" = "allowed owner" ] || e2e_fail "expected one check by the system's library, with the saver window as owner"
echo "PASS"
