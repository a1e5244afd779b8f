#!/usr/bin/env python3
"""Fendrel.exe with the system at 144 DPI (the run's prefix has LogPixels
144: FENDREL_WINE_DPI), driven by real input. One run walks every case.

Run by scripts/netns-run --wine with tests/e2e/fleets/dpi.json:
    dpi_e2e.py FENDREL_EXE ARTIFACT_DIR [DPI]

The main window opens at the DPI's share of its 96-DPI size (800 x 520),
its rows, header and row buttons with it; the settings and provisioning
dialogs likewise; a static address changed in the settings dialog by real
input is sent and the appliance is listed at its new address. Screenshots
of the three windows land in ARTIFACT_DIR (dpi-DPI-*.png).
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import Fendrel, changed_pixels, clear_and_type, requests, run_flow, shown  # noqa: E402

exe, artifacts = sys.argv[1], sys.argv[2]
dpi = int(sys.argv[3]) if len(sys.argv) > 3 else 144
failures = []
MAIN, SETTING, PWD, NIC = 106, 207, 212, 210
CMD_SET_NETWORK = 3


def check(condition, what):
    if not condition:
        failures.append(what)


def px(units):
    """A 96-DPI length at the run's DPI, rounded as the toolkit rounds."""
    return (units * dpi + 48) // 96


def size(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


def near(got, units, slack=2):
    """Within a pixel or two of the scaled length: sums of lengths scaled
    edge by edge may round either way."""
    return abs(got - px(units)) <= slack


def main():
    app = Fendrel(exe, artifacts).start()
    d = app.wait_for(lambda d: len(shown(app, MAIN, "lv_device", d)) == 2, timeout=30, what="two appliances listed")
    w, h = size(app.window(MAIN, d)["rect"])
    check(near(w, 800) and near(h, 520), f"the main window is {w} x {h} at {dpi} DPI")
    button = app.row_control("10.0.0.12", "lv_operate_setting")
    check(button is not None and size(button["rect"]) == (px(18), px(18)),
          f"a row's settings button is {button and size(button['rect'])}, not {px(18)} square")
    rows = [c for c in shown(app, MAIN, "lv_device", d)]
    heights = {size(r["rect"])[1] for r in rows}
    check(heights == {px(40)}, f"rows are {heights} high, not {px(40)}")
    time.sleep(0.5)
    app.screenshot(f"dpi-{dpi}-main", app.window(MAIN)["rect"])

    # The adapter popup: its size at the DPI, its tab over the button.
    nic = app.control(MAIN, "nic_first", d)
    app.click(nic)
    d = app.wait_for(lambda d: shown(app, NIC, "nic_ip", d), what="the adapter popup")
    window = app.window(NIC, d, hidden=True)["rect"]
    tab = app.control(NIC, "panel.top", d)["rect"]
    check(size(window)[0] == px(330), f"the adapter popup is {size(window)[0]} wide")
    check(tab[0] == nic["rect"][0] - px(1) and tab[1] == nic["rect"][1], f"the tab {tab} covers the button {nic}")
    app.screenshot(f"dpi-{dpi}-adapters", [window[0], window[1], window[2], window[3]])
    app.key("Escape")
    time.sleep(0.5)

    # The row menu, drawn by the skin at the DPI.
    cell = next(c for c in shown(app, MAIN, "lv_device", app.dump()) if c["text"] == "QuorKVM")
    l, t, r, b = cell["rect"]
    before = app.screenshot("dpi-menu-before")
    app.click(cell, button=3)
    time.sleep(1.0)
    x = (l + r) // 2
    after = app.screenshot(f"dpi-{dpi}-menu", [x, b - px(20), x + px(200), b + px(140)])
    full = app.screenshot("dpi-menu-after")
    check(changed_pixels(before, full, [x + px(20), b + 2, x + px(120), b + px(60)]) > 500, "the row menu opens")
    app.key("Escape")
    time.sleep(0.5)

    # The settings dialog at the DPI: a new static address by real input.
    app.click(button)
    d = app.wait_for(lambda d: app.window(SETTING, d) is not None and shown(app, SETTING, "net_ip_input1", d),
                     what="the settings dialog")
    w, h = size(app.window(SETTING, d)["rect"])
    check(near(w, 502) and near(h, 302), f"the settings dialog is {w} x {h}")
    edit = app.control(SETTING, "net_ip_input4", d)
    check(near(size(edit["rect"])[1], 26), f"an address field is {size(edit['rect'])[1]} high")
    time.sleep(0.5)
    app.screenshot(f"dpi-{dpi}-settings", app.window(SETTING)["rect"])
    sent = len(requests(CMD_SET_NETWORK))
    clear_and_type(app, edit, "1")
    time.sleep(0.3)
    app.click(app.control(SETTING, "ok_btn"))
    app.wait_gone(SETTING, timeout=30)
    sets = requests(CMD_SET_NETWORK)[sent:]
    check(len(sets) == 1 and sets[0].get("fields", {}).get("ip") == "10.0.0.1", f"the change is sent: {sets}")
    app.wait_for(lambda d: app.row_control("10.0.0.1", "lv_operate_setting") is not None, timeout=30,
                 what="the appliance listed at its new address")

    # The provisioning dialog of the fresh box.
    button = app.row_control("10.77.71.2", "lv_operate_setting")
    app.click(button)
    d = app.wait_for(lambda d: app.window(PWD, d) is not None and app.control(PWD, "pwd_old", d),
                     what="the provisioning dialog")
    w, h = size(app.window(PWD, d)["rect"])
    check(near(w, 340) and near(h, 450), f"the provisioning dialog is {w} x {h}")
    time.sleep(0.5)
    app.screenshot(f"dpi-{dpi}-provisioning", app.window(PWD)["rect"])
    app.key("Escape")
    app.stop()


run_flow("dpi", main, failures, artifacts)
