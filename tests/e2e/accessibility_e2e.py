#!/usr/bin/env python3
"""Fendrel.exe read by assistive technology: the accessibility client
(tests/e2e/accdump) reads the windows' accessible trees from another process,
as a screen reader does. One run of the program walks every case.

Run by scripts/netns-run --wine with tests/e2e/fleets/settings.json:
    accessibility_e2e.py FENDREL_EXE ACCDUMP ARTIFACT_DIR

Main window (106): "局域网发现" is a push button where the window shows it;
the search edit is named by its label (the hint the skin ties to it); the
device list is a list with its column headers and one list item per
appliance, named by the row's cells; the default action of "局域网发现",
run by the client, starts a discovery (the fleet's request log).
Settings dialog (207) of the box: the address edits are named by their
labels and carry the octets as values; on the WiFi page the password edit
is protected and has no value, and what was typed into it shows nowhere in
the tree.
High contrast (a second start, with FENDREL_HIGH_CONTRAST=1, since Wine keeps
no high-contrast setting, and a black high-contrast scheme as the system
colours): the main window and the settings dialog draw in the system
colours (window, window text, button face, grey text for the disabled
address edits); screenshots of both.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import (ROLE_COLUMN_HEADER, ROLE_LIST, ROLE_LIST_ITEM, ROLE_PUSH_BUTTON, ROLE_TEXT,  # noqa: E402
                        STATE_PROTECTED, Fendrel, accessible_find, accessible_tree, changed_pixels, clear_and_type,
                        press, requests, run_flow, shown, wine_reg)

exe, accdump, artifacts = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []
MAIN, SETTING = 106, 207
CMD_DISCOVER = 1
APPLIANCES = 5  # tests/e2e/fleets/settings.json
BOX = "10.77.70.4"


def check(condition, what):
    if not condition:
        failures.append(what)


def listed(app):
    def done(d):
        lan = app.control(MAIN, "lan_found", d)
        return lan is not None and lan["enabled"] and len(shown(app, MAIN, "lv_ip", d)) == APPLIANCES
    return done


def location_of(control):
    l, t, r, b = control["rect"]
    return [l, t, r - l, b - t]


def main_window(app):
    d = app.wait_for(listed(app), timeout=30, what="the fleet listed")
    tree = accessible_tree(accdump, app.window(MAIN, d))
    check(tree is not None, "the main window's accessible tree")
    if tree is None:
        return
    check(tree.get("role") == 0x0A and tree.get("name") == "Fendrel",
          f"the window's object is its client, named by its title: {tree.get('role')} {tree.get('name')}")
    buttons = accessible_find(tree, "局域网发现", ROLE_PUSH_BUTTON)
    check(len(buttons) == 1, f"one push button 局域网发现: {len(buttons)}")
    if buttons:
        check(buttons[0]["location"] == location_of(app.control(MAIN, "lan_found", d)),
              f"局域网发现 where the window shows it: {buttons[0]['location']}")
        check(buttons[0].get("action") == "Press", f"局域网发现's default action: {buttons[0].get('action')}")
    search = accessible_find(tree, "按SN、IP、MAC筛选", ROLE_TEXT)
    check(len(search) == 1 and search[0].get("value") == "", f"the search edit by its label: {search}")
    lists = accessible_find(tree, role=ROLE_LIST)
    check(len(lists) == 1, f"one list: {len(lists)}")
    if lists:
        items = accessible_find(lists[0], role=ROLE_LIST_ITEM)
        headers = accessible_find(lists[0], role=ROLE_COLUMN_HEADER)
        check(len(items) == APPLIANCES, f"one list item per appliance: {[i['name'] for i in items]}")
        check([h["name"] for h in headers][:5] == ["设备", "SN码", "状态", "IP", "MAC地址"],
              f"the column headers: {[h['name'] for h in headers]}")
        rows = {r["lv_ip"]: r for r in app.rows(MAIN, d)}
        for item in items:
            ip = next((ip for ip in rows if ip in item["name"]), None)
            check(ip is not None, f"a list item names its row's IP: {item['name']}")
            if ip is None:
                continue
            row = rows[ip]
            cells = [row[c] for c in app.ROW_CELLS if row.get(c)]
            check(item["name"] == ", ".join(cells), f"{ip}: the item is named by its cells: {item['name']} / {cells}")
            check(item["location"][1] == row["rect"][1], f"{ip}: the item where the row is")

    # The client's default action on the button discovers again.
    before = len(requests(CMD_DISCOVER))
    check(accessible_tree(accdump, app.window(MAIN), do="局域网发现", role=ROLE_PUSH_BUTTON) is not None,
          "the client ran 局域网发现's default action")
    end = time.monotonic() + 20
    while time.monotonic() < end and len(requests(CMD_DISCOVER)) <= before:
        time.sleep(0.1)
    check(len(requests(CMD_DISCOVER)) > before, "the default action of 局域网发现 starts a discovery")
    time.sleep(2.3)
    app.wait_for(listed(app), timeout=30, what="the end of that discovery")


def settings_dialog(app):
    button = app.row_control(BOX, "lv_operate_setting")
    check(button is not None, "the settings button of the box")
    if button is None:
        return
    app.click(button)
    d = app.wait_for(lambda d: shown(app, SETTING, "net_ip_input1", d), what="the settings of the box")
    time.sleep(0.3)
    tree = accessible_tree(accdump, app.window(SETTING, d))
    check(tree is not None, "the settings dialog's accessible tree")
    octets = BOX.split(".")
    for label, values in (("IP地址", octets), ("子网掩码", None), ("网关", None), ("DNS", None)):
        edits = accessible_find(tree, label, ROLE_TEXT)
        check(len(edits) == 4, f"four address edits named {label}: {len(edits)}")
        if values is not None:
            check([e.get("value") for e in edits] == values, f"{label}: the octets as values")

    press(app, SETTING, "wifi_setting")
    d = app.wait_for(lambda d: shown(app, SETTING, "wifi_pwd_input", d), what="the WiFi page")
    clear_and_type(app, app.control(SETTING, "wifi_pwd_input", d), "hush2927")
    time.sleep(0.5)
    app.screenshot("accessibility-settings-wifi", app.window(SETTING)["rect"])
    tree = accessible_tree(accdump, app.window(SETTING))
    check(tree is not None, "the WiFi page's accessible tree")
    passwords = accessible_find(tree, "密码", ROLE_TEXT)
    check(len(passwords) == 1, f"one edit named 密码: {len(passwords)}")
    if passwords:
        check(passwords[0]["state"] & STATE_PROTECTED, "the password edit is protected")
        check("value" not in passwords[0], "the password edit has no value")
    check("hush2927" not in repr(tree), "the typed password shows nowhere in the tree")
    app.key("Escape")
    app.wait_gone(SETTING)


# A black high-contrast scheme: the system colours the skin then draws with.
HIGH_CONTRAST = {"Window": (0, 0, 0), "WindowText": (255, 255, 255), "ButtonFace": (0, 0, 0),
                 "ButtonText": (255, 255, 255), "Highlight": (26, 235, 255), "HighlightText": (0, 0, 0),
                 "GrayText": (63, 242, 63), "HotTrackingColor": (255, 255, 0)}


def colours_in(path, rect):
    """How many pixels of each colour a screenshot's area (x, y, w, h) has, by (r, g, b)."""
    x, y, w, h = rect
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "-format", "%c",
                          "histogram:info:-"], capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        if ":" in line and "(" in line:
            count = int(line.split(":")[0])
            rgb = tuple(int(float(v)) for v in line.split("(")[1].split(")")[0].split(",")[:3])
            found[rgb] = found.get(rgb, 0) + count
    return found


def high_contrast():
    for name, rgb in HIGH_CONTRAST.items():
        wine_reg("add", r"HKCU\Control Panel\Colors", "/v", name, "/d", " ".join(map(str, rgb)), "/f")
    app = Fendrel(exe, artifacts, "high-contrast").start(env={"FENDREL_HIGH_CONTRAST": "1"})
    try:
        d = app.wait_for(listed(app), timeout=30, what="the fleet listed in high contrast")
        time.sleep(0.5)
        window = app.window(MAIN, d)["rect"]
        shot = app.screenshot("high-contrast-main", window)
        l, t = window[0], window[1]
        lan = app.control(MAIN, "lan_found", d)["rect"]
        button = colours_in(shot, (lan[0] - l, lan[1] - t, lan[2] - lan[0], lan[3] - lan[1]))
        check((255, 255, 255) in button and (0, 0, 0) in button,
              f"局域网发现 in window text on the button face: {sorted(button)[:6]}")
        check(not any(c == (38, 133, 227) for c in button), "no skin blue on the button")
        view = app.control(MAIN, "data_view", d)["rect"]
        empty = colours_in(shot, (view[0] - l + 20, view[3] - t - 30, 200, 20))
        check(set(empty) == {(0, 0, 0)}, f"the list's empty part in the window colour: {sorted(empty)[:6]}")
        button = app.row_control(BOX, "lv_operate_setting")
        app.click(button)
        d = app.wait_for(lambda d: shown(app, SETTING, "net_ip_input1", d), what="the settings in high contrast")
        time.sleep(0.5)
        rect = app.window(SETTING, d)["rect"]
        shot = app.screenshot("high-contrast-settings", rect)
        edit = app.control(SETTING, "net_ip_input1", d)["rect"]
        inside = colours_in(shot, (edit[0] - rect[0], edit[1] - rect[1], edit[2] - edit[0], edit[3] - edit[1]))
        # With DHCP the address edits are disabled: grey text on the window
        # colour, no light field of the skin's.
        light = sum(n for c, n in inside.items() if min(c) > 200)
        check(any(c[1] > 200 and c[0] < 100 for c in inside) and light * 50 < sum(inside.values()),
              f"the address in grey text on the window colour ({light} light pixels)")
        app.key("Escape")
        app.wait_gone(SETTING)
    finally:
        app.stop()


def flow():
    app = Fendrel(exe, artifacts, "accessibility").start()
    try:
        main_window(app)
        settings_dialog(app)
    finally:
        app.stop()
    high_contrast()


run_flow("accessibility", flow, failures, artifacts)
