#!/usr/bin/env python3
"""Memory that stays: one Fendrel.exe opens and closes every dialog of
bench/dialogs_bench.py (settings, reset, provisioning, network test, local
control, about, message box) ROUNDS times each, by real input, and reads the
resident size of its Wine process (/proc/PID/status VmRSS), its GDI objects
(the UI dump's "gdi_objects", ui/core/UIDump_win.cpp) and the number of X
windows on the screen (each top-level window of Wine's is one) after rounds
1, 10, and every 10th after that. Run inside the namespace harness:

    scripts/netns-run --wine --fleet bench/fleets/dialogs.json -- \\
        python3 bench/dialogs_soak.py build/win/bin/Fendrel.exe [ROUNDS]

ROUNDS defaults to 200. Ends with
"soak: resident A MiB after round 10, B MiB after round N (+P %), GDI objects G1 -> G2,
X windows X1 -> X2" (one line)
(the goal: at most 2 % above the size after round 10).
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dialogs_bench  # noqa: E402
from dialogs_bench import DIALOGS, close_all, listed  # noqa: E402
from fendrel_ui import Fendrel  # noqa: E402

BASELINE_ROUND = 10


def resident_kib(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        return int(re.search(r"^VmRSS:\s+(\d+) kB", f.read(), re.M).group(1))


def x_window_count():
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    return len(re.findall(r"^\s+0x[0-9a-f]+ ", out, re.M))


def main():
    exe = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    # Each opening waits for its dialog's first paint and each closing for
    # the window to go: no pauses of the timing runs are needed.
    dialogs_bench.pauses.update(settle=0.05, closed=0.25)
    app = Fendrel(exe, os.environ["FENDREL_RUN_DIR"], "dialogs-soak").start()
    samples, failed = [], 0
    started = time.monotonic()
    try:
        listed(app)
        time.sleep(dialogs_bench.IDLE_BEFORE_FIRST_CLICK)
        print(f"dpi: {dialogs_bench.DPI}; after the listing: resident {resident_kib(app.proc.pid) / 1024:.1f} MiB",
              flush=True)
        for n in range(1, rounds + 1):
            for name, measure in DIALOGS:
                try:
                    measure(app)
                except AssertionError as e:
                    failed += 1
                    print(f"round {n}, {name}: {e}", flush=True)
                    close_all(app)
            if n == 1 or n % 10 == 0 or n == rounds:
                kib = resident_kib(app.proc.pid)
                samples.append((n, kib, x_window_count(), app.dump().get("gdi_objects", "?")))
                print(f"round {n}: resident {kib / 1024:.1f} MiB, {samples[-1][3]} GDI objects, "
                      f"{samples[-1][2]} X windows, {time.monotonic() - started:.0f} s", flush=True)
    finally:
        app.stop()
    base = next((s for s in samples if s[0] == BASELINE_ROUND), samples[0])
    last = samples[-1]
    growth = (last[1] - base[1]) * 100.0 / base[1]
    print(f"{len(DIALOGS)} dialogs, {rounds} openings each, {failed} openings failed")
    print(f"soak: resident {base[1] / 1024:.1f} MiB after round {base[0]}, {last[1] / 1024:.1f} MiB after round "
          f"{last[0]} ({growth:+.2f} %), GDI objects {base[3]} -> {last[3]}, X windows {base[2]} -> {last[2]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
