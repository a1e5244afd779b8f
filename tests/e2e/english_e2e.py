#!/usr/bin/env python3
"""Fendrel.exe under Wine's English locale on a simulated LAN: the main
window, the settings with its reset page and a refused SN, a WiFi join that
fails on a wrong password, the provisioning dialog of a KVM box, the batch
dialog, the about box and the diagnosis come out in English, read from the
dump. One run walks every case.

Run by scripts/netns-run --wine (FENDREL_WINE_LOCALE=en_US.UTF-8) with
tests/fleets/english.json:
    english_e2e.py FENDREL_EXE ARTIFACT_DIR
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import (Fendrel, choose_network, close_message, message_lines, message_text, press,  # noqa: E402
                       requests, run_flow, shown, text_of, wifi_scanned)

exe, artifacts = sys.argv[1], sys.argv[2]
failures = []
MAIN, DIAG, BOX, SETTING, RESET, PROVISION, BATCH, ABOUT = 106, 204, 206, 207, 208, 212, 218, 205
CMD_SCAN, CMD_RESET, CMD_SET_WIFI = 11, 4, 12
CJK = re.compile("[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
RUNNING, NO_FAULTS, FAILED = "Running the network diagnosis...", "Diagnosis done: no faults found.", "Diagnosis failed."
WIFI_APPLYING, WIFI_WAITING, WIFI_FAILED = ("Applying WiFi settings...", "Waiting for the connection...",
                                            "Could not connect. Try again.")


def check(condition, what):
    if not condition:
        failures.append(what)


def visible_texts(app, template, d):
    return {c["name"]: c["text"] for c in app.window(template, d)["controls"] if c["visible"] and c["text"]}


def chinese_left(texts, skip=()):
    return {n: t for n, t in texts.items() if CJK.search(t) and n not in skip}


def look(app, template, what, shot, d=None):
    """A window's shown texts and its title, checked for Chinese, and the
    window photographed. Returns the texts."""
    d = d or app.dump()
    w = app.window(template, d)
    texts = visible_texts(app, template, d)
    check(not chinese_left(texts), f"Chinese in {what}: {chinese_left(texts)}")
    check(not CJK.search(w.get("title", "")), f"Chinese in the title of {what}: {w.get('title')!r}")
    app.screenshot(shot, w["rect"])
    return texts


def look_and_close(app, template, what, shot, d):
    """look(), then Escape closes the window."""
    texts = look(app, template, what, shot, d)
    app.key("Escape")
    app.wait_gone(template)
    return texts


def refused_sn(app):
    """From the open settings of the stick at 10.77.80.2: its reset page, the
    reset dialog, a wrong SN and the refusal, all in English; nothing sent."""
    press(app, SETTING, "zelnet_reset")
    app.wait_for(lambda d: shown(app, SETTING, "ddns_reset_btn", d), what="the reset page")
    time.sleep(0.3)
    look(app, SETTING, "the reset page", "english-reset-page")
    press(app, SETTING, "ddns_reset_btn")
    app.wait_for(lambda d: app.window(RESET, d) is not None and shown(app, RESET, "reset_input3", d),
                 what="the reset dialog")
    time.sleep(0.3)
    d = app.dump()
    check(app.window(RESET, d)["title"] == "Device reset(8002)", f"the reset title {app.window(RESET, d)['title']!r}")
    app.click(app.control(RESET, "reset_input1", d))
    app.type_text("12345678")
    time.sleep(0.3)
    look(app, RESET, "the reset dialog", "english-reset")
    resets = len(requests(CMD_RESET))
    press(app, RESET, "ok_btn")
    got = message_text(app)
    check(got == "Wrong SN.", f"a wrong SN: {got!r}")
    look(app, BOX, "the refused SN", "english-reset-refused")
    check(len(requests(CMD_RESET)) == resets, "a wrong SN sends nothing")
    close_message(app)
    app.key("Escape")
    app.wait_gone(RESET)
    app.key("Escape")
    app.wait_gone(SETTING)


def box_scan(app, scans, what):
    """Waits for a WiFi scan after the first `scans` to fill the list."""
    app.wait_for(lambda d: len(requests(CMD_SCAN)) > scans, what=what)
    time.sleep(0.3)  # a dump painted before the scan began still shows the list ready
    return app.wait_for(wifi_scanned(app), what=f"the end of {what}")


def wifi_join_fails(app):
    """The box's WiFi page: a wrong password for a listed network is sent,
    the join never comes, and the lines and the close question are English."""
    app.click(app.row_control("10.77.80.8", "lv_operate_setting"))
    app.wait_for(lambda d: shown(app, SETTING, "wifi_setting", d), what="the settings of the box")
    time.sleep(0.3)
    scans = len(requests(CMD_SCAN))
    press(app, SETTING, "wifi_setting")
    box_scan(app, scans, "the box's scan")
    choose_network(app, "office")
    app.click(shown(app, SETTING, "wifi_pwd_input")[0])
    app.type_text("wrong-password")
    time.sleep(0.3)
    texts = look(app, SETTING, "the WiFi page", "english-wifi")
    check(texts.get("wifi_update_btn") == "Rescan", f"the WiFi page's texts: {texts}")
    sets = len(requests(CMD_SET_WIFI))
    press(app, SETTING, "ok_btn")
    d = app.wait_for(lambda d: WIFI_FAILED in message_lines(app, d), timeout=30, what="the failed join")
    check(message_lines(app, d) == [WIFI_APPLYING, WIFI_WAITING, WIFI_FAILED], f"the apply's lines: "
          f"{message_lines(app, d)}")
    look(app, BOX, "the failed join", "english-wifi-failed", d)
    sent = [r.get("fields", {}) for r in requests(CMD_SET_WIFI)[sets:]]
    check(len(sent) == 1 and sent[0].get("ssid") == "office" and sent[0].get("password") == "wrong-password",
          f"the join sent with the wrong password: {sent}")
    # Closing the result keeps the network and the password for another try: no rescan.
    scans = len(requests(CMD_SCAN))
    close_message(app)
    time.sleep(1.0)
    d = app.dump()
    check(len(requests(CMD_SCAN)) == scans and text_of(app, SETTING, "wifi_select", d) == "office"
          and text_of(app, SETTING, "wifi_pwd_input", d) != "", "the failed join keeps the network and the password")
    app.key("Escape")
    got = message_text(app)
    check(got == "This device cannot go online over WiFi. Close anyway?", f"the close question: {got!r}")
    look(app, BOX, "the close question", "english-wifi-close")
    press(app, BOX, "ok_btn")
    app.wait_gone(BOX)
    app.wait_gone(SETTING)


def provisioning(app):
    """The KVM box's settings button opens provisioning, every text English."""
    app.click(app.row_control("10.77.80.9", "lv_operate_setting"))
    d = app.wait_for(lambda d: app.window(PROVISION, d) is not None and app.control(PROVISION, "pwd_old", d),
                     what="the provisioning dialog")
    time.sleep(0.4)
    texts = look_and_close(app, PROVISION, "the provisioning dialog", "english-provision", app.dump())
    check(texts.get("modchg_btn") == "Set mode" and texts.get("browse_btn1") == "Browse",
          f"the provisioning dialog's texts: {texts}")


def main():
    app = Fendrel(exe, artifacts, "english").start(env={"FENDREL_RPC_CALL_TIMEOUT_MS": "8000",
                                                         "FENDREL_WIFI_POLL_DELAY_MS": "100"})
    try:
        d = app.wait_for(lambda d: app.control(MAIN, "lan_found", d) and app.control(MAIN, "lan_found", d)["enabled"]
                         and len([c for c in app.controls(MAIN, "lv_device", d) if c["visible"]]) == 5,
                         timeout=30, what="the list")
        texts = visible_texts(app, MAIN, d)
        check(any(re.fullmatch(r"\d+ devices", t) for t in texts.values()), f"the count: {texts}")
        states = {c["text"] for c in app.controls(MAIN, "lv_status", d) if c["visible"]}
        check(states and states <= {"Online", "Offline", "Password set", "No password"}, f"state words: {states}")
        # The appliances' own texts (their versions, a router's model) are theirs.
        check(not chinese_left(texts, ("lv_version", "lv_device")), f"Chinese in the main window: {chinese_left(texts)}")
        app.screenshot("english-main", app.window(MAIN, d)["rect"])

        # Settings: every text English, nothing cut; then its reset page.
        app.click(app.row_control("10.77.80.2", "lv_operate_setting"))
        d = app.wait_for(lambda d: app.window(SETTING, d) is not None and shown(app, SETTING, "net_ip_input1", d),
                         what="the settings")
        time.sleep(0.3)
        texts = look(app, SETTING, "the settings", "english-settings")
        check(texts.get("net_setting") == "Wired", f"the wired page's button: {texts.get('net_setting')!r}")
        refused_sn(app)
        wifi_join_fails(app)
        provisioning(app)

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
