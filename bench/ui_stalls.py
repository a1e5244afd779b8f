#!/usr/bin/env python3
"""The UI thread's longest stall in each dialog flow of Fendrel.exe.

Runs the flows' end-to-end tests (tests/e2e, through ctest of the win build,
each in its namespaces) with config.ini SLOWMSG set, so that the program logs
every window message it took longer than that to handle (nested modal loops
not counted; docs/logging.md), and prints the longest message of each flow.
Each flow's lines are kept in BUILD_WIN_DIR/ui-stalls/TEST.log.
A benchmark, not a test: a flow's own check failing is reported, not fatal.

    ui_stalls.py BUILD_WIN_DIR [THRESHOLD_MS] [FLOW...]

The yardstick comes first, from the same run: a native Win32 dialog of as
many standard controls as the settings dialog (bench/native_dialog.*, run
by this script under the namespace harness with --yardstick), clicked open
three times; the median of its openings (click to its first paint) is the
"yardstick" line. Goal: every flow's longest counted message under that and
under 50 ms; each flow's row says which it meets.

A new flow is one row of FLOWS: its name and the ctest test that walks it
(whose script starts the program through tests/e2e/fendrel_ui.py). A row whose
test the build does not have is listed as missing, not run.
"""
import os
import re
import statistics
import subprocess
import sys
import time

# (flow, the ctest test of the win build that walks it)
FLOWS = [
    ("discovery: start-up listing, row menu, about box", "mainwnd_listing"),
    ("discovery: empty LAN, discover again, failed discovery", "mainwnd_empty"),
    ("adapter popup: list, choose, discover", "mainwnd_adapters"),
    ("device list of 43: sort, filter, select, copy, export, automatic refresh", "mainwnd_list"),
    ("settings save with restart polls; reset", "dialogs_settings_reset"),
    ("provisioning (file dialog, three boxes)", "dialogs_provision"),
    ("diagnosis", "dialogs_diagnose"),
    ("network test, local control, about", "dialogs_nettest_localctrl_about"),
    ("WiFi page: scans, apply with connection polls", "dialogs_wifi"),
    ("batch network settings: plan, host check, runs of six and two, cancel", "dialogs_batch"),
]

# Messages that the goal of 50 ms leaves out (docs/benchmarks.md): the
# start-up's first window, which is created while the program starts
# (WM_INITDIALOG of the main window), and messages of windows that are the
# system's, not skinned (the file dialog's own modal loop), which the log
# gives the window "?".
EXCEPTIONS = [("WM_INITDIALOG", "106")]


def counted(message, window):
    return (message, window) not in EXCEPTIONS and window.isdigit()


LINE = re.compile(r"slow message: (\S+) \((0x[0-9A-Fa-f]+)\) in window (\S+) took ([0-9.]+) ms")


def run_flow(build, test, threshold):
    """Runs one flow; returns whether its test passed, whether it exists, and
    its slow messages [(ms, message, code, window)]."""
    # Every slow-message line of the flow's runs, kept for a closer look.
    folder = os.path.abspath(os.path.join(build, "ui-stalls"))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, test + ".log")
    if os.path.exists(path):
        os.unlink(path)
    open(path, "w").close()
    env = dict(os.environ, FENDREL_BENCH_SLOWMSG=str(threshold), FENDREL_BENCH_SLOWMSG_OUT=path)
    result = subprocess.run(["ctest", "--test-dir", build, "-R", f"^{test}$", "--output-on-failure"], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    stalls = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = LINE.search(line)
            if m:
                stalls.append((float(m.group(4)), m.group(1), m.group(2), m.group(3)))
    ran = "No tests were found" not in result.stdout
    return ran and result.returncode == 0, ran, stalls


GOAL_MS = 50
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def yardstick_openings(native_exe, rounds):
    """Inside the namespace harness: click to first paint of the native
    dialog, one opening per round, each round a fresh start of the program."""
    sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
    from fendrel_ui import Fendrel  # noqa: E402
    times = []
    for _ in range(rounds):
        app = Fendrel(native_exe, os.environ["FENDREL_RUN_DIR"], "yardstick").start()
        try:
            app.wait_paint(0, timeout=60)
            button = app.control("native", "open", app.wait_for(lambda d: app.control("native", "open", d),
                                                                 what="the native button"))
            before = len(app.paints())
            app.click(button)
            times.append(app.wait_paint(1, after=before, timeout=20)[2])
            time.sleep(0.4)
            app.key("Escape")
        finally:
            app.stop()
            time.sleep(0.3)
    return times


def yardstick(build):
    """The native dialog's opening in ms (median of three), measured now."""
    native = os.path.join(build, "bin", "native-dialog.exe")
    result = subprocess.run([os.path.join(ROOT, "scripts", "netns-run"), "--wine", "--", sys.executable,
                             os.path.abspath(__file__), "--yardstick", native, "3"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    m = re.search(r"^openings: ([0-9. ]+)$", result.stdout, re.M)
    if not m:
        print(result.stdout[-2000:], file=sys.stderr)
        return None
    return statistics.median(float(v) for v in m.group(1).split())


def verdict(ms, native):
    """Whether the longest counted message meets both goals."""
    limit = min(GOAL_MS, native) if native else GOAL_MS
    if ms is None or ms < limit:
        return "met"
    return "MISSED"


def main():
    if sys.argv[1] == "--yardstick":
        print("openings: " + " ".join(f"{ms:.1f}" for ms in yardstick_openings(sys.argv[2], int(sys.argv[3]))))
        return
    build = sys.argv[1]
    threshold = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    wanted = sys.argv[3:]
    native = yardstick(build)
    print(f"yardstick: the native dialog's opening {native:.1f} ms (median of 3, this run)" if native is not None
          else "yardstick: the native dialog's opening not measured")
    print(f"flow | longest UI-thread message | its window | messages over {threshold} ms | test"
          " | longest counted, against the yardstick | goal (under it and under 50 ms)")
    for name, test in FLOWS:
        if wanted and test not in wanted:
            continue
        passed, ran, stalls = run_flow(build, test, threshold)
        if not ran:
            print(f"{name} | (no test {test} in {build}) | | | | |")
            continue
        stalls.sort(reverse=True)
        if stalls:
            ms, message, code, window = stalls[0]
            longest = f"{ms:.1f} ms, {message} ({code})"
        else:
            longest, window = f"under {threshold} ms", ""
        goal = [ms for ms, message, _, window in stalls if counted(message, window)]
        worst = max(goal) if goal else None
        against = "-" if worst is None else f"{worst:.1f} ms" + (f" ({worst / native:.2f} x)" if native else "")
        print(f"{name} | {longest} | {window} | {len(stalls)} | {'passed' if passed else 'FAILED'} ({test})"
              f" | {against} | {verdict(worst, native)}")
        for ms, message, code, window in stalls[1:4]:
            print(f"    next: {ms:.1f} ms {message} ({code}) in window {window}")
        print(f"longest counted in {test}: {worst:.1f} ms" if goal else f"longest counted in {test}: - ms")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
