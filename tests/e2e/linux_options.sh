#!/usr/bin/env bash
# The settings for one run on the Linux command line. A table of wrong command lines: each ends
# with exit code 2, one line naming the fault and the usage text on stderr, and leaves the INI file
# byte for byte as it was. Then `--snapshot` with options gives the same picture as a snapshot
# made with the same values stored, and the stored file is not touched by it.
# Usage: linux_options.sh WAVELLE_BINARY OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
bin=$1
E2E_OUT=$2
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
export XDG_CONFIG_HOME="$E2E_OUT/config"
mkdir -p "$XDG_CONFIG_HOME/Orvanta"
ini="$XDG_CONFIG_HOME/Orvanta/Wavelle.ini"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# No display: a wrong line must fail before anything needs one.
unset DISPLAY
# The messages in English, whatever the caller's language (the Japanese ones are tried below).
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C

stored='[Engine20]
wLight=1
wFrameRate=9
eRandom=1
bkType=0
bkColor=255
TotalTime=4242
'
printf '%s' "$stored" >"$ini"
cp "$ini" "$E2E_OUT/ini.orig"

bad_lines=(
    "--bogus"
    "--light 8"
    "--light -1"
    "--light"
    "--smooth 5"
    "--speed x"
    "--force 5"
    "--drops 9"
    "--random=yes"
    "--background sea"
    "--picture="
    "--color red"
    "--color #12345"
    "--window-id 0"
    "--window-id 0xZZ"
    "--root /s"
    "--snapshot $E2E_OUT/x.bmp --window"
    "--frames 3 /s"
    "--light 3"
    "/c --light 3"
    "/p 5 --no-random"
    "/s --light 3 --drops 7"
)
for line in "${bad_lines[@]}"; do
    # shellcheck disable=SC2086  # the line is split into its words on purpose
    timeout 20 "$bin" $line >"$E2E_OUT/bad.out" 2>"$E2E_OUT/bad.err"
    rc=$?
    [ "$rc" -eq 2 ] || e2e_fail "'$line' exited with $rc, not 2"
    first=$(head -1 "$E2E_OUT/bad.err")
    case "$first" in
        "wavelle: "*) ;;
        *) e2e_fail "'$line': the first line of stderr is '$first'" ;;
    esac
    sed -n 2p "$E2E_OUT/bad.err" | grep -q '^Usage: wavelle' || e2e_fail "'$line': no usage text"
    [ ! -s "$E2E_OUT/bad.out" ] || e2e_fail "'$line' wrote to stdout"
    cmp -s "$ini" "$E2E_OUT/ini.orig" || e2e_fail "'$line' changed the INI file"
    echo "ok: '$line' -> $first"
done

# --help lists the options, on stdout, exit 0.
"$bin" --help >"$E2E_OUT/help.txt" 2>&1 || e2e_fail "--help failed"
for opt in --root --window-id --light --smooth --speed --force --drops --no-random --no-center \
           --no-corner --background --picture --color; do
    grep -q -- "$opt" "$E2E_OUT/help.txt" || e2e_fail "--help does not list $opt"
done

# The user's language: Japanese for a Japanese locale, and for any other the English of the C
# locale, byte for byte.
for lang in en_US.UTF-8 de_DE.UTF-8; do
    LANG=$lang "$bin" --help >"$E2E_OUT/help-$lang.txt" 2>&1 || e2e_fail "--help under $lang failed"
    cmp -s "$E2E_OUT/help.txt" "$E2E_OUT/help-$lang.txt" || e2e_fail "--help under $lang is not the English text"
done
LANG=ja_JP.UTF-8 "$bin" --help >"$E2E_OUT/help-ja.txt" 2>&1 || e2e_fail "--help in Japanese failed"
head -1 "$E2E_OUT/help-ja.txt" | grep -q '^使い方: wavelle' || e2e_fail "--help under ja_JP is not Japanese"
for opt in --root --window-id --light --no-random --background --picture --color --version; do
    grep -qE -- "^  ([-a-z]+, )?$opt( |$)" "$E2E_OUT/help-ja.txt" || e2e_fail "the Japanese --help does not list $opt"
done
LANGUAGE=ja LANG=en_US.UTF-8 timeout 20 "$bin" --light 8 >/dev/null 2>"$E2E_OUT/bad-ja.err"
rc=$?
[ "$rc" -eq 2 ] || e2e_fail "'--light 8' in Japanese exited with $rc, not 2"
[ "$(head -1 "$E2E_OUT/bad-ja.err")" = "wavelle: --light には 0 から 7 までの整数を指定してください" ] ||
    e2e_fail "'--light 8' in Japanese: $(head -1 "$E2E_OUT/bad-ja.err")"
sed -n 2p "$E2E_OUT/bad-ja.err" | grep -q '^使い方: wavelle' || e2e_fail "'--light 8' in Japanese: no usage text"
cmp -s "$ini" "$E2E_OUT/ini.orig" || e2e_fail "the runs in either language changed the INI file"
echo "ok: --help and the messages in Japanese and English"

# A snapshot with options equals one with the same values stored.
picture="$here/../image/fixtures/jpeg_baseline.jpg"
opts=(--light 3 --smooth 2 --speed 1 --force 4 --drops 1 --no-random --center --corner
      --background picture --picture "$picture" --color '#2050A0')
"$bin" --snapshot "$E2E_OUT/with-options.bmp" --frames 40 --seed 5 "${opts[@]}" ||
    e2e_fail "the snapshot with options failed"
cmp -s "$ini" "$E2E_OUT/ini.orig" || e2e_fail "the snapshot with options changed the INI file"
# #2050A0 is stored as 0x00BBGGRR.
printf '[Engine20]\nwLight=3\nwSmooth=2\nwFrameRate=1\nwDecay=4\neBPS=1\neRandom=0\neCenter=1\neCorner=1\nbkType=2\nbkImagePath=%s\nbkColor=%d\nTotalTime=4242\n' \
    "$picture" $((0xA05020)) >"$ini"
"$bin" --snapshot "$E2E_OUT/stored.bmp" --frames 40 --seed 5 || e2e_fail "the stored snapshot failed"
cmp -s "$E2E_OUT/with-options.bmp" "$E2E_OUT/stored.bmp" ||
    e2e_fail "the snapshot with options differs from the one with the values stored"
# And they are not simply the stored defaults.
printf '%s' "$stored" >"$ini"
"$bin" --snapshot "$E2E_OUT/defaults.bmp" --frames 40 --seed 5 || e2e_fail "the plain snapshot failed"
cmp -s "$E2E_OUT/with-options.bmp" "$E2E_OUT/defaults.bmp" &&
    e2e_fail "the options made no difference to the snapshot"
echo "PASS"
