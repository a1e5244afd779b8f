#!/usr/bin/env python3
"""scripts/netns-run leaves nothing behind, however its run ends: the fleet,
the private X screen and its compositor, the Wine server, the command, the
namespaces and the scratch folder are gone a moment after the harness is
stopped by TERM, interrupted by Ctrl+C, killed with its process group as
ctest's time-out does, or after the command fails.

    harness_cleanup.py NETNS_RUN FENDREL_SIM FLEET
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import uuid

harness, sim, fleet = sys.argv[1:4]

# How each case ends the run, and the harness's exit code then (None: killed).
CASES = [
    ("TERM to the harness", lambda p: p.send_signal(signal.SIGTERM), 143),
    ("Ctrl+C (INT to the process group)", lambda p: os.killpg(p.pid, signal.SIGINT), 130),
    ("time-out (KILL to the process group)", lambda p: os.killpg(p.pid, signal.SIGKILL), None),
    ("the command fails", None, 3),
]


def marked(probe):
    """Names of the live processes that carry this case's marker (the screen
    among them: its display number may be another run's a moment later)."""
    names = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"FENDREL_CLEANUP_PROBE={probe}".encode() not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/comm") as f:
                names.append(f.read().strip())
        except OSError:
            pass
    return names


def run_case(name, stop, code, scratch):
    probe = uuid.uuid4().hex
    ready = os.path.join(scratch, probe)
    # The command says where it runs, then waits to be stopped (or fails at
    # once when nobody stops it).
    script = f'echo "$FENDREL_NETNS_HOST $FENDREL_RUN_DIR" >{ready}.tmp && mv {ready}.tmp {ready}; '
    script += "exec sleep 300" if stop else "sleep 1; exit 3"
    proc = subprocess.Popen([harness, "--wine", "--sim", sim, "--fleet", fleet, "--", "sh", "-c", script],
                            env=dict(os.environ, FENDREL_CLEANUP_PROBE=probe), start_new_session=True,
                            stdin=subprocess.DEVNULL)
    faults = []
    end = time.monotonic() + 120
    while not os.path.exists(ready) and proc.poll() is None and time.monotonic() < end:
        time.sleep(0.1)
    if not os.path.exists(ready):
        os.killpg(proc.pid, signal.SIGKILL)
        return [f"{name}: the command never ran (harness exit {proc.poll()})"]
    netns, run_dir = open(ready).read().split()
    running = marked(probe)
    missing = [n for n in ("Xvfb", "xcompmgr", "wineserver", "fendrel-sim")
               if not any(r.startswith(n) for r in running)]
    if missing:
        faults.append(f"{name}: the run had no {', '.join(sorted(missing))} to end (saw {sorted(running)})")
    if stop:
        stop(proc)
    try:
        rc = proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        faults.append(f"{name}: the harness did not end within 20 s")
        os.killpg(proc.pid, signal.SIGKILL)
        rc = proc.wait()
    if code is not None and rc != code:
        faults.append(f"{name}: exit code {rc}, expected {code}")
    # A killed harness leaves the work to its watcher: give it a moment.
    end = time.monotonic() + 15
    while time.monotonic() < end and (marked(probe) or os.path.exists(run_dir)):
        time.sleep(0.2)
    left = marked(probe)
    if left:
        faults.append(f"{name}: still running: {', '.join(sorted(left))}")
    if os.path.exists(run_dir):
        faults.append(f"{name}: {run_dir} is still there")
    namespaces = subprocess.run(["ip", "netns", "list"], capture_output=True, text=True).stdout
    if netns in namespaces:
        faults.append(f"{name}: the namespace {netns} is still there")
    return faults


faults = []
with tempfile.TemporaryDirectory() as scratch:
    for case in CASES:
        found = run_case(*case, scratch)
        print(f"{case[0]}: {'ok' if not found else 'FAILED'}", flush=True)
        faults += found
for f in faults:
    print("FAIL:", f)
sys.exit(1 if faults else 0)
