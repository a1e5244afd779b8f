#!/usr/bin/env bash
# The release packages end to end (scripts/test runs this after the ctest
# tiers): scripts/release twice, the project's version signed with a
# throwaway certificate made here and a higher version unsigned, then
# release_e2e.py in a fresh Wine prefix on the simulated LAN.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
out="$FENDREL_BUILD/release-test"
rm -rf "$out"
mkdir -p "$out"
keys="$(umask 077 && mktemp -d)"
trap 'rm -rf "$keys"' EXIT

# A self-signed code-signing certificate that lives as long as this run.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Fendrel release test" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$keys/key.pem" -out "$keys/cert.pem" 2>/dev/null

started=$SECONDS
FENDREL_DIST="$out/old" FENDREL_SIGN_CERT="$keys/cert.pem" FENDREL_SIGN_KEY="$keys/key.pem" \
    "$FENDREL_ROOT/scripts/release"
version="$(cat "$FENDREL_BUILD/release/packaging/version.txt")"
IFS=. read -r major minor patch <<<"$version"
FENDREL_DIST="$out/new" FENDREL_VERSION="$major.$minor.$((patch + 1))" "$FENDREL_ROOT/scripts/release"
echo "release-test: both releases built in $((SECONDS - started)) s"

"$FENDREL_ROOT/scripts/build" native fendrel-sim >/dev/null
"$FENDREL_ROOT/scripts/netns-run" --wine --fleet "$FENDREL_ROOT/tools/sim/fleets/sample.json" -- \
    python3 "$FENDREL_ROOT/tests/release/release_e2e.py" "$out/old" "$out/new" "$keys/cert.pem" "$out/artifacts"
