#!/usr/bin/env bash
# Builds and runs every test: natively with ASan + UBSan, and the Windows x86 and x64 builds
# under Wine; then a short fuzzing pass and the formatting check. Exits non-zero when anything
# fails on any platform.
#
#   bash scripts/test.sh
#
# Installs all Debian packages and cross-builds the Windows libraries when they are missing.
# Environment: WAVELLE_DEPS_DIR (see scripts/deps.sh), WAVELLE_DISPLAYS (first and last private
# X display number, default "10 19").
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd)
started=$(date +%s)
jobs=$(nproc)

results=()
failed=0
flaky=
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

source scripts/xvfb.sh
trap stop_xvfb EXIT

native_tests() {
    read -r first last <<<"${WAVELLE_DISPLAYS:-10 19}"
    start_xvfb "$first" "$last" 1024x768x24 "$repo/build/linux-asan/xvfb.log" || {
        echo "no free X display in :$first-:$last"
        return 1
    }
    echo "tests that open windows use DISPLAY=$DISPLAY"
    local rc=0
    ctest --test-dir build/linux-asan -j"$jobs" --output-on-failure || rc=$?
    if [ $rc -ne 0 ] && [ -s build/linux-asan/Testing/Temporary/LastTestsFailed.log ]; then
        # Running the failed tests again one at a time tells a fault from a test that cannot
        # share the machine with the others: one that passes alone is reported, not counted.
        echo "running the failed tests again, one at a time:"
        local names
        names=$(sed 's/^[0-9]*://' build/linux-asan/Testing/Temporary/LastTestsFailed.log |
                tr '\n' ' ')
        if ctest --test-dir build/linux-asan --rerun-failed --output-on-failure; then
            flaky="$flaky$names"
            rc=0
        fi
    fi
    stop_xvfb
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

step "build linux-asan" build linux-asan && step "native tests" native_tests
windows_tests() {  # windows_tests PRESET: ctest runs tests/run_wine.sh for the test program
    local rc=0
    ctest --test-dir "build/$1" --output-on-failure || rc=$?
    if [ $rc -ne 0 ] && [ -s "build/$1/Testing/Temporary/LastTestsFailed.log" ]; then
        # As natively: a Wine run that fails once and passes when run again is reported.
        echo "running the failed Windows tests again:"
        local names
        names=$(sed 's/^[0-9]*://' "build/$1/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')
        if ctest --test-dir "build/$1" --rerun-failed --output-on-failure; then
            flaky="$flaky$names"
            rc=0
        fi
    fi
    # GoogleTest's own summary of the Wine run (ctest shows the whole output only on failure).
    grep -hE '^\[  (PASSED|FAILED|SKIPPED) ' "build/$1"/tests/*.wine.log 2>/dev/null
    return $rc
}

for preset in win32 win64; do
    step "build $preset" build "$preset" && step "$preset tests under Wine" windows_tests "$preset"
done
if [ -f scripts/fuzz_smoke.sh ]; then
    step "fuzzing (bounded)" timeout --kill-after=10 600 bash scripts/fuzz_smoke.sh
fi
step "formatting" format_check

echo
echo "=== summary ($(($(date +%s) - started))s)"
printf '%s\n' "${results[@]}"
if [ -n "$flaky" ]; then
    echo "WARNING: these tests failed once and passed when run again (not counted): $flaky"
fi
if [ $failed -ne 0 ]; then
    echo "SOME TESTS FAILED"
    exit 1
fi
echo "ALL TESTS PASSED"
