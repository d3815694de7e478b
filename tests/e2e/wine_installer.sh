#!/usr/bin/env bash
# The setup under Wine, in a fresh 64-bit prefix and a fresh 32-bit one (WINEARCH=win32). It is
# built from both builds twice: unsigned, and signed with a throw-away self-signed certificate
# (verified with osslsigncode; the password is on no command line). The 64-bit prefix gets the
# signed setup, the 32-bit prefix the unsigned one. A silent setup puts the x64 build into the
# 64-bit prefix's real system32 (none into syswow64) and the x86 build into the 32-bit prefix's
# system32 (checked by the PE header's machine type), both without debug sections and, from the
# signed setup, signed like its uninstaller; it makes Wavelle the current screen saver only when
# asked, and registers its uninstaller; the installed saver runs /s from there; a silent
# uninstall takes away every file and key of ours and gives back the screen saver that was
# current before.
# Usage: wine_installer.sh X86_WAVELLE_SCR X64_WAVELLE_SCR OUTPUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
x86_scr=$1
x64_scr=$2
E2E_OUT=$(realpath -m "$3")
rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT"
repo=$here/../..
objdump=x86_64-w64-mingw32-objdump
values() {  # values FILE: the NAME=VALUE lines of FILE's version resource
    wrestool -x --raw --type=16 --name=1 "$1" | python3 "$repo/tools/resource_values.py" version
}

# Unsigned, as anyone builds it: one line says so.
unsigned_setup=$E2E_OUT/wavelle-2.00-setup.exe
bash "$repo/installer/build.sh" "$x86_scr" "$x64_scr" "$unsigned_setup" >"$E2E_OUT/build.log" 2>&1 ||
    e2e_fail "setup not built (build.log)"
[ "$(grep -c '^installer: unsigned' "$E2E_OUT/build.log")" = 1 ] && ! grep -q 'signed with' "$E2E_OUT/build.log" ||
    e2e_fail "the unsigned build does not say so in one line: $(cat "$E2E_OUT/build.log")"
echo "setup: $(stat -c %s "$unsigned_setup") bytes (unsigned)"
got=$(values "$unsigned_setup" | grep -E '^(FileVersion|ProductName|CompanyName)=' | tr '\n' ' ')
[ "$got" = "CompanyName=Orvanta FileVersion=2.0.0.0 ProductName=Wavelle " ] ||
    e2e_fail "the setup's version resource: $got"
! osslsigncode verify -in "$unsigned_setup" >/dev/null 2>&1 || e2e_fail "the unsigned setup has a signature"

# Signed with a throw-away self-signed certificate whose password is only in a file.
# osslsigncode is reached through a stand-in that keeps every command line it was given.
cert=$E2E_OUT/cert
mkdir -p "$cert/bin"
password="e2e-$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
(umask 077 && printf '%s\n' "$password" >"$cert/password")
for who in signer other; do
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Wavelle e2e $who/O=Orvanta" \
        -addext extendedKeyUsage=codeSigning -keyout "$cert/$who-key.pem" -out "$cert/$who.pem" \
        >>"$cert/openssl.log" 2>&1 || e2e_fail "no test certificate (cert/openssl.log)"
done
openssl pkcs12 -export -inkey "$cert/signer-key.pem" -in "$cert/signer.pem" -out "$cert/signer.p12" \
    -passout "file:$cert/password" >>"$cert/openssl.log" 2>&1 || e2e_fail "no PKCS#12 file"
cat >"$cert/bin/osslsigncode" <<STANDIN
#!/bin/sh
printf '%s\n' "\$*" >>"$cert/command-lines"
exec $(command -v osslsigncode) "\$@"
STANDIN
chmod +x "$cert/bin/osslsigncode"
signed_setup=$E2E_OUT/signed/wavelle-2.00-setup.exe
PATH=$cert/bin:$PATH WAVELLE_SIGN_PKCS12=$cert/signer.p12 WAVELLE_SIGN_PASSWORD_FILE=$cert/password \
    bash "$repo/installer/build.sh" "$x86_scr" "$x64_scr" "$signed_setup" >"$E2E_OUT/build-signed.log" 2>&1 ||
    e2e_fail "signed setup not built (build-signed.log)"
echo "setup: $(stat -c %s "$signed_setup") bytes (signed)"
# Both savers, the uninstaller and the setup; the password never on a command line or in a log.
[ "$(grep -c '^sign ' "$cert/command-lines")" = 4 ] ||
    e2e_fail "expected 4 signings: $(cat "$cert/command-lines")"
! grep -rqF --exclude=password "$password" "$E2E_OUT" || e2e_fail "the password is written out"
osslsigncode verify -CAfile "$cert/signer.pem" -in "$signed_setup" >"$E2E_OUT/verify.log" 2>&1 ||
    e2e_fail "the signed setup does not verify (verify.log)"
! osslsigncode verify -CAfile "$cert/other.pem" -in "$signed_setup" >/dev/null 2>&1 ||
    e2e_fail "the signed setup verifies against a certificate that did not sign it"
# Half the settings: refused, nothing built.
WAVELLE_SIGN_PKCS12=$cert/signer.p12 bash "$repo/installer/build.sh" "$x86_scr" "$x64_scr" \
    "$E2E_OUT/half/setup.exe" >/dev/null 2>&1
[ $? = 2 ] && [ ! -e "$E2E_OUT/half/setup.exe" ] || e2e_fail "a certificate without a password was not refused"

x_pid=
cleanup() {
    local arch
    for arch in win64 win32; do
        [ -d "$E2E_OUT/$arch" ] && WINEPREFIX=$E2E_OUT/$arch wineserver -k >/dev/null 2>&1
    done
    [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null && wait "$x_pid" 2>/dev/null
    # A prefix is about 700 MB: only the logs stay.
    rm -rf "$E2E_OUT/win64" "$E2E_OUT/win32"
}
trap cleanup EXIT

# The saver's run needs a display; the setup itself does not.
start_x_server 640x480 "$E2E_OUT/xvfb.log" Xvfb -wr -screen 0 640x480x24 ||
    e2e_fail "no private X display"
x_pid=$x_server_pid
echo 'pcm.!default { type null }' >"$E2E_OUT/alsa-null.conf"
export ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$E2E_OUT/alsa-null.conf
export WINEDEBUG=-all

# Both fresh prefixes at once: each takes a while.
boots=()
for arch in win64 win32; do
    (
        export WINEPREFIX=$E2E_OUT/$arch WINEARCH=$arch
        WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >"$E2E_OUT/wineboot-$arch.log" 2>&1 &&
            wineserver -w
    ) &
    boots+=($!)
done
wait "${boots[@]}"
for arch in win64 win32; do
    [ -f "$E2E_OUT/$arch/system.reg" ] || e2e_fail "no $arch prefix (see wineboot-$arch.log)"
done

# The machine type in the PE header: 14c for x86, 8664 for x64.
pe_machine() {
    local offset
    offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    [ "$(od -An -tx1 -j"$offset" -N4 "$1" | tr -d ' ')" = 50450000 ] || { echo none; return; }
    od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' '
}

desktop='HKCU\Control Panel\Desktop'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Wavelle'
# `wine reg` is the 32-bit reg.exe: in the 64-bit prefix it is sent to the 64-bit view, where a
# 64-bit system's own programs (Add/Remove Programs) look.
reg_view=()
reg_query() {  # reg_query KEY [ARGS...]
    wine reg query "$@" "${reg_view[@]}"
}
reg_value() {  # reg_value KEY NAME: the value's data, or nothing when it does not exist
    reg_query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 *REG_[A-Z_]* *\(.*\)$/\1/p"
}
expect_value() {  # expect_value KEY NAME DATA
    local got
    got=$(reg_value "$1" "$2")
    [ "$got" = "$3" ] || e2e_fail "$arch: $1 $2 is '$got', expected '$3'"
}
run_setup() {  # run_setup ARGS...: the setup, silent, with its exit code checked
    timeout 120 wine "$setup" /S "$@" >>"$E2E_OUT/setup-$arch.log" 2>&1 ||
        e2e_fail "$arch: setup $* ended with $?"
}

for arch in win64 win32; do
    export WINEPREFIX=$E2E_OUT/$arch
    wineserver -p
    sys=$WINEPREFIX/drive_c/windows/system32
    installed=$sys/wavelle.scr
    uninstaller="$WINEPREFIX/drive_c/Program Files/Orvanta/Wavelle/uninstall.exe"
    if [ $arch = win64 ]; then
        setup=$signed_setup
        reg_view=(/reg:64)
        loader=/usr/lib/wine/wine64
        machine=8664
        # A screen saver of the user's before: it comes back when Wavelle goes.
        previous='C:\windows\system32\scrnsave.scr'
        wine reg add "$desktop" /v SCRNSAVE.EXE /t REG_SZ /d "$previous" /f >/dev/null ||
            e2e_fail "$arch: no registry"
        run_setup /SETSAVER
    else
        setup=$unsigned_setup
        reg_view=()
        loader=wine
        machine=014c
        previous=
        # Not asked: the current screen saver stays as it is (here: none).
        run_setup
        [ -f "$installed" ] || e2e_fail "$arch: no saver in system32"
        [ -z "$(reg_value "$desktop" SCRNSAVE.EXE)" ] || e2e_fail "$arch: screen saver set unasked"
        # Set up again, asked this time, over the first.
        run_setup /SETSAVER
    fi
    echo "$arch: setup done"
    [ -f "$installed" ] || e2e_fail "$arch: no saver in system32"
    got=$(pe_machine "$installed")
    [ "$got" = "$machine" ] || e2e_fail "$arch: the saver in system32 is for machine $got, not $machine"
    if [ $arch = win64 ]; then
        [ ! -e "$WINEPREFIX/drive_c/windows/syswow64/wavelle.scr" ] ||
            e2e_fail "$arch: a saver in syswow64 (file-system redirection was on)"
    fi
    [ -f "$uninstaller" ] || e2e_fail "$arch: no uninstaller"
    # What the setup put on the disk ships stripped; signed by the signed setup (64-bit prefix).
    for f in "$installed" "$uninstaller"; do
        bash "$repo/scripts/check_release.sh" "$objdump" "$f" --stripped >>"$E2E_OUT/release-$arch.log" ||
            e2e_fail "$arch: $(basename "$f") as installed: $(grep FAILED "$E2E_OUT/release-$arch.log")"
        if [ "$setup" = "$signed_setup" ]; then
            osslsigncode verify -CAfile "$cert/signer.pem" -in "$f" >>"$E2E_OUT/verify.log" 2>&1 ||
                e2e_fail "$arch: $(basename "$f") as installed does not verify (verify.log)"
        fi
    done
    expect_value "$desktop" SCRNSAVE.EXE 'C:\windows\system32\wavelle.scr'
    expect_value "$uninstall_key" DisplayName Wavelle
    expect_value "$uninstall_key" DisplayVersion 2.00
    expect_value "$uninstall_key" Publisher Orvanta
    expect_value "$uninstall_key" DisplayIcon 'C:\Program Files\Orvanta\Wavelle\uninstall.exe,0'
    expect_value "$uninstall_key" UninstallString '"C:\Program Files\Orvanta\Wavelle\uninstall.exe"'
    size=$(($(reg_value "$uninstall_key" EstimatedSize)))
    [ "$size" -ge $(($(stat -c %s "$installed") / 1024)) ] ||
        e2e_fail "$arch: EstimatedSize $size KB is less than the saver's size"

    # The installed saver runs from the system folder: water on the screen until a key.
    # (In the 64-bit prefix by the 64-bit loader: the 32-bit one would see syswow64 there.)
    "$loader" 'C:\windows\system32\wavelle.scr' /s >"$E2E_OUT/saver-$arch.log" 2>&1 &
    saver=$!
    e2e_wait_for_picture "$E2E_OUT/saver-$arch-first.png" 30 ||
        e2e_fail "$arch: the installed saver showed nothing"
    sleep 1
    e2e_running "$saver" || e2e_fail "$arch: the installed saver ended by itself"
    e2e_shot "$E2E_OUT/saver-$arch-a.png"
    sleep 1
    e2e_shot "$E2E_OUT/saver-$arch-b.png"
    e2e_check_water "$E2E_OUT/saver-$arch-a.png" "$E2E_OUT/saver-$arch-b.png"
    xdotool key space
    # Without a window manager Wine waits up to two seconds for the window to be withdrawn.
    e2e_wait_gone "$saver" 4000 || e2e_fail "$arch: a key did not end the installed saver"
    wait "$saver" || e2e_fail "$arch: the installed saver ended with $?"
    [ -n "$(reg_value 'HKCU\Software\Orvanta\Wavelle\Engine20' TotalTime)" ] ||
        e2e_fail "$arch: the installed saver kept no TotalTime"

    # The uninstaller runs on from a copy of itself; wait for its work to be done.
    timeout 60 wine "$uninstaller" /S >"$E2E_OUT/uninstall-$arch.log" 2>&1 ||
        e2e_fail "$arch: uninstall ended with $?"
    for _ in $(seq 200); do
        [ ! -e "$uninstaller" ] && ! reg_query "$uninstall_key" >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 1
    left=$(find "$WINEPREFIX/drive_c" -iname 'wavelle*' -o -iname 'orvanta' | head)
    [ -z "$left" ] || e2e_fail "$arch: left behind: $left"
    ! reg_query "$uninstall_key" >/dev/null 2>&1 || e2e_fail "$arch: uninstall entry left"
    ! reg_query 'HKCU\Software\Orvanta' >/dev/null 2>&1 || e2e_fail "$arch: HKCU\Software\Orvanta left"
    [ "$(reg_value "$desktop" SCRNSAVE.EXE)" = "$previous" ] ||
        e2e_fail "$arch: screen saver after uninstall is '$(reg_value "$desktop" SCRNSAVE.EXE)', expected '$previous'"
    echo "$arch: installed, ran and uninstalled cleanly"
    wineserver -k
done
echo "PASS"
