#!/usr/bin/env python3
"""fendrelctl watch against restart.json: a steady stick, and a KVM box that
answers two discoveries, ignores the next two and comes back with another
address. Expected: both appear in the first round, the box is gone after its
second missed round and appears again with its new address; nothing else,
though six rounds go by. Ctrl+C (SIGINT; Wine hands it to the program as
the console's Ctrl+C) ends it with exit code 0. Natively in JSON lines,
under Wine in text lines.

Run by scripts/netns-run with tests/fleets/restart.json:
    fendrelctl_watch.py FENDRELCTL [PREFIX...]
"""
import json
import os
import signal
import subprocess
import sys
import time

ctl = sys.argv[2:] + [sys.argv[1]]
wine = bool(sys.argv[2:])
log_path = os.environ["FENDREL_SIM_LOG"]
ROUNDS = 6


def discoveries():
    with open(log_path, encoding="utf-8") as f:
        return sum(1 for line in f if '"cmd":1,' in line)


args = ["--adapter", os.environ["FENDREL_HOST_ADDR"], "watch", "--interval", "0"] + ([] if wine else ["--json"])
p = subprocess.Popen(ctl + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
deadline = time.monotonic() + 90
# Round ROUNDS is over once the next one has been sent.
while discoveries() <= ROUNDS and time.monotonic() < deadline and p.poll() is None:
    time.sleep(0.1)
p.send_signal(signal.SIGINT)
out, err = p.communicate(timeout=30)
lines = out.decode("utf-8").splitlines()
print("\n".join(lines))

failures = []
if discoveries() <= ROUNDS:
    failures.append(f"only {discoveries()} rounds ran")
if p.returncode != 0:
    failures.append(f"Ctrl+C: exit {p.returncode}\n{err.decode('utf-8', 'replace')}")
if wine:
    # "date time  event  type sn state ip mac version"
    events = [(l.split()[2], l.split()[-3], l.split()[-2]) for l in lines]
else:
    events = [(e["event"], e["ip"], e["mac"]) for e in map(json.loads, lines)]
    if not all(e.get("time") for e in map(json.loads, lines)):
        failures.append("a line without its time")
steady, box = "02-7a-31-0a-00-01", "02-7a-21-0a-00-02"
expected = [("appeared", "10.77.10.1", steady), ("appeared", "10.77.10.2", box),
            ("gone", "10.77.10.2", box), ("appeared", "10.77.10.22", box)]
if events != expected:
    failures.append(f"events {events}, expected {expected}")

if failures:
    print("FAILED:\n" + "\n".join(failures), file=sys.stderr)
    sys.exit(1)
print(f"fendrelctl watch: {len(events)} changes in {discoveries()} rounds")
