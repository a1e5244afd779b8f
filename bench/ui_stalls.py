#!/usr/bin/env python3
"""The UI thread's longest stall in each dialog flow of Fendrel.exe.

Runs the flows' end-to-end tests (tests/e2e, through ctest of the win build,
each in its namespaces) with config.ini SLOWMSG set, so that the program logs
every window message it took longer than that to handle (nested modal loops
not counted; docs/logging.md), and prints the longest message of each flow.
Each flow's lines are kept in BUILD_WIN_DIR/ui-stalls/TEST.log.
A benchmark, not a test: a flow's own check failing is reported, not fatal.

    ui_stalls.py BUILD_WIN_DIR [THRESHOLD_MS] [FLOW...]

A new flow is one row of FLOWS: its name and the ctest test that walks it
(whose script starts the program through tests/e2e/fendrel_ui.py). A row whose
test the build does not have is listed as missing, not run.
"""
import os
import re
import subprocess
import sys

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


def main():
    build = sys.argv[1]
    threshold = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    wanted = sys.argv[3:]
    print(f"flow | longest UI-thread message | its window | messages over {threshold} ms | test")
    for name, test in FLOWS:
        if wanted and test not in wanted:
            continue
        passed, ran, stalls = run_flow(build, test, threshold)
        if not ran:
            print(f"{name} | (no test {test} in {build}) | | |")
            continue
        stalls.sort(reverse=True)
        if stalls:
            ms, message, code, window = stalls[0]
            longest = f"{ms:.1f} ms, {message} ({code})"
        else:
            longest, window = f"under {threshold} ms", ""
        print(f"{name} | {longest} | {window} | {len(stalls)} | {'passed' if passed else 'FAILED'} ({test})")
        for ms, message, code, window in stalls[1:4]:
            print(f"    next: {ms:.1f} ms {message} ({code}) in window {window}")
        goal = [ms for ms, message, _, window in stalls if counted(message, window)]
        print(f"longest counted in {test}: {max(goal):.1f} ms" if goal else f"longest counted in {test}: - ms")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
