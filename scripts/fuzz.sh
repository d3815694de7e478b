#!/usr/bin/env bash
# Fuzzes one harness with libFuzzer (clang, ASan + UBSan).
#
#   scripts/fuzz.sh HARNESS [SECONDS] [libFuzzer options...]
#   scripts/fuzz.sh HARNESS --runs N [libFuzzer options...]
#
# HARNESS is bmp, gif or jpeg (the file readers), bitmap (the in-memory BMP decoder that stands
# in for LoadImage; it starts from the BMP seeds), ini (the settings file's text) or cmdline
# (the saver's command line). Without SECONDS (or with 0) it runs until stopped (Ctrl-C);
# --runs N stops after N executions (with -jobs=J each of the J workers runs N).
# The corpus grows in build/fuzz/corpus/HARNESS, seeded from the test fixtures, fuzz/seeds and
# the committed minimised corpus fuzz/corpus/HARNESS; a crashing, leaking or too slow input is
# saved as build/fuzz/artifacts/HARNESS-*, and the run ends with a non-zero status. Reproduce
# one with: build/fuzz/fuzz_HARNESS FILE
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
reader=${1:-}
seeds=$reader
case "$reader" in
    bmp) exts="bmp" ;;
    bitmap) exts="bmp"; seeds=bmp ;;
    gif) exts="gif" ;;
    jpeg) exts="jpg" ;;
    ini | cmdline) exts="" ;;
    *) echo "usage: $0 bmp|bitmap|gif|jpeg|ini|cmdline [SECONDS | --runs N] [libFuzzer options...]" >&2
       exit 2 ;;
esac
seconds=0
runs=()
if [ "${2:-}" = --runs ]; then
    [[ "${3:-}" =~ ^[0-9]+$ ]] || { echo "$0: --runs needs a number" >&2; exit 2; }
    runs=(-runs="$3")
    shift 3
else
    seconds=${2:-0}
    shift $(( $# >= 2 ? 2 : 1 ))
fi

build=$root/build/fuzz
# One build at a time when several readers start together.
(
    flock 9
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    fi
    # ninja prints a failed compile on its standard output: that goes to the caller's log.
    cmake --build "$build" >"$build/build.log" 2>&1 || {
        tail -40 "$build/build.log" >&2
        exit 1
    }
) 9>"$root/build/.fuzz-build.lock"

corpus=$build/corpus/$reader
mkdir -p "$corpus" "$build/artifacts"
for ext in $exts; do
    cp -n "$root"/tests/image/fixtures/*."$ext" "$corpus"/ 2>/dev/null || true
done
cp -n "$root"/fuzz/seeds/"$seeds"/* "$corpus"/ 2>/dev/null || true
cp -n "$root"/fuzz/corpus/"$reader"/* "$corpus"/ 2>/dev/null || true

# -jobs writes its workers' logs (fuzz-N.log) into the current folder: one folder per harness,
# so that harnesses run side by side keep their own.
mkdir -p "$build/jobs/$reader"
cd "$build/jobs/$reader"
exec "$build/fuzz_$reader" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$reader-" -print_final_stats=1 "${runs[@]}" "$@"
