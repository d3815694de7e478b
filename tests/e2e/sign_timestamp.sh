#!/usr/bin/env bash
# Signing with a time stamp: installer/sign.sh, given WAVELLE_SIGN_TIMESTAMP, has the signature
# of a saver time-stamped (RFC 3161) by that server: a local time-stamp authority of the test's
# own, with a throw-away certificate. Without the variable the signature carries no time stamp;
# with a server that does not answer, signing fails and leaves the program as it was.
# Usage: sign_timestamp.sh WAVELLE_SCR OUTPUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
repo=$here/../..
E2E_OUT=$(realpath -m "$2")
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
cd "$E2E_OUT" || exit 1
tsa_pid=
cleanup() { [ -n "$tsa_pid" ] && kill "$tsa_pid" 2>/dev/null && wait "$tsa_pid" 2>/dev/null; }
trap cleanup EXIT

(umask 077 && printf '%s\n' "e2e-$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')" >password)
{
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Wavelle e2e signer" \
        -addext extendedKeyUsage=codeSigning -keyout signer-key.pem -out signer.pem &&
        openssl pkcs12 -export -inkey signer-key.pem -in signer.pem -out signer.p12 -passout file:password &&
        openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Wavelle e2e TSA" \
            -addext "extendedKeyUsage=critical,timeStamping" -keyout tsa-key.pem -out tsa.pem
} >openssl.log 2>&1 || e2e_fail "no test certificates (openssl.log)"
echo 01 >serial
cat >tsa.cnf <<CONF
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = $E2E_OUT/serial
crypto_device = builtin
default_policy = 1.2.3.4.1
digests = sha256
signer_digest = sha256
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
CONF
python3 "$here/tsa_server.py" tsa.cnf tsa-key.pem tsa.pem >tsa.port 2>tsa.log &
tsa_pid=$!
for _ in $(seq 300); do [ -s tsa.port ] && break; sleep 0.1; done
port=$(cat tsa.port)
[ -n "$port" ] || e2e_fail "the time-stamp authority did not start (tsa.log)"
export WAVELLE_SIGN_PKCS12=$E2E_OUT/signer.p12 WAVELLE_SIGN_PASSWORD_FILE=$E2E_OUT/password

# The signature's unauthenticated attribute of an RFC 3161 time stamp.
timestamped() {
    rm -f sig.pem
    osslsigncode extract-signature -pem -in "$1" -out sig.pem >/dev/null 2>&1 &&
        openssl asn1parse -in sig.pem | grep -q ':1\.3\.6\.1\.4\.1\.311\.3\.3\.1$'
}

cp "$1" stamped.scr && cp "$1" plain.scr && cp "$1" refused.scr || e2e_fail "no copy of $1"
WAVELLE_SIGN_TIMESTAMP=http://127.0.0.1:$port/ bash "$repo/installer/sign.sh" stamped.scr >sign.log 2>&1 ||
    e2e_fail "signing with a time stamp failed (sign.log)"
timestamped stamped.scr || e2e_fail "the signature has no time stamp"
osslsigncode verify -CAfile signer.pem -TSA-CAfile tsa.pem -in stamped.scr >verify.log 2>&1 ||
    e2e_fail "the time-stamped saver does not verify (verify.log)"
echo "time-stamped by the server named: verified"

bash "$repo/installer/sign.sh" plain.scr >>sign.log 2>&1 || e2e_fail "signing without a time stamp failed"
osslsigncode verify -CAfile signer.pem -in plain.scr >>verify.log 2>&1 || e2e_fail "the plain signature does not verify"
! timestamped plain.scr || e2e_fail "a time stamp without a server named"
echo "no server named: signed, no time stamp"

kill "$tsa_pid" && wait "$tsa_pid" 2>/dev/null
tsa_pid=
WAVELLE_SIGN_TIMESTAMP=http://127.0.0.1:$port/ bash "$repo/installer/sign.sh" refused.scr >refused.log 2>&1
rc=$?
[ "$rc" = 1 ] || e2e_fail "signing with an unreachable time-stamp server ended with $rc"
cmp -s "$1" refused.scr || e2e_fail "a failed signing changed the program"
[ -z "$(ls -d signing.* 2>/dev/null)" ] || e2e_fail "a failed signing left its folder"
echo "server gone: signing failed, program untouched"
echo PASS
