#!/usr/bin/env bash
# fendrelctl discover on a simulated LAN, run by scripts/netns-run with the
# sample fleet: the native program and the .exe under Wine list the same
# appliances, each once, with the right exit codes.
#
#   fendrelctl_discover.sh NATIVE_FENDRELCTL WIN_FENDRELCTL_EXE FLEET
set -euo pipefail
native="$1" exe="$2" fleet="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

expected="$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["appliances"]))' "$fleet")"

table_native="$("$native" discover --adapter "$FENDREL_HOST_ADDR")"
table_wine="$(wine "$exe" discover --adapter "$FENDREL_HOST_ADDR")"
echo "$table_native"
[ "$table_native" = "$table_wine" ] || { diff <(echo "$table_native") <(echo "$table_wine") >&2; fail "native and Wine tables differ"; }

json_native="$("$native" discover --adapter "$FENDREL_HOST_ADDR" --json)"
json_wine="$(wine "$exe" discover --adapter "$FENDREL_HOST_ADDR" --json)"
[ "$json_native" = "$json_wine" ] || fail "native and Wine JSON differ"
python3 - "$expected" <<PY || fail "JSON content"
import json, sys
devices = json.loads('''$json_native''')
expected = int(sys.argv[1])
assert len(devices) == expected, (len(devices), expected)
names = {d["type"] for d in devices}
for t in ("Nodrel", "Wakeq", "QuorKVM", "KVM HDMI", "Corvel盒子"):
    assert t in names, (t, names)
assert any(n.startswith("Tolvane(") for n in names), names
assert all(d["mac"].count("-") == 5 for d in devices)
PY

# Every discovery reached the fleet as one broadcast request of command 1.
requests="$(grep -c '"cmd":1,' "$FENDREL_SIM_LOG" || true)"
[ "$requests" -ge 4 ] || fail "the fleet logged $requests discoveries, expected 4"

# Exit code 2 when the exchange cannot be set up (the port is taken).
"$native" discover --adapter "$FENDREL_HOST_ADDR" >/dev/null & first=$!
sleep 0.3
set +e
out="$("$native" discover --adapter "$FENDREL_HOST_ADDR")"; rc=$?
set -e
wait "$first"
[ "$rc" = 2 ] || fail "concurrent discovery exited $rc, expected 2"
[ "$out" = "Error: bind" ] || fail "concurrent discovery said '$out'"
echo "fendrelctl discover: native and Wine agree on $expected appliances"
