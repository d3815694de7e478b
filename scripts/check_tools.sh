#!/usr/bin/env bash
# Checks that every external command the build, the tests and their scripts run is installed
# (scripts/deps.sh installs them all). Names each missing command with the Debian package that
# has it, and exits 1 when any is missing, so that a test run fails at once instead of in the
# middle of a test.
#
#   bash scripts/check_tools.sh
set -uo pipefail

# command  package (keep in step with the package lists of scripts/deps.sh)
tools="
cmake           cmake
ctest           cmake
ninja           ninja-build
g++             g++
pkg-config      pkg-config
clang           clang
clang++         clang
clang-format    clang-format
x86_64-w64-mingw32-g++-posix  g++-mingw-w64-x86-64-posix
i686-w64-mingw32-g++-posix    g++-mingw-w64-i686-posix
x86_64-w64-mingw32-objdump    binutils-mingw-w64-x86-64
i686-w64-mingw32-objdump      binutils-mingw-w64-i686
x86_64-w64-mingw32-windres    binutils-mingw-w64-x86-64
i686-w64-mingw32-windres      binutils-mingw-w64-i686
nasm            nasm
dpkg-source     dpkg-dev
xz              xz-utils
wine            wine
wineserver      wine
wineboot        wine
winepath        wine
Xvfb            xvfb
xdpyinfo        x11-utils
xwininfo        x11-utils
xdotool         xdotool
import          imagemagick
convert         imagemagick
compare         imagemagick
file            file
pgrep           procps
python3         python3
flock           util-linux
setpriv         util-linux
timeout         coreutils
realpath        coreutils
mkfifo          coreutils
awk             mawk
diff            diffutils
Xephyr          xserver-xephyr
makensis        nsis
wrestool        icoutils
osslsigncode    osslsigncode
openssl         openssl
xscreensaver    xscreensaver
xscreensaver-command  xscreensaver
lintian         lintian
sway            sway
swaymsg         sway
grim            grim
dpkg-deb        dpkg
man             man-db
emcc            emscripten
em++            emscripten
emcmake         emscripten
wasm-opt        binaryen
wasm-ld         lld
chromium        chromium
msgfmt          gettext
localedef       libc-bin
"

missing=0
while read -r cmd package; do
    [ -n "$cmd" ] || continue
    if ! command -v "$cmd" >/dev/null 2>&1; then
        echo "missing command: $cmd (Debian package $package; bash scripts/deps.sh installs it)" >&2
        missing=1
    fi
done <<<"$tools"
# Wine's 32-bit part: without it a 32-bit test program prints nothing and "passes".
if [ ! -x /usr/lib/wine/wine ]; then
    echo "missing command: /usr/lib/wine/wine, Wine's 32-bit loader (Debian package wine32:i386)" >&2
    missing=1
fi
[ "$missing" = 0 ] && echo "every command the tests use is installed"
exit "$missing"
