#!/usr/bin/env bash
# The release's signing step (scripts/signing.sh) on its own, in seconds: a
# small program and MSI signed with a throwaway certificate, without a time
# stamp, with one from a time-stamp server on 127.0.0.1 that this test starts,
# and against a server that fails or never answers. Run by release_test.sh;
# runs alone too. No other server is ever contacted.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/lib.sh"
source "$here/tsa.sh"
work="$(umask 077 && mktemp -d)"
trap 'tsa_stop; rm -rf "$work"' EXIT
# The loopback server must be reached directly, never through a proxy.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Fendrel signing test" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
tsa_start "$work"

# One file of each kind that scripts/release signs, as small as they come.
printf 'int main(void) { return 0; }\n' > "$work/t.c"
x86_64-w64-mingw32-gcc -s -o "$work/t.exe" "$work/t.c"
cat > "$work/t.wxs" <<'WXS'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="SignTest" Language="1033" Version="1.0.0" Manufacturer="Test"
           UpgradeCode="{6B1D5C39-2D0A-4C56-9E4B-52D7A7D1B1A1}">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="t.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="AppDir" Name="SignTest">
          <Component Id="Main" Guid="{0E8C2B7A-3F0D-4B51-8C1E-5A9B7D2E4F10}" Win64="yes">
            <File Id="Source" Source="t.c" KeyPath="yes"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="All" Level="1"><ComponentRef Id="Main"/></Feature>
  </Product>
</Wix>
WXS
(cd "$work" && wixl -a x64 -o t.msi t.wxs)

failures=0
fail() { echo "sign-test: $*" >&2; failures=$((failures + 1)); }

# What a file carries: unsigned, invalid, signed (no time stamp) or stamped
# (a time stamp that verifies against the test server's certificate; verify
# exits 0 even when it does not, so its report is read).
state() {
    local out
    if ! out="$(osslsigncode verify -CAfile "$work/cert.pem" -TSA-CAfile "$tsa_cert" -in "$1" 2>&1)"; then
        if grep -q "No signature found" <<<"$out"; then echo unsigned; else echo invalid; fi
    elif grep -q "Timestamp Server Signature verification: ok" <<<"$out"; then
        echo stamped
    elif grep -q "Timestamp is not available" <<<"$out"; then
        echo signed
    else
        echo invalid
    fi
}

# check NAME URLS EXPECT [TIMEOUT]: signs copies of both files as
# scripts/release does (with FENDREL_SIGN_TIMESTAMP_URL=URLS)
# and expects both to end EXPECT; "unchanged" means signing must fail and
# leave each file as it was, with no partial output beside it.
check() {
    local name="$1" urls="$2" expect="$3" rc=0 f
    cp "$work/t.exe" "$work/$name.exe"
    cp "$work/t.msi" "$work/$name.msi"
    local started=$SECONDS
    # Under a time limit of its own, so that a signing that hangs fails here.
    FENDREL_SIGN_CERT="$work/cert.pem" FENDREL_SIGN_KEY="$work/key.pem" FENDREL_SIGN_TIMESTAMP_URL="$urls" \
        FENDREL_SIGN_TIMESTAMP_TIMEOUT="${4:-60}" timeout 90 bash -euo pipefail -c \
        'source "$1"; trap signing_cleanup EXIT; signing_setup && sign "$2" && sign "$3"' \
        _ "$FENDREL_ROOT/scripts/signing.sh" "$work/$name.exe" "$work/$name.msi" >"$work/$name.log" 2>&1 || rc=$?
    for f in "$work/$name.exe" "$work/$name.msi"; do
        if [ "$expect" = unchanged ]; then
            [ $rc -ne 0 ] || fail "$name: signing succeeded"
            cmp -s "$f" "$work/t.${f##*.}" || fail "$name: $(basename "$f") was changed"
            [ ! -e "$f.signed" ] || fail "$name: $(basename "$f").signed was left behind"
        else
            [ $rc -eq 0 ] || { fail "$name: signing failed: $(cat "$work/$name.log")"; return; }
            [ "$(state "$f")" = "$expect" ] || fail "$name: $(basename "$f") is $(state "$f"), not $expect"
        fi
    done
    echo "sign-test: $name ($((SECONDS - started)) s)"
}

check unstamped "" signed
# Several servers are tried in turn: the first one fails here.
check stamped "$tsa_url/fail $tsa_url/" stamped
check server_fails "$tsa_url/fail" unchanged
check server_hangs "$tsa_url/hang" unchanged 2
grep -q "no time stamp within 2 s" "$work/server_hangs.log" || fail "server_hangs: $(cat "$work/server_hangs.log")"
check not_a_url "ftp://127.0.0.1/" unchanged
grep -q "not an http or https URL" "$work/not_a_url.log" || fail "not_a_url: $(cat "$work/not_a_url.log")"

[ "$(grep -c '"POST / HTTP' "$work/tsa.log")" = 2 ] || fail "the server stamped other than the two files: $(cat "$work/tsa.log")"
if [ $failures -gt 0 ]; then
    echo "sign-test: $failures failures" >&2
    exit 1
fi
echo "sign-test: passed"
