#!/usr/bin/env python3
"""Fendrel.exe under Wine's English locale on a simulated LAN: the main
window, the settings, the batch dialog, the about box and the diagnosis come out in English,
read from the dump. One run walks every case.

Run by scripts/netns-run --wine (FENDREL_WINE_LOCALE=en_US.UTF-8) with
tests/e2e/fleets/diagnose.json:
    english_e2e.py FENDREL_EXE ARTIFACT_DIR
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import Fendrel, run_flow  # noqa: E402

exe, artifacts = sys.argv[1], sys.argv[2]
failures = []
MAIN, DIAG, SETTING, BATCH, ABOUT = 106, 204, 207, 218, 205
CJK = re.compile("[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
RUNNING, NO_FAULTS, FAILED = "Running the network diagnosis...", "Diagnosis done: no faults found.", "Diagnosis failed."


def check(condition, what):
    if not condition:
        failures.append(what)


def visible_texts(app, template, d):
    return {c["name"]: c["text"] for c in app.window(template, d)["controls"] if c["visible"] and c["text"]}


def chinese_left(texts, skip=()):
    return {n: t for n, t in texts.items() if CJK.search(t) and n not in skip}


def look_and_close(app, template, what, shot, d):
    """A dialog's shown texts, checked for Chinese and photographed; then
    Escape closes it. Returns the texts."""
    texts = visible_texts(app, template, d)
    check(not chinese_left(texts), f"Chinese in {what}: {chinese_left(texts)}")
    app.screenshot(shot, app.window(template, d)["rect"])
    app.key("Escape")
    app.wait_gone(template)
    return texts


def main():
    app = Fendrel(exe, artifacts, "english").start(env={"FENDREL_RPC_CALL_TIMEOUT_MS": "8000"})
    try:
        d = app.wait_for(lambda d: app.control(MAIN, "lan_found", d) and app.control(MAIN, "lan_found", d)["enabled"]
                         and len([c for c in app.controls(MAIN, "lv_device", d) if c["visible"]]) >= 4,
                         timeout=30, what="the list")
        texts = visible_texts(app, MAIN, d)
        check(any(re.fullmatch(r"\d+ devices", t) for t in texts.values()), f"the count: {texts}")
        states = {c["text"] for c in app.controls(MAIN, "lv_status", d) if c["visible"]}
        check(states and states <= {"Online", "Offline", "Password set", "No password"}, f"state words: {states}")
        # The appliances' own texts (their versions, a router's model) are theirs.
        check(not chinese_left(texts, ("lv_version", "lv_device")), f"Chinese in the main window: {chinese_left(texts)}")
        app.screenshot("english-main", app.window(MAIN, d)["rect"])

        # Settings: every text English, nothing cut.
        app.click(app.row_control("10.77.80.2", "lv_operate_setting"))
        d = app.wait_for(lambda d: app.window(SETTING, d) is not None, what="the settings")
        texts = look_and_close(app, SETTING, "the settings", "english-settings", d)
        check(texts.get("net_setting") == "Wired", f"the wired page's button: {texts.get('net_setting')!r}")

        # The batch dialog over two rows, and the about box with its language.
        rows = [c for c in app.controls(MAIN, "lv_mac_path", app.dump()) if c["visible"]]
        app.click(rows[0])
        app.click(rows[1], modifiers=("ctrl",))
        d = app.wait_for(lambda d: app.control(MAIN, "batch_btn", d)["enabled"], timeout=5, what="two rows selected")
        app.click(app.control(MAIN, "batch_btn", d))
        d = app.wait_for(lambda d: app.window(BATCH, d) is not None, what="the batch dialog")
        texts = look_and_close(app, BATCH, "the batch dialog", "english-batch", d)
        check(texts.get("batch_start") == "Start" and "Fill in the start IP" in texts.get("batch_plan_line", ""),
              f"the batch dialog's texts: {texts}")
        l, t, r, b = app.window(MAIN)["rect"]
        app.click({"rect": [r - 129, t, r - 97, t + 32]})
        d = app.wait_for(lambda d: app.window(ABOUT, d) is not None, timeout=10, what="the about box")
        texts = look_and_close(app, ABOUT, "the about box", "english-about", d)
        check(texts.get("about_language") == "Language: English", f"the about box's language: {texts}")

        # The diagnosis: the program's lines in English; the findings are the
        # appliance's own words.
        for ip, expected in [("10.77.80.1", RUNNING + "\n默认网关不可达\n无法连接互联网\n"), ("10.77.80.2", NO_FAULTS),
                             ("10.77.80.4", FAILED)]:
            app.click(app.row_control(ip, "lv_operate_diagnose"))
            d = app.wait_for(lambda d: app.window(DIAG, d) is not None and app.control(DIAG, "retry_btn", d)["enabled"]
                             and app.control(DIAG, "domain_check_result_view", d)["text"] not in ("", RUNNING),
                             timeout=20, what=f"the diagnosis of {ip}")
            got = app.control(DIAG, "domain_check_result_view", d)["text"].replace("\r\n", "\n").replace("\r", "\n")
            check(got == expected, f"{ip}: the diagnosis shows {got!r}")
            w = app.window(DIAG, d)
            check(w["title"].startswith("Device diagnosis("), f"{ip}: title {w['title']!r}")
            if ip == "10.77.80.1":
                app.screenshot("english-diagnosis", w["rect"])
            app.key("Escape")
            app.wait_gone(DIAG)
        check(app.proc.poll() is None, "the program still runs")
    finally:
        app.stop()


run_flow("english", main, failures, artifacts)
