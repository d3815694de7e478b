#!/usr/bin/env bash
# End to end under Wine: `wavelle.scr /c` opens the settings dialog in a Wine virtual desktop on
# a private Xvfb. Escape closes it and the registry keeps every value that was in range (the
# out-of-range one is reset, as the pages do when they open); the about box opens from the
# keyboard; Enter stores the settings and the process ends. The screenshots of the dialog and
# the about box stay in OUTPUT_DIR. The Wine state folder (its prefix and lock) is the unit
# tests' runner's, shared.
# Usage: wine_config.sh WAVELLE_SCR WINE_STATE_DIR OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
scr=$(realpath "$1")
state=$(realpath -m "$2")
E2E_OUT=$3
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
[ -f "$scr" ] || e2e_fail "no such program: $scr"

. "$here/../wine_session.sh"
export WAVELLE_DISPLAYS=${WAVELLE_E2E_DISPLAYS:-${WAVELLE_DISPLAYS:-55 59}}
wine_session_begin "$state" || e2e_fail "no Wine session"
cleanup() {
    [ -n "${dialog:-}" ] && kill "$dialog" 2>/dev/null
    wine_session_end
}
trap cleanup EXIT

key='HKCU\Software\Orvanta\Wavelle\Engine20'
set_dword() { wine reg add "$key" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null || e2e_fail "reg add $1"; }
dword() {
    local hex
    hex=$(wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
          sed -n 's/.*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p')
    [ -n "$hex" ] && echo $((16#$hex)) || echo missing
}
text() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/.*$1[[:space:]]*REG_SZ[[:space:]]*//p"; }
expect() { [ "$2" = "$3" ] || e2e_fail "$1: $2, expected $3"; }

# The process of our program in our prefix (other runs may use the same name at the same time).
config_pid() {
    local p
    for p in $(pgrep -f "$(basename "$scr")"); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | head -1 | grep -qi 'wavelle\.scr$' || continue
        echo "$p"
        return
    done
}

# Opens the dialog; waits until the program runs and the dialog has been drawn.
open_dialog() {
    wine_desktop 120 "$scr" /c >"$E2E_OUT/$1.log" 2>&1 &
    dialog=$!
    local i
    for i in $(seq 100); do
        pid=$(config_pid)
        [ -n "$pid" ] && break
        sleep 0.1
    done
    [ -n "$pid" ] || e2e_fail "wavelle.scr /c did not start ($1)"
    sleep 3
    e2e_running "$pid" || e2e_fail "the dialog ended by itself ($1)"
}
close_with() {
    xdotool key "$1"
    e2e_wait_gone "$pid" 5000 || e2e_fail "$1 did not end the dialog"
    e2e_wait_gone "$dialog" 10000 || e2e_fail "the virtual desktop stayed after the dialog"
    wait "$dialog"
    dialog=
}

preset() {
    wine reg delete 'HKCU\Software\Orvanta\Wavelle' /f >/dev/null 2>&1
    set_dword wLight 8          # out of range: the page resets it
    set_dword wFrameRate 2
    set_dword eCorner 2         # shown checked, stored as 1 by OK
    set_dword bkType 1
    set_dword bkColor 1122867   # 0x00112233
    set_dword TotalTime 3661000 # the about box shows 1時間1分1秒
    wine reg add "$key" /v bkImagePath /t REG_SZ /d 'C:\pics\sea.jpg' /f >/dev/null
}
check_kept() {
    expect wLight "$(dword wLight)" 0
    expect wFrameRate "$(dword wFrameRate)" 2
    expect bkType "$(dword bkType)" 1
    expect bkColor "$(dword bkColor)" 1122867
    expect TotalTime "$(dword TotalTime)" 3661000
    expect bkImagePath "$(text bkImagePath)" 'C:\pics\sea.jpg'
}

# Escape: nothing that was in range changes.
preset
open_dialog escape
e2e_shot "$E2E_OUT/config.png"
spread=$(e2e_spread "$E2E_OUT/config.png")
echo "dialog screenshot: spread $spread"
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || e2e_fail "no dialog on the screen"
# The about box: the focus starts on OK; two tabs reach "バージョン情報".
xdotool key Tab Tab space
sleep 1.5
e2e_shot "$E2E_OUT/about.png"
e2e_diff=$(e2e_diff_pixels "$E2E_OUT/config.png" "$E2E_OUT/about.png")
[ "${e2e_diff:-0}" -gt 2000 ] 2>/dev/null || e2e_fail "the about box did not open ($e2e_diff pixels changed)"
xdotool key Escape
sleep 1
e2e_running "$pid" || e2e_fail "closing the about box ended the dialog"
close_with Escape
check_kept
expect eCorner "$(dword eCorner)" 2
echo "escape: ok"

# Enter: OK stores every control (the corner flag as 1) and the process ends.
preset
open_dialog enter
close_with Return
check_kept
expect eCorner "$(dword eCorner)" 1
expect eRandom "$(dword eRandom)" 1
echo "enter: ok"
echo "PASS"
