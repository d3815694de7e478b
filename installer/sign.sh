#!/usr/bin/env bash
# Signs one Windows program with Authenticode (Debian's osslsigncode), in place.
#   installer/sign.sh PROGRAM
# The certificate and its key come from the PKCS#12 file named by WAVELLE_SIGN_PKCS12, its
# password from the file named by WAVELLE_SIGN_PASSWORD_FILE (its first line); osslsigncode
# reads that file itself, so the password is never on a command line. WAVELLE_SIGN_TIMESTAMP,
# when set, names an RFC 3161 time-stamp server, so the signature outlives the certificate.
# installer/build.sh calls it for both savers, the uninstaller and the setup.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PROGRAM" >&2; exit 2; }
program=$1
p12=${WAVELLE_SIGN_PKCS12:-}
password_file=${WAVELLE_SIGN_PASSWORD_FILE:-}
[ -n "$p12" ] && [ -n "$password_file" ] ||
    { echo "sign: WAVELLE_SIGN_PKCS12 and WAVELLE_SIGN_PASSWORD_FILE must both be set" >&2; exit 2; }
[ -f "$p12" ] && [ -r "$p12" ] || { echo "sign: cannot read the certificate file $p12" >&2; exit 1; }
[ -f "$password_file" ] && [ -r "$password_file" ] ||
    { echo "sign: cannot read the password file $password_file" >&2; exit 1; }
[ -f "$program" ] || { echo "sign: no such file: $program" >&2; exit 1; }
command -v osslsigncode >/dev/null || { echo "sign: osslsigncode is missing (scripts/deps.sh)" >&2; exit 1; }

timestamp=()
[ -n "${WAVELLE_SIGN_TIMESTAMP:-}" ] && timestamp=(-ts "$WAVELLE_SIGN_TIMESTAMP")
# osslsigncode writes only a new file: into a folder of its own beside the program.
signing=$(mktemp -d "$(dirname "$program")/signing.XXXXXX")
trap 'rm -rf "$signing"' EXIT
signed=$signing/$(basename "$program")
# The signed copy replaces the program only when osslsigncode succeeded; its own report (which
# never holds the password) is shown only when it failed.
if ! log=$(osslsigncode sign -pkcs12 "$p12" -readpass "$password_file" -h sha256 \
    -n "Wavelle" -i "https://wavelle.example/" "${timestamp[@]}" \
    -in "$program" -out "$signed" 2>&1 </dev/null); then
    echo "sign: signing $(basename "$program") failed:" >&2
    echo "$log" >&2
    exit 1
fi
# A server was named, so the signature must carry its time stamp (the RFC 3161 attribute): some
# osslsigncode releases go on without one when the server's answer does not come in time.
if [ ${#timestamp[@]} -gt 0 ]; then
    if ! osslsigncode extract-signature -pem -in "$signed" -out "$signing/signature.pem" \
            >/dev/null 2>&1 ||
        ! openssl asn1parse -in "$signing/signature.pem" 2>/dev/null |
            grep -q ':1\.3\.6\.1\.4\.1\.311\.3\.3\.1$'; then
        echo "sign: $(basename "$program") got no time stamp from $WAVELLE_SIGN_TIMESTAMP" >&2
        exit 1
    fi
fi
chmod --reference="$program" "$signed"
mv -f "$signed" "$program"
