#!/usr/bin/env bash
# Builds the Wavelle setup with NSIS (Debian's nsis package).
# Usage: installer/build.sh X86_WAVELLE_SCR X64_WAVELLE_SCR OUTPUT_EXE
#
# The version, copyright and names of the setup are read back from the x64 saver's version
# resource (which the build makes from the project version), so the setup always says what the
# savers it holds say; the x86 saver must say the same.
#
# Signing: with WAVELLE_SIGN_PKCS12 (a PKCS#12 file with the certificate and its key) and
# WAVELLE_SIGN_PASSWORD_FILE (a file whose first line is its password), both savers, the
# uninstaller and the setup are signed with Authenticode (installer/sign.sh; also
# WAVELLE_SIGN_TIMESTAMP=URL for a time-stamp server). Without them the setup is unsigned, and
# one line says so. The savers given are not changed: signed copies go into the setup.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 X86_WAVELLE_SCR X64_WAVELLE_SCR OUTPUT_EXE" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
x86=$(realpath "$1")
x64=$(realpath "$2")
out=$(realpath -m "$3")
for f in "$x86" "$x64"; do
    [ -f "$f" ] || { echo "installer: no such file: $f (build the win32 and win64 presets)" >&2; exit 1; }
done
for tool in makensis:nsis wrestool:icoutils python3:python3; do
    command -v "${tool%%:*}" >/dev/null ||
        { echo "installer: ${tool%%:*} is missing (Debian package ${tool#*:}; scripts/deps.sh)" >&2; exit 1; }
done

sign=
if [ -n "${WAVELLE_SIGN_PKCS12:-}" ] || [ -n "${WAVELLE_SIGN_PASSWORD_FILE:-}" ]; then
    [ -n "${WAVELLE_SIGN_PKCS12:-}" ] && [ -n "${WAVELLE_SIGN_PASSWORD_FILE:-}" ] || {
        echo "installer: to sign, set both WAVELLE_SIGN_PKCS12 and WAVELLE_SIGN_PASSWORD_FILE" >&2
        exit 2
    }
    # Absolute: makensis runs the signing of the uninstaller.
    WAVELLE_SIGN_PKCS12=$(realpath -m "$WAVELLE_SIGN_PKCS12")
    WAVELLE_SIGN_PASSWORD_FILE=$(realpath -m "$WAVELLE_SIGN_PASSWORD_FILE")
    export WAVELLE_SIGN_PKCS12 WAVELLE_SIGN_PASSWORD_FILE
    sign=$here/sign.sh
fi

# NAME=VALUE lines of a saver's version resource.
version_values() {
    wrestool -x --raw --type=16 --name=1 "$1" | python3 "$here/../tools/resource_values.py" version
}
value() {  # value NAME VALUES
    sed -n "s/^$1=//p" <<<"$2" | head -n 1
}
x64_values=$(version_values "$x64") || { echo "installer: no version resource in $x64" >&2; exit 1; }
x86_values=$(version_values "$x86") || { echo "installer: no version resource in $x86" >&2; exit 1; }
for name in FileVersion ProductName CompanyName LegalCopyright; do
    [ "$(value $name "$x64_values")" = "$(value $name "$x86_values")" ] || {
        echo "installer: the savers differ in $name: '$(value $name "$x86_values")' (x86)," \
            "'$(value $name "$x64_values")' (x64); rebuild both" >&2
        exit 1
    }
done
version_quad=$(value FileVersion "$x64_values")
copyright=$(value LegalCopyright "$x64_values")
[[ $version_quad =~ ^([0-9]+)\.([0-9]+)\.[0-9]+\.[0-9]+$ ]] ||
    { echo "installer: the saver's FileVersion '$version_quad' is not N.N.N.N" >&2; exit 1; }
# The version as the about box shows it: 2.00.
version=$(printf '%d.%02d' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/x86" "$work/x64" "$(dirname "$out")"
cp "$x86" "$work/x86/wavelle.scr"
cp "$x64" "$work/x64/wavelle.scr"
sign_args=()
if [ -n "$sign" ]; then
    bash "$sign" "$work/x86/wavelle.scr"
    bash "$sign" "$work/x64/wavelle.scr"
    # makensis runs it on the uninstaller before packing it.
    sign_args=("-DSIGN_COMMAND=bash \"$sign\"")
fi
kb() { echo $((($(stat -c %s "$1") + 1023) / 1024)); }
makensis -V2 -NOCD "-DX86_SCR=$work/x86/wavelle.scr" "-DX64_SCR=$work/x64/wavelle.scr" \
    "-DX86_KB=$(kb "$work/x86/wavelle.scr")" "-DX64_KB=$(kb "$work/x64/wavelle.scr")" \
    "-DVERSION=$version" "-DVERSION_QUAD=$version_quad" "-DCOPYRIGHT=$copyright" \
    "${sign_args[@]}" "-DICON=$here/../res/wavelle.ico" "-DOUTFILE=$work/$(basename "$out")" "$here/wavelle.nsi"
if [ -n "$sign" ]; then
    bash "$sign" "$work/$(basename "$out")"
    echo "installer: signed with the certificate in $WAVELLE_SIGN_PKCS12"
else
    echo "installer: unsigned (set WAVELLE_SIGN_PKCS12 and WAVELLE_SIGN_PASSWORD_FILE to sign)"
fi
mv -f "$work/$(basename "$out")" "$out"
echo "installer: $out"
