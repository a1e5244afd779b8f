#!/usr/bin/env python3
"""Fendrel.exe's main window on a simulated LAN, driven by real input.

Run by scripts/netns-run --wine with a fleet:
    mainwnd_e2e.py FENDREL_EXE ARTIFACT_DIR lan|empty|adapters

lan:      start-up discovers the fleet (one row per appliance, type names, SN
          masks, state texts, IPs, MACs; a repeated SN once, every appliance
          without SN); a right click on a router row opens the skinned menu,
          whose first item reaches the window, and on a KVM row one too (its
          settings and the copies; Escape closes it);
          the router's type name, cut with "...", shows whole as a tooltip;
          the frame's about button opens the about box;
          the window sized by its right and bottom edges (mouse drags) keeps
          the list filling it and the tool row at its right edge; a double
          click on the caption maximises it, the maximise button restores it;
          moved by its caption and minimised, a second instance brings it
          back to the front (restored), exits 1 and writes no log; the log
          starts with "load ui" and "init fonts"; the close button ends the
          program with 2, and the next start opens at that size and place
          with the automatic refresh as it was left (state.ini); closed
          maximised there, state.ini says so and keeps the place it restores to.
empty:    nothing answers: the empty state shows; "lan_found" discovers again;
          with port 6063 taken the discovery fails and the empty state
          shows again. config.ini MASK=4 beside the program: the log holds
          the failure's Error line and no Info line.
adapters: three adapters, a LAN behind each (tests/fleets/lan1-3.json, one
          router behind the first two): the start-up discovers through all
          three at once and lists every appliance once with the adapters it
          answered on (the router naming both); the settings of the stick
          behind the third go out on the third (only that LAN's log has the
          write); the popup lists 全部网卡 and the three adapters, a row's
          tooltip shows its four texts one a line; choosing the second
          discovers through it only and shows only its appliances, 全部网卡
          brings all back. With the main window dragged near the bottom of the
          screen the popup opens upwards, its tab at the bottom over the
          button; in both orientations the card's content lies inside the
          card, clear of the tab, with the same margins. Dismissed before
          its adapter list arrives (held back 1.5 s), the popup stays hidden
          when the list comes. With the automatic refresh on, the third
          adapter's address deleted greys that LAN's row only, its tooltip
          naming the adapter. config.ini MASK=0x0: the log file stays empty.
          The second adapter chosen and the window closed, state.ini keeps
          it, and the next start discovers through it only.
"""
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import (SLOWMSG, Fendrel, changed_pixels, private_copy, requests, user_state, x_focus,  # noqa: E402
                        x_top_viewable, x_window_at, x_windows)

exe, artifacts, mode = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []
MAIN = 106
NIC = 210
SCREEN = (1600, 1000)  # the test display's
LEVEL_TAGS = {1: "- Info  -", 2: "+Warning+", 4: "* Error *", 8: "= Debug ="}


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


def log_lines():
    """The lines of the run's one log file (None unless there is exactly one)."""
    if len(Fendrel.log_files()) != 1:
        return None
    return [line for line in log_text().splitlines() if line]


def check_log_mask(mask, present=(), absent=()):
    """Every line of the log carries a level that `mask` admits; the messages
    in `present` were logged and those in `absent` were not. (Not under the
    stall benchmark, whose programs log with every level.)"""
    if SLOWMSG:
        return
    lines = log_lines()
    if lines is None:
        check(False, f"one log file with MASK={mask:#x}: {Fendrel.log_files()}")
        return
    admitted = {tag for bit, tag in LEVEL_TAGS.items() if mask & bit}
    stray = [line for line in lines if len(line.split("\t")) < 3 or line.split("\t")[1] not in admitted]
    check(not stray, f"MASK={mask:#x} admits only {sorted(admitted)}: {stray[:3]}")
    messages = [line.split("\t", 2)[-1] for line in lines]
    for text in present:
        check(any(m.startswith(text) for m in messages), f"MASK={mask:#x}: \"{text}\" is logged: {messages[:6]}")
    for text in absent:
        check(not any(m.startswith(text) for m in messages), f"MASK={mask:#x}: \"{text}\" is not logged")


def type_cell(app, name):
    """The device list's type cell of `name`, once the list (scrolled by the
    wheel over it) shows the whole row; None when there is none."""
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


def type_tooltip(app):
    """The router's type name is wider than its cell: the cell ends it with
    "..." and, under the pointer, shows the whole name as a tooltip."""
    target = type_cell(app, "Tolvane(TR-600)")
    if target is None:
        check(False, "the router row can be brought into view")
        return
    l, t, r, b = target["rect"]
    before, after = app.hover_shots((l + 10, (t + b) // 2), "type-before", "main-type-tooltip")
    # The tooltip opens below the pointer, over the next row.
    diff = changed_pixels(before, after, [l, b + 4, l + 160, b + 40])
    check(diff > 200, f"the cut type name shows whole as a tooltip ({diff} pixels changed)")
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
    time.sleep(0.5)


def context_menu(app, d):
    """A right click on a router row opens the skinned menu at the click, and
    its first item reaches the window; on a KVM row a menu opens too (its
    settings and the copies), and Escape closes it."""
    for name, first in (("QuorKVM", None), ("Tolvane(TR-600)", 204)):
        target = type_cell(app, name)
        if target is None:
            check(False, f"the {name} row can be brought into view")
            continue
        l, t, r, b = target["rect"]
        x, y = (l + r) // 2, (t + b) // 2
        before = app.screenshot("menu-before")
        app.click(target, button=3)
        time.sleep(1.0)
        after = app.screenshot("main-context-menu" if first else "main-context-menu-kvm")
        # The menu opens to the right of and below the click; the row itself
        # changes anyway (it becomes the selected one), so look below it.
        diff = changed_pixels(before, after, [x + 20, b + 2, x + 120, y + 90])
        check(diff > 500, f"a menu opens on the {name} row ({diff} pixels changed)")
        if first is None:
            app.key("Escape")
            time.sleep(0.5)
            continue
        subprocess.run(["xdotool", "mousemove", str(x + 40), str(y + 16)], check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "click", "1"], check=True)
        # The first item opens the router's diagnosis.
        app.wait_for(lambda d: app.window(first, d) is not None, timeout=10, what="the diagnosis from the menu")
        app.key("Escape")
        app.wait_gone(first)


def inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def meets(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def card_content(app, d):
    """The visible controls inside the card of the popup (its descendants in
    the dump's depth-first order), and the list and hint wherever they are."""
    controls = app.controls(NIC, dump=d)
    found = [c for c in controls if c["visible"] and c["name"] in ("nic_list", "rule", "top_message")]
    at = next((i for i, c in enumerate(controls) if c["name"] == "card"), None)
    if at is not None:
        for c in controls[at + 1:]:
            if c["depth"] <= controls[at]["depth"]:
                break
            if c["visible"] and c not in found:
                found.append(c)
    return found


def check_popup(app, d, button, upwards):
    """The popup over `button` (the main window's adapter button, from the
    dump): placed on the screen with its tab over the button, at the top or
    at the bottom, and its card's content wholly inside the card and clear of
    the tab. Returns the content's margins to the card's edges, by name."""
    way = "upwards" if upwards else "downwards"
    window = app.window(NIC, d, hidden=True)["rect"]
    tab = app.control(NIC, "panel.top", d)["rect"]
    card = app.control(NIC, "card", d)["rect"]
    check(0 <= window[0] and 0 <= window[1] and window[2] <= SCREEN[0] and window[3] <= SCREEN[1],
          f"{way}: the popup {window} lies on the screen")
    rows = len(shown(app, "nic_btn", d, NIC))
    check(rows == 4 and window[3] - window[1] == rows * 50 + 128,
          f"{way}: 全部网卡, three adapters and the chrome make the height: {rows} rows, {window}")
    check(tab[0] == button[0] - 1 and tab[1] == button[1], f"{way}: the tab {tab} covers the button {button}")
    check((tab[3] == window[3]) if upwards else (tab[1] == window[1]), f"{way}: the tab {tab} is at the "
          f"{'bottom' if upwards else 'top'} of {window}")
    check(bool(shown(app, "t.bottom", d, NIC)) == upwards and bool(shown(app, "t.top", d, NIC)) != upwards,
          f"{way}: the tab's open edge faces the card")
    check(inside(card, window) and not inside(tab, card), f"{way}: the card {card} beside the tab {tab}")
    margins = {}
    for c in card_content(app, d):
        r = c["rect"]
        check(inside(r, card), f"{way}: {c['name'] or c['kind']} {r} lies inside the card {card}")
        check(not meets(r, tab), f"{way}: {c['name'] or c['kind']} {r} is clear of the tab {tab}")
        if c["name"] in ("nic_list", "rule", "top_message"):
            margins[c["name"]] = (r[0] - card[0], r[1] - card[1], card[2] - r[2], card[3] - r[3])
    check(len(margins) == 3, f"{way}: the list, the rule and the hint show: {sorted(margins)}")
    return margins


def screenshot_around(app, name, *rects):
    """A screenshot of the part of the screen that holds `rects`."""
    box = [max(0, min(x[0] for x in rects) - 8), max(0, min(x[1] for x in rects) - 8),
           min(SCREEN[0], max(x[2] for x in rects) + 8), min(SCREEN[1], max(x[3] for x in rects) + 8)]
    return app.screenshot(name, box)


def window_at(app, rect, what, timeout=10):
    return app.wait_for(lambda d: app.window(MAIN, d) is not None and app.window(MAIN, d)["rect"] == list(rect),
                        timeout=timeout, what=f"the window at {list(rect)} ({what})")


def fills(app, d):
    l, t, r, b = app.window(MAIN, d)["rect"]
    return app.control(MAIN, "data_view", d)["rect"] == [l + 1, t + 32 + 52, r - 1, b - 1]


def check_fills(app, what):
    """The list fills the client area under the tool row (once the window's
    paint after its new size has reached the dump); the tool row's
    right-hand controls keep to the right edge, the status text's place
    stretches between them. Returns the dump."""
    try:
        d = app.wait_for(lambda d: fills(app, d), timeout=5, what="the list filling the window")
    except AssertionError:
        d = app.dump()
    l, t, r, b = app.window(MAIN, d)["rect"]
    client = [l + 1, t + 32, r - 1, b - 1]
    view = app.control(MAIN, "data_view", d)["rect"]
    check(view == [client[0], client[1] + 52, client[2], client[3]], f"{what}: the list {view} fills {client}")
    nic = app.control(MAIN, "nic_first", d)["rect"]
    check(client[2] - nic[2] == 16, f"{what}: the adapter button {nic} keeps to the right edge {client[2]}")
    status = app.control(MAIN, "status_text", d)["rect"]
    edit = app.control(MAIN, "search_edit", d)["rect"]
    check(status[0] == client[0] + 304 and status[2] == edit[0] - 4,
          f"{what}: the status text's place {status} reaches the filter {edit}")
    return d


def habits(app):
    """Sized by its edges, maximised and restored, moved, minimised, then
    brought back by a second start; returns the rectangle it ends at."""
    d = app.dump()
    l, t, r, b = app.window(MAIN, d)["rect"]
    check((r - l, b - t) == (800, 520), f"the first start opens at 800 x 520: {[l, t, r, b]}")
    # The right edge (its 1-pixel border), then the bottom edge 3 pixels in,
    # over the list: the frame's sizing band.
    app.drag((r - 1, t + 260), (r + 299, t + 260))
    window_at(app, (l, t, r + 300, b), "its right edge dragged")
    app.drag((l + 400, b - 3), (l + 400, b + 147))
    d = window_at(app, (l, t, r + 300, b + 150), "its bottom edge dragged")
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
    time.sleep(0.5)
    d = check_fills(app, "sized by its edges")
    app.screenshot("main-resized", app.window(MAIN, d)["rect"])
    sized = app.window(MAIN, d)["rect"]
    # Not below the minimum: the left edge dragged far to the right.
    app.drag((sized[0], sized[1] + 260), (sized[0] + 700, sized[1] + 260))
    d = app.wait_for(lambda d: app.window(MAIN, d)["rect"][0] != sized[0], timeout=10, what="the left edge dragged")
    time.sleep(0.5)
    small = app.window(MAIN, app.dump())["rect"]
    # Wine's sizing loop may stop a pixel short of the minimum.
    check(small[1:] == sized[1:] and 800 <= small[2] - small[0] <= 801, f"the minimum width holds: {small}")
    app.drag((small[0], small[1] + 260), (sized[0], small[1] + 260))
    window_at(app, sized, "its left edge back")

    # Maximised by a double click on the caption, restored by the button.
    subprocess.run(["xdotool", "mousemove", str(sized[0] + 200), str(sized[1] + 16)], check=True)
    time.sleep(0.2)
    subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    window_at(app, (0, 0) + SCREEN, "maximised")
    d = check_fills(app, "maximised")
    app.screenshot("main-maximised")
    # Its caption dragged, a maximised window stays where it is.
    app.drag((400, 16), (500, 116))
    time.sleep(0.5)
    title = app.window(MAIN)["title"]
    check(x_window_at(title, (0, 0) + SCREEN) is not None, f"maximised, it does not move: {x_windows()[:3]}")
    app.click({"rect": [SCREEN[0] - 65, 0, SCREEN[0] - 33, 32]})
    window_at(app, sized, "restored by the maximise button")

    # Moved by its caption, then minimised.
    app.drag((sized[0] + 200, sized[1] + 16), (100 + 200, 40 + 16))
    placed = [100, 40, 100 + sized[2] - sized[0], 40 + sized[3] - sized[1]]
    # The pointer over the moved "lan_found": it repaints, and the dump follows.
    subprocess.run(["xdotool", "mousemove", str(placed[0] + 1 + 60), str(placed[1] + 32 + 26)], check=True)
    d = window_at(app, placed, "moved by its caption")
    title = app.window(MAIN, d)["title"]
    xid = x_window_at(title, placed)
    check(xid is not None, f"the X window titled {title!r} at {placed}: {x_windows()[:4]}")

    def where():
        return next((r for w, name, r in x_windows() if w == xid), None)

    def on_top():
        return x_windows()[0][0] == xid

    def shown_on_top():
        # Above every window shown; a dialog's hidden window the warm-up made
        # meanwhile may lie above it in the X stack, unseen.
        return x_top_viewable() == xid

    app.click({"rect": [placed[2] - 97, placed[1], placed[2] - 65, placed[1] + 32]})
    end = time.monotonic() + 10
    while time.monotonic() < end and where() == placed:
        time.sleep(0.2)
    # Wine without a window manager shows a minimised window as a small bar.
    check(where() != placed and not on_top(), f"the minimise button minimises the window: {where()}")
    app.screenshot("main-minimised")

    logs_before = Fendrel.log_files()
    rc = app.run_second()
    check(rc == 1, f"a second instance exits 1, got {rc}")
    check(Fendrel.log_files() == logs_before, "a second instance writes no log file")
    check(app.proc.poll() is None, "the first instance keeps running")
    end = time.monotonic() + 10
    while time.monotonic() < end and not (where() == placed and shown_on_top() and x_focus() == xid):
        time.sleep(0.2)
    check(where() == placed, f"the second start restores the minimised window where it was: {where()}")
    check(shown_on_top(), f"the second start brings the window to the top: {x_windows()[:2]}")
    check(x_focus() == xid, f"the second start gives the window the keyboard focus: {x_focus()} against {xid}")
    check("started again: the window to the front" in log_text(), "the window heard of the second start")
    d = window_at(app, placed, "restored where it was")
    app.screenshot("main-second-start")
    return placed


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

        type_tooltip(app)
        context_menu(app, d)
        # The frame's about button (left of minimise) opens the about box.
        l, t, r, b = app.window(MAIN)["rect"]
        app.click({"rect": [r - 129, t, r - 97, t + 32]})
        app.wait_for(lambda d: app.window(205, d) is not None, timeout=10, what="the about box")
        app.key("Escape")
        app.wait_gone(205)

        placed = habits(app)
        # The automatic refresh on when the window closes.
        app.click(app.control(MAIN, "auto_refresh"))
        app.wait_for(lambda d: app.control(MAIN, "auto_refresh", d)["checked"], timeout=10, what="the refresh on")

        logs_before = Fendrel.log_files()
        check(len(logs_before) == 1, f"one log file: {logs_before}")
        if logs_before:
            with open(logs_before[0], encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            check(len(lines) >= 2 and lines[0].endswith("load ui") and lines[1].endswith("init fonts"),
                  f"log starts with load ui, init fonts: {lines[:3]}")
        rc = close(app)
        check(rc == 2, f"closing the window ends with 2, got {rc}")
        window = user_state().get("WINDOW", {})
        check(window == {"LEFT": "100", "TOP": "40", "WIDTH": str(placed[2] - placed[0]),
                         "HEIGHT": str(placed[3] - placed[1]), "MAXIMISED": "0"}, f"state.ini's window: {window}")
        check(user_state().get("MAIN", {}).get("AUTO_REFRESH") == "1", f"state.ini's refresh: {user_state()}")
    finally:
        app.stop()

    # The next start: where and as large as the window closed, the refresh on.
    again = Fendrel(exe, artifacts, "lan-again").start()
    try:
        d = window_at(again, placed, "the next start", timeout=20)
        d = again.wait_for(listed(again, 10), what="ten rows on the next start")
        d = check_fills(again, "the next start")
        check(again.control(MAIN, "auto_refresh", d)["checked"], "the next start has the refresh on")
        again.screenshot("main-next-start", again.window(MAIN, d)["rect"])
        # Closed maximised: state.ini keeps the rectangle to restore to.
        subprocess.run(["xdotool", "mousemove", str(placed[0] + 200), str(placed[1] + 16)], check=True)
        time.sleep(0.2)
        subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
        window_at(again, (0, 0) + SCREEN, "maximised on the next start")
        rc = close(again)
        check(rc == 2, f"closing the window again ends with 2, got {rc}")
        window = user_state().get("WINDOW", {})
        check(window.get("MAXIMISED") == "1" and window.get("LEFT") == "100" and window.get("TOP") == "40",
              f"closed maximised, state.ini keeps where it restores to: {window}")
    finally:
        again.stop()


def test_empty():
    # The log keeps Error lines only (decimal MASK): no "load ui", no "init fonts".
    app = Fendrel(private_copy(exe, "mask-4", "[LOGGER]\nMASK=4\n"), artifacts, "empty").start()
    try:
        d = app.wait_for(empty_state(app), what="the empty state")
        app.screenshot("main-empty", app.window(MAIN, d)["rect"])
        # The window's own pixels, not its shadow stacked over them: the
        # list's white just above its bottom edge.
        l, t, r, b = app.window(MAIN, d)["rect"]
        check(app.pixel(l + 30, b - 12) == (255, 255, 255), f"the shadow lies behind the window: {app.pixel(l + 30, b - 12)}")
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
        d = app.wait_for(empty_state(app), what="the empty state again")
        check(len(requests(1)) == 2, f"the button discovered once more: {len(requests(1))}")

        # With the exchange's port taken the discovery fails: the empty state
        # again, nothing sent, and an Error line in the log.
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as taken:
            taken.bind((os.environ["FENDREL_HOST_ADDR"], 6063))
            app.click(app.control(MAIN, "lan_found", d))
            end = time.monotonic() + 10
            while time.monotonic() < end and not any("discovery failed" in line for line in log_lines() or []):
                time.sleep(0.1)
            app.wait_for(empty_state(app), what="the empty state after a failed discovery")
        check(len(requests(1)) == 2, f"a failed discovery sends nothing: {len(requests(1))}")
        check_log_mask(4, present=["discovery failed len:-1"], absent=["load ui", "init fonts", "discovery 0"])
    finally:
        app.stop()


ADDR = [os.environ.get(f"FENDREL_HOST_ADDR{k}" if k > 1 else "FENDREL_HOST_ADDR", "") for k in (1, 2, 3)]
# tests/fleets/lan1-3.json by IP: the LANs (adapters, 1-based) each answers on.
BEHIND = {"10.77.7.1": [1], "10.77.7.2": [1], "10.77.7.99": [1, 2], "10.78.8.1": [2], "10.79.9.1": [3]}
SETTING, BOX = 207, 206


def adapters_of(row):
    """The adapter numbers (1-3) a row's adapter cell names, by its tooltip's addresses."""
    tip = row.get("tips", {}).get("lv_adapter", "")
    return [k for k in (1, 2, 3) if ADDR[k - 1] and ADDR[k - 1] in tip.split()]


def discoveries(fleet):
    return requests(1, fleet=fleet)


def every_adapter(app):
    """The start-up listing through all three adapters at once; then the
    settings of the stick behind the third go out on the third only."""
    d = app.wait_for(lambda d: listed(app, len(BEHIND))(d), timeout=30, what="every adapter's appliances")
    for k in (1, 2, 3):
        got = discoveries(k)
        check(len(got) == 1 and got[0]["from"].startswith(ADDR[k - 1] + ":"),
              f"the start-up discovery goes out on adapter {k} once: {got}")
    rows = app.rows(dump=d)
    check(sorted(r["lv_ip"] for r in rows) == sorted(BEHIND), f"every appliance once: {[r['lv_ip'] for r in rows]}")
    for r in rows:
        want = BEHIND.get(r["lv_ip"])
        check(adapters_of(r) == want and r.get("lv_adapter"), f"{r['lv_ip']} names adapters {want}: "
              f"{r.get('lv_adapter')!r} / {r.get('tips', {}).get('lv_adapter')!r}")
    app.screenshot("main-adapters", app.window(MAIN, d)["rect"])

    # The settings of the stick behind the third adapter: DHCP over its
    # static address, saved.
    button = app.row_control("10.79.9.1", "lv_operate_setting")
    check(button is not None, "the settings button of the third LAN's stick")
    if button is None:
        return
    app.click(button)
    app.wait_for(lambda d: app.window(SETTING, d) is not None and shown(app, "net_dhcp", d, SETTING),
                 what="the settings of 10.79.9.1")
    time.sleep(0.3)
    app.click(shown(app, "net_dhcp", None, SETTING)[0])
    time.sleep(0.3)
    app.click(shown(app, "ok_btn", None, SETTING)[0])
    d = app.wait_for(lambda d: app.window(SETTING, d) is None or app.window(BOX, d) is not None, timeout=30,
                     what="the save's end")
    if app.window(BOX, d) is not None:
        app.key("Escape")
        app.wait_gone(BOX)
    app.wait_gone(SETTING, timeout=15)
    writes = [[r for r in requests(fleet=k) if r.get("cmd") == 3] for k in (1, 2, 3)]
    check(len(writes[2]) == 1 and writes[2][0]["from"].startswith(ADDR[2] + ":") and not writes[0] and not writes[1],
          f"the write went out on the third adapter only: {writes}")
    app.wait_for(lambda d: app.control(MAIN, "lan_found", d)["enabled"], what="the refresh after the save")


def narrowed(app, d, second):
    """After the popup chose the second adapter: the next discovery goes out
    there only and the list shows only that LAN's appliances; 全部网卡 in
    the popup brings every adapter's back."""
    d = app.wait_for(lambda d: listed(app, 2)(d), timeout=20, what="the second adapter's appliances only")
    ips = sorted(r["lv_ip"] for r in app.rows(dump=d))
    check(ips == sorted(ip for ip, lans in BEHIND.items() if 2 in lans), f"the view shows the second LAN: {ips}")
    app.click(app.control(MAIN, "nic", d))
    d = app.wait_for(lambda d: len(shown(app, "nic_name", d, NIC)) == 4, what="the popup's four rows")
    names = [c["text"] for c in shown(app, "nic_name", d, NIC)]
    buttons = shown(app, "nic_btn", d, NIC)
    check(names[0] == "全部网卡" and buttons[2]["checked"] and not buttons[0]["checked"],
          f"全部网卡 first, the second adapter checked: {names}, {[b['checked'] for b in buttons]}")
    before = [len(discoveries(k)) for k in (1, 2, 3)]
    app.click(buttons[0])
    d = app.wait_for(lambda d: listed(app, len(BEHIND))(d), timeout=20, what="every adapter's appliances again")
    after = [len(discoveries(k)) for k in (1, 2, 3)]
    check(all(a > b for a, b in zip(after, before)), f"全部网卡 discovers through all three: {before} -> {after}")
    return d


def adapter_removed(app):
    """With the automatic refresh on, the third adapter's address deleted:
    its LAN's row goes grey with the adapter named in its tooltip; the
    others keep answering."""
    dev, addr = os.environ["FENDREL_HOST_IF3"], ADDR[2]
    box = app.control(MAIN, "auto_refresh")
    if not box["checked"]:
        app.click(box)
    subprocess.run(["ip", "addr", "del", f"{addr}/16", "dev", dev], check=True)
    try:
        def third_grey(d):
            rows = app.rows(dump=d)
            return len(rows) == len(BEHIND) and any(r["lv_status"] == "未应答" for r in rows)
        d = app.wait_for(third_grey, timeout=3 * (REFRESH_S + 2.5), what="the third LAN's row grey")
        rows = {r["lv_ip"] if r["lv_ip"] else r["lv_mac_path"]: r for r in app.rows(dump=d)}
        grey = sorted(ip for ip, r in rows.items() if r["lv_status"] == "未应答")
        check(len(grey) == 1 and 3 in BEHIND.get(grey[0], [3]), f"only the third LAN's row is grey: {grey}")
        for ip in grey:
            tip = rows[ip].get("tips", {}).get("lv_ip", "")
            check(f"网卡 {addr} 已不可用" in tip and "最后应答时间" in tip, f"its tooltip names the adapter: {tip!r}")
            check(set(rows[ip]["colour"].values()) == {"disabled"}, f"the row is grey: {rows[ip]['colour']}")
        others = [r for ip, r in rows.items() if ip not in grey]
        check(all("disabled" not in r["colour"].values() for r in others), "the other rows answer")
        line = app.control(MAIN, "refresh_failure", d)
        check(not line["visible"], "two adapters still work: no failure line")
        app.screenshot("main-adapter-removed", app.window(MAIN, d)["rect"])
    finally:
        subprocess.run(["ip", "addr", "add", f"{addr}/16", "dev", dev], check=True)
    app.click(app.control(MAIN, "auto_refresh"))


REFRESH_S = 5


def test_adapters():
    # MASK 0 (in the 0x form) writes nothing at all.
    # The popup's adapter list arrives 1.5 s late, so that it can be dismissed first.
    config = f"[LOGGER]\nMASK=0x0\n[MAIN]\nAUTO_REFRESH_SECONDS={REFRESH_S}\n"
    app = Fendrel(private_copy(exe, "mask-0", config), artifacts, "adapters").start(
        env={"FENDREL_NIC_POPUP_DELAY_MS": "1500", "FENDREL_RESTART_POLL_DELAY_MS": "100"})
    try:
        d = app.wait_for(lambda d: app.control(MAIN, "auto_refresh", d) is not None, what="the main window")
        # The refresh off until the adapter goes (config.ini starts it on).
        if app.control(MAIN, "auto_refresh", d)["checked"]:
            app.click(app.control(MAIN, "auto_refresh", d))
        every_adapter(app)
        d = app.dump()
        button = app.control(MAIN, "nic_first", d)
        app.click(button)
        d = app.wait_for(lambda d: len(shown(app, "nic_ip", d, NIC)) >= 2, what="the adapter popup's rows")
        app.screenshot("nic-popup", None)
        screenshot_around(app, "nic-popup-down", app.window(NIC, d, hidden=True)["rect"], button["rect"])
        down = check_popup(app, d, button["rect"], upwards=False)
        ips = [c["text"] for c in shown(app, "nic_ip", d, NIC)]
        second = os.environ["FENDREL_HOST_ADDR2"]
        check(os.environ["FENDREL_HOST_ADDR"] in ips and second in ips, f"the popup lists both adapters: {ips}")
        check(shown(app, "nic", d) and not shown(app, "nic_first", d), "the first-use button is replaced")
        rows = shown(app, "nic_btn", d, NIC)
        target = rows[ips.index(second)] if second in ips else rows[-1]
        # The row's tooltip: name, description, address and MAC, one a line.
        tl, tt, tr, tb = target["rect"]
        x, y = (tl + tr) // 2, (tt + tb) // 2
        plain, tip = app.hover_shots((x, y), "nic-tooltip-before", "nic-tooltip")
        # A tip of one line ends some 40 pixels below the pointer; four lines
        # reach well beyond.
        diff = changed_pixels(plain, tip, [x, y + 50, x + 120, y + 75])
        check(diff > 100, f"the adapter's tooltip breaks into its lines ({diff} pixels changed)")
        before = [len(discoveries(k)) for k in (1, 2, 3)]
        app.click(target)
        end = time.monotonic() + 10
        while time.monotonic() < end and len(discoveries(2)) <= before[1]:
            time.sleep(0.1)
        new = discoveries(2)[before[1]:]
        check(new and new[0]["from"].startswith(second + ":"), f"the next discovery goes out from {second}: {new}")
        d = app.wait_for(lambda d: app.control(MAIN, "lan_found", d)["enabled"], what="the discovery's end")
        others = [len(discoveries(k)) - before[k - 1] for k in (1, 3)]
        check(others == [0, 0], f"and through no other adapter: {others}")
        d = narrowed(app, d, second)

        # Near the bottom of the screen the popup opens upwards.
        main = app.window(MAIN, d)["rect"]
        grab = (main[0] + 200, main[1] + 16)  # the caption, clear of its buttons
        lower = 760 - main[1]
        app.drag(grab, (grab[0], grab[1] + lower))
        lan = app.control(MAIN, "lan_found", d)["rect"]
        # The pointer over the moved "lan_found": it repaints, and the dump follows.
        subprocess.run(["xdotool", "mousemove", str((lan[0] + lan[2]) // 2), str((lan[1] + lan[3]) // 2 + lower)],
                       check=True)
        d = app.wait_for(lambda d: app.window(MAIN, d)["rect"][1] == main[1] + lower, timeout=10,
                         what="the main window near the bottom")
        button = app.control(MAIN, "nic", d)
        app.click(button)
        d = app.wait_for(lambda d: len(shown(app, "nic_ip", d, NIC)) >= 2 and shown(app, "t.bottom", d, NIC),
                         what="the popup opened upwards")
        time.sleep(0.3)
        d = app.dump()
        screenshot_around(app, "nic-popup-up", app.window(NIC, d, hidden=True)["rect"], button["rect"])
        up = check_popup(app, d, button["rect"], upwards=True)
        check(up == down, f"the card's content keeps its margins: downwards {down}, upwards {up}")

        # Dismissed before its list arrives, the popup stays dismissed.
        app.click(app.control(NIC, "image_btn", d))
        d = app.wait_for(lambda d: not app.window(NIC, d, hidden=True)["visible"], timeout=5, what="the popup dismissed")
        app.click(app.control(MAIN, "nic", d))
        d = app.wait_for(lambda d: app.window(NIC, d, hidden=True) and app.window(NIC, d, hidden=True)["visible"], timeout=10,
                         what="the popup again")
        check(not shown(app, "nic_ip", d, NIC), "the popup opened before its list arrived")
        app.click(app.control(NIC, "image_btn", d))
        app.wait_for(lambda d: not app.window(NIC, d, hidden=True)["visible"], timeout=5, what="the popup dismissed again")
        time.sleep(2.5)
        d = app.dump()
        check(not app.window(NIC, d, hidden=True)["visible"], "the adapter list that arrived later did not bring the popup back")

        adapter_removed(app)
        lines = [] if SLOWMSG else log_lines()
        check(lines == [], f"MASK=0x0 writes nothing: {lines if lines is None else lines[:3]}")
        remembered_view(app)
    finally:
        app.stop()


def remembered_view(app):
    """The second adapter chosen and the window closed: state.ini keeps the
    choice, and the next start discovers through that adapter only."""
    d = app.wait_for(lambda d: app.control(MAIN, "lan_found", d)["enabled"], what="an idle list")
    app.click(app.control(MAIN, "nic", d))
    d = app.wait_for(lambda d: len(shown(app, "nic_name", d, NIC)) == 4, what="the popup's four rows")
    app.click(shown(app, "nic_btn", d, NIC)[2])
    app.wait_for(lambda d: listed(app, 2)(d), timeout=20, what="the second adapter's appliances")
    check(close(app) == 2, "closed by its close button")
    view = user_state().get("MAIN", {}).get("ADAPTER")
    check(view == ADDR[1], f"state.ini keeps the view: {view!r}")
    before = [len(discoveries(k)) for k in (1, 2, 3)]
    again = Fendrel(app.exe, artifacts, "adapters-again").start()
    try:
        again.wait_for(lambda d: listed(again, 2)(d), timeout=30, what="the remembered view's appliances")
        sent = [len(discoveries(k)) - before[k - 1] for k in (1, 2, 3)]
        check(sent == [0, 1, 0], f"the next start discovers through the second adapter only: {sent}")
    finally:
        again.stop()


{"lan": test_lan, "empty": test_empty, "adapters": test_adapters}[mode]()
for f in failures:
    print("FAIL:", f)
print(f"{mode}: {'ok' if not failures else f'{len(failures)} failure(s)'} (artifacts in {artifacts})")
sys.exit(1 if failures else 0)
