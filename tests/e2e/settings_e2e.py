#!/usr/bin/env python3
"""The settings and reset dialogs of Fendrel.exe on a simulated LAN, driven
by real input. One run of the program walks every case.

Run by scripts/netns-run --wine with tests/e2e/fleets/settings.json:
    settings_e2e.py FENDREL_EXE ARTIFACT_DIR

Page buttons by type (the dump's rectangles); the address editors (192 moves
on, backspace in an empty edit goes back with the caret at the end);
unchanged settings close without a datagram; the four address checks with
their messages (a group with an empty edit fails like a bad one; DHCP checks
nothing); a static change is sent with exactly its fields, polled until the
fleet reports the network up, and the appliance is listed at its new
address; a network that never comes up stops after exactly 21 polls, the
list is refreshed all the same and a message (and the log) says the
appliance did not come back; 取消 while the polls run stops waiting and says
so; a save whose reply is lost (the box takes it) is read back and ends
"已生效" with the new address; the reset dialog's SN completion, a wrong SN
sends nothing and its message returns to the SN, the right one resets, and
closing the result (with Enter too) closes both dialogs and discovers again.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import Fendrel, clear_and_type, close_message, message_text, press, shown, text_of, private_copy, requests, run_flow  # noqa: E402

exe, artifacts = sys.argv[1], sys.argv[2]
failures = []
MAIN, BOX, SETTING, RESET = 106, 206, 207, 208
CMD_DISCOVER, CMD_SET_NETWORK, CMD_RESET, CMD_RESTART = 1, 3, 4, 6


def check(condition, what):
    if not condition:
        failures.append(what)


def listed(app, count):
    def done(d):
        lan = app.control(MAIN, "lan_found", d)
        return lan is not None and lan["enabled"] and len(shown(app, MAIN, "lv_device", d)) == count
    return done


def log_lines():
    lines = []
    for path in Fendrel.log_files():
        with open(path, encoding="utf-8", errors="replace") as f:
            lines += f.read().splitlines()
    return lines


def row_button(app, ip, name):
    return app.row_control(ip, name)


def open_settings(app, ip):
    button = row_button(app, ip, "lv_operate_setting")
    if button is None:
        check(False, f"the settings button of {ip}")
        return None
    paints = len(app.first_paints(SETTING))
    app.click(button)
    d = app.wait_for(lambda d: app.window(SETTING, d) is not None and shown(app, SETTING, "net_ip_input1", d),
                     what=f"the settings of {ip}")
    # The dialog is shown again for each appliance: its very first paint
    # already shows this one's address, nothing of the one before.
    first = app.first_paints(SETTING)[paints:]
    if first:
        texts = {c["name"]: c["text"] for c in first[0]["controls"]}
        painted = ".".join(texts.get(f"net_ip_input{i}", "?") for i in range(1, 5))
        check(painted == ip, f"the first paint of the settings of {ip} shows {painted}")
    else:
        check(False, f"no first paint of the settings of {ip}")
    time.sleep(0.3)
    return app.dump()


def wait_discovery(app, before, what):
    """Waits for a discovery after `before` requests and for its end. The
    search lasts at least the 2 s silence after the request, and a dump
    painted before the search began still shows the buttons enabled."""
    end = time.monotonic() + 20
    while time.monotonic() < end and len(requests(CMD_DISCOVER)) <= before:
        time.sleep(0.1)
    check(len(requests(CMD_DISCOVER)) > before, what)
    time.sleep(2.3)
    app.wait_for(lambda d: app.control(MAIN, "lan_found", d)["enabled"], timeout=20, what=f"the end of {what}")


def client_top(app, template, d):
    return app.window(template, d)["rect"][1] + 32  # the caption is 32 high


def set_group(app, group, parts):
    for i, part in enumerate(parts, 1):
        clear_and_type(app, app.control(SETTING, f"{group}{i}"), part)
        time.sleep(0.2)  # the dump follows the paint


def page_buttons(app):
    """Power stick: no reset button; box: the WiFi button, the reset one under
    it; stick: the reset button in the WiFi button's place."""
    for ip, reset, wifi in (("10.77.70.5", False, False), ("10.77.70.4", True, True), ("10.77.70.2", True, False)):
        d = open_settings(app, ip)
        if d is None:
            continue
        top = client_top(app, SETTING, d)
        r = shown(app, SETTING, "zelnet_reset", d)
        w = shown(app, SETTING, "wifi_setting", d)
        check(bool(r) == reset and bool(w) == wifi, f"{ip}: reset {bool(r)}, WiFi {bool(w)}")
        if reset and not wifi and r:
            check(r[0]["rect"][1] - top == 98 and r[0]["rect"][3] - top == 138,
                  f"{ip}: the reset button takes the WiFi button's place: {r[0]['rect']} (client top {top})")
        if wifi and w and r:
            check(w[0]["rect"][1] - top == 98 and r[0]["rect"][1] - top == 138, f"{ip}: WiFi at 98, reset at 138")
        if ip == "10.77.70.4":
            app.screenshot("dialog-settings-box", app.window(SETTING, d)["rect"])
            press(app, SETTING, "zelnet_reset")
            d = app.wait_for(lambda d: shown(app, SETTING, "ddns_reset_btn", d), what="the reset page")
            check(not shown(app, SETTING, "net_setting_panel", d), "the reset page hides the wired page")
            app.screenshot("dialog-settings-reset-page", app.window(SETTING, d)["rect"])
        app.key("Escape")
        app.wait_gone(SETTING)


def address_editors(app):
    d = open_settings(app, "10.0.0.12")
    if d is None:
        return
    ips = [text_of(app, SETTING, f"net_ip_input{i}", d) for i in range(1, 5)]
    check(ips == ["10", "0", "0", "12"], f"the current IP fills the editor: {ips}")
    app.screenshot("dialog-settings-wired", app.window(SETTING, d)["rect"])

    # Unchanged settings close at once and send nothing.
    before = len(requests(CMD_SET_NETWORK))
    press(app, SETTING, "ok_btn")
    app.wait_gone(SETTING)
    check(len(requests(CMD_SET_NETWORK)) == before, "unchanged settings send nothing")

    d = open_settings(app, "10.0.0.12")
    # 192 moves on to the next edit; what follows lands there.
    for i in range(1, 5):
        clear_and_type(app, app.control(SETTING, f"net_ip_input{i}"), "")
        time.sleep(0.3)  # the dump follows the paint: the next edit's text must be current
    app.click(app.control(SETTING, "net_ip_input1"))
    app.type_text("192168")
    time.sleep(0.3)
    d = app.dump()
    got = [text_of(app, SETTING, f"net_ip_input{i}", d) for i in (1, 2)]
    check(got == ["192", "168"], f"typing 192 moves to the next edit: {got}")
    # The focus is in the empty third edit now: backspace goes back to the
    # end of the second, and a second backspace erases its last digit.
    app.key("BackSpace")
    time.sleep(0.2)
    app.key("BackSpace")
    time.sleep(0.3)
    got = text_of(app, SETTING, "net_ip_input2")
    check(got == "16", f"backspace in an empty edit returns with the caret at the end: {got!r}")

    # The checks, group by group, each with its message.
    cases = [
        ({"net_ip_input": ["256", "0", "0", "1"]}, "IP地址不合法！"),
        ({"net_ip_input": ["10", "0", "0", ""]}, "IP地址不合法！"),
        ({"net_ip_input": ["10", "0", "0", "1"], "net_Netmask_input": ["255", "255", "", "0"]}, "子网掩码不合法！"),
        ({"net_Netmask_input": ["255", "255", "255", "0"], "net_Gateway_input": ["10", "0", "0", "999"]}, "网关不合法！"),
        ({"net_Gateway_input": ["10", "0", "0", "254"], "net_dns_input": ["1", "1", "1", "300"]}, "DNS不合法！"),
    ]
    sent = len(requests(CMD_SET_NETWORK))
    for groups, message in cases:
        for group, parts in groups.items():
            set_group(app, group, parts)
        press(app, SETTING, "ok_btn")
        got = message_text(app)
        check(got == message, f"{groups}: message {got!r}, expected {message!r}")
        if message == "子网掩码不合法！":
            app.screenshot("dialog-settings-invalid", app.window(BOX)["rect"])
        close_message(app)
    check(len(requests(CMD_SET_NETWORK)) == sent, "a failed check sends nothing")

    # 10.0.0.1 over the current 10.0.0.12 (DNS put back) is a change: sent
    # with exactly its fields, polled until up, then listed at 10.0.0.1.
    set_group(app, "net_dns_input", ["10", "0", "0", "254"])
    polls, discoveries = len(requests(CMD_RESTART)), len(requests(CMD_DISCOVER))
    press(app, SETTING, "ok_btn")
    d = app.wait_for(lambda d: app.window(SETTING, d) is None or shown(app, SETTING, "wait_panel", d),
                     what="the save to start")
    if app.window(SETTING, d) is not None:
        app.screenshot("dialog-settings-saving", app.window(SETTING, d)["rect"])
    app.wait_gone(SETTING, timeout=30)
    sets = requests(CMD_SET_NETWORK)[sent:]
    check(len(sets) == 1 and sets[0].get("fields") == {"dhcp": 0, "ip": "10.0.0.1", "mask": "255.255.255.0",
                                                        "gateway": "10.0.0.254", "dns": "10.0.0.254"}
          and "stray" not in sets[0], f"the request carries exactly the settings: {sets}")
    check(len(requests(CMD_RESTART)) - polls == 4, f"polled until up (3 not yet, then up): "
          f"{len(requests(CMD_RESTART)) - polls}")
    app.wait_for(lambda d: any(c["text"] == "10.0.0.1" for c in shown(app, MAIN, "lv_ip", d)) and
                 app.control(MAIN, "lan_found", d)["enabled"], timeout=20, what="the appliance at 10.0.0.1")
    check(len(requests(CMD_DISCOVER)) == discoveries + 1, "one discovery after the save")

    # DHCP checks no address: invalid parts and DHCP chosen still save.
    d = open_settings(app, "10.77.70.3")
    set_group(app, "net_ip_input", ["999", "", "", ""])
    polls, discoveries = len(requests(CMD_RESTART)), len(requests(CMD_DISCOVER))
    press(app, SETTING, "net_dhcp")
    time.sleep(0.3)
    check(not app.control(SETTING, "net_ip_input1")["enabled"], "DHCP disables the address edits")
    press(app, SETTING, "ok_btn")
    # This appliance never reports its network up: exactly 21 polls, then
    # the list is refreshed and the technician is told where to look.
    d = app.wait_for(lambda d: app.window(BOX, d) is not None and shown(app, BOX, "message_info", d), timeout=60,
                     what="the message after the last poll")
    got = text_of(app, BOX, "message_info", d)
    check(got == "设置已保存，但设备重启网络后没有应答。设备将通过DHCP获取新地址。",
          f"a save whose appliance never came back says so: {got!r}")
    check(len(requests(CMD_RESTART)) - polls == 21, f"21 polls for a network that never comes up: "
          f"{len(requests(CMD_RESTART)) - polls}")
    check(any("network settings saved, appliance not back after 21 restart polls (DHCP)" in line
              for line in log_lines()), "the log keeps it")
    close_message(app)
    app.wait_gone(SETTING)
    wait_discovery(app, discoveries, "the refresh after the last poll")

    # 取消 while the restart polls run stops waiting: the dialog ends, the list
    # is refreshed and the technician is told the appliance may still apply it.
    d = open_settings(app, "10.77.70.3")
    press(app, SETTING, "net_static_ip")
    set_group(app, "net_ip_input", ["10", "77", "70", "33"])
    polls, discoveries = len(requests(CMD_RESTART)), len(requests(CMD_DISCOVER))
    press(app, SETTING, "ok_btn")
    d = app.wait_for(lambda d: len(requests(CMD_RESTART)) > polls and shown(app, SETTING, "cancel_btn", d)
                     and shown(app, SETTING, "cancel_btn", d)[0]["enabled"], what="取消 during the restart polls")
    check(not app.control(SETTING, "ok_btn", d)["enabled"], "only 取消 is offered while the polls run")
    press(app, SETTING, "cancel_btn")
    got = message_text(app)
    check(got == "已停止等待：设备可能仍在应用新的设置", f"取消 of the restart polls: {got!r}")
    stopped = len(requests(CMD_RESTART)) - polls
    check(0 < stopped < 21, f"the polls stop at 取消: {stopped}")
    close_message(app)
    app.wait_gone(SETTING)
    time.sleep(1.0)
    check(len(requests(CMD_RESTART)) - polls == stopped, "no poll after 取消")
    wait_discovery(app, discoveries, "the refresh after 取消")


def lost_reply(app):
    """The box takes new settings but its reply is lost: a discovery reads
    the save back, the dialog says "已生效" with the new address (never
    "保存失败！") and ends, and the list shows the box there."""
    d = open_settings(app, "10.77.70.4")
    if d is None:
        return
    press(app, SETTING, "net_static_ip")
    set_group(app, "net_ip_input", ["10", "77", "70", "44"])
    sets, polls, discoveries = len(requests(CMD_SET_NETWORK)), len(requests(CMD_RESTART)), len(requests(CMD_DISCOVER))
    press(app, SETTING, "ok_btn")
    # The save's reply is awaited for its 15 s first.
    d = app.wait_for(lambda d: app.window(SETTING, d) is not None and
                     text_of(app, SETTING, "wait_value", d) == "正在确认...", timeout=25, what="the read-back")
    got = message_text(app)
    check(got == "已生效：设备地址为 10.77.70.44", f"a lost reply to a save that took: {got!r}")
    app.screenshot("dialog-settings-read-back", app.window(BOX)["rect"])
    check(len(requests(CMD_SET_NETWORK)) - sets == 1 and len(requests(CMD_RESTART)) == polls,
          "sent once, read back by a discovery")
    close_message(app)
    app.wait_gone(SETTING)
    app.wait_for(lambda d: any(c["text"] == "10.77.70.44" for c in shown(app, MAIN, "lv_ip", d)) and
                 app.control(MAIN, "lan_found", d)["enabled"], timeout=20, what="the box listed at 10.77.70.44")
    check(len(requests(CMD_DISCOVER)) >= discoveries + 2, "the read-back, then the list's refresh")


def reset_dialog(app, sn_second, success):
    d = open_settings(app, "10.77.70.2")
    if d is None:
        return
    press(app, SETTING, "zelnet_reset")
    app.wait_for(lambda d: shown(app, SETTING, "ddns_reset_btn", d), what="the reset page")
    if success:
        press(app, SETTING, "ddns_reset_btn")
    else:
        # OK on the reset page (by its access key: Enter would press the
        # focused page button) does that page's work: the reset dialog,
        # never a wired save.
        saves = len(requests(CMD_SET_NETWORK))
        app.key("alt+o")
    d = app.wait_for(lambda d: app.window(RESET, d) is not None and shown(app, RESET, "reset_input3", d),
                     what="the reset dialog")
    time.sleep(0.3)
    d = app.dump()
    if not success:
        check(len(requests(CMD_SET_NETWORK)) == saves and app.window(BOX, d) is None,
              "OK on the reset page saves nothing")
    check(text_of(app, RESET, "reset_input3", d) == "9012", "the SN's last four are given")
    check(app.window(RESET, d)["title"] == "设备重置(9012)", f"reset title {app.window(RESET, d)['title']!r}")
    check(not app.control(RESET, "reset_input3", d)["enabled"], "the last four cannot be changed")
    app.click(app.control(RESET, "reset_input1", d))
    if not success:
        # Four characters move on; backspace in the empty second edit goes back.
        app.type_text("1234")
        app.key("BackSpace")
        time.sleep(0.2)
        app.key("BackSpace")
        time.sleep(0.3)
        check(text_of(app, RESET, "reset_input1") == "123", f"backspace returns to the first edit: "
              f"{text_of(app, RESET, 'reset_input1')!r}")
        app.type_text("4")
    else:
        app.type_text("1234")
    app.type_text(sn_second)
    time.sleep(0.3)
    check(text_of(app, RESET, "reset_input2") == sn_second, f"the second part: {text_of(app, RESET, 'reset_input2')!r}")
    app.screenshot("dialog-reset", app.window(RESET)["rect"])
    resets, discoveries = len(requests(CMD_RESET)), len(requests(CMD_DISCOVER))
    press(app, RESET, "ok_btn")
    if success:
        d = app.wait_for(lambda d: app.window(BOX, d) is not None and shown(app, BOX, "zelnet_success_message", d),
                         timeout=20, what="the reset's result")
        got = text_of(app, BOX, "zelnet_success_message", d)
        check(got == "设备1234 5678 9012重置成功！", f"the result line {got!r}")
        app.screenshot("dialog-reset-done", app.window(BOX, d)["rect"])
        check(len(requests(CMD_RESET)) == resets + 1, "one reset sent")
    else:
        got = message_text(app)
        check(got == "设备SN码错误！", f"a wrong SN: {got!r}")
        check(len(requests(CMD_RESET)) == resets, "a wrong SN sends nothing")
    if not success:
        # A refused SN returns to the reset dialog, its first edit focused;
        # nothing else happens.
        close_message(app)
        time.sleep(0.5)
        d = app.dump()
        check(app.window(RESET, d) is not None and app.window(SETTING, d) is not None,
              "closing the refusal keeps both dialogs")
        app.key("BackSpace")
        time.sleep(0.3)
        check(text_of(app, RESET, "reset_input1") == "123", f"the first SN edit has the focus: "
              f"{text_of(app, RESET, 'reset_input1')!r}")
        check(len(requests(CMD_DISCOVER)) == discoveries, "a refusal starts no discovery")
        app.key("Escape")
        app.wait_gone(RESET)
        app.key("Escape")
        app.wait_gone(SETTING)
        return
    # The result of the reset closes the reset and the settings dialogs
    # (Enter as well as the close button), and the main window discovers
    # again.
    app.key("Return")
    app.wait_gone(BOX)
    app.wait_gone(RESET)
    app.wait_gone(SETTING)
    wait_discovery(app, discoveries, "a discovery after the reset dialog")


def main():
    app = Fendrel(exe, artifacts, "settings").start(env={"FENDREL_RESET_SETTLE_MS": "500",
                                                          "FENDREL_RESTART_POLL_DELAY_MS": "100"})
    try:
        app.wait_for(listed(app, 5), timeout=30, what="five rows")
        page_buttons(app)
        address_editors(app)
        lost_reply(app)
        reset_dialog(app, "5679", success=False)
        reset_dialog(app, "5678", success=True)
        check(app.proc.poll() is None, "the program still runs")
    except AssertionError:
        d = app.dump()
        print("windows at the stop:", [(w["id"], w["title"]) for w in d["windows"]])
        for w in d["windows"]:
            if w["id"] in ("206", "207", "208"):
                print(w["id"], [(c["name"], c["text"]) for c in w["controls"] if c["visible"] and c["text"]])
        app.screenshot("settings-stop")
        raise
    finally:
        app.stop()


run_flow("settings", main, failures, artifacts)
