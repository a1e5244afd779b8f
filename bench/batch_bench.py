#!/usr/bin/env python3
"""New wired settings for one appliance and for fifty, in one run on the
fleet of fifty at the factory address (bench/fleets/batch50.json), with the
program's own waits (no test timings): natively with fendrelctl's batch
(`set-network --mac M --range` for one, `--all` for fifty; the whole command,
its discovery and host check included), then through Fendrel.exe's windows
driven by real input: one appliance through its settings dialog (the OK click
to the list showing it at its new address), fifty through the batch dialog
(the confirmation's click to the summary). Every appliance must be read
back: the report's rows or the dialog's summary say so, and the list shows
them all at their new addresses. Run inside the namespace harness:

    scripts/netns-run --wine --fleet bench/fleets/batch50.json -- \\
        python3 bench/batch_bench.py build/native/bin/fendrelctl build/win/bin/Fendrel.exe

A third argument names a folder for screenshots of the batch dialog (its
run part way and its end). Ends with one line per front end:
"batch FRONT: one S s, fifty S s (R x), N of 50 read back, D read-back discoveries".

With `provision FENDRELCTL` instead (fleet bench/fleets/provision50.json: 51
KVM boxes without SN), fendrelctl's provision of one box (a list of one
entry; the other boxes find the list exhausted), then of the other fifty
(fifty more entries), each box read back at its new MAC and SN; ends with
"provision fendrelctl: one S s, fifty S s (R x), N of 50 read back, D read-back discoveries".
"""
import csv
import io
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from fendrel_ui import Fendrel, clear_and_type, requests, requests_since, shown, text_of  # noqa: E402

MAIN, SETTING, BATCH, MESSAGE = 106, 207, 218, 206
CMD_DISCOVER, CMD_SET_NETWORK = 1, 3
FLEET = 50
NET = ["--mask", "255.255.255.0", "--gateway", "10.0.0.1", "--dns", "10.0.0.1"]
provisioning = sys.argv[1] == "provision"
if provisioning:
    sys.argv.pop(1)
ctl = os.path.abspath(sys.argv[1])
fendrel_exe = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
shots = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
adapter = os.environ["FENDREL_HOST_ADDR"]
scratch = os.environ["FENDREL_RUN_DIR"]
os.chdir(scratch)


def discoveries_since(mark):
    return sum(1 for r in requests_since(mark) if r.get("cmd") == CMD_DISCOVER)


def fendrelctl(name, *choice):
    """One batch; returns (seconds, appliances read back, discoveries it sent)."""
    mark = len(requests())
    started = time.monotonic()
    p = subprocess.run([ctl, "--adapter", adapter, "set-network", *choice, *NET, "--report", f"{name}.csv"],
                       capture_output=True, timeout=600)
    seconds = time.monotonic() - started
    with open(f"{name}.csv", "rb") as f:
        rows = list(csv.DictReader(io.StringIO(f.read().decode("utf-8-sig"), newline="")))
    back = sum(1 for r in rows if r["RESULT"] == "back at its address")
    print(f"fendrelctl {name}: exit {p.returncode}, {back} of {len(rows)} read back in {seconds:.1f} s"
          f"{'' if p.returncode == 0 else ': ' + p.stderr.decode('utf-8', 'replace')}", flush=True)
    # The batch's own discovery finds the appliances; the rest read them back.
    return seconds, back, discoveries_since(mark) - 1


def native():
    return (fendrelctl("one", "--mac", "02-7a-31-50-00-01", "--range", "10.0.0.10"),
            fendrelctl("fifty", "--all", "--range", "10.0.0.100"))


def idle(app, d):
    lan = app.control(MAIN, "lan_found", d)
    return lan is not None and lan["enabled"]


def listed_ips(app, d):
    return sorted(c["text"] for c in app.controls(MAIN, "lv_ip", d) if c["text"])


def window_one(app):
    """The settings dialog of the appliance at 10.0.0.100, moved to 10.0.0.200."""
    button = app.row_control("10.0.0.100", "lv_operate_setting")
    app.click(button)
    app.wait_for(lambda d: app.window(SETTING, d) is not None and shown(app, SETTING, "net_ip_input4", d),
                 what="the settings dialog")
    time.sleep(0.5)
    clear_and_type(app, app.control(SETTING, "net_ip_input4"), "200", settle=0.3)
    mark = len(requests())
    started = time.monotonic()
    app.click(shown(app, SETTING, "ok_btn")[0])
    app.wait_gone(SETTING, timeout=120)
    d = app.wait_for(lambda d: idle(app, d) and "10.0.0.200" in listed_ips(app, d), timeout=60,
                     what="the appliance listed at 10.0.0.200")
    seconds = time.monotonic() - started
    back = 1 if "10.0.0.200" in listed_ips(app, d) else 0
    print(f"window one: {back} of 1 read back in {seconds:.1f} s", flush=True)
    return seconds, back, discoveries_since(mark)


def run_discoveries(app):
    """The discoveries the program logged inside its last batch run (the main
    window's discovery after it starts as the run ends)."""
    count, inside = 0, False
    for path in app.log_files():
        with open(path, encoding="utf-8", errors="replace") as f:
            for text in f:
                if "batch: run of" in text:
                    count, inside = 0, True
                elif "batch: run ended" in text:
                    inside = False
                elif inside and "\tdiscovery " in text:
                    count += 1
    return count


def window_fifty(app):
    """Every row selected (a click, Ctrl+A), the batch dialog from 10.0.0.150."""
    app.click(shown(app, MAIN, "lv_mac_path")[0])
    app.key("ctrl+a")
    d = app.wait_for(lambda d: app.control(MAIN, "batch_btn", d)["enabled"], timeout=10, what="the batch button")
    app.click(app.control(MAIN, "batch_btn", d))
    app.wait_for(lambda d: app.window(BATCH, d) is not None and shown(app, BATCH, "batch_ip_1", d),
                 what="the batch dialog")
    time.sleep(0.5)
    for i, part in enumerate("10.0.0.150".split("."), 1):
        clear_and_type(app, app.control(BATCH, f"batch_ip_{i}"), part)
        app.wait_for(lambda d: text_of(app, BATCH, f"batch_ip_{i}", d) == part, timeout=5, what=f"part {i}")
    d = app.wait_for(lambda d: (text_of(app, BATCH, "batch_plan_line", d) or "").startswith(f"共 {FLEET} 台"),
                     timeout=10, what="the plan of fifty")
    app.click(app.control(BATCH, "batch_start", d))
    d = app.wait_for(lambda d: app.window(MESSAGE, d) is not None, timeout=10, what="the question")
    started = time.monotonic()
    app.click(shown(app, MESSAGE, "ok_btn", d)[0])
    if shots:
        d = app.wait_for(lambda d: "正在重启" in (text_of(app, BATCH, "batch_run_line", d) or ""), timeout=60,
                         what="the restarts")
        app.screenshot("batch-bench-run", app.window(BATCH, d)["rect"])
    d = app.wait_for(lambda d: (text_of(app, BATCH, "batch_run_line", d) or "").startswith("完成"), timeout=300,
                     what="the end of the run")
    seconds = time.monotonic() - started
    if shots:
        app.screenshot("batch-bench-done", app.window(BATCH, d)["rect"])
    summary = text_of(app, BATCH, "batch_run_line", d)
    discoveries = run_discoveries(app)
    back = FLEET if summary == f"完成：{FLEET} 台设备均已生效。" else 0
    print(f"window fifty: {summary} in {seconds:.1f} s", flush=True)
    app.click(shown(app, BATCH, "batch_close", d)[0])
    app.wait_gone(BATCH)
    # The main list then shows every one at its new address.
    want = sorted(f"10.0.0.{150 + i}" for i in range(FLEET))
    d = app.wait_for(lambda d: idle(app, d) and listed_ips(app, d) == want, timeout=60, what="the list after it")
    return seconds, back, discoveries


def window():
    app = Fendrel(fendrel_exe, shots or scratch, "batch-bench").start()
    try:
        app.wait_for(lambda d: idle(app, d) and len(app.controls(MAIN, "lv_ip", d)) >= FLEET, timeout=60,
                     what="fifty rows")
        time.sleep(1.5)
        return window_one(app), window_fifty(app)
    finally:
        app.stop()


def provision(name, entries):
    """fendrelctl provision with the list grown by `entries` pairs; returns as fendrelctl()."""
    with open("list.txt", "ab") as f:
        if f.tell() == 0:
            f.write(b"MAC,SN@STATUS\r\n")
        for n in entries:
            f.write(f"02:7A:21:51:{n // 256:02X}:{n % 256:02X},2027{n:08d}@{'#' * 23}\r\n".encode())
    mark = len(requests())
    started = time.monotonic()
    p = subprocess.run([ctl, "--adapter", adapter, "provision", "--list", "list.txt", "--report", f"{name}.csv"],
                       capture_output=True, timeout=600)
    seconds = time.monotonic() - started
    with open(f"{name}.csv", "rb") as f:
        rows = list(csv.DictReader(io.StringIO(f.read().decode("utf-8-sig"), newline="")))
    back = sum(1 for r in rows if r["RESULT"] == "provisioned")
    print(f"provision {name}: exit {p.returncode}, {back} provisioned and read back in {seconds:.1f} s", flush=True)
    return seconds, back, discoveries_since(mark) - 1


def line(front, one, fifty, what="batch"):
    print(f"{what} {front}: one {one[0]:.1f} s, fifty {fifty[0]:.1f} s ({fifty[0] / one[0]:.2f} x), "
          f"{fifty[1]} of {FLEET} read back, {fifty[2]} read-back discoveries", flush=True)


if provisioning:
    line("fendrelctl", provision("one", range(1, 2)), provision("fifty", range(2, 52)), "provision")
    sys.exit(0)
results = {"fendrelctl": native()}
try:
    results["window"] = window()
except AssertionError as e:
    print(f"window: not measured ({e})", flush=True)
for front, (one, fifty) in results.items():
    line(front, one, fifty)
