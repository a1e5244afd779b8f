#!/usr/bin/env python3
"""The main window's device list on an office LAN of 43 appliances, driven by
real mouse and keyboard. One run of Fendrel.exe walks every case.

Run by scripts/netns-run --wine with tests/fleets/office.json:
    mainwnd_list_e2e.py FENDREL_EXE ARTIFACT_DIR

The program starts with config.ini's automatic refresh (5 s); its toggle
switches it off for the cases that want a still list, and on again for the
last ones.
Sort: a click on the IP column's title puts the rows in address order
(10.0.0.9 before 10.0.0.10) and shows the order on the title; a second click
reverses it.
Filter: a MAC fragment with dashes, then part of an SN (as stored; the row
shows it masked), leave exactly the matching rows and the count says so; Esc
clears the filter.
Selection and copy: click, Shift+click and Ctrl+click, then Ctrl+C puts
exactly those rows on the clipboard (tab-separated, with the header); Shift
with the arrow keys extends from the current row; Ctrl+A takes every row. The
context menu on several rows copies their IPs. On a KVM HDMI row its first item
opens the settings dialog, with the WiFi page.
Each copy and the export say in the tool row's status text what they did
("已复制 5 行", "已复制 3 个IP", "已导出 6 行：boxes.csv").
Export: the button writes the shown rows to the file chosen in the system's
save dialog, a CSV that Python's csv module reads back as those rows; into a
folder that cannot be written the export says so and leaves no file.
Refresh: with the automatic refresh on and an appliance taken off the fleet,
its row goes grey (not answering, its last time as a tooltip), stays while a
dialog holds the refresh back, and goes at the third refresh; the selected
row, the current row and the scroll position stay all the while. Back on the
LAN it returns marked new, until the next refresh. Discoveries never overlap.
Adapter gone: with the host's address deleted under the running list, the
line over the list says the chosen adapter is gone and since when, offers the
adapter popup, and every row goes grey within three refreshes, none removed;
with the address back the line goes and the rows answer again.
"""
import csv
import io
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import (Fendrel, changed_pixels, clipboard_text, private_copy, requests, run_flow, unplug,  # noqa: E402
                        windows_path)

exe, artifacts = sys.argv[1], sys.argv[2]
failures = []
MAIN, SETTING, MESSAGE, ABOUT = 106, 207, 206, 205
TOTAL = 43
HEADER = ["TYPE", "SN", "STATE", "IP", "MAC", "VERSION"]
CELLS = ["lv_device", "lv_sn_last_four", "lv_status", "lv_ip", "lv_mac_path", "lv_version"]
REFRESH_S = 5


def check(condition, what):
    if not condition:
        failures.append(what)


def shown(app, name, d):
    return [c for c in app.controls(MAIN, name, d) if c["visible"]]


def idle(app, d):
    """No discovery running: the discovery button is usable."""
    lan = app.control(MAIN, "lan_found", d)
    return lan is not None and lan["enabled"]


def check_status(app, want, what):
    """The tool row's status text says `want` (a copy's or an export's)."""
    def says(d):
        c = app.control(MAIN, "status_text", d)
        return c is not None and c["visible"] and c["text"] == want
    try:
        app.wait_for(says, timeout=5, what=what)
    except AssertionError:
        c = app.control(MAIN, "status_text")
        check(False, f"{what}: the status text says {want!r}, not {c and (c['visible'], c['text'])}")


def count_text(app, d=None):
    c = app.control(MAIN, "device_count", d or app.dump())
    return c["text"] if c and c["visible"] else None


def address(ip):
    return tuple(int(p) for p in ip.split("."))


def ips(rows):
    return [r.get("lv_ip") for r in rows]


def pointer_away(app):
    """The pointer on the caption, clear of every control: nothing shows hot.
    (It stays over the window: without a window manager the keys go to the
    window under the pointer.)"""
    l, t, r, b = app.window(MAIN)["rect"]
    subprocess.run(["xdotool", "mousemove", str(l + 300), str(t + 16)], check=True)
    time.sleep(0.3)


def title_over(app, cell, d):
    """The header title of the column that `cell` lies in."""
    column = shown(app, cell, d)[0]["rect"]
    return next(c for c in shown(app, "title", d) if c["rect"][0] == column[0])


def row_cell(app, ip, cell="lv_ip"):
    found = app.row_control(ip, cell)
    check(found is not None, f"the row of {ip} can be brought into view")
    return found


def type_filter(app, text, want_count):
    app.click(app.control(MAIN, "search_edit"))
    app.key("ctrl+a", "BackSpace")
    app.type_text(text)
    return app.wait_for(lambda d: count_text(app, d) == want_count, timeout=10, what=f"the count {want_count}")


def clear_filter(app):
    app.key("Escape")
    return app.wait_for(lambda d: count_text(app, d) == f"共 {TOTAL} 台", timeout=10, what="the filter cleared")


def copied_rows(app, previous):
    """Ctrl+C, then the clipboard's table: its header and rows."""
    app.key("ctrl+c")
    text = clipboard_text(previous)
    if text is None:
        check(False, "Ctrl+C puts the rows on the clipboard")
        return text, [], []
    # Wine hands the text to X with LF line ends for the CR LF ones.
    lines = text.replace("\r\n", "\n").split("\n")
    check(lines[-1] == "", f"every copied line ends with a line break: {text[-20:]!r}")
    table = [line.split("\t") for line in lines[:-1]]
    if not table:
        check(False, f"the clipboard holds a table: {text!r}")
        return text, [], []
    return text, table[0], table[1:]


def row_texts(row):
    return [row.get(c, "") for c in CELLS]


def test_sort(app):
    d = app.dump()
    title = title_over(app, "lv_ip", d)
    arrival = ips(app.rows(dump=d))
    check(arrival != sorted(arrival, key=address), "the fleet answers out of address order")
    app.click(title)
    d = app.wait_for(lambda d: ips(app.rows(dump=d)) == sorted(arrival, key=address), timeout=5,
                     what="the rows in address order")
    order = ips(app.rows(dump=d))
    check(order.index("10.0.0.9") < order.index("10.0.0.10"), f"10.0.0.9 before 10.0.0.10: {order[:12]}")
    check(title_over(app, "lv_ip", d).get("images", {}).get("sort") == "sort_asc", "the IP title shows ascending")
    app.click(title)
    d = app.wait_for(lambda d: ips(app.rows(dump=d)) == sorted(arrival, key=address, reverse=True), timeout=5,
                     what="the rows in reverse address order")
    check(title_over(app, "lv_ip", d).get("images", {}).get("sort") == "sort_desc", "the IP title shows descending")


def test_filter(app):
    kvms = {f"02-7a-21-00-50-{n:02x}" for n in range(1, 11)}
    d = type_filter(app, "21-00-50", "显示 10 / 43 台")
    rows = app.rows(dump=d)
    check({r["lv_mac_path"] for r in rows} == kvms and len(rows) == 10,
          f"the MAC fragment with dashes leaves the ten KVM boxes: {[r['lv_mac_path'] for r in rows]}")
    check(ips(rows) == sorted(ips(rows), key=address, reverse=True), f"the filter keeps the order: {ips(rows)}")
    pointer_away(app)
    app.screenshot("main-list-sorted-filtered", app.window(MAIN, app.dump())["rect"])
    clear_filter(app)

    # Part of the SN as stored; the rows show it masked.
    d = type_filter(app, "30190000500", "显示 9 / 43 台")
    rows = app.rows(dump=d)
    check(sorted(r["lv_sn_last_four"] for r in rows) == [f"********500{n}" for n in range(1, 10)],
          f"the SN leaves the nine sticks: {[r['lv_sn_last_four'] for r in rows]}")
    check(all(r["lv_device"] == "Nodrel" for r in rows), "only sticks")
    clear_filter(app)


def test_selection_and_copy(app):
    app.click(title_over(app, "lv_ip", app.dump()))  # back to ascending
    app.wait_for(lambda d: ips(app.rows(dump=d))[0] == "10.0.0.1", timeout=5, what="ascending again")
    previous = clipboard_text(timeout=0.5)
    app.click(row_cell(app, "10.0.0.2"))
    app.click(row_cell(app, "10.0.0.5"), modifiers=("shift",))
    app.click(row_cell(app, "10.0.0.12"), modifiers=("ctrl",))
    want = ["10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.12"]
    d = app.wait_for(lambda d: ips([r for r in app.rows(dump=d) if r["row_selected"]]) == want, timeout=5,
                     what="rows 2 to 5 and 12 selected")
    rows = app.rows(dump=d)
    check([r["lv_ip"] for r in rows if r["row_current"]] == ["10.0.0.12"], "the Ctrl+clicked row is current")
    previous, header, table = copied_rows(app, previous)
    check_status(app, "已复制 5 行", "the copy of five rows")
    pointer_away(app)
    app.screenshot("main-list-copied", app.window(MAIN, app.dump())["rect"])
    check(header == HEADER, f"the copied header: {header}")
    check(table == [row_texts(r) for r in rows if r["row_selected"]],
          f"exactly the selected rows, as shown: {table} against {[row_texts(r) for r in rows if r['row_selected']]}")

    # Shift with the arrows extends from the current row.
    app.click(row_cell(app, "10.0.0.20"))
    app.key("shift+Down", "shift+Down")
    previous, header, table = copied_rows(app, previous)
    check([t[3] for t in table] == ["10.0.0.20", "10.0.0.21", "10.0.0.22"], f"Shift+Down twice: {table}")
    app.key("ctrl+a")
    previous, header, table = copied_rows(app, previous)
    check(len(table) == TOTAL and [t[3] for t in table] == ips(app.rows()), f"Ctrl+A takes all {len(table)} rows")

    # The context menu on several selected rows: their IPs.
    app.click(row_cell(app, "10.0.0.2"))
    app.click(row_cell(app, "10.0.0.4"), modifiers=("shift",))
    target = row_cell(app, "10.0.0.3")
    app.click(target, button=3)
    time.sleep(1.0)
    app.screenshot("main-list-menu-rows")
    l, t, r, b = target["rect"]
    x, y = (l + r) // 2, (t + b) // 2
    subprocess.run(["xdotool", "mousemove", str(x + 40), str(y + 16)], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "click", "1"], check=True)
    text = clipboard_text(previous)
    check(text is not None and text.replace("\r\n", "\n") == "10.0.0.2\n10.0.0.3\n10.0.0.4",
          f"the menu's first item copies the three IPs: {text!r}")
    check_status(app, "已复制 3 个IP", "the copy of three IPs")
    d = app.dump()
    check(ips([r for r in app.rows(dump=d) if r["row_selected"]]) == ["10.0.0.2", "10.0.0.3", "10.0.0.4"],
          "the right click kept the selection")


def test_kvm_hdmi_settings(app):
    target = row_cell(app, "10.0.0.20")  # hdmi: a KVM HDMI box
    d = app.dump()
    row = next(r for r in app.rows(dump=d) if r["lv_ip"] == "10.0.0.20")
    check(row["lv_device"] == "KVM HDMI", f"10.0.0.20 is a KVM HDMI box: {row}")
    app.click(target, button=3)
    time.sleep(1.0)
    l, t, r, b = target["rect"]
    subprocess.run(["xdotool", "mousemove", str((l + r) // 2 + 40), str((t + b) // 2 + 16)], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "click", "1"], check=True)
    d = app.wait_for(lambda d: app.window(SETTING, d) is not None, timeout=15, what="the settings dialog")
    wifi = [c for c in app.controls(SETTING, "wifi_setting", d) if c["visible"]]
    check(bool(wifi), "the KVM HDMI box's settings dialog has its WiFi page")
    app.screenshot("main-list-hdmi-settings", app.window(SETTING, d)["rect"])
    app.key("Escape")
    app.wait_gone(SETTING, timeout=15)


def read_csv(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data.startswith(b"\xef\xbb\xbf"), "the CSV starts with the UTF-8 byte order mark")
    return list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline="")))


def save_as(app, path):
    """Types `path` into the system's save dialog, which the last input opened."""
    time.sleep(2.0)  # the save dialog
    app.type_text(windows_path(path))
    app.key("Return")


def test_export(app):
    folder = os.path.join(os.environ["FENDREL_RUN_DIR"], "export")
    os.makedirs(folder, exist_ok=True)
    d = type_filter(app, "corvel", "显示 6 / 43 台")
    shown_rows = [row_texts(r) for r in app.rows(dump=d)]
    path = os.path.join(folder, "boxes.csv")
    app.click(app.control(MAIN, "export_btn", d))
    save_as(app, path)
    end = time.monotonic() + 15
    while time.monotonic() < end and not os.path.exists(path):
        time.sleep(0.2)
    check(os.path.exists(path), "the export wrote the chosen file")
    if os.path.exists(path):
        table = read_csv(path)
        check(table[0] == HEADER, f"the CSV's header: {table[0]}")
        check(table[1:] == shown_rows, f"the CSV holds the shown rows: {table[1:]} against {shown_rows}")
        check(all(r[1].startswith("********") for r in table[1:]), "the SN masked without config.ini's leave")
        check_status(app, "已导出 6 行：boxes.csv", "the export")

    # A folder that cannot be written: said so, nothing left there.
    locked = os.path.join(folder, "locked")
    os.makedirs(locked, exist_ok=True)
    if subprocess.run(["chattr", "+i", locked], capture_output=True).returncode != 0:
        print("export: chattr +i is not available here; the failed write is not tried")
        clear_filter(app)
        return
    try:
        app.key("ctrl+s")
        save_as(app, os.path.join(locked, "boxes.csv"))
        d = app.wait_for(lambda d: app.window(MESSAGE, d) is not None and
                         [c for c in app.controls(MESSAGE, "message_info", d) if c["visible"]], timeout=15,
                         what="the export's failure")
        text = next(c["text"] for c in app.controls(MESSAGE, "message_info", d) if c["visible"])
        check(text.startswith("导出失败"), f"a failed export says so: {text!r}")
        app.screenshot("main-list-export-failed", app.window(MESSAGE, d)["rect"])
        app.key("Escape")
        app.wait_gone(MESSAGE)
        check(os.listdir(locked) == [], f"nothing is left in the folder: {os.listdir(locked)}")
    finally:
        subprocess.run(["chattr", "-i", locked])
    clear_filter(app)


def scroll_offset(app, d):
    """How far the list is scrolled: the header's bottom less the first row's top."""
    head = app.control(MAIN, "head", d)["rect"]
    return head[3] - app.rows(dump=d)[0]["rect"][1]


def test_refresh(app):
    # The selected row halfway down a scrolled list, the one to go below it
    # in view too.
    row_cell(app, "10.0.0.40")
    cell = row_cell(app, "10.0.0.30")
    app.click(cell)
    pointer_away(app)
    d = app.wait_for(lambda d: [r["lv_ip"] for r in app.rows(dump=d) if r["row_selected"]] == ["10.0.0.30"],
                     timeout=5, what="10.0.0.30 selected")
    offset = scroll_offset(app, d)
    check(offset > 0, f"the list is scrolled: {offset}")
    kept = next(r for r in app.rows(dump=d) if r["lv_ip"] == "10.0.0.30")

    def still(d, what):
        rows = app.rows(dump=d)
        mine = [r for r in rows if r["lv_ip"] == "10.0.0.30"]
        check([r["lv_ip"] for r in rows if r["row_selected"]] == ["10.0.0.30"], f"{what}: the selection stays")
        check([r["lv_ip"] for r in rows if r["row_current"]] == ["10.0.0.30"], f"{what}: the current row stays")
        check(scroll_offset(app, d) == offset, f"{what}: the scroll position stays ({scroll_offset(app, d)})")
        check(bool(mine) and mine[0]["rect"] == kept["rect"], f"{what}: the row stays where it was")

    gone = "10.0.0.33"  # box-3, below the selected row
    unplug("box-3")
    before = len(requests(1))
    box = app.control(MAIN, "auto_refresh", d)
    app.click(box)
    pointer_away(app)
    app.wait_for(lambda d: app.control(MAIN, "auto_refresh", d)["checked"], timeout=5, what="the refresh on")

    def missing(d):
        row = [r for r in app.rows(dump=d) if r["lv_ip"] == gone]
        return bool(row) and row[0]["lv_status"] == "未应答" and idle(app, d)

    d = app.wait_for(missing, timeout=3 * REFRESH_S, what=f"{gone} not answering")
    row = next(r for r in app.rows(dump=d) if r["lv_ip"] == gone)
    check(set(row["colour"].values()) == {"disabled"}, f"the row is grey: {row['colour']}")
    check(len(requests(1)) == before + 1, f"one refresh so far: {len(requests(1)) - before}")
    still(d, "after the first refresh")
    app.screenshot("main-list-missing", app.window(MAIN, d)["rect"])
    # Its tooltip: when it last answered.
    mac = next(c for c in app.controls(MAIN, "lv_mac_path", d) if c["visible"] and c["text"] == row["lv_mac_path"])
    l, t, r, b = mac["rect"]
    plain, tip = app.hover_shots((l + 20, (t + b) // 2), "missing-tip-before", "main-list-missing-tip")
    diff = changed_pixels(plain, tip, [l, b + 4, l + 200, b + 40])
    check(diff > 200, f"the grey row shows a tooltip ({diff} pixels changed)")
    pointer_away(app)

    # A dialog holds the refresh back.
    frame = app.window(MAIN)["rect"]
    app.click({"rect": [frame[2] - 129, frame[1], frame[2] - 97, frame[1] + 32]})
    app.wait_for(lambda d: app.window(ABOUT, d) is not None, timeout=10, what="the about box")
    held = len(requests(1))
    time.sleep(2 * REFRESH_S)
    check(len(requests(1)) == held, f"no refresh while the about box is open: {len(requests(1)) - held}")
    app.key("Escape")
    app.wait_gone(ABOUT)
    closed = time.monotonic()
    end = closed + 5
    while time.monotonic() < end and len(requests(1)) == held:
        time.sleep(0.1)
    check(len(requests(1)) == held + 1, "the refresh resumes once the dialog is closed")

    d = app.wait_for(lambda d: gone not in ips(app.rows(dump=d)) and idle(app, d), timeout=4 * REFRESH_S,
                     what=f"{gone} removed")
    check(len(requests(1)) == before + 3, f"removed at the third refresh without it: {len(requests(1)) - before}")
    check(count_text(app, d) == f"共 {TOTAL - 1} 台", f"the count follows: {count_text(app, d)}")
    still(d, "after the row went")

    # Back on the LAN: listed again, marked new until the next refresh.
    unplug()
    d = app.wait_for(lambda d: gone in ips(app.rows(dump=d)) and idle(app, d), timeout=3 * REFRESH_S,
                     what=f"{gone} back")
    rows = app.rows(dump=d)
    check(ips(rows) == sorted(ips(rows), key=address), "the returning row takes its place in the order")
    check(next(r for r in rows if r["lv_ip"] == gone)["lv_new"], "the returning row is marked new")
    still(d, "after the row came back")
    app.screenshot("main-list-new", app.window(MAIN, d)["rect"])
    back = len(requests(1))
    app.wait_for(lambda d: len(requests(1)) > back, timeout=3 * REFRESH_S, what="one more refresh")
    # The dump may still show the idle window of before: a discovery waits
    # 2 s for its last reply, so its end is looked for after that.
    time.sleep(2.5)
    d = app.wait_for(lambda d: idle(app, d), timeout=REFRESH_S, what="that refresh's end")
    check(not next(r for r in app.rows(dump=d) if r["lv_ip"] == gone)["lv_new"], "new only until the next refresh")

    # After all these refreshes a router's cut type name still shows whole
    # as its tooltip (a refresh leaves the tooltips of answering rows alone).
    router = row_cell(app, "10.0.0.40", "lv_device")
    if router is not None:
        l, t, r, b = router["rect"]
        plain, tip = app.hover_shots((l + 10, (t + b) // 2), "router-tip-before", "main-list-router-tip")
        diff = changed_pixels(plain, tip, [l, b + 4, l + 160, b + 40])
        check(diff > 200, f"the router's cut name shows whole as a tooltip after refreshes ({diff} pixels changed)")
        pointer_away(app)

    test_adapter_gone(app)

    app.click(app.control(MAIN, "auto_refresh", d))
    app.wait_for(lambda d: not app.control(MAIN, "auto_refresh", d)["checked"], timeout=5, what="the refresh off")
    # One at a time, each an interval after the one before had ended (a
    # discovery waits 2 s for its last reply).
    times = [r["t"] for r in requests(1)[before:]]
    gaps = [b - a for a, b in zip(times, times[1:])]
    check(all(g >= REFRESH_S * 1000 + 1900 for g in gaps), f"discoveries never overlap: {gaps}")


def test_adapter_gone(app):
    """The host's address deleted under the running list, then put back."""
    addr, dev = os.environ["FENDREL_HOST_ADDR"], os.environ["FENDREL_HOST_IF"]

    def line(d):
        panel = app.control(MAIN, "refresh_failure", d)
        text = app.control(MAIN, "refresh_failure_text", d)
        return text["text"] if panel is not None and panel["visible"] and text is not None else None

    def all_grey(d):
        rows = app.rows(dump=d)
        return len(rows) == TOTAL and all(r["lv_status"] == "未应答" for r in rows)

    d = app.wait_for(lambda d: idle(app, d), timeout=3 * REFRESH_S, what="a refresh's end")
    check(line(d) is None, f"no failure line while the list refreshes: {line(d)!r}")
    subprocess.run(["ip", "addr", "del", f"{addr}/16", "dev", dev], check=True)
    gone_at = time.monotonic()
    try:
        # Within three refreshes (each an interval and at most a 2 s wait).
        # A send that fails at once may say its own reason for the moment
        # until the adapters' look-up beside it says that the adapter is gone.
        d = app.wait_for(lambda d: "已不可用" in (line(d) or "") and all_grey(d), timeout=3 * (REFRESH_S + 2.5),
                         what="the failure line of a gone adapter and every row grey")
        text = line(d) or ""
        check(f"所选网卡 {addr} 已不可用" in text and "无法刷新列表（自 " in text,
              f"the line says the adapter is gone and since when: {text!r}")
        nic = app.control(MAIN, "refresh_failure_nic", d)
        check(nic is not None and nic["visible"], "the line offers the adapter popup")
        rows = app.rows(dump=d)
        check(all(set(r["colour"].values()) == {"disabled"} for r in rows), "every row is grey")
        app.screenshot("main-list-adapter-gone", app.window(MAIN, d)["rect"])
        # Failed refreshes remove nothing: the list could not ask.
        time.sleep(max(0.0, gone_at + 3 * (REFRESH_S + 1) - time.monotonic()))
        d = app.wait_for(lambda d: idle(app, d), timeout=REFRESH_S, what="an idle list")
        check(len(app.rows(dump=d)) == TOTAL, f"no row removed while the adapter is gone: {len(app.rows(dump=d))}")
        # The line's link opens the adapter popup.
        if nic is not None:
            app.click(nic)
            app.wait_for(lambda d: app.window(210, d) is not None, timeout=10, what="the adapter popup")
            app.click(app.control(MAIN, "device_count"))
            app.wait_for(lambda d: app.window(210, d) is None, timeout=10, what="the adapter popup hidden")
            pointer_away(app)
    finally:
        subprocess.run(["ip", "addr", "add", f"{addr}/16", "dev", dev], check=True)
        subprocess.run(["ip", "route", "replace", "default", "dev", dev], check=False)
    d = app.wait_for(lambda d: line(d) is None and not any(r["lv_status"] == "未应答" for r in app.rows(dump=d))
                     and idle(app, d), timeout=3 * (REFRESH_S + 2.5), what="the list refreshing again")
    check(len(app.rows(dump=d)) == TOTAL, f"every row answers again: {len(app.rows(dump=d))}")


def main():
    app = Fendrel(private_copy(exe, "office", f"[MAIN]\nAUTO_REFRESH_SECONDS={REFRESH_S}\n"), artifacts,
                  "office").start()
    try:
        d = app.wait_for(lambda d: idle(app, d) and len(shown(app, "lv_device", d)) == TOTAL, timeout=40,
                         what=f"{TOTAL} rows")
        check(count_text(app, d) == f"共 {TOTAL} 台", f"the count: {count_text(app, d)}")
        box = app.control(MAIN, "auto_refresh", d)
        check(box["checked"], "config.ini's AUTO_REFRESH_SECONDS starts the automatic refresh")
        # Off for the cases that want a still list.
        app.click(box)
        d = app.wait_for(lambda d: not app.control(MAIN, "auto_refresh", d)["checked"] and idle(app, d), timeout=15,
                         what="the automatic refresh off")
        still = len(requests(1))
        pointer_away(app)
        app.screenshot("main-list", app.window(MAIN, app.dump())["rect"])
        for case in (test_sort, test_filter, test_selection_and_copy, test_kvm_hdmi_settings, test_export):
            case(app)
        check(len(requests(1)) == still, f"no discovery while the refresh was off: {len(requests(1)) - still}")
        test_refresh(app)
        l, t, r, b = app.window(MAIN)["rect"]
        app.click({"rect": [r - 33, t, r - 1, t + 32]})
        rc = app.wait_exit()
        check(rc == 2, f"the close button ends the program with 2, got {rc}")
    finally:
        # How the program saw the adapter go, for a failure's reader.
        for path in app.log_files():
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if "adapter" in line or "discovery failed" in line:
                        print(line.rstrip())
        app.stop()


run_flow("mainwnd_list", main, failures, artifacts)
