# shellcheck shell=bash
# Sourced by the test runners: judges the skipped test cases of a run against
# tests/expected_skips.txt.
#
#   check_skips ENVIRONMENT < NAMES   prints each skipped case (one name a line on stdin), says
#                                     whether it is declared, and returns 1 when one is not
check_skips() {
    local env=$1 list name e_env e_case reason declared bad=0 any=0
    list=$(dirname "${BASH_SOURCE[0]}")/expected_skips.txt
    while IFS= read -r name; do
        [ -n "$name" ] || continue
        any=1
        declared=
        while read -r e_env e_case reason; do
            case $e_env in '' | '#'*) continue ;; esac
            # shellcheck disable=SC2254
            case $env in $e_env) ;; *) continue ;; esac
            # shellcheck disable=SC2254
            case $name in $e_case) declared=$reason && break ;; esac
        done <"$list"
        if [ -n "$declared" ]; then
            echo "skipped (expected here: $declared): $name"
        else
            echo "SKIPPED, not expected in $env: $name"
            bad=1
        fi
    done
    [ $any -eq 0 ] || [ $bad -eq 0 ] || echo "a skip not declared in tests/expected_skips.txt fails the run"
    return $bad
}
