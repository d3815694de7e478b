#!/usr/bin/env bash
# The Debian package: built by scripts/package.sh (CPack over the install rules), listed, checked
# by lintian (no error and no warning), unpacked into a temporary root with dpkg -x and run from
# there: a snapshot, and the hack (through xscreensaver's link) into a window made here.
# Usage: linux_package.sh XWINDOW_HELPER OUTPUT_DIR
set -uo pipefail
here=$(dirname "$0")
. "$here/common.sh"
. "$here/xvfb_fd.sh"
xwindow=$1
E2E_OUT=$2
repo=$(cd "$here/../.." && pwd)
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
cleanup() {
    [ -n "${hack:-}" ] && kill "$hack" 2>/dev/null
    if [ -n "${holder:-}" ]; then
        kill "$holder" 2>/dev/null
        wait "$holder" 2>/dev/null
    fi
    e2e_stop_xvfb
}
trap cleanup EXIT

# The package is built from the release build, not from the test build; a few cores are left
# to the tests that run beside this one.
deb=$(WAVELLE_JOBS=${WAVELLE_JOBS:-6} bash "$repo/scripts/package.sh" 2>"$E2E_OUT/build.err" | tail -1)
[ -f "$deb" ] || e2e_fail "no package: $(tail -5 "$E2E_OUT/build.err")"
echo "package: $deb"

# What it holds.
dpkg-deb -c "$deb" | awk '{ print $1, $6, $7, $8 }' >"$E2E_OUT/contents.txt"
cat "$E2E_OUT/contents.txt"
for path in ./usr/bin/wavelle ./usr/libexec/xscreensaver/wavelle \
            ./usr/share/xscreensaver/config/wavelle.xml ./usr/share/applications/wavelle.desktop \
            ./usr/share/icons/hicolor/32x32/apps/wavelle.png ./usr/share/man/man6/wavelle.6.gz \
            ./usr/share/doc/wavelle/copyright ./usr/share/doc/wavelle/changelog.gz; do
    grep -q " $path\( \|$\)" "$E2E_OUT/contents.txt" || e2e_fail "the package lacks $path"
done
grep -q '^-rwxr-xr-x ./usr/bin/wavelle' "$E2E_OUT/contents.txt" || e2e_fail "/usr/bin/wavelle is not an executable file"
grep -q '^lrwxrwxrwx ./usr/libexec/xscreensaver/wavelle -> ../../bin/wavelle' "$E2E_OUT/contents.txt" ||
    e2e_fail "the hack is not a relative link to the program"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2 libjpeg libx11 libc6; do
    case "$depends" in *"$lib"*) ;; *) e2e_fail "Depends lacks $lib" ;; esac
done

# lintian: errors and warnings fail; the informational tags are printed.
lintian --info "$deb" >"$E2E_OUT/lintian.txt" 2>&1
grep -v 'running with root privileges' "$E2E_OUT/lintian.txt" | grep -E '^[EWI]:'
if grep -qE '^[EW]:' "$E2E_OUT/lintian.txt"; then
    e2e_fail "lintian reports errors or warnings (see $E2E_OUT/lintian.txt)"
fi

# Unpacked and run from there.
root="$E2E_OUT/root"
dpkg -x "$deb" "$root" || e2e_fail "dpkg -x"
[ "$(readlink -f "$root/usr/libexec/xscreensaver/wavelle")" = "$(readlink -f "$root/usr/bin/wavelle")" ] ||
    e2e_fail "the hack's link does not reach the program"
man -l --warnings "$root/usr/share/man/man6/wavelle.6.gz" >/dev/null 2>"$E2E_OUT/man.err"
[ ! -s "$E2E_OUT/man.err" ] || e2e_fail "the man page has faults: $(head -3 "$E2E_OUT/man.err")"
xmllint --noout "$root/usr/share/xscreensaver/config/wavelle.xml" 2>/dev/null ||
    python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
        "$root/usr/share/xscreensaver/config/wavelle.xml" || e2e_fail "wavelle.xml is not well-formed"
export XDG_CONFIG_HOME="$E2E_OUT/config"
mkdir -p "$XDG_CONFIG_HOME"
"$root/usr/bin/wavelle" --version | grep -q '^wavelle ' || e2e_fail "--version"
"$root/usr/bin/wavelle" --snapshot "$E2E_OUT/snap.bmp" --frames 30 --seed 1 ||
    e2e_fail "the snapshot from the unpacked package failed"
[ "$(identify -format '%wx%h' "$E2E_OUT/snap.bmp")" = 320x240 ] || e2e_fail "the snapshot is not 320x240"
convert "$E2E_OUT/snap.bmp" "$E2E_OUT/snap.png"
e2e_start_xvfb_fd -screen 0 640x480x24
"$xwindow" 320 240 >"$E2E_OUT/xwindow.id" &
holder=$!
for _ in $(seq 300); do [ -s "$E2E_OUT/xwindow.id" ] && break; sleep 0.1; done
wid=$(head -1 "$E2E_OUT/xwindow.id")
[ -n "$wid" ] || e2e_fail "no test window"
"$root/usr/libexec/xscreensaver/wavelle" --window-id "$wid" --light 5 >"$E2E_OUT/hack.log" 2>&1 &
hack=$!
sleep 2
e2e_running "$hack" || e2e_fail "the hack from the package ended by itself"
e2e_wait_water_in "$E2E_OUT/hack-w" 320x240+50+50
kill -TERM "$hack"
e2e_wait_gone "$hack" 5000 || e2e_fail "SIGTERM did not end the hack from the package"
wait "$hack"
rc=$?
hack=
[ "$rc" -eq 0 ] || e2e_fail "the hack from the package exited with $rc"
echo "PASS"
