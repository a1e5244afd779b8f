#!/usr/bin/env python3
"""Start-up of Fendrel.exe beside a bare Win32 window program, both under
Wine and started the same way, on a simulated LAN of 20 appliances: process
creation to the first painted main window, as each program stamps it itself
(ui/core/FirstPaint.h: the process's age from the system at the end of its
first WM_PAINT), and (Fendrel.exe) process start to the listed fleet, read
from the control-tree dump. Run inside the namespace harness:

    scripts/netns-run --wine --fleet bench/fleets/twenty.json -- \\
        python3 bench/mainwnd_bench.py build/win/bin/Fendrel.exe build/win/bin/bare-window.exe [RUNS]

The last line reads "ratio: R" (Fendrel.exe's median over the bare window's).
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from fendrel_ui import Fendrel  # noqa: E402

MAIN, BARE = 106, 0
fendrel_exe, bare_exe = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
scratch = os.environ["FENDREL_RUN_DIR"]


def one(exe, window, listed):
    app = Fendrel(exe, scratch, "bench")
    if os.path.exists(app.dump_path):
        os.remove(app.dump_path)
    app.start()
    try:
        painted = app.wait_paint(window, timeout=60)[1] / 1000
        if not listed:
            return painted, None
        app.wait_for(lambda d: len([c for c in app.controls(MAIN, "lv_device", d) if c["visible"]]) == 20,
                     timeout=60, what="20 rows")
        return painted, time.monotonic() - app.started
    finally:
        app.stop()
        time.sleep(0.3)  # the instance mutex goes with the process


def median_ms(values):
    return f"{statistics.median(values) * 1000:7.0f} ms (min {min(values) * 1000:.0f}, max {max(values) * 1000:.0f})"


bare = [one(bare_exe, BARE, False)[0] for _ in range(runs)]
ours = [one(fendrel_exe, MAIN, True) for _ in range(runs)]
print(f"runs: {runs}, medians")
print(f"bare window, process creation to first paint:        {median_ms(bare)}")
print(f"Fendrel.exe, process creation to first painted main: {median_ms([p for p, _ in ours])}")
print(f"Fendrel.exe, start to 20 listed rows (dump polled):  {median_ms([l for _, l in ours])}")
print(f"ratio: {statistics.median([p for p, _ in ours]) / statistics.median(bare):.2f}")
