#!/usr/bin/env bash
# Installs what Wavelle needs on a Debian 12 machine and cross-builds the Windows libraries.
#
#   bash scripts/deps.sh            everything: native packages, Windows toolchains, Wine, Xvfb,
#                                   and libjpeg-turbo for i686 and x86_64 mingw
#   bash scripts/deps.sh --native   only what the native Linux build needs
#   bash scripts/deps.sh --web      what the browser edition needs (scripts/web.sh)
#
# Every command that the tests and their scripts run comes from these lists; scripts/check_tools.sh
# (run by scripts/test.sh right after this script) names any that is missing.
#
# Safe to run again: installed packages are checked with dpkg-query first, and libjpeg-turbo is
# rebuilt only when its library is missing from ${WAVELLE_DEPS_DIR:-<repo>/build/deps}/<triple>.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
deps_dir=$(realpath -m "${WAVELLE_DEPS_DIR:-$repo/build/deps}")
jpeg_version=2.1.5

native_packages=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libasound2-dev libjpeg-dev
                 libgtk-3-dev libxdamage-dev libxext-dev)
full_packages=(libgtest-dev libgmock-dev libbenchmark-dev mingw-w64 g++-mingw-w64-i686-posix
               g++-mingw-w64-x86-64-posix nasm wine wine64 wine32:i386 xvfb x11-utils xdotool imagemagick
               fonts-ipafont-gothic clang clang-format libclang-rt-14-dev dpkg-dev xz-utils
               file procps python3 man-db xserver-xephyr nsis)
# The browser edition: Debian's Emscripten (with its optimiser and linker) builds it, headless
# Chromium tests it.
full_packages+=(emscripten binaryen lld chromium)
# The Windows release: its resources read back (wrestool) and its signing (osslsigncode, and
# openssl for the test's throw-away certificate).
full_packages+=(icoutils osslsigncode openssl)
# The two languages: msgfmt checks the message catalogues; the locale sources let the Wine run
# make a Japanese locale of its own (localedef).
full_packages+=(gettext locales)
# The Linux desktop integration: the real xscreensaver for the hack's tests, lintian for the
# Debian package.
full_packages+=(xscreensaver xscreensaver-data lintian)
# Wayland: sway's headless backend, screenshots (grim), keys through the compositor (wtype), and
# swayidle as the README shows it.
full_packages+=(sway grim wtype swayidle)

mode=full
case "${1:-}" in
  --native) mode=native ;;
  --web) mode=web ;;
  "") ;;
  *) echo "usage: $0 [--native|--web]" >&2; exit 2 ;;
esac

log() { echo "deps: $*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
  local p status
  for p in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || echo "$p"
  done
}

install_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ "${#missing[@]}" -gt 0 ] || return 0
  local need_i386=0 p
  for p in "${missing[@]}"; do
    case "$p" in *:i386) need_i386=1 ;; esac
  done
  if [ "$need_i386" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    log "adding the i386 architecture (32-bit Wine)"
    as_root dpkg --add-architecture i386
  fi
  log "installing ${missing[*]}"
  # With their recommended packages: Wine opens many of those libraries at run time.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    "${missing[@]}"
}

# Writes deb-src entries for the archives this machine already uses (its own deb entries) into
# the temporary apt directory $1, in the same format they were found in.
write_source_entries() {
  local tmp=$1 f found=0
  mkdir -p "$tmp/sources.list.d"
  : >"$tmp/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822: every stanza whose Types include deb becomes a deb-src stanza.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
      "$f" >"$tmp/sources.list.d/$(basename "$f")"
    [ -s "$tmp/sources.list.d/$(basename "$f")" ] && found=1
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$tmp/sources.list"
  done
  [ -s "$tmp/sources.list" ] && found=1
  [ "$found" = 1 ] || { echo "deps: no Debian archive configured in /etc/apt" >&2; return 1; }
}

# Fetches and unpacks Debian's libjpeg-turbo source package into $1 through a temporary apt
# configuration (its own source list, package lists and cache), removed again afterwards.
fetch_jpeg_source() {
  local dest=$1 tmp
  tmp=$(mktemp -d)
  # shellcheck disable=SC2064
  trap "rm -rf '$tmp'" RETURN
  write_source_entries "$tmp"
  mkdir -p "$tmp/lists/partial" "$tmp/cache/archives/partial"
  local apt_opts=(-o "Dir::Etc::SourceList=$tmp/sources.list"
                  -o "Dir::Etc::SourceParts=$tmp/sources.list.d"
                  -o "Dir::State::Lists=$tmp/lists"
                  -o "Dir::Cache=$tmp/cache"
                  -o "APT::Sandbox::User=root")
  log "fetching the libjpeg-turbo source package"
  apt-get "${apt_opts[@]}" update -qq
  mkdir -p "$dest"
  (cd "$dest" && apt-get "${apt_opts[@]}" source -qq libjpeg-turbo >/dev/null)
  [ -d "$dest/libjpeg-turbo-$jpeg_version" ] || {
    echo "deps: the source package is not libjpeg-turbo $jpeg_version:" >&2
    ls "$dest" >&2
    return 1
  }
}

build_jpeg() {
  local triple=$1 processor=$2 prefix=$deps_dir/$1
  if [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ]; then
    log "libjpeg-turbo for $triple is present"
    return 0
  fi
  local src=$deps_dir/src/libjpeg-turbo-$jpeg_version
  [ -d "$src" ] || fetch_jpeg_source "$deps_dir/src"
  log "building libjpeg-turbo $jpeg_version for $triple"
  local build=$deps_dir/build/$triple logf=$deps_dir/build/$triple.log
  rm -rf "$build"
  mkdir -p "$build"
  cmake -S "$src" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR="$processor" \
    -DCMAKE_C_COMPILER="$triple-gcc-posix" -DCMAKE_RC_COMPILER="$triple-windres" \
    -DCMAKE_ASM_NASM_COMPILER=nasm \
    -DCMAKE_FIND_ROOT_PATH="/usr/$triple" -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
    -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
    -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_SIMD=1 -DREQUIRE_SIMD=1 -DWITH_TURBOJPEG=0 \
    >"$logf" 2>&1 || { cat "$logf" >&2; return 1; }
  cmake --build "$build" >>"$logf" 2>&1 || { tail -50 "$logf" >&2; return 1; }
  cmake --install "$build" >>"$logf" 2>&1 || { tail -50 "$logf" >&2; return 1; }
  [ -f "$prefix/lib/libjpeg.a" ] || { echo "deps: $prefix/lib/libjpeg.a was not made" >&2; return 1; }
}

# libjpeg-turbo for the browser edition, from the same source package, compiled to WebAssembly by
# Debian's Emscripten (its SIMD code is for x86 and Arm only).
build_jpeg_wasm() {
  local prefix=$deps_dir/wasm32-emscripten
  if [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ]; then
    log "libjpeg-turbo for WebAssembly is present"
    return 0
  fi
  local src=$deps_dir/src/libjpeg-turbo-$jpeg_version
  [ -d "$src" ] || fetch_jpeg_source "$deps_dir/src"
  log "building libjpeg-turbo $jpeg_version for WebAssembly"
  local build=$deps_dir/build/wasm32-emscripten logf=$deps_dir/build/wasm32-emscripten.log
  rm -rf "$build"
  mkdir -p "$build"
  # CMake cannot read type sizes from a WebAssembly object: wasm32 has 4-byte size_t and long.
  # Debian's emcc runs its optimiser under the machine's node, which must find Debian's acorn.
  NODE_PATH=/usr/share/nodejs emcmake cmake -S "$src" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
    -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
    -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_SIMD=0 -DWITH_TURBOJPEG=0 \
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 \
    >"$logf" 2>&1 || { cat "$logf" >&2; return 1; }
  NODE_PATH=/usr/share/nodejs cmake --build "$build" --target jpeg-static >>"$logf" 2>&1 ||
    { tail -50 "$logf" >&2; return 1; }
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$build/libjpeg.a" "$prefix/lib/"
  cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$build/jconfig.h" "$prefix/include/"
  [ -f "$prefix/lib/libjpeg.a" ] || { echo "deps: $prefix/lib/libjpeg.a was not made" >&2; return 1; }
}

install_packages "${native_packages[@]}"
if [ "$mode" = full ]; then
  install_packages "${full_packages[@]}"
  build_jpeg i686-w64-mingw32 i686
  build_jpeg x86_64-w64-mingw32 x86_64
  build_jpeg_wasm
elif [ "$mode" = web ]; then
  install_packages emscripten binaryen lld
  build_jpeg_wasm
fi
log "ready ($mode)"
