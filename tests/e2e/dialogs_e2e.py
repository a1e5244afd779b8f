#!/usr/bin/env python3
"""The operation dialogs of Fendrel.exe on a simulated LAN, driven by real
input. One run of the program walks every case.

Run by scripts/netns-run --wine with tests/e2e/fleets/dialogs.json:
    dialogs_e2e.py FENDREL_EXE STANDIN_RECORDER ARTIFACT_DIR

Network test (window 213): a LAN result (0,1,x) shows "连接成功" and the
internet hint; an internet result (1,x,0) shows "连接失败" in the internet
line while the LAN line keeps its hint; no reply reads as a failed LAN test.
Enter leaves it open, Escape and the frame's close button close it.
Local control (window 217): the status line, and the stand-in client started
with the exact command line from the current folder; a record text without
"k" gives two blanks after -fastcode; port 0 shows "获取失败" and starts
nothing; a connection code with a quotation mark starts nothing.
About box (window 205): the texts of the program's own version resource,
dragged by its body, the home link opens the configured address through the
registered browser command (the shell has no handler for https here).
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import Fendrel, private_copy, requests, windows_path, wine_reg  # noqa: E402

exe, recorder, artifacts = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []
MAIN, ABOUT, NETTEST, LOCALCTRL = 106, 205, 213, 217
HOME = "https://home.fendrel.test/"


def check(condition, what):
    if not condition:
        failures.append(what)


def shown(app, template, name, dump):
    return [c for c in app.controls(template, name, dump) if c["visible"]]


def text_of(app, template, name, dump):
    found = shown(app, template, name, dump)
    return found[0]["text"] if found else None


def row_button(app, ip, name):
    return app.row_control(ip, name)


def open_from_row(app, ip, button, template):
    target = row_button(app, ip, button)
    if target is None:
        check(False, f"{button} on the row of {ip}")
        return None
    app.click(target)
    return app.wait_for(lambda d: app.window(template, d) is not None, what=f"window {template} for {ip}")


def around(app, name, d, *templates):
    rects = [app.window(t, d)["rect"] for t in templates if app.window(t, d)]
    box = [min(r[0] for r in rects) - 10, min(r[1] for r in rects) - 10, max(r[2] for r in rects) + 10,
           max(r[3] for r in rects) + 10]
    return app.screenshot(name, [max(0, box[0]), max(0, box[1]), box[2], box[3]])


def close_by_frame(app, template):
    l, t, r, b = app.window(template)["rect"]
    app.click({"rect": [r - 33, t, r - 1, t + 32]})


def standin_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def network_test(app):
    main = app.window(MAIN)["rect"]
    cases = [
        # ip, LAN result, internet hint, internet result, how it is closed
        ("10.77.60.1", "连接成功", True, None, "escape"),
        ("10.77.60.2", None, False, "连接失败", "frame"),
        ("10.77.60.3", "连接失败", False, None, "escape"),
    ]
    for ip, lan, net_hint, net, how in cases:
        sent = len(requests(9))
        if open_from_row(app, ip, "lv_operate_nettest", NETTEST) is None:
            continue
        d = app.wait_for(lambda d: shown(app, NETTEST, "net_test_result_lan", d) or
                         shown(app, NETTEST, "net_test_result_net", d), timeout=10, what=f"a network test result for {ip}")
        time.sleep(0.3)
        d = app.dump()
        w = app.window(NETTEST, d)
        check(w["title"] == "KVM网络测试", f"the network test's title: {w['title']}")
        check(w["rect"] == [main[0] + 16, main[1] + 22, main[0] + 16 + 320, main[1] + 22 + 110],
              f"the network test sits at the main window + (16, 22), 320 x 110: {w['rect']} over {main}")
        check(bool(shown(app, NETTEST, "net_test_hint_lan", d)), f"{ip}: the LAN hint stays")
        check(text_of(app, NETTEST, "net_test_result_lan", d) == lan, f"{ip}: LAN result "
              f"{text_of(app, NETTEST, 'net_test_result_lan', d)!r}, expected {lan!r}")
        check(bool(shown(app, NETTEST, "net_test_hint_net", d)) == net_hint, f"{ip}: internet hint shown: {net_hint}")
        check(text_of(app, NETTEST, "net_test_result_net", d) == net, f"{ip}: internet result "
              f"{text_of(app, NETTEST, 'net_test_result_net', d)!r}, expected {net!r}")
        check(len(requests(9)) == sent + 1, f"{ip}: one network test request")
        around(app, f"dialog-nettest-{ip}", d, MAIN, NETTEST)
        # Enter does nothing here.
        app.key("Return")
        time.sleep(0.8)
        check(app.window(NETTEST) is not None, f"{ip}: Enter leaves the network test open")
        if how == "escape":
            app.key("Escape")
        else:
            close_by_frame(app, NETTEST)
        app.wait_gone(NETTEST)


def local_control(app, log):
    cases = [
        ("10.77.60.1", "USB状态：异常，TF状态：正常",
         "./TarnwickClient.exe -fastcode 618206001 no c0de1 10.77.60.1:5555 10.77.60.1:5555"),
        ("10.77.60.2", "USB状态：正常，TF状态：正常", "./TarnwickClient.exe -fastcode  no A9F3 10.77.60.2:6001 10.77.60.2:6001"),
        ("10.77.60.3", "获取失败", None),
        ("10.77.60.4", "USB状态：正常，TF状态：正常", None),
    ]
    for ip, status, line in cases:
        before = standin_lines(log)
        if open_from_row(app, ip, "lv_operate_pwd", LOCALCTRL) is None:
            continue
        d = app.wait_for(lambda d: shown(app, LOCALCTRL, "local_control_result", d), timeout=10,
                         what=f"the local control result for {ip}")
        check(app.window(LOCALCTRL, d)["title"] == "KVM本地远控", "the local control's title")
        check(text_of(app, LOCALCTRL, "local_control_result", d) == status,
              f"{ip}: status {text_of(app, LOCALCTRL, 'local_control_result', d)!r}, expected {status!r}")
        end = time.monotonic() + (8 if line else 2)
        while time.monotonic() < end and len(standin_lines(log)) == len(before):
            time.sleep(0.1)
        new = standin_lines(log)[len(before):]
        check(new == ([line] if line else []), f"{ip}: the client's command lines {new}, expected {line!r}")
        if ip == "10.77.60.1":
            around(app, "dialog-localcontrol", app.dump(), MAIN, LOCALCTRL)
        app.key("Escape")
        app.wait_gone(LOCALCTRL)


def about_box(app, log):
    main = app.window(MAIN)["rect"]
    app.click({"rect": [main[2] - 129, main[1], main[2] - 97, main[1] + 32]})
    d = app.wait_for(lambda d: app.window(ABOUT, d) and text_of(app, ABOUT, "client_version", d), what="the about box")
    time.sleep(0.3)
    d = app.dump()
    version = text_of(app, ABOUT, "client_version", d) or ""
    check(version.startswith("Fendrel(") and version.endswith(")") and "0.1.0" in version,
          f"the product name and version of the version resource: {version!r}")
    check(text_of(app, ABOUT, "companyname", d) == "Tarnwick Networks", "the company name")
    check(text_of(app, ABOUT, "right_copy_up", d) == "Copyright (C) 2026 Tarnwick Networks", "the copyright")
    around(app, "dialog-about", d, MAIN, ABOUT)

    # Dragged by its body (the company line).
    before = app.window(ABOUT, d)["rect"]
    l, t, r, b = shown(app, ABOUT, "companyname", d)[0]["rect"]
    start = ((l + r) // 2, (t + b) // 2)
    app.drag(start, (start[0] + 80, start[1] + 50))
    d = app.wait_for(lambda d: app.window(ABOUT, d)["rect"] != before, timeout=5, what="the about box to move")
    moved = app.window(ABOUT, d)["rect"]
    check(moved[0] - before[0] == 80 and moved[1] - before[1] == 50, f"dragged by (80, 50): {before} -> {moved}")

    # The home link: the shell cannot open https here, so the registered
    # page command gets the configured address.
    lines = len(standin_lines(log))
    app.click(shown(app, ABOUT, "web_link", d)[0])
    end = time.monotonic() + 8
    while time.monotonic() < end and len(standin_lines(log)) == lines:
        time.sleep(0.1)
    new = standin_lines(log)[lines:]
    check(len(new) == 1 and new[0].endswith(f'"{HOME}"'), f"the home link opens {HOME}: {new}")
    check(app.window(ABOUT) is not None, "the about box stays open after the link")
    app.click(shown(app, ABOUT, "about_ok", app.dump())[0])
    app.wait_gone(ABOUT)


def main():
    program = private_copy(exe, "dialogs", f"[LINKS]\r\nHOME_URL={HOME}\r\n")
    folder = os.path.dirname(program)
    shutil.copy2(recorder, os.path.join(folder, "TarnwickClient.exe"))
    shutil.copy2(recorder, os.path.join(folder, "browser.exe"))
    log = os.path.join(os.environ["FENDREL_RUN_DIR"], "standin.log")
    # Pages open through the registered page command: no handler for the
    # web schemes, ".htm" opens with the stand-in browser.
    for scheme in ("http", "https"):
        wine_reg("delete", f"HKCR\\{scheme}", "/f")
    ok = wine_reg("add", "HKCR\\.htm", "/ve", "/d", "FendrelTestPage", "/f") and wine_reg(
        "add", "HKCR\\FendrelTestPage\\shell\\open\\command", "/ve", "/d",
        f'"{windows_path(os.path.join(folder, "browser.exe"))}" "%1"', "/f")
    check(ok, "the stand-in browser is registered")

    app = Fendrel(program, artifacts, "dialogs").start(cwd=folder, env={"FENDREL_STANDIN_LOG": windows_path(log)})
    try:
        app.wait_for(lambda d: app.control(MAIN, "lan_found", d) and app.control(MAIN, "lan_found", d)["enabled"]
                     and len(shown(app, MAIN, "lv_device", d)) == 5, timeout=30, what="five rows")
        network_test(app)
        local_control(app, log)
        about_box(app, log)
        check(app.proc.poll() is None, "the program still runs")
    finally:
        app.stop()


main()
for f in failures:
    print("FAIL:", f)
print(f"dialogs: {'ok' if not failures else f'{len(failures)} failure(s)'} (artifacts in {artifacts})")
sys.exit(1 if failures else 0)
