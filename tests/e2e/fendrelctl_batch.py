#!/usr/bin/env python3
"""fendrelctl set-network over many appliances on a simulated LAN, checked against the fleet's
request log and the CSV report.

Run by scripts/netns-run:
    fendrelctl_batch.py move FENDRELCTL [PREFIX...]     (tests/fleets/batch.json, --plain-host 10.0.0.70)
    fendrelctl_batch.py faults FENDRELCTL [PREFIX...]   (tests/fleets/batch_faults.json)
    fendrelctl_batch.py placed FENDRELCTL [PREFIX...]   (tests/fleets/batch_placed.json,
                                                         --plain-host 10.0.0.50 to 52)
move: twelve appliances at the factory address; a plan that collides with the plain host is refused
with nothing sent; then they move to 10.0.0.50-61 and each is read back there. faults: Ctrl+C while
the first write is in flight finishes that appliance and stops; with --stop-at-first-failure a refusal
stops the writes; then one refuses, one never comes back, the others are done. placed: three appliances at 10.0.0.50-52 that answer ARP there, as real ones
do; a plan over the PC's own address (and the LAN's 10.77.0.2) is refused; a batch that changes only the
gateway of two passes its check and runs, and its rerun over all three leaves those two and changes the
third.
"""
import csv
import io
import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import log_mark, requests_since  # noqa: E402

scenario = sys.argv[1]
ctl = sys.argv[3:] + [sys.argv[2]]
adapter = os.environ["FENDREL_HOST_ADDR"]
failures = []
BOM = b"\xef\xbb\xbf"
NET = ["--mask", "255.255.255.0", "--gateway", "10.0.0.1", "--dns", "10.0.0.1"]
HEADER = ["TIME", "ADAPTER", "MAC", "TYPE", "SN", "OLD IP", "PLANNED", "RESULT", "READ-BACK"]
os.environ["FENDREL_RESTART_POLL_DELAY_MS"] = "100"
# Relative paths: Wine maps the working folder, not every absolute Unix path.
os.chdir(os.environ["FENDREL_RUN_DIR"])


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args, expect=0):
    mark = log_mark()
    p = subprocess.run(ctl + ["--adapter", adapter] + list(args), capture_output=True, timeout=300)
    out, err = p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
    print(f"$ fendrelctl {' '.join(args)}  -> exit {p.returncode}\n{out}{err}", flush=True)
    check(p.returncode == expect, f"{' '.join(args)}: exit {p.returncode}, expected {expect}")
    return out, err, requests_since(mark)


def report(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data.startswith(BOM), f"report without a byte order mark: {data[:20]!r}")
    rows = list(csv.reader(io.StringIO(data[len(BOM):].decode("utf-8"), newline="")))
    check(rows and rows[0] == HEADER, f"report header: {rows[:1]}")
    return [dict(zip(rows[0], r)) for r in rows[1:]]


def listed():
    out, _, _ = run("--json", "discover")
    return {d["mac"]: d["ip"] for d in json.loads(out)}


if scenario == "move":
    macs = sorted([f"02-7a-31-00-88-{i:02x}" for i in range(1, 9)] + [f"02-7a-21-00-88-{i:02x}" for i in range(9, 13)])
    # 10.0.0.60-71 holds the plain host's 10.0.0.70: refused, nothing but a discovery sent.
    out, err, reqs = run("set-network", "--all", "--range", "10.0.0.60", *NET, "--report", "refused.csv", expect=2)
    check({r.get("cmd") for r in reqs} == {1}, f"a refused plan sent more than a discovery: {[r.get('cmd') for r in reqs]}")
    check("10.0.0.70  refused: another host answers at this address" in out, f"the plan's refusal: {out}")
    rows = report("refused.csv")
    check([r["RESULT"] for r in rows].count("not sent") == 11, f"refused plan's rows: {rows}")
    # --all is never implied, and a report is never written over.
    run("set-network", "--range", "10.0.0.50", *NET, expect=2)
    _, err, reqs = run("set-network", "--all", "--range", "10.0.0.50", *NET, "--report", "refused.csv", expect=2)
    check(not reqs and "已存在" in err, f"an existing report: {err} {reqs}")
    # A dry run of one type: the plan only.
    out, _, reqs = run("set-network", "--type", "Kvm", "--range", "10.0.0.50", *NET, "--dry-run")
    check({r.get("cmd") for r in reqs} == {1} and out.count("planned") == 4, f"dry run: {out}")

    start = time.monotonic()
    out, err, reqs = run("set-network", "--all", "--range", "10.0.0.50", *NET, "--report", "moved.csv")
    print(f"twelve appliances moved in {time.monotonic() - start:.1f} s")
    writes = [r for r in reqs if r.get("cmd") == 3]
    check([r["mac"].replace(":", "-") for r in writes] == macs, f"writes in MAC order: {[r['mac'] for r in writes]}")
    check([r["fields"]["ip"] for r in writes] == [f"10.0.0.{50 + i}" for i in range(12)], "addresses in order")
    # The waits overlap: every write before the first restart poll's pause is over, one read-back for all.
    cmds = [r.get("cmd") for r in reqs]
    check(cmds.count(1) == 2, f"one discovery to find them, one to read all twelve back: {cmds}")
    check(max(i for i, c in enumerate(cmds) if c == 3) < cmds.index(6), f"the writes go out one after another: {cmds}")
    rows = report("moved.csv")
    check([(r["MAC"], r["OLD IP"], r["PLANNED"], r["RESULT"]) for r in rows] ==
          [(m, "192.168.1.88", f"10.0.0.{50 + i}", "back at its address") for i, m in enumerate(macs)], f"rows: {rows}")
    check(all(r["READ-BACK"].startswith(f"IP {r['PLANNED']} mask 255.255.255.0") for r in rows), "read-backs")
    check(listed() == {m: f"10.0.0.{50 + i}" for i, m in enumerate(macs)}, "the list after the batch")

elif scenario == "faults":
    slow, refuser, vanisher, fine = (f"02-7a-31-00-89-0{i}" for i in range(1, 5))
    # Ctrl+C while the slow write is in flight: that appliance is finished, the next not started.
    mark = log_mark()
    p = subprocess.Popen(ctl + ["--adapter", adapter, "set-network", "--mac", slow, "--mac", fine, "--range",
                                "10.0.0.80", *NET], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and not any(r.get("cmd") == 3 for r in requests_since(mark)):
        time.sleep(0.05)
    p.send_signal(signal.SIGINT)
    out, err = (b.decode("utf-8", "replace") for b in p.communicate(timeout=120))
    print(f"$ set-network --mac {slow} --mac {fine} (Ctrl+C) -> exit {p.returncode}\n{out}{err}")
    check(p.returncode == 1, f"interrupted: exit {p.returncode}")
    check("10.0.0.80  back at its address" in out and "10.0.0.81  not attempted" in out, f"interrupted: {out}")
    check([r["mac"] for r in requests_since(mark) if r.get("cmd") == 3] == [slow.replace("-", ":")],
          "only the first was written")

    # Stop at the first failure: the refusal is known at its write, and nothing is written after it.
    out, err, reqs = run("set-network", "--mac", refuser, "--mac", fine, "--range", "10.0.0.90", *NET,
                         "--stop-at-first-failure", expect=1)
    check([r["mac"] for r in reqs if r.get("cmd") == 3] == [refuser.replace("-", ":")], f"stopped: {out}")
    check("10.0.0.90  refused" in out and "10.0.0.91  not attempted" in out, f"stopped at the refusal: {out}")

    out, err, reqs = run("set-network", "--all", "--range", "10.0.0.50", *NET, "--report", "faults.csv", expect=1)
    rows = {r["MAC"]: r for r in report("faults.csv")}
    check({m: rows[m]["RESULT"] for m in rows} == {slow: "back at its address", refuser: "refused",
                                                   vanisher: "not back: not seen", fine: "back at its address"},
          f"rows: {rows}")
    check(rows[slow]["OLD IP"] == "10.0.0.80" and rows[fine]["PLANNED"] == "10.0.0.53", f"rows: {rows}")
    check(rows[vanisher]["READ-BACK"] == "", "the vanished appliance was not read back")
    check(len([r for r in reqs if r.get("cmd") == 3]) == 4, "every appliance was written once")
    check(listed() == {slow: "10.0.0.50", refuser: "192.168.1.88", fine: "10.0.0.53"}, "the list after the batch")

elif scenario == "placed":
    a, b, c = (f"02-7a-31-00-8a-0{i}" for i in range(1, 4))
    # From the PC's own address: that one is refused, the next (the LAN's end of the wire) answers ARP.
    out, err, reqs = run("set-network", "--all", "--range", adapter, "--mask", "255.255.0.0", "--gateway",
                         "10.77.0.254", "--dns", "10.77.0.254", expect=2)
    check({r.get("cmd") for r in reqs} == {1}, f"a refused plan sent more than a discovery: {[r.get('cmd') for r in reqs]}")
    check(f"{adapter}  refused: this PC's own address" in out, f"the PC's own address: {out}")
    check("10.77.0.2  refused: another host answers at this address" in out, f"the LAN's address: {out}")
    check("10.77.0.3  ok" in out, f"the free address: {out}")

    # Only the gateway changes: each appliance keeps the address it answers ARP at.
    NEW = ["--mask", "255.255.255.0", "--gateway", "10.0.0.254", "--dns", "10.0.0.1"]
    out, err, reqs = run("set-network", "--mac", a, "--mac", b, "--range", "10.0.0.50", *NEW, "--report", "half.csv")
    writes = [(r["mac"].replace(":", "-"), r["fields"]["ip"], r["fields"]["gateway"]) for r in reqs if r.get("cmd") == 3]
    check(writes == [(a, "10.0.0.50", "10.0.0.254"), (b, "10.0.0.51", "10.0.0.254")], f"the writes: {writes}")
    check([(r["MAC"], r["RESULT"]) for r in report("half.csv")] ==
          [(a, "back at its address"), (b, "back at its address")], "the gateway-only batch")
    # The rerun over all three, as after a batch that stopped half way.
    out, err, reqs = run("set-network", "--all", "--range", "10.0.0.50", *NEW, "--report", "rerun.csv")
    writes = [r["mac"].replace(":", "-") for r in reqs if r.get("cmd") == 3]
    check(writes == [c], f"only the third is written again: {writes}")
    rows = report("rerun.csv")
    check([(r["MAC"], r["RESULT"]) for r in rows] ==
          [(a, "unchanged"), (b, "unchanged"), (c, "back at its address")], f"the rerun: {rows}")
    check(rows[-1:] and rows[-1]["READ-BACK"] == "IP 10.0.0.52 mask 255.255.255.0 gateway 10.0.0.254 DNS 10.0.0.1",
          f"the third read back: {rows}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
