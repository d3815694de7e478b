#!/usr/bin/env bash
# End to end on Linux: the real `wavelle /c` (the GTK dialog) on a private Xvfb, with a temporary
# HOME whose INI file holds out-of-range values. Escape ends the first run, Return the second;
# both store the clamped values, OK stores the flags as 1 and an edit made before the about box
# was opened, and "TotalTime" is never written.
# Screenshots of the three pages and of the about box are left in OUTPUT_DIR. Without a display
# the mode says so on stderr, exits non-zero and writes nothing.
# Usage: linux_config.sh WAVELLE_BINARY OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
bin=$1
E2E_OUT=$2
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
export HOME="$E2E_OUT/home"
unset XDG_CONFIG_HOME
ini="$HOME/.config/Orvanta/Wavelle.ini"
mkdir -p "$(dirname "$ini")"
# The windows are found by their Japanese titles. Under the C locale GTK can put only an escaped
# form into the legacy title property that xdotool matches, so the run uses a UTF-8 locale
# (C.UTF-8 comes with every Debian system). The dialog is in Japanese because LANGUAGE names it:
# gettext's rule, which the program follows, reads LANGUAGE under any locale but C.
export LC_ALL=C.UTF-8 LANGUAGE=ja
# Sanitizer builds: the libraries' own leaks at exit are not the dialog's.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export NO_AT_BRIDGE=1

dialog=
cleanup() {
    [ -n "$dialog" ] && kill "$dialog" 2>/dev/null
    e2e_stop_xvfb
}
trap cleanup EXIT

write_ini() {  # write_ini EXTRA_LINES
    printf '[Engine20]\nwLight=8\nwFrameRate=-1\nwSmooth=3\nwDecay=5\neBPS=9\neRandom=0\n%s' \
        "eCenter=2
eCorner=1
bkType=5
bkImagePath=/home/u/pictures/sea view.jpg
bkColor=1193046
$1" >"$ini"
}

expect_ini() {  # expect_ini WHAT LINE...
    local what=$1 line
    shift
    for line in "$@"; do
        grep -qxF -- "$line" "$ini" || { cat "$ini" >&2; e2e_fail "$what: no line '$line'"; }
    done
}

# --- No display: one line on stderr, a failure exit, the file untouched.
write_ini ""
before=$(sha256sum <"$ini")
for display in unset ":4711"; do
    for args in "/c" ""; do
        if [ "$display" = unset ]; then
            env -u DISPLAY "$bin" $args >"$E2E_OUT/nodisplay.out" 2>"$E2E_OUT/nodisplay.err"
        else
            DISPLAY=$display "$bin" $args >"$E2E_OUT/nodisplay.out" 2>"$E2E_OUT/nodisplay.err"
        fi
        rc=$?
        what="DISPLAY $display, arguments '$args'"
        [ "$rc" -ne 0 ] || e2e_fail "$what: exit code 0"
        [ "$(wc -l <"$E2E_OUT/nodisplay.err")" -eq 1 ] ||
            { cat "$E2E_OUT/nodisplay.err" >&2; e2e_fail "$what: not one line on stderr"; }
        [ "$(sha256sum <"$ini")" = "$before" ] || e2e_fail "$what: the INI file was written"
        echo "$what: exit $rc, $(cat "$E2E_OUT/nodisplay.err")"
    done
done

# --- A private X server on a display of the range.
e2e_start_xvfb 24

# A screenshot once the screen shows something drawn (not nearly uniform), waiting for the
# toolkit to paint with a generous bound; the check below still judges the last one taken.
shot_drawn() {  # shot_drawn FILE
    drawn() { e2e_shot "$1" && awk -v s="$(e2e_spread "$1")" 'BEGIN { exit !(s > 0.05) }'; }
    e2e_wait_until 20000 drawn "$1" || true
}

start_dialog() {  # start_dialog LOG: runs `wavelle /c`, sets $dialog and $win
    "$bin" /c >"$1" 2>&1 &
    dialog=$!
    win=$(timeout 20 xdotool search --sync --name '^設定$' | head -1)
    [ -n "$win" ] || e2e_fail "no dialog window"
    xdotool windowfocus --sync "$win"
    sleep 0.5
}

end_dialog() {  # end_dialog WHAT: waits for the process, which must exit 0
    e2e_wait_gone "$dialog" 5000 || e2e_fail "$1: the dialog did not end"
    wait "$dialog"
    local rc=$?
    dialog=
    [ "$rc" -eq 0 ] || { cat "$E2E_OUT"/*.log >&2; e2e_fail "$1: exit code $rc"; }
}

# --- Escape: Cancel. Only the clamping of the pages is stored; nothing else changes.
write_ini ""
start_dialog "$E2E_OUT/escape.log"
xdotool key Escape
end_dialog Escape
expect_ini Escape "wLight=0" "wFrameRate=0" "wSmooth=3" "wDecay=0" "eBPS=0" "eRandom=0" \
    "eCenter=2" "eCorner=1" "bkType=0" "bkImagePath=/home/u/pictures/sea view.jpg" \
    "bkColor=1193046"
! grep -q '^TotalTime' "$ini" || e2e_fail "Escape: TotalTime was written"
echo "Escape: the clamped values stored, the rest as loaded"

# --- Return: OK, after a look at every page and at the about box.
write_ini "TotalTime=90061000
"
start_dialog "$E2E_OUT/return.log"
shot_drawn "$E2E_OUT/page-basic.png"
xdotool key ctrl+Next
page_changed() {
    e2e_shot "$E2E_OUT/page-effect.png" &&
        [ "$(e2e_diff_pixels "$E2E_OUT/page-basic.png" "$E2E_OUT/page-effect.png")" -gt 500 ]
}
e2e_wait_until 20000 page_changed || true
# Alt+R, the mnemonic of "ランダム(&R)", checks the box; the edit must outlive the about box.
xdotool key alt+r
sleep 0.3
xdotool key ctrl+Next
sleep 0.3
e2e_shot "$E2E_OUT/page-background.png"
# "バージョン情報" is the last button of the bottom row.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + WIDTH - 70)) $((Y + HEIGHT - 30)) click 1
about=$(timeout 10 xdotool search --sync --name '^バージョン情報$' | head -1)
[ -n "$about" ] || e2e_fail "no about box"
sleep 0.5
shot_drawn "$E2E_OUT/about.png"
xdotool windowfocus --sync "$about" key Escape
sleep 0.5
e2e_running "$dialog" || e2e_fail "closing the about box ended the dialog"
# The focus is on "バージョン情報", which Return would press again: Alt+B (the mnemonic of
# "テクノビーチ(&B)", already the kind) moves it to a radio button, where Return means OK.
xdotool windowfocus --sync "$win" key alt+b
sleep 0.3
xdotool key Return
end_dialog Return
expect_ini Return "wLight=0" "wFrameRate=0" "wSmooth=3" "wDecay=0" "eBPS=0" "eRandom=1" \
    "eCenter=1" "eCorner=1" "bkType=0" "bkImagePath=/home/u/pictures/sea view.jpg" \
    "bkColor=1193046" "TotalTime=90061000"
echo "Return: the clamped values and the edit stored, the flags as 1, TotalTime as it was"

for shot in page-basic page-effect page-background about; do
    spread=$(e2e_spread "$E2E_OUT/$shot.png")
    awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || e2e_fail "$shot.png is nearly uniform"
done
[ "$(e2e_diff_pixels "$E2E_OUT/page-basic.png" "$E2E_OUT/page-effect.png")" -gt 500 ] ||
    e2e_fail "ctrl+Page_Down did not change the page"
echo "screenshots in $E2E_OUT"
