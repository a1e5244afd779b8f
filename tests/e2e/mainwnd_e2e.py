#!/usr/bin/env python3
"""Fendrel.exe's main window on a simulated LAN, driven by real input.

Run by scripts/netns-run --wine with a fleet:
    mainwnd_e2e.py FENDREL_EXE ARTIFACT_DIR lan|empty|adapters

lan:      start-up discovers the fleet (one row per appliance, type names, SN
          masks, state texts, IPs, MACs; a repeated SN once, every appliance
          without SN); a right click on a router row opens the skinned menu,
          whose first item reaches the window, and on a KVM row opens none;
          the frame's about button reaches the window;
          a second instance exits 1 and writes no log; the log
          starts with "load ui" and "init fonts"; the close button ends the
          program with 2.
empty:    nothing answers: the empty state shows; "lan_found" discovers again.
adapters: two adapters: the popup lists both; choosing the second discovers
          through it.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import Fendrel, requests  # noqa: E402

exe, artifacts, mode = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []
MAIN = 106
NIC = 210


def check(condition, what):
    if not condition:
        failures.append(what)


def shown(app, name, dump=None, window=MAIN):
    return [c for c in app.controls(window, name, dump) if c["visible"]]


def texts(app, name, dump):
    return sorted(c["text"] for c in shown(app, name, dump))


def listed(app, count):
    def done(d):
        lan = app.control(MAIN, "lan_found", d)
        return lan is not None and lan["enabled"] and len(shown(app, "lv_device", d)) == count
    return done


def empty_state(app):
    def done(d):
        msg = app.control(MAIN, "ufound_message", d)
        lan = app.control(MAIN, "lan_found", d)
        return msg is not None and msg["visible"] and lan["enabled"]
    return done


def close(app):
    # The frame's close button: the caption's last 32 x 32 at the right.
    l, t, r, b = app.window(MAIN)["rect"]
    app.click({"rect": [r - 33, t, r - 1, t + 32]})
    return app.wait_exit()


def log_text():
    text = ""
    for path in Fendrel.log_files():
        with open(path, encoding="utf-8", errors="replace") as f:
            text += f.read()
    return text


def changed_pixels(before, after, rect):
    """How many pixels of `rect` (screen coordinates) differ between two shots."""
    l, t, r, b = rect
    crop = ["-crop", f"{r - l}x{b - t}+{l}+{t}", "+repage"]
    out = subprocess.run(["compare", "-metric", "AE", "(", before, *crop, ")", "(", after, *crop, ")", "null:"],
                         capture_output=True, text=True)
    try:
        return int(float(out.stderr.split()[0]))
    except (IndexError, ValueError):
        return -1


def context_menu(app, d):
    """A right click on a router row opens the skinned menu at the click, and
    its first item reaches the window; on a KVM row no menu opens."""
    def cell(name):
        # Scrolls the list (wheel over it) until the row is inside its view.
        for _ in range(12):
            dump = app.dump()
            view = app.control(MAIN, "data_view", dump)["rect"]
            cells = {c["text"]: c for c in shown(app, "lv_device", dump)}
            found = cells.get(name)
            if found is None:
                return None
            top, bottom = found["rect"][1], found["rect"][3]
            if top >= view[1] + 32 and bottom <= view[3]:
                return found
            app.click({"rect": view}, button=5 if bottom > view[3] else 4)
            time.sleep(0.3)
        return None

    for name, opens in (("QuorKVM", False), ("Tolvane(TR-600)", True)):
        target = cell(name)
        if target is None:
            check(False, f"the {name} row can be brought into view")
            continue
        l, t, r, b = target["rect"]
        x, y = (l + r) // 2, (t + b) // 2
        before = app.screenshot("menu-before")
        app.click(target, button=3)
        time.sleep(1.0)
        after = app.screenshot("main-context-menu" if opens else "menu-none")
        # The menu opens to the right of and below the click; the row itself
        # changes anyway (it becomes the selected one), so look below it.
        diff = changed_pixels(before, after, [x + 20, b + 2, x + 120, y + 90])
        if opens:
            check(diff > 500, f"a menu opens on the router row ({diff} pixels changed)")
            subprocess.run(["xdotool", "mousemove", str(x + 40), str(y + 16)], check=True)
            time.sleep(0.3)
            subprocess.run(["xdotool", "click", "1"], check=True)
            end = time.monotonic() + 5
            while time.monotonic() < end and "diagnosis requested" not in log_text():
                time.sleep(0.1)
            check("diagnosis requested" in log_text(), "the menu's first item asks for the diagnosis")
        else:
            check(0 <= diff < 200, f"no menu on the KVM row ({diff} pixels changed)")


def test_lan():
    app = Fendrel(exe, artifacts, "lan").start()
    try:
        d = app.wait_for(listed(app, 10), what="ten rows")
        # The pointer away from the window, so that no button shows hot.
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
        time.sleep(0.3)
        d = app.dump()
        app.screenshot("main-listed", app.window(MAIN, d)["rect"])
        devices = texts(app, "lv_device", d)
        check(devices == sorted(["Nodrel"] * 3 + ["Wakeq", "QuorKVM"] + ["KVM HDMI"] * 3 + ["Corvel盒子",
                                                                                           "Tolvane(TR-600)"]),
              f"type names {devices}")
        sns = texts(app, "lv_sn_last_four", d)
        check(sns.count("- -") == 3, f"no-SN appliances and the box's NoSN show '- -': {sns}")
        check("********1234" in sns and sns.count("********1234") == 1, f"the repeated SN is listed once: {sns}")
        states = texts(app, "lv_status", d)
        for t in ("在线", "离线", "已有密码", "没有密码"):
            check(t in states, f"state text {t} missing: {states}")
        ips = texts(app, "lv_ip", d)
        check("10.77.10.21" in ips and "10.77.10.29" not in ips, f"IPs: {ips}")
        macs = texts(app, "lv_mac_path", d)
        check("02-7a-31-00-10-01" in macs and "02-7a-31-00-10-09" not in macs, f"MACs: {macs}")
        check(not shown(app, "found_gif_panel", d) and not shown(app, "ufound_message", d), "listed state")
        # The first reply of an SN wins: stick-office is online, its echo offline.
        check(texts(app, "lv_status", d).count("离线") == 1, f"only stick-storeroom is offline: {states}")
        disc = requests(1)
        check(len(disc) == 1 and disc[0]["from"].startswith(os.environ["FENDREL_HOST_ADDR"] + ":"),
              f"one discovery from the first adapter: {disc}")

        context_menu(app, d)
        # The frame's about button (left of minimise) sends command 50000.
        l, t, r, b = app.window(MAIN)["rect"]
        app.click({"rect": [r - 129, t, r - 97, t + 32]})
        end = time.monotonic() + 5
        while time.monotonic() < end and "about requested" not in log_text():
            time.sleep(0.1)
        check("about requested" in log_text(), "the frame's about button reaches the main window")

        logs_before = Fendrel.log_files()
        rc = app.run_second()
        check(rc == 1, f"a second instance exits 1, got {rc}")
        check(Fendrel.log_files() == logs_before, "a second instance writes no log file")
        check(app.proc.poll() is None, "the first instance keeps running")

        check(len(logs_before) == 1, f"one log file: {logs_before}")
        if logs_before:
            with open(logs_before[0], encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            check(len(lines) >= 2 and lines[0].endswith("load ui") and lines[1].endswith("init fonts"),
                  f"log starts with load ui, init fonts: {lines[:3]}")
        rc = close(app)
        check(rc == 2, f"closing the window ends with 2, got {rc}")
    finally:
        app.stop()


def test_empty():
    app = Fendrel(exe, artifacts, "empty").start()
    try:
        d = app.wait_for(empty_state(app), what="the empty state")
        app.screenshot("main-empty", app.window(MAIN, d)["rect"])
        check(not shown(app, "lv_device", d) and shown(app, "main_message", d), "empty: no rows, the icon shows")
        check(len(requests(1)) == 1, "one discovery at start-up")
        app.click(app.control(MAIN, "lan_found", d))
        d = app.wait_for(lambda d: shown(app, "found_gif_panel", d), timeout=5, what="searching")
        lan = app.control(MAIN, "lan_found", d)
        # A click while searching starts nothing (the search lasts 2 s).
        app.click(lan)
        still = app.dump()
        check(not lan["enabled"] and not app.control(MAIN, "nic_first", d)["enabled"],
              "searching disables the discovery and adapter buttons")
        check(not shown(app, "ufound_message", d), "searching hides the empty message")
        check(shown(app, "found_gif_panel", still), "the second click came while searching")
        app.screenshot("main-searching", app.window(MAIN, d)["rect"])
        app.wait_for(empty_state(app), what="the empty state again")
        check(len(requests(1)) == 2, f"the button discovered once more: {len(requests(1))}")
    finally:
        app.stop()


def test_adapters():
    app = Fendrel(exe, artifacts, "adapters").start()
    try:
        d = app.wait_for(lambda d: app.control(MAIN, "lan_found", d) and app.control(MAIN, "lan_found", d)["enabled"]
                         and requests(1), what="the first discovery")
        first = requests(1)
        check(first and first[0]["from"].startswith(os.environ["FENDREL_HOST_ADDR"] + ":"),
              f"start-up uses the first adapter: {first}")
        app.click(app.control(MAIN, "nic_first", d))
        d = app.wait_for(lambda d: len(shown(app, "nic_ip", d, NIC)) >= 2, what="the adapter popup's rows")
        app.screenshot("nic-popup", None)
        ips = [c["text"] for c in shown(app, "nic_ip", d, NIC)]
        second = os.environ["FENDREL_HOST_ADDR2"]
        check(os.environ["FENDREL_HOST_ADDR"] in ips and second in ips, f"the popup lists both adapters: {ips}")
        check(shown(app, "nic", d) and not shown(app, "nic_first", d), "the first-use button is replaced")
        rows = shown(app, "nic_btn", d, NIC)
        target = rows[ips.index(second)] if second in ips else rows[-1]
        before = len(requests(1))
        app.click(target)
        end = time.monotonic() + 10
        while time.monotonic() < end and len(requests(1)) <= before:
            time.sleep(0.1)
        new = requests(1)[before:]
        check(new and new[0]["from"].startswith(second + ":"), f"the next discovery goes out from {second}: {new}")
        d = app.wait_for(lambda d: app.control(MAIN, "lan_found", d)["enabled"], what="the discovery's end")
    finally:
        app.stop()


{"lan": test_lan, "empty": test_empty, "adapters": test_adapters}[mode]()
for f in failures:
    print("FAIL:", f)
print(f"{mode}: {'ok' if not failures else f'{len(failures)} failure(s)'} (artifacts in {artifacts})")
sys.exit(1 if failures else 0)
