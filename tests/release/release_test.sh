#!/usr/bin/env bash
# The release packages end to end (scripts/test runs this after the ctest
# tiers): the signing step on its own (sign_test.sh), then scripts/release
# twice, the project's version signed with a throwaway certificate made here
# and time-stamped by a server on 127.0.0.1 started here, and a higher version
# unsigned, then release_e2e.py in a fresh Wine prefix on the simulated LAN.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/lib.sh"
source "$here/tsa.sh"
"$here/sign_test.sh"
out="$FENDREL_BUILD/release-test"
rm -rf "$out"
mkdir -p "$out"
keys="$(umask 077 && mktemp -d)"
trap 'tsa_stop; rm -rf "$keys"' EXIT

# A self-signed code-signing certificate that lives as long as this run, its
# key under a random passphrase. The certificate goes in as PEM text (as a CI
# secret would), the key as a file: both ways of scripts/release.
pass="$(openssl rand -hex 16)"
FENDREL_TEST_PASS="$pass" openssl req -x509 -newkey rsa:2048 -days 2 -subj "/CN=Fendrel release test" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -passout env:FENDREL_TEST_PASS -keyout "$keys/key.pem" -out "$keys/cert.pem" 2>/dev/null
tsa_start "$keys"

started=$SECONDS
# The loopback server is reached directly, never through a proxy.
FENDREL_DIST="$out/old" FENDREL_SIGN_CERT="$(cat "$keys/cert.pem")" FENDREL_SIGN_KEY="$keys/key.pem" \
    FENDREL_SIGN_PASS="$pass" FENDREL_SIGN_TIMESTAMP_URL="$tsa_url/" \
    no_proxy="127.0.0.1${no_proxy:+,$no_proxy}" NO_PROXY="127.0.0.1${NO_PROXY:+,$NO_PROXY}" \
    "$FENDREL_ROOT/scripts/release" 2>&1 | tee "$out/old.log"
version="$(cat "$FENDREL_BUILD/release/packaging/version.txt")"
IFS=. read -r major minor patch <<<"$version"
FENDREL_DIST="$out/new" FENDREL_VERSION="$major.$minor.$((patch + 1))" "$FENDREL_ROOT/scripts/release" 2>&1 |
    tee "$out/new.log"
# Unsigned, and said so once; the passphrase never shows.
[ "$(grep -c 'not signed' "$out/new.log")" = 1 ] && ! grep -q 'not signed' "$out/old.log" ||
    { echo "release-test: scripts/release must say once that it signs nothing, and only then" >&2; exit 1; }
! grep -rqF "$pass" "$out" || { echo "release-test: the passphrase was written out" >&2; exit 1; }
echo "release-test: both releases built in $((SECONDS - started)) s"

"$FENDREL_ROOT/scripts/build" native fendrel-sim >/dev/null
"$FENDREL_ROOT/scripts/netns-run" --wine --fleet "$FENDREL_ROOT/tools/sim/fleets/sample.json" -- \
    python3 "$FENDREL_ROOT/tests/release/release_e2e.py" "$out/old" "$out/new" "$keys/cert.pem" "$tsa_cert" \
    "$out/artifacts"
