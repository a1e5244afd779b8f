#!/usr/bin/env python3
"""The diagnosis dialog of Fendrel.exe on a simulated LAN, driven by real
input. One run of the program walks every case.

Run by scripts/netns-run --wine with tests/e2e/fleets/diagnose.json:
    diagnose_e2e.py FENDREL_EXE ARTIFACT_DIR

Two findings show three lines; an empty list and the text "null" show
"诊断成功，无故障！"; a reply without "data" and a service that never
answers show "诊断失败！"; a router diagnoses over the device protocol;
retry disables retry and copy until the new result; a slow diagnosis left
behind by closing the dialog never shows in the next one; copy puts the
shown text on the clipboard (read back through the X selection).
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import Fendrel, requests, run_flow  # noqa: E402

exe, artifacts = sys.argv[1], sys.argv[2]
failures = []
MAIN, DIAG = 106, 204
RUNNING, NO_FAULTS, FAILED = "正在进行网络诊断...", "诊断成功，无故障！", "诊断失败！"


def check(condition, what):
    if not condition:
        failures.append(what)


def view(app, d=None):
    c = app.control(DIAG, "domain_check_result_view", d)
    return None if c is None else c["text"].replace("\r\n", "\n").replace("\r", "\n")


def enabled(app, name, d=None):
    c = app.control(DIAG, name, d)
    return c is not None and c["enabled"]


def open_diagnosis(app, ip):
    button = app.row_control(ip, "lv_operate_diagnose")
    if button is None:
        check(False, f"the diagnosis button of {ip}")
        return False
    app.click(button)
    app.wait_for(lambda d: app.window(DIAG, d) is not None, what=f"the diagnosis of {ip}")
    return True


def result_shown(app, timeout=15):
    return app.wait_for(lambda d: app.window(DIAG, d) is not None and view(app, d) not in (None, "", RUNNING)
                        and enabled(app, "retry_btn", d), timeout=timeout, what="a diagnosis result")


def close(app):
    app.key("Escape")
    app.wait_gone(DIAG)


def main():
    # The call's time limit is cut from 30 s to 8 s (the slow service answers
    # in 4 s): the silent service's failure comes sooner.
    app = Fendrel(exe, artifacts, "diagnose").start(env={"FENDREL_RPC_CALL_TIMEOUT_MS": "8000"})
    try:
        app.wait_for(lambda d: app.control(MAIN, "lan_found", d) and app.control(MAIN, "lan_found", d)["enabled"]
                     and len([c for c in app.controls(MAIN, "lv_device", d) if c["visible"]]) >= 4,
                     timeout=30, what="the list")
        cases = [
            ("10.77.80.1", RUNNING + "\n默认网关不可达\n无法连接互联网\n"),
            ("10.77.80.2", NO_FAULTS),
            ("10.77.80.3", NO_FAULTS),
            ("10.77.80.4", FAILED),
            ("10.77.80.6", RUNNING + "\n路由器WAN口未连接\n"),
        ]
        for ip, expected in cases:
            calls = len(requests(2))
            if not open_diagnosis(app, ip):
                continue
            d = result_shown(app)
            got = view(app, d)
            check(got == expected, f"{ip}: the view shows {got!r}, expected {expected!r}")
            w = app.window(DIAG, d)
            check(w["title"].startswith("设备诊断(") and w["title"].endswith(")"), f"{ip}: title {w['title']!r}")
            if ip == "10.77.80.6":
                check(len(requests(2)) == calls + 1, "the router diagnoses over the device protocol")
            if ip == "10.77.80.1":
                app.screenshot("dialog-diagnose-findings", w["rect"])
                # Copy: the clipboard holds the shown text, line ends included.
                app.click(app.control(DIAG, "copy_btn", d))
                time.sleep(0.8)
                clip = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, timeout=10)
                text = clip.stdout.decode("utf-8", errors="replace")
                shown = app.control(DIAG, "domain_check_result_view", d)["text"]
                # The view keeps paragraphs with a bare CR; the clipboard's text
                # has CR LF, which Wine hands to X as LF (a bare CR it leaves).
                check(text == shown.replace("\r\n", "\n").replace("\r", "\n"),
                      f"the clipboard holds the shown text with CR LF line ends: {text!r} vs {shown!r}")
            if ip == "10.77.80.4":
                app.screenshot("dialog-diagnose-failed", w["rect"])
            close(app)

        # Retry while a result shows: retry and copy are off until the next one.
        if open_diagnosis(app, "10.77.80.5"):
            result_shown(app)
            app.click(app.control(DIAG, "retry_btn"))
            d = app.wait_for(lambda d: view(app, d) == RUNNING, timeout=3, what="the retry to start")
            check(not enabled(app, "retry_btn", d) and not enabled(app, "copy_btn", d),
                  "retry and copy are disabled while the diagnosis runs")
            d = result_shown(app)
            check(view(app, d) == RUNNING + "\n慢速服务的结果\n", f"the retry's result: {view(app, d)!r}")
            check(enabled(app, "copy_btn", d), "copy is enabled again")
            # Closed while running, then opened for another appliance: the
            # slow result never shows there.
            app.click(app.control(DIAG, "retry_btn"))
            app.wait_for(lambda d: view(app, d) == RUNNING, timeout=3, what="the second retry to start")
            close(app)
        if open_diagnosis(app, "10.77.80.2"):
            result_shown(app)
            time.sleep(5)  # the slow service has answered by now
            got = view(app)
            check(got == NO_FAULTS, f"the earlier diagnosis stays out of the new dialog: {got!r}")
            close(app)

        # A service that never answers: failure when the call times out, and
        # not before.
        if open_diagnosis(app, "10.77.80.7"):
            opened = time.monotonic()
            d = result_shown(app, timeout=30)
            check(time.monotonic() - opened > 7, f"the failure waits for the call's limit: {time.monotonic() - opened:.1f} s")
            check(view(app, d) == FAILED, f"a silent service fails: {view(app, d)!r}")
            close(app)
        check(app.proc.poll() is None, "the program still runs")
    finally:
        app.stop()


run_flow("diagnose", main, failures, artifacts)
