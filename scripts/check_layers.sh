#!/usr/bin/env bash
# Fails when a file under src/ includes a module above its own: the layers call downwards only,
# so that each one can be read, built and tested with what lies below it.
#
#   bash scripts/check_layers.sh [SRC_DIR]      (default: src of this checkout)
#
# Prints one line for each include that breaks the order, "FILE:LINE: MODULE includes HIGHER",
# and exits 1 when there is any; exits 0 with a one-line count otherwise. Only quoted includes of
# our own folders are looked at (system and library headers come in with <>).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
src=${1:-src}

# The modules from the bottom up. A module may include itself and any module before it.
#   codec      the picture formats' bytes (little-endian fields, BMP and DIB headers)
#   platform   the platform seam and its backends
#   text       the texts a user reads, in each language, from the message catalogues
#   image      pictures: the readers, resampling, drawing a picture on a context
#   gfx        the klDraw layer
#   settings   the stored settings over the profile store
#   ripple     the water: field, pass, drop emitter, engine start, background
#   config_ui  the configuration dialogs
#   shell      the application, its windows, the frame loop and tasks, the command line
#   web        the browser edition's entry points
modules=(codec platform text image gfx settings ripple config_ui shell web)

# A backend's folder (platform/NAME/) is private to it. Besides the backend itself, only these
# pairs may include one: a backend that builds on another, and the dialogs of the same platform
# (the Windows dialogs are written over the Win32 window classes).
backend_users=(
    "platform/sdl platform/soft"
    "platform/web platform/posix"
    "config_ui/win32 platform/win32"
)

# Known breaks that are being moved away, each with why it is still here. An entry is
# "FILE INCLUDED_HEADER"; it is allowed only as long as that very include exists, so that it is
# removed with the include (a stale entry fails the check too). None today.
exceptions=()

rank() {  # rank MODULE: its place in `modules`, or nothing for a folder that is not one
    local i
    for i in "${!modules[@]}"; do
        [ "${modules[$i]}" = "$1" ] && echo "$i" && return
    done
}

# The folder a file belongs to for the backend rule: platform/NAME for a backend's file, else
# MODULE/NAME for a file in a module's subfolder, else the module.
folder_of() {
    local dir=${1%/*}
    [ "$dir" = "$1" ] && dir=""
    case "$dir" in
    */*) echo "${dir%%/*}/$(echo "$dir" | cut -d/ -f2)" ;;
    *) echo "$dir" ;;
    esac
}

declare -A used_exception=()
bad=0
checked=0
while IFS= read -r path; do
    file=${path#"$src"/}
    module=${file%%/*}
    own=$(rank "$module")
    if [ -z "$own" ]; then
        echo "$src/$file: $module is not a module of the order in scripts/check_layers.sh"
        bad=1
        continue
    fi
    checked=$((checked + 1))
    folder=$(folder_of "$file")
    while IFS=: read -r line header; do
        target=${header%%/*}
        [ "$target" = "$header" ] && continue # a header beside the file, by its bare name
        theirs=$(rank "$target")
        [ -n "$theirs" ] || continue
        problem=""
        if [ "$theirs" -gt "$own" ]; then
            problem="$module includes $target, a module above it"
        else
            # A backend's private header: platform/NAME/... from outside platform/NAME.
            case "$header" in
            platform/*/*)
                backend=$(echo "$header" | cut -d/ -f1-2)
                if [ "$backend" != "$folder" ]; then
                    allowed=0
                    for pair in "${backend_users[@]}"; do
                        [ "$pair" = "$folder $backend" ] && allowed=1
                    done
                    [ $allowed -eq 1 ] || problem="includes a header private to $backend"
                fi
                ;;
            esac
        fi
        [ -n "$problem" ] || continue
        key="$file $header"
        for e in "${exceptions[@]}"; do
            if [ "$e" = "$key" ]; then
                used_exception[$key]=1
                problem=""
            fi
        done
        [ -n "$problem" ] || continue
        echo "$src/$file:$line: $problem ($header)"
        bad=1
    done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
                      h = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", h); sub(/"$/, "", h)
                      print FNR ":" h }' "$path")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

for e in "${exceptions[@]}"; do
    if [ -z "${used_exception[$e]:-}" ]; then
        echo "scripts/check_layers.sh: the exception \"$e\" is no longer needed; remove it"
        bad=1
    fi
done

if [ $bad -ne 0 ]; then
    echo "the layers, from the bottom up: ${modules[*]}"
    exit 1
fi
echo "$checked files: no include goes up the layers (${modules[*]}); ${#exceptions[@]} known exceptions"
