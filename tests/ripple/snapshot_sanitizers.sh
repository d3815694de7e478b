#!/usr/bin/env bash
# Snapshots of busy water under the sanitizers: settings stored in a private INI file, the real
# program rendering off screen. Any report of AddressSanitizer or UndefinedBehaviorSanitizer
# fails the run (the sanitizer build also stops at the first one).
#   snapshot_sanitizers.sh WAVELLE OUT_DIR
set -euo pipefail
wavelle=$1
out=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out/config/Orvanta"
export XDG_CONFIG_HOME=$out/config
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
unset DISPLAY

# name, frames, settings
run() {
    local name=$1 frames=$2
    shift 2
    { echo '[Engine20]'; printf '%s\n' "$@"; } >"$XDG_CONFIG_HOME/Orvanta/Wavelle.ini"
    local bmp=$out/$name.bmp log=$out/$name.log
    if ! "$wavelle" --snapshot "$bmp" --frames "$frames" --seed 7 2>"$log"; then
        cat "$log" >&2
        fail "$name: wavelle exited with an error"
    fi
    if grep -Eq 'runtime error|Sanitizer|ERROR:' "$log"; then
        cat "$log" >&2
        fail "$name: sanitizer report"
    fi
    [ "$(stat -c %s "$bmp")" -eq $((54 + 320 * 240 * 3)) ] || fail "$name: no 320x240 picture"
    echo "ok: $name"
}

# Ten frames a second, many drops at the centre and the corners, weak damping.
run plain_slow 300 wLight=1 wFrameRate=4 wSmooth=1 wDecay=1 eBPS=2 eRandom=0 eCenter=1 eCorner=1
run gloss_slow 1000 wLight=0 wFrameRate=4 wDecay=1 eBPS=2 eRandom=0 eCenter=1 eCorner=1
# Every pattern, the most drops, the roughest refraction.
run gloss_rough 1000 wLight=0 wFrameRate=4 wSmooth=4 wDecay=1 eBPS=1 eRandom=1 eCenter=1 eCorner=1
