#!/usr/bin/env bash
# Mutation check: puts one one-line fault at a time into the product code, rebuilds the test
# build and runs the test program (natively, or under Wine for the Windows-only code); a fault
# that no test notices is reported. The file is restored after every mutation (and on any exit),
# and the build is left clean.
#
#   bash tools/mutate.sh [MUTATIONS_FILE] [SUBSYSTEM_PATTERN]
#
# MUTATIONS_FILE (default tools/mutations.txt) holds one mutation a line, fields separated by
# " | ": SUBSYSTEM | FILE | TEXT | REPLACEMENT. TEXT must occur exactly once in FILE; it is
# replaced literally; in both, \n stands for a line break, and a REPLACEMENT of <nothing>
# deletes TEXT. Lines starting with # are comments.
# Natively only the faults in code the native build compiles are tried; with MUTATE_PRESET=win32
# (or win64) only those in the Windows-only code (src/platform/win32, src/config_ui/win32), and
# the test program runs under Wine (tests/run_wine.sh).
# Environment: MUTATE_JOBS (default 6) build jobs; MUTATE_TIMEOUT seconds per run
# (default 600); MUTATE_FILTER a GoogleTest filter for the runs (default: every test);
# MUTATE_CTEST a ctest pattern of further tests of the build (the end-to-end scripts) run for a
# fault that the test program missed. Results go to <build>/mutations.log.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd)
list=${1:-tools/mutations.txt}
only=${2:-*}
preset=${MUTATE_PRESET:-linux-asan}
build=build/$preset
jobs=${MUTATE_JOBS:-6}
log=$build/mutations.log
windows=
case $preset in win32 | win64) windows=1 ;; esac
# What a mutation run builds: the test program, and for MUTATE_CTEST everything.
targets=(--target wavelle_tests)
[ -n "${MUTATE_CTEST:-}" ] && targets=()

cmake --preset "$preset" >/dev/null && cmake --build "$build" -j"$jobs" "${targets[@]}" \
    >/dev/null || { echo "the unmutated build fails"; exit 1; }

source scripts/xvfb.sh
if [ -z "$windows" ]; then
    start_xvfb 1024x768x24 "$build/mutate-xvfb.log" || { echo "no private X display"; exit 1; }
fi

# Whether FILE is compiled by this build: the Windows-only code by the Windows presets only.
for_this_build() {
    case $1 in
        src/platform/win32/* | src/config_ui/win32/*) [ -n "$windows" ] ;;
        src/platform/posix/* | src/platform/sdl/* | src/config_ui/gtk/*) [ -z "$windows" ] ;;
        *) [ -z "$windows" ] ;;
    esac
}

saved=
target=
restore() {
    if [ -n "$target" ]; then
        # New contents, new time: the build sees the change back. A copy that did not come back
        # whole (a full disk) is kept, and the run stops, so no source file is lost.
        if ! { cat "$saved" >"$target" && cmp -s "$saved" "$target"; }; then
            echo "could not put $target back: its original is in $saved" | tee -a "$log" >&2
            target=
            exit 1
        fi
        rm -f "$saved"
        target=
    fi
}
finish() {
    restore
    stop_xvfb
    cmake --build "$build" -j"$jobs" "${targets[@]}" >/dev/null 2>&1
}
trap finish EXIT
trap 'exit 130' INT TERM

run_tests() {
    local filter=()
    [ -n "${MUTATE_FILTER:-}" ] && filter=(--gtest_filter="$MUTATE_FILTER")
    if [ -n "$windows" ]; then
        local platform=windows_i686
        [ "$preset" = win64 ] && platform=windows_x86_64
        WAVELLE_WINE_TIMEOUT=${MUTATE_TIMEOUT:-600} WAVELLE_TEST_PLATFORM=$platform \
            bash tests/run_wine.sh "$build/tests/wavelle_tests.exe" --gtest_fail_fast \
            "${filter[@]}" >"$build/mutant.log" 2>&1
        return
    fi
    (cd "$build/tests" &&
        LSAN_OPTIONS=suppressions=$repo/tests/lsan.supp:print_suppressions=0 \
            timeout --kill-after=10 "${MUTATE_TIMEOUT:-600}" ./wavelle_tests --gtest_fail_fast \
            --gtest_brief=1 "${filter[@]}") >"$build/mutant.log" 2>&1
}

# The further tests of MUTATE_CTEST: the first that fails, or nothing.
run_ctest() {
    [ -n "${MUTATE_CTEST:-}" ] || return 0
    ctest --test-dir "$build" -R "$MUTATE_CTEST" --stop-on-failure >"$build/mutant-ctest.log" 2>&1 &&
        return 0
    grep -m1 -oE '[0-9]+ - [^ ]+ \(Failed|Timeout\)' "$build/mutant-ctest.log" | sed 's/^[0-9]* - //;s/ (.*//' || echo ctest
}

declare -A tried caught
: >"$log"
n=0
while IFS= read -r line; do
    case $line in '' | '#'*) continue ;; esac
    subsystem=${line%% | *}
    rest=${line#* | }
    file=${rest%% | *}
    rest=${rest#* | }
    from=${rest%% | *}
    to=${rest#* | }
    # shellcheck disable=SC2254
    case $subsystem in $only) ;; *) continue ;; esac
    for_this_build "$file" || continue
    n=$((n + 1))
    [ "$to" = "<nothing>" ] && to=
    count=$(FROM=$from python3 -c 'import os,sys
print(open(sys.argv[1]).read().count(os.environ["FROM"].replace("\\n", "\n")))' "$file")
    if [ "$count" != 1 ]; then
        echo "#$n $subsystem $file: the text occurs $count times: $from" | tee -a "$log"
        continue
    fi
    saved=$(mktemp "${TMPDIR:-/tmp}/wavelle-mutate.XXXXXX") || exit 1
    if ! { cp "$file" "$saved" && cmp -s "$file" "$saved"; }; then
        echo "could not keep a copy of $file (is the disk full?): stopping" | tee -a "$log" >&2
        rm -f "$saved"
        exit 1
    fi
    target=$file
    FROM=$from TO=$to python3 -c 'import os,sys
f, t = (os.environ[k].replace("\\n", "\n") for k in ("FROM", "TO"))
p = sys.argv[1]
s = open(p).read()
open(p, "w").write(s.replace(f, t, 1))' "$file"
    tried[$subsystem]=$((${tried[$subsystem]:-0} + 1))
    if ! cmake --build "$build" -j"$jobs" "${targets[@]}" >"$build/mutant-build.log" 2>&1; then
        # A build that fails for want of space says nothing about the fault.
        if grep -q 'No space left on device' "$build/mutant-build.log"; then
            echo "#$n: the build ran out of disk space: stopping" | tee -a "$log" >&2
            exit 1
        fi
        verdict="caught (does not build)"
        caught[$subsystem]=$((${caught[$subsystem]:-0} + 1))
    elif run_tests; then
        by=$(run_ctest)
        if [ -n "$by" ]; then
            verdict="caught by $by"
            caught[$subsystem]=$((${caught[$subsystem]:-0} + 1))
        else
            verdict="NOT CAUGHT"
        fi
    else
        rc=$?
        failed=$(grep -m1 -oE '^\[  FAILED  \] [^ ]+' "$build/mutant.log" | cut -c14-)
        if [ -n "$failed" ]; then
            verdict="caught by $failed"
        elif [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
            verdict="caught: the tests did not end (time-out)"
        else
            verdict="caught: the test program ended with $rc, no test failed (a crash)"
        fi
        caught[$subsystem]=$((${caught[$subsystem]:-0} + 1))
    fi
    restore
    echo "#$n $subsystem $file: '$from' -> '$to': $verdict" | tee -a "$log"
done <"$list"

echo
echo "mutations tried / caught, by subsystem:" | tee -a "$log"
total_tried=0
total_caught=0
for s in $(printf '%s\n' "${!tried[@]}" | sort); do
    echo "  $s: ${tried[$s]} tried, ${caught[$s]:-0} caught" | tee -a "$log"
    total_tried=$((total_tried + tried[$s]))
    total_caught=$((total_caught + ${caught[$s]:-0}))
done
echo "  all: $total_tried tried, $total_caught caught" | tee -a "$log"
