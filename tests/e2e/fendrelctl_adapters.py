#!/usr/bin/env python3
"""fendrelctl on a PC with three adapters and a LAN behind each (lan1.json,
lan2.json, lan3.json; one router is on the first two): `adapters`,
`discover --all-adapters` (every appliance once, with the adapter it answered
on, in about one silence time-out), an adapter whose bind fails, and CSV.

Run by scripts/netns-run --adapters 3 with the three fleets:
    fendrelctl_adapters.py FENDRELCTL [PREFIX...]     e.g. fendrelctl_adapters.py x.exe wine
"""
import csv
import io
import json
import os
import socket
import subprocess
import sys
import time

ctl = sys.argv[2:] + [sys.argv[1]]
wine = bool(sys.argv[2:])
addr = [os.environ["FENDREL_HOST_ADDR"], os.environ["FENDREL_HOST_ADDR2"], os.environ["FENDREL_HOST_ADDR3"]]
ifs = [os.environ["FENDREL_HOST_IF"], os.environ["FENDREL_HOST_IF2"], os.environ["FENDREL_HOST_IF3"]]
SILENCE_S = 2.0
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args, expect=0):
    start = time.monotonic()
    p = subprocess.run(ctl + list(args), capture_output=True, timeout=120)
    took = time.monotonic() - start
    err = p.stderr.decode("utf-8", "replace")
    check(p.returncode == expect, f"{' '.join(args)}: exit {p.returncode}, expected {expect}\n{err}")
    return p.stdout, err, took


# ---- the adapters, as the program's popup would list them ---------------------
out, _, _ = run("adapters", "--json")
listed = json.loads(out)
check([a["address"] for a in listed] == addr, f"adapters: {listed}")
for a, name in zip(listed, ifs):
    with open(f"/sys/class/net/{name}/address") as f:
        check(a["mac"] == f.read().strip().replace(":", "-"), f"adapter {name}: MAC {a['mac']}")
    if not wine:
        check(a["name"] == name, f"adapter name {a['name']}, expected {name}")
table = run("adapters")[0].decode("utf-8")
check(table.splitlines()[0].split() == ["NAME", "DESCRIPTION", "ADDRESS", "MAC"], f"adapters table:\n{table}")

# ---- discovery through every adapter at once ------------------------------------
# The yardstick: one adapter's discovery, the slowest LAN's (its stick answers
# 300 ms late), so the same program start-up is in both figures.
_, _, single = run("--adapter", addr[2], "discover")
out, err, together = run("discover", "--all-adapters", "--json")
check(err == "", f"warnings with every adapter working: {err}")
by_mac = {d["mac"]: d for d in json.loads(out)}
check(len(json.loads(out)) == 5, f"five appliances, each once: {out}")
for mac, adapters in {"02-7a-31-07-00-01": [addr[0]], "02-7a-21-07-00-02": [addr[0]],
                      "02-7a-61-07-00-99": [addr[0], addr[1]], "02-7a-31-08-00-01": [addr[1]],
                      "02-7a-41-09-00-01": [addr[2]]}.items():
    d = by_mac.get(mac)
    check(d is not None and d["adapters"] == adapters and d["adapter"] == adapters[0], f"{mac}: {d}")
check(together <= single + 0.5, f"all adapters took {together:.2f} s, one adapter {single:.2f} s")
if not wine:
    check(together <= 0.3 + SILENCE_S + 0.5, f"all adapters took {together:.2f} s")
print(f"discovery: one adapter {single:.2f} s, three at once {together:.2f} s")

table = run("discover", "--all-adapters")[0].decode("utf-8")
check(table.splitlines()[0].split()[-1] == "ADAPTER", f"table:\n{table}")
check(any(line.endswith(f"{addr[0]} {addr[1]}") for line in table.splitlines()), f"shared router's adapters:\n{table}")

# ---- one adapter whose bind fails ------------------------------------------------
# The port is taken on the third adapter only: pinned to its interface and
# bound to its address, so the other adapters' binds do not collide with it.
blocker = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
blocker.setsockopt(socket.SOL_SOCKET, socket.SO_BINDTODEVICE, ifs[2].encode())
blocker.bind((addr[2], 6063))
out, err, _ = run("discover", "--all-adapters", "--json")
blocker.close()
macs = sorted(d["mac"] for d in json.loads(out))
check(macs == sorted(["02-7a-31-07-00-01", "02-7a-21-07-00-02", "02-7a-61-07-00-99", "02-7a-31-08-00-01"]),
      f"with the third adapter taken: {macs}")
# The warning gives the exchange's reason, which names the port, and only there.
warning = [line for line in err.splitlines() if f"警告：适配器 {addr[2]}" in line]
check(len(warning) == 1 and "6063" in warning[0] and warning[0].endswith("；已略过")
      and "Error: bind" not in err, f"warning: {err!r}")

# ---- an adapter without an IPv4 address ---------------------------------------------
# A veth whose other end is on the LAN side: up, but without an address.
subprocess.run(["ip", "link", "add", "fdz0", "type", "veth", "peer", "name", "fdz1", "netns",
                os.environ["FENDREL_NETNS_LAN"]], check=True)
subprocess.run(["ip", "link", "set", "fdz0", "up"], check=True)
out, err, _ = run("discover", "--all-adapters", "--json")
subprocess.run(["ip", "link", "del", "fdz0"], check=True)
check(len(json.loads(out)) == 5, f"with an unaddressed adapter: {out}")
check("警告：适配器 fdz0：没有IPv4地址；已略过" in err, f"warning: {err!r}")

# ---- CSV --------------------------------------------------------------------------
raw = run("discover", "--all-adapters", "--csv")[0]
check(raw.startswith(b"\xef\xbb\xbf"), "CSV without a byte order mark")
check(b"\r\n" in raw and b"\n" not in raw.replace(b"\r\n", b""), "CSV lines not ended by CRLF")
rows = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
check(rows[0] == ["TYPE", "SN", "STATE", "IP", "MAC", "VERSION", "ADAPTER", "STATE_CODE", "TYPE_ID"] and len(rows) == 6,
      f"CSV: {rows}")

raw = run("--adapter", addr[0], "wifi-scan", "--mac", "02:7a:31:07:00:01", "--csv")[0]
rows = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
ssids = [r[1] for r in rows[1:]]
check(rows[0][:2] == ["CONNECTED", "SSID"], f"wifi CSV header: {rows[0]}")
# A name with a comma, quotes and Chinese characters comes back as it was; a
# name that a spreadsheet would run as a formula stays text.
check(ssids == ['办公室,"二楼"', "'=HYPERLINK(\"x\")"], f"SSIDs through CSV: {ssids}")
run("--json", "--csv", "discover", expect=2)

if failures:
    print("FAILED:\n" + "\n".join(failures), file=sys.stderr)
    sys.exit(1)
print("fendrelctl on three adapters: every check passed")
