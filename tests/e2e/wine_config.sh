#!/usr/bin/env bash
# End to end under Wine: `wavelle.scr /c` opens the settings dialog in a Wine virtual desktop on
# a private Xvfb. Escape closes it and the registry keeps every value that was in range (the
# out-of-range one is reset, as the pages do when they open); the about box opens from the
# keyboard; Enter stores the settings and the process ends; the quality list, chosen from the
# keyboard, is stored and shown again. The screenshots of the dialog and
# the about box stay in OUTPUT_DIR. The Wine state folder (its prefix and lock) is the unit
# tests' runner's, shared.
# The dialog's language is the user's interface language, which Wine takes from the locale: with
# LANG=de_DE.UTF-8 the English dialog, with a generated ja_JP.UTF-8 the Japanese one (each found
# by its title with TITLE_FINDER, the program tests/e2e/win_title.c; screenshots of both).
# Usage: wine_config.sh WAVELLE_SCR WINE_STATE_DIR OUTPUT_DIR TITLE_FINDER
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
scr=$(realpath "$1")
finder=$(realpath "$4")
e2e_wine_begin "$scr" "$2" "$3"
cleanup() {
    [ -n "${dialog:-}" ] && kill "$dialog" 2>/dev/null
    e2e_wine_end
}
trap cleanup EXIT

key=$e2e_wine_key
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
        { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        { tr '\0' '\n' <"/proc/$p/cmdline"; } 2>/dev/null | head -1 | grep -qi 'wavelle\.scr$' || continue
        echo "$p"
        return
    done
}

# The screen has settled into $1: two screenshots a moment apart are the same.
settled_shot() {
    e2e_running "$pid" || return 1
    e2e_shot "$1" && sleep 0.3 && e2e_shot "$E2E_OUT/again.png" || return 1
    [ "$(e2e_diff_pixels "$1" "$E2E_OUT/again.png")" = 0 ]
}
shows_dialog() { settled_shot "$1" && e2e_shows_picture "$1"; }
differs_from() { settled_shot "$2" && [ "$(e2e_diff_pixels "$1" "$2")" -gt 2000 ] 2>/dev/null; }

# Opens the dialog; waits until the program runs and the dialog has been drawn into $2.
open_dialog() {
    wine_desktop 120 "$scr" /c >"$E2E_OUT/$1.log" 2>&1 &
    dialog=$!
    pid=
    find_pid() { pid=$(config_pid) && [ -n "$pid" ]; }
    e2e_wait_until 30000 find_pid || e2e_fail "wavelle.scr /c did not start ($1)"
    e2e_wait_until 30000 shows_dialog "$2" || {
        e2e_running "$pid" || e2e_fail "the dialog ended by itself ($1)"
        e2e_fail "no dialog on the screen ($1)"
    }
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
    set_dword wQuality 7        # out of range too
    set_dword eCorner 2         # shown checked, stored as 1 by OK
    set_dword bkType 1
    set_dword bkColor 1122867   # 0x00112233
    set_dword TotalTime 3661000 # the about box shows 1時間1分1秒
    wine reg add "$key" /v bkImagePath /t REG_SZ /d 'C:\pics\sea.jpg' /f >/dev/null
}
check_kept() {
    expect wLight "$(dword wLight)" 0
    expect wFrameRate "$(dword wFrameRate)" 2
    expect wQuality "$(dword wQuality)" 0
    expect bkType "$(dword bkType)" 1
    expect bkColor "$(dword bkColor)" 1122867
    expect TotalTime "$(dword TotalTime)" 3661000
    expect bkImagePath "$(text bkImagePath)" 'C:\pics\sea.jpg'
}

# Escape: nothing that was in range changes.
preset
open_dialog escape "$E2E_OUT/config.png"
echo "dialog screenshot: spread $(e2e_spread "$E2E_OUT/config.png")"
# The about box: the focus starts on OK; two tabs reach "バージョン情報".
xdotool key Tab Tab space
e2e_wait_until 30000 differs_from "$E2E_OUT/config.png" "$E2E_OUT/about.png" ||
    e2e_fail "the about box did not open"
xdotool key Escape
e2e_wait_until 30000 differs_from "$E2E_OUT/about.png" "$E2E_OUT/after-about.png" ||
    e2e_fail "the about box did not close"
close_with Escape
check_kept
expect eCorner "$(dword eCorner)" 2
echo "escape: ok"

# Enter: OK stores every control (the corner flag as 1) and the process ends.
preset
open_dialog enter "$E2E_OUT/enter.png"
close_with Return
check_kept
expect eCorner "$(dword eCorner)" 1
expect eRandom "$(dword eRandom)" 1
echo "enter: ok"

# The quality list: its accelerator reaches it, the next item is "高精細" (High definition), OK
# stores it as 1; the dialog opened again shows it and OK keeps it. Return, with the focus still
# in the page's list, is the dialog's OK.
preset
open_dialog quality "$E2E_OUT/quality.png"
xdotool key alt+q Down
e2e_wait_until 30000 differs_from "$E2E_OUT/quality.png" "$E2E_OUT/quality-high.png" ||
    e2e_fail "the quality list did not change"
close_with Return
expect "wQuality after choosing the second item" "$(dword wQuality)" 1
open_dialog quality-again "$E2E_OUT/quality-again.png"
close_with Return
expect "wQuality after OK" "$(dword wQuality)" 1
echo "quality: ok"

# The language of the dialog. Wine takes the user's interface language from the locale, which
# must exist: ja_JP.UTF-8 is made here into a folder of the run's own (LOCPATH).
locales="$E2E_OUT/locales"
mkdir -p "$locales"
localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" >"$E2E_OUT/localedef.log" 2>&1 ||
    e2e_fail "cannot make the ja_JP.UTF-8 locale (see localedef.log)"
for case in "de_DE.UTF-8:Wavelle Settings" "ja_JP.UTF-8:設定"; do
    lang=${case%%:*} title=${case#*:}
    preset
    LANG=$lang LC_ALL='' LC_MESSAGES='' LOCPATH=$locales open_dialog "$lang" "$E2E_OUT/config-$lang.png"
    rm -f "$E2E_OUT/title.txt"
    # The finder joins the dialog's desktop; the call may return before it has looked.
    printf '%s\n' "設定" "Wavelle Settings" >"$E2E_OUT/titles.txt"
    wine_desktop 60 "$finder" "$(winepath -w "$E2E_OUT/title.txt")" 20 \
        "$(winepath -w "$E2E_OUT/titles.txt")" >"$E2E_OUT/title-$lang.log" 2>&1
    title_written() { [ -s "$E2E_OUT/title.txt" ]; }
    e2e_wait_until 30000 title_written || e2e_fail "the title finder wrote nothing (LANG=$lang)"
    seen=$(cat "$E2E_OUT/title.txt")
    close_with Escape
    expect "the dialog's title with LANG=$lang" "$seen" "$title"
done
[ "$(e2e_diff_pixels "$E2E_OUT/config-de_DE.UTF-8.png" "$E2E_OUT/config-ja_JP.UTF-8.png")" -gt 2000 ] ||
    e2e_fail "the English and the Japanese dialog look the same"
echo "languages: ok"
echo "PASS"
