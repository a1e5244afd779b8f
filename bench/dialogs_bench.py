#!/usr/bin/env python3
"""Opening each dialog of Fendrel.exe beside opening a native Win32 dialog
with as many standard controls as the settings dialog (bench/native_dialog.*),
both under Wine, driven by real clicks: click to the dialog's first paint, as
each program stamps it itself (ui/core/FirstPaint.h: from the click's
button-up or key-down message leaving the queue to the end of the dialog's
first WM_PAINT, one QueryPerformanceCounter clock). Each round starts the
programs afresh and opens every dialog twice: the first opening builds it,
the second may reuse it. Run inside the namespace harness:

    scripts/netns-run --wine --fleet bench/fleets/dialogs.json -- \\
        python3 bench/dialogs_bench.py build/win/bin/Fendrel.exe build/win/bin/native-dialog.exe [ROUNDS]

Ends with one line per dialog: "dialog NAME: first F ms (R x), second S ms (R x)",
each time over the native dialog's first and second opening. With
FENDREL_WINE_DPI=144 (the run's prefix at 144 DPI) Fendrel.exe lays out and
draws at 144 DPI; the first line names the DPI ("dpi: 144"). The native
dialog declares no DPI awareness, so it is drawn at 96 either way.

bench/dialogs_soak.py opens the same dialogs in the same way, many times over.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from fendrel_ui import Fendrel, shown  # noqa: E402

MAIN, ABOUT, BOX, SETTING, RESET, PROVISION, NETTEST, LOCALCTRL = 106, 205, 206, 207, 208, 212, 213, 217
NATIVE, NATIVE_DIALOG = 0, 1
KVM, STICK, FRESH = "10.77.60.1", "10.77.70.2", "10.77.90.1"
IDLE_BEFORE_FIRST_CLICK = 1.5  # seconds
# The system's DPI in the run's prefix (scripts/netns-run: FENDREL_WINE_DPI).
DPI = int(os.environ.get("FENDREL_WINE_DPI") or 96)
# Pauses after a dialog's first paint and after it closed, so that the
# timing of the next opening does not start inside the last one's work; the
# soak shortens them.
pauses = {"settle": 0.4, "closed": 0.3}


def px(units):
    """A 96-DPI length of the skin in pixels at the run's DPI."""
    return (units * DPI + 48) // 96


def opening(app, template, click):
    """Clicks (or keys) by `click`; returns the ms from that input to the
    first paint of `template`."""
    before = len(app.paints())
    click()
    return app.wait_paint(template, after=before, timeout=20)[2]


def settle(app, template):
    app.wait_for(lambda d: app.window(template, d) is not None, what=f"window {template}")
    time.sleep(pauses["settle"])


def close(app, template):
    app.key("Escape")
    try:
        app.wait_gone(template, timeout=3)
    except AssertionError:
        # Not focused (the local control hands the focus to the client it
        # starts): the frame's close button then.
        l, t, r, b = app.window(template)["rect"]
        app.click({"rect": [r - px(33), t, r - px(1), t + px(32)]})
        app.wait_gone(template)
    time.sleep(pauses["closed"])


def row(app, ip, name):
    target = app.row_control(ip, name)
    if target is None:
        raise AssertionError(f"no {name} on the row of {ip}")
    return lambda: app.click(target)


def about(app):
    main = app.window(MAIN)["rect"]
    return lambda: app.click({"rect": [main[2] - px(129), main[1], main[2] - px(97), main[1] + px(32)]})


def simple(template, opener):
    def measure(app):
        ms = opening(app, template, opener(app))
        settle(app, template)
        close(app, template)
        return ms
    return measure


def open_reset(app):
    """Opens the settings dialog, its reset page and the reset dialog;
    returns the ms of the reset dialog's opening."""
    opening(app, SETTING, row(app, STICK, "lv_operate_setting"))
    settle(app, SETTING)
    app.click(shown(app, SETTING, "zelnet_reset")[0])
    d = app.wait_for(lambda d: shown(app, SETTING, "ddns_reset_btn", d), what="the reset page")
    ms = opening(app, RESET, lambda: app.click(shown(app, SETTING, "ddns_reset_btn", d)[0]))
    settle(app, RESET)
    return ms


def reset(app):
    ms = open_reset(app)
    for template in (RESET, SETTING):
        close(app, template)
    return ms


def message_box(app):
    """The reset dialog's refusal of an incomplete SN (OK by Enter)."""
    open_reset(app)
    ms = opening(app, BOX, lambda: app.key("Return"))
    settle(app, BOX)
    for template in (BOX, RESET, SETTING):
        close(app, template)
    return ms


DIALOGS = [
    ("settings", simple(SETTING, lambda app: row(app, STICK, "lv_operate_setting"))),
    ("reset", reset),
    ("provisioning", simple(PROVISION, lambda app: row(app, FRESH, "lv_operate_setting"))),
    ("network test", simple(NETTEST, lambda app: row(app, KVM, "lv_operate_nettest"))),
    ("local control", simple(LOCALCTRL, lambda app: row(app, KVM, "lv_operate_pwd"))),
    ("about", simple(ABOUT, about)),
    ("message box", message_box),
]


def listed(app):
    """Waits for the fleet's three rows and the end of the discovery."""
    app.wait_for(lambda d: len([c for c in app.controls(MAIN, "lv_device", d) if c["visible"]]) == 3
                 and app.control(MAIN, "lan_found", d)["enabled"], timeout=60, what="three rows")


def close_all(app):
    """Escape on whatever dialog of the flows is still open."""
    for template in (BOX, RESET, SETTING, PROVISION, NETTEST, LOCALCTRL, ABOUT):
        if app.window(template) is not None:
            app.key("Escape")
            time.sleep(0.5)


def native_round(native_exe, scratch):
    app = Fendrel(native_exe, scratch, "native").start()
    try:
        app.wait_paint(NATIVE, timeout=60)
        button = app.wait_for(lambda d: app.control("native", "open", d), what="the native button")
        button = app.control("native", "open", button)
        times = []
        for _ in range(2):
            times.append(opening(app, NATIVE_DIALOG, lambda: app.click(button)))
            time.sleep(0.4)
            app.key("Escape")
            time.sleep(0.5)
        return times
    finally:
        app.stop()
        time.sleep(0.3)


def fendrel_round(fendrel_exe, scratch, figures):
    app = Fendrel(fendrel_exe, scratch, "dialogs-bench").start()
    try:
        listed(app)
        # A technician's first click comes a moment after the list: the
        # program prepares the dialogs' first openings in that idle time.
        time.sleep(IDLE_BEFORE_FIRST_CLICK)
        for name, measure in DIALOGS:
            for n in range(2):
                try:
                    figures.setdefault(name, ([], []))[n].append(measure(app))
                except AssertionError as e:
                    print(f"{name}, opening {n + 1}: not measured ({e})", flush=True)
                    close_all(app)
    finally:
        app.stop()
        time.sleep(0.3)


def main():
    fendrel_exe, native_exe = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    scratch = os.environ["FENDREL_RUN_DIR"]
    print(f"dpi: {DPI}", flush=True)
    native = ([], [])
    figures = {}
    for _ in range(rounds):
        first, second = native_round(native_exe, scratch)
        native[0].append(first)
        native[1].append(second)
        fendrel_round(fendrel_exe, scratch, figures)

    median = statistics.median
    print(f"rounds: {rounds}, medians, click to first paint")
    print(f"native dialog: first {median(native[0]):.1f} ms, second {median(native[1]):.1f} ms")
    for name, _ in DIALOGS:
        first, second = figures.get(name, ([], []))
        parts = []
        for label, values, yardstick in (("first", first, native[0]), ("second", second, native[1])):
            parts.append(f"{label} {median(values):.1f} ms ({median(values) / median(yardstick):.2f} x)" if values
                         else f"{label} not measured")
        print(f"dialog {name}: {', '.join(parts)}")


if __name__ == "__main__":
    main()
