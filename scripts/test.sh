#!/usr/bin/env bash
# Checks that the layers include only downwards, then builds and runs every test: natively with
# ASan + UBSan, the browser edition in headless Chromium, and the Windows x86 and x64 builds
# under Wine; then a short fuzzing pass and the formatting check. Exits non-zero when anything
# fails on any platform.
#
#   bash scripts/test.sh
#
# Installs all Debian packages and cross-builds the Windows libraries when they are missing.
# Environment: WAVELLE_DEPS_DIR (see scripts/deps.sh). Every X server the tests start picks its
# display number itself (scripts/xvfb.sh), so runs beside each other, in other roots too, keep apart.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd)
started=$(date +%s)
jobs=$(nproc)

results=()
failed=0
failed_once=()  # "STEP: TEST (passed when run again | failed again)", for the summary
step() {  # step NAME COMMAND...: runs a step, remembers its outcome
    local name=$1 t0 rc
    shift
    echo
    echo "=== $name"
    t0=$(date +%s)
    "$@"
    rc=$?
    if [ $rc -eq 0 ]; then
        results+=("ok      $name ($(($(date +%s) - t0))s)")
    else
        results+=("FAILED  $name ($(($(date +%s) - t0))s)")
        failed=1
    fi
    return $rc
}

build() {  # build PRESET
    cmake --preset "$1" >/dev/null && cmake --build "build/$1" -j"$jobs"
}

# After a failed ctest run: runs the failed tests again, one at a time, to tell a fault from a
# test that cannot share the machine with the others. This is a diagnosis only: a test that
# failed once has failed the run whatever the second run says.
rerun_failed() {  # rerun_failed BUILD_DIR STEP
    local list=$1/Testing/Temporary/LastTestsFailed.log number name again
    [ -s "$list" ] || return 0
    echo "running the failed tests again, one at a time (a diagnosis; the run has failed):"
    while IFS=: read -r number name; do
        if ctest --test-dir "$1" -I "$number,$number" >/dev/null 2>&1; then
            again="passed when run again"
        else
            again="failed again"
        fi
        echo "  $name: $again"
        failed_once+=("$2: $name ($again)")
    done <"$list"
}

# The tests that ctest reports as skipped (GoogleTest's GTEST_SKIP), one name a line.
skipped_tests() {
    sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Skipped\|Disabled\))$/\1/p'
}

source scripts/xvfb.sh
source tests/skips.sh
trap stop_xvfb EXIT

native_tests() {
    start_xvfb 1024x768x24 "$repo/build/linux-asan/xvfb.log" || {
        echo "no private X display"
        results+=("FAILED  native tests (no X display)")
        failed=1
        return 1
    }
    echo "tests that open windows use DISPLAY=$DISPLAY"
    step "native tests" native_ctest
    step "native tests in one shuffled process" native_shuffled
    stop_xvfb
}

native_ctest() {
    local rc=0 log=build/linux-asan/ctest.log
    ctest --test-dir build/linux-asan -j"$jobs" --output-on-failure 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    [ $rc -eq 0 ] || rerun_failed build/linux-asan native
    skipped_tests <"$log" | check_skips native || rc=1
    return $rc
}

# ctest runs every test in a process of its own. Here the whole program runs once in one
# process, in an order of its own choosing: a test that leaves something behind for the next
# one, or that depends on what an earlier one left, fails here. The seed is printed
# ("Randomizing tests' orders with a seed of N"); --gtest_random_seed=N repeats the order.
native_shuffled() {
    local log=build/linux-asan/shuffled.log rc
    (cd build/linux-asan/tests &&
        LSAN_OPTIONS=suppressions=$repo/tests/lsan.supp:print_suppressions=0 \
            timeout --kill-after=10 900 ./wavelle_tests --gtest_shuffle --gtest_random_seed=0) \
        >"$log" 2>&1
    rc=$?
    grep -E "seed of|^\[  (FAILED|SKIPPED|PASSED) |tests? from .* ran" "$log" | sort -u | head -40
    [ $rc -eq 0 ] || echo "(the whole output: $log)"
    local skips
    skips=$(sed -n 's/^\[  SKIPPED \] \([^ ]*\.[^ ]*\).*/\1/p' "$log" | sort -u)
    [ -z "$skips" ] || printf '%s\n' "$skips" | check_skips native || rc=1
    return $rc
}

format_check() {  # every source file as clang-format (with the repository's .clang-format) writes it
    local files f bad=()
    mapfile -t files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort
                         ls tools/*.cpp 2>/dev/null)
    for f in "${files[@]}"; do
        clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
    done
    if [ "${#bad[@]}" -gt 0 ]; then
        echo "not formatted (see: clang-format FILE | diff FILE -):"
        printf '  %s\n' "${bad[@]}"
        return 1
    fi
    echo "${#files[@]} files formatted"
}

# The Windows presets read the libraries from here; an absolute path means the same to all.
WAVELLE_DEPS_DIR=$(realpath -m "${WAVELLE_DEPS_DIR:-$repo/build/deps}")
export WAVELLE_DEPS_DIR
step "dependencies" bash scripts/deps.sh || {
    printf '%s\n' "${results[@]}"
    exit 1
}
# Every command the tests run is there, or the run stops here naming the missing one.
step "commands" bash scripts/check_tools.sh || {
    printf '%s\n' "${results[@]}"
    exit 1
}

# No module includes one above it (the order of the layers is written in the script).
step "layers" bash scripts/check_layers.sh

step "build linux-asan" build linux-asan && native_tests
windows_tests() {  # windows_tests PRESET: ctest runs tests/run_wine.sh for the test program
    local rc=0
    ctest --test-dir "build/$1" --output-on-failure || rc=$?
    # The whole Wine suite is one ctest entry: the cases that failed in it are named here.
    local xml case
    for xml in "build/$1"/tests/*.wine.xml; do
        [ -s "$xml" ] || continue
        while read -r case; do
            failed_once+=("$1: $case (in the Wine suite)")
        done < <(failed_cases "$xml")
    done
    [ $rc -eq 0 ] || rerun_failed "build/$1" "$1"
    # GoogleTest's own summary of the Wine run (ctest shows the whole output only on failure).
    grep -hE '^\[  (PASSED|FAILED|SKIPPED) ' "build/$1"/tests/*.wine.log 2>/dev/null
    return $rc
}

# The cases of a GoogleTest XML report that hold a failure, as Suite.Name.
failed_cases() {
    awk '/<testcase /{ n = $0; sub(/.* name="/, "", n); sub(/".*/, "", n)
                       c = $0; sub(/.* classname="/, "", c); sub(/".*/, "", c); cur = c "." n }
         /<failure /{ if (cur != "" && !(cur in seen)) { seen[cur] = 1; print cur } }' "$1"
}

# The browser edition: built with Emscripten and checked in headless Chromium, its frame compared
# with the native snapshot's (the linux-asan program).
browser_tests() {
    build web && timeout --kill-after=10 600 python3 tests/web/browser_test.py --page build/web/web \
        --native build/linux-asan/src/wavelle
}
step "browser edition in Chromium" browser_tests

for preset in win32 win64; do
    step "build $preset" build "$preset" && step "$preset tests under Wine" windows_tests "$preset"
done
if [ -f scripts/fuzz_smoke.sh ]; then
    step "fuzzing (bounded)" timeout --kill-after=10 600 bash scripts/fuzz_smoke.sh
fi
# The message catalogues, each as gettext's own tools read it (the build reads them too).
catalogues() {
    local po rc=0
    for po in po/*.po; do
        msgfmt --check -o /dev/null "$po" || { echo "not a sound catalogue: $po"; rc=1; }
    done
    return $rc
}
step "message catalogues" catalogues
step "formatting" format_check

echo
echo "=== summary ($(($(date +%s) - started))s)"
printf '%s\n' "${results[@]}"
if [ "${#failed_once[@]}" -gt 0 ]; then
    echo "tests that failed (each one fails the run, whatever a second run said):"
    printf '  %s\n' "${failed_once[@]}"
    failed=1
fi
if [ $failed -ne 0 ]; then
    echo "SOME TESTS FAILED"
    exit 1
fi
echo "ALL TESTS PASSED"
