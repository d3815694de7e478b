#!/usr/bin/env bash
# Fuzzes one picture reader with libFuzzer (clang, ASan + UBSan).
#
#   scripts/fuzz.sh READER [SECONDS] [libFuzzer options...]
#
# READER is bmp, gif or jpeg (the file readers), or bitmap (the in-memory BMP decoder that stands
# in for LoadImage; it starts from the BMP seeds). Without SECONDS (or with 0) it runs until stopped (Ctrl-C).
# The corpus grows in build/fuzz/corpus/READER, seeded from the test fixtures and fuzz/seeds;
# a crashing, leaking or too slow input is saved as build/fuzz/artifacts/READER-*, and the
# run ends with a non-zero status. Reproduce one with: build/fuzz/fuzz_READER FILE
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
reader=${1:-}
seeds=$reader
case "$reader" in
    bmp) exts="bmp" ;;
    bitmap) exts="bmp"; seeds=bmp ;;
    gif) exts="gif" ;;
    jpeg) exts="jpg" ;;
    *) echo "usage: $0 bmp|bitmap|gif|jpeg [SECONDS] [libFuzzer options...]" >&2; exit 2 ;;
esac
seconds=${2:-0}
shift $(( $# >= 2 ? 2 : 1 ))

build=$root/build/fuzz
# One build at a time when several readers start together.
(
    flock 9
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    fi
    cmake --build "$build" >/dev/null
) 9>"$root/build/.fuzz-build.lock"

corpus=$build/corpus/$reader
mkdir -p "$corpus" "$build/artifacts"
for ext in $exts; do
    cp -n "$root"/tests/image/fixtures/*."$ext" "$corpus"/ 2>/dev/null || true
done
cp -n "$root"/fuzz/seeds/"$seeds"/* "$corpus"/ 2>/dev/null || true

exec "$build/fuzz_$reader" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$reader-" -print_final_stats=1 "$@"
