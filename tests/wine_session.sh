# shellcheck shell=bash
# Sourced by scripts that run Windows programs under Wine (tests/run_wine.sh, end-to-end tests):
# a private 16-bit Xvfb display, a prefix made once and reused, one wineserver for the session,
# and a Wine virtual desktop to run programs in.
#
#   source tests/wine_session.sh
#   wine_session_begin STATE_DIR      lock STATE_DIR, start the display, the prefix and wineserver;
#                                     sets WINEPREFIX, DISPLAY, WINEDEBUG (default -all) and an
#                                     EXIT trap that ends the session
#   wine_desktop SECONDS PROGRAM ARGS...
#                                     runs PROGRAM in the virtual desktop, stopped after SECONDS;
#                                     returns 124 when stopped, else 0 (explorer's exit code,
#                                     not the program's: judge a run by what it wrote)
#   wine_session_end                  stops wineserver and the display (the EXIT trap does it)
#
# Only one session per STATE_DIR runs at a time (flock, held by a process of its own that lets go
# when the session's shell ends, however it ends). The Xvfb picks its display number itself
# (scripts/xvfb.sh). WAVELLE_WINE_SCREEN sets the size of the display and of the virtual
# desktop (default 640x480); WAVELLE_WINE_DPI the prefix's DPI (LogPixels) for the session,
# which every session sets or takes away again, so that none inherits another's. Programs see
# WAVELLE_WINE_DESKTOP=1 and a null ALSA default device, so DirectSound opens without a sound
# card (set ALSA_CONFIG_PATH to choose).

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"

# The prefix's own settings; raise the version when they change so older prefixes are updated.
wine_setup_version=2

wine_session_lock=

wine_session_end() {
    if [ -n "${WINEPREFIX:-}" ] && [ -n "${WAVELLE_WINE_DPI:-}" ]; then
        wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
    fi
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
    stop_xvfb
    if [ -n "$wine_session_lock" ]; then
        kill "$wine_session_lock" 2>/dev/null || true
        wine_session_lock=
    fi
}

wine_session_begin() {
    local state=$1
    mkdir -p "$state"
    export WINEPREFIX=$state/prefix
    export WINEDEBUG=${WINEDEBUG:--all}
    # Wine turns Windows file names into Unix ones through the locale's character set, which
    # under the C locale holds no Greek or Chinese name: the session's programs use UTF-8 for
    # that, whatever locale they were started in (their language stays the caller's).
    if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
        export LC_CTYPE=C.UTF-8
        [ -z "${LC_ALL:-}" ] || export LC_ALL=C.UTF-8
    fi
    # The prefix, its wineserver and its desktop are shared: one session at a time. The lock is
    # held by a process of its own that lets go when this shell ends, however it ends; no Wine
    # process holds it. (A lock descriptor of this shell would be inherited by the persistent
    # wineserver, and a session killed at its time-out would then keep every later one waiting.)
    exec 8< <(flock -o "$state/lock" bash -c 'echo; exec tail --pid="$1" -f /dev/null >/dev/null' _ $$)
    wine_session_lock=$!
    read -r -u 8 || {
        echo "wine: cannot lock $state" >&2
        return 1
    }
    exec 8<&-
    trap wine_session_end EXIT
    trap 'exit 130' INT TERM
    # A server left by a session that was killed belongs to a display that is gone.
    wineserver -k >/dev/null 2>&1 || true

    start_xvfb "${WAVELLE_WINE_SCREEN:-640x480}x16" "$state/xvfb.log" || {
        echo "wine: no private X display" >&2
        return 1
    }

    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine: making the prefix $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        # No Mono or Gecko installers in a test prefix.
        WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >"$state/wineboot.log" 2>&1 || {
            cat "$state/wineboot.log" >&2
            return 1
        }
        wineserver -w
    fi
    if [ "$(cat "$WINEPREFIX/.wavelle-setup" 2>/dev/null)" != "$wine_setup_version" ]; then
        local regs r key value type data
        regs=(
            # A crashing program ends with a backtrace in its output, not a waiting dialog.
            'HKCU\Software\Wine\WineDbg|ShowCrashDialog|REG_DWORD|0'
            # Japanese dialog fonts map to IPA Gothic, so the dialogs render their text.
            'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes|ＭＳ Ｐゴシック|REG_SZ|IPAPGothic'
            'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes|ＭＳ ゴシック|REG_SZ|IPAGothic'
            'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink|Tahoma|REG_MULTI_SZ|ipagp.ttf,IPAPGothic'
        )
        for r in "${regs[@]}"; do
            IFS='|' read -r key value type data <<<"$r"
            wine reg add "$key" /v "$value" /t "$type" /d "$data" /f >/dev/null || return 1
        done
        wineserver -w
        echo "$wine_setup_version" >"$WINEPREFIX/.wavelle-setup"
    fi
    # A sound device on every machine, sound card or not: ALSA's default device becomes one that
    # discards what it is given, so DirectSound opens as it would on a desktop.
    if [ -z "${ALSA_CONFIG_PATH:-}" ] && [ -f /usr/share/alsa/alsa.conf ]; then
        echo 'pcm.!default { type null }' >"$state/alsa-null.conf"
        export ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$state/alsa-null.conf
    fi
    # One server for the whole session: each program then starts in a tenth of a second.
    wineserver -p
    local dpi_key='HKCU\Control Panel\Desktop'
    if [ -n "${WAVELLE_WINE_DPI:-}" ]; then
        wine reg add "$dpi_key" /v LogPixels /t REG_DWORD /d "$WAVELLE_WINE_DPI" /f >/dev/null ||
            return 1
    else
        wine reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1 || true
    fi
}

wine_desktop() {
    local seconds=$1 status=0
    shift
    WAVELLE_WINE_DESKTOP=1 timeout --kill-after=10 "$seconds" \
        wine explorer "/desktop=wavelle${DISPLAY#:},${WAVELLE_WINE_SCREEN:-640x480}" "$@" || status=$?
    case $status in
        124 | 137) return 124 ;;
        *) return 0 ;;
    esac
}
