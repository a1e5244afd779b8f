#!/usr/bin/env python3
"""The settings dialog's WiFi page and the message box's WiFi apply, in
Fendrel.exe on a simulated LAN, driven by real input. One run of the program
walks every case.

Run by scripts/netns-run --wine with tests/e2e/fleets/wifi.json:
    wifi_e2e.py FENDREL_EXE ARTIFACT_DIR

The icons by signal and lock, read from the dump's pictures in the open list;
a joined network listed in place or put first, an appliance that is not
joined, an empty list; a short password and a 25-character one refused,
leaving the page as it was; a 20-character password sent whole and a join
reported after three "not yet" polls;
a typed 30-byte name refused (never cut), one of 25 bytes sent whole, open
without a password, and a join that never comes stopping after exactly 21
polls while the message box is dragged (the program answers while it polls);
a failed join keeps the network, the typed name and the password (no rescan),
and 取消 while a join is awaited stops the polls; the close question only
after a failed apply on the WiFi page; two quick presses of rescan send one
scan; a dialog closed while its scan runs leaves nothing to the next opening
(it closes without the last run's question, and the next appliance's page
scans).
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import (Fendrel, choose_network as choose, close_message, message_lines as box_lines,  # noqa: E402
                       message_text, press, shown, text_of, requests, run_flow, wifi_list_open as list_open,
                       wifi_scanned as scanned)

exe, artifacts = sys.argv[1], sys.argv[2]
failures = []
MAIN, BOX, SETTING, DROPDOWN = 106, 206, 207, 2
CMD_SCAN, CMD_SET_WIFI, CMD_TEST = 11, 12, 9
POLL_DELAY_MS = 700
DOCS_IMAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "images")


def check(condition, what):
    if not condition:
        failures.append(what)


def icon(control):
    return control.get("images", {}).get("wifi_icon") if control else None


def wifi_polls():
    return [r for r in requests(CMD_TEST) if r.get("fields", {}).get("selector") == 2]


def listed(app, count):
    def done(d):
        lan = app.control(MAIN, "lan_found", d)
        return lan is not None and lan["enabled"] and len(shown(app, MAIN, "lv_device", d)) == count
    return done


def open_wifi_page(app, ip):
    """Opens the settings of `ip` and its WiFi page; returns the dump once the
    scan has filled the list."""
    button = app.row_control(ip, "lv_operate_setting")
    if button is None:
        raise AssertionError(f"the settings button of {ip}")
    scans = len(requests(CMD_SCAN))
    app.click(button)
    app.wait_for(lambda d: shown(app, SETTING, "wifi_setting", d), what=f"the settings of {ip}")
    time.sleep(0.3)
    press(app, SETTING, "wifi_setting")
    app.wait_for(lambda d: shown(app, SETTING, "wifi_select", d) and len(requests(CMD_SCAN)) > scans,
                 what=f"the WiFi page of {ip} to scan")
    time.sleep(0.3)
    return app.wait_for(scanned(app), what=f"the scan of {ip}")


def open_list(app):
    """Opens the combo's list; returns its rows as (text, icon, colour)."""
    app.click(shown(app, SETTING, "wifi_select")[0])
    d = app.wait_for(lambda d: list_open(app, d), what="the network list")
    time.sleep(0.3)
    d = app.dump()
    return [(c["text"], icon(c), c.get("textcolor")) for c in shown(app, DROPDOWN, "value", d)], d


def close_list(app):
    """A press on the open combo closes its list."""
    app.click(shown(app, SETTING, "wifi_select")[0])
    app.wait_for(lambda d: not list_open(app, d), what="the list to close")


def type_into(app, name, text):
    app.click(shown(app, SETTING, name)[0])
    app.key("ctrl+a", "BackSpace")
    if text.isascii():
        app.type_text(text)
    else:
        # Text beyond the keyboard's layout goes in through the clipboard.
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode("utf-8"), check=True)
        time.sleep(0.2)
        app.key("ctrl+v")
    time.sleep(0.3)


pixel = Fendrel.pixel


def is_caption_blue(rgb):
    r, g, b = rgb
    return b > 180 and r < 90 and 100 < g < 170


def refused(app, message, what):
    """OK shows `message` and sends no join."""
    sets = len(requests(CMD_SET_WIFI))
    press(app, SETTING, "ok_btn")
    got = message_text(app)
    check(got == message, f"{what}: {got!r}")
    close_message(app)
    check(len(requests(CMD_SET_WIFI)) == sets, f"{what} sends nothing")


def joined_listed_in_place(app):
    d = open_wifi_page(app, "10.77.80.1")
    combo = app.control(SETTING, "wifi_select", d)
    check(combo["text"] == "net-49", f"the joined network is selected in place: {combo['text']!r}")
    check(icon(combo) == "wifi_psk_strong", f"the combo shows the joined network's icon: {icon(combo)}")
    check(combo.get("textcolor") == "link", f"the joined network's text colour: {combo.get('textcolor')}")
    rows, d = open_list(app)
    want = [("net-34", "wifi_psk_full"), ("net-35", "wifi_no_strong"), ("net-49", "wifi_psk_strong"),
            ("net-50", "wifi_no_weak"), ("net-74", "wifi_psk_weak"), ("net-75", "wifi_no_no")]
    check([(t, i) for t, i, _ in rows] == want, f"icons by signal (-34 .. -75 dBm) and lock: {rows}")
    colours = [c for _, _, c in rows]
    check(colours == ["text", "text", "accent", "text", "text", "text"], f"the joined row in accent: {colours}")
    drop = app.window(DROPDOWN, d)["rect"]
    setting = app.window(SETTING, d)["rect"]
    # The list is painted (a list laid out at nothing shows black).
    mean = subprocess.run(["convert", app.screenshot("wifi-list-only", drop), "-colorspace", "gray", "-format",
                           "%[fx:mean]", "info:"], capture_output=True, text=True).stdout
    check(float(mean or 0) > 0.8, f"the open list is painted white with its rows: mean {mean}")
    shot = app.screenshot("dialog-wifi-list", [setting[0], setting[1], setting[2], max(setting[3], drop[3])])
    subprocess.run(["cp", shot, os.path.join(DOCS_IMAGES, "wifi-list.png")], check=False)
    close_list(app)
    # No apply has failed: the dialog closes without a question.
    app.key("Escape")
    app.wait_gone(SETTING)
    check(app.window(BOX) is None, "no close question before a failed apply")


def secured_apply(app):
    d = open_wifi_page(app, "10.77.80.1")
    choose(app, "net-34")
    check(app.control(SETTING, "wifi_pwd_input")["enabled"], "a secured network takes a password")
    type_into(app, "wifi_pwd_input", "short12")
    scans = len(requests(CMD_SCAN))
    refused(app, "WiFi密码长度至少8位", "a short password")
    # A refusal changes nothing on the page: no scan, the choice and the
    # password as they were.
    time.sleep(1.0)
    d = app.dump()
    check(len(requests(CMD_SCAN)) == scans, "a refusal starts no scan")
    check(app.control(SETTING, "wifi_select", d)["text"] == "net-34", "a refusal keeps the chosen network")
    check(app.control(SETTING, "wifi_pwd_input", d)["text"] != "", "a refusal keeps the password")

    # A password the 20-byte field cannot hold is refused, never cut.
    type_into(app, "wifi_pwd_input", "abcdefghijklmnopqrstuvwxy")  # 25 characters
    refused(app, "WiFi密码不能超过20个字节，且只能包含系统代码页中的字符", "a 25-character password")

    type_into(app, "wifi_pwd_input", "abcdefghijklmnopqrst")  # 20 characters
    sets, polls = len(requests(CMD_SET_WIFI)), len(wifi_polls())
    press(app, SETTING, "ok_btn")
    d = app.wait_for(lambda d: "等待连接完成..." in box_lines(app, d), what="the apply to wait for the join")
    check(box_lines(app, d)[0] == "正在设置WiFi信息...", f"the apply's first line: {box_lines(app, d)}")
    check(text_of(app, BOX, "close_btn", d) == "取消", f"取消 while applying: {text_of(app, BOX, 'close_btn', d)!r}")
    shot = app.screenshot("dialog-wifi-applying", app.window(BOX, d)["rect"])
    subprocess.run(["cp", shot, os.path.join(DOCS_IMAGES, "wifi-applying.png")], check=False)
    d = app.wait_for(lambda d: "连接成功！" in box_lines(app, d), timeout=30, what="the join to succeed")
    check(box_lines(app, d) == ["正在设置WiFi信息...", "等待连接完成...", "连接成功！"], f"lines {box_lines(app, d)}")
    check(text_of(app, BOX, "close_btn", d) == "关闭", "the close button after the result")
    check(len(wifi_polls()) - polls == 4, f"three 'not yet' polls and the one that joined: {len(wifi_polls()) - polls}")
    sent = requests(CMD_SET_WIFI)[sets:]
    want = {"bssid": "02:aa:00:00:00:01", "ssid": "net-34", "secured": 1, "security": 4,
            "password": "abcdefghijklmnopqrst"}
    got = sent[-1].get("fields", {}) if sent else {}
    check(len(sent) == 1 and {k: got.get(k) for k in want} == want, f"the join request: {sent}")
    # A join ends the settings dialog with the box.
    close_message(app)
    app.wait_gone(SETTING)


def typed_name_never_joins(app):
    d = open_wifi_page(app, "10.77.80.2")
    combo = app.control(SETTING, "wifi_select", d)
    check(combo["text"] == "home-5G", f"a joined network the scan missed is put first: {combo['text']!r}")
    rows, d = open_list(app)
    check([t for t, _, _ in rows] == ["home-5G", "cafe"], f"the list with the joined network first: {rows}")
    check(rows and rows[0][2] == "accent", f"the joined network in accent: {rows}")
    close_list(app)

    press(app, SETTING, "wifi_input_btn")
    d = app.wait_for(lambda d: shown(app, SETTING, "wifi_ssid_input", d), what="the name edit")
    check(not shown(app, SETTING, "wifi_select", d), "the name edit takes the list's place")
    check(not app.control(SETTING, "wifi_input_btn", d)["enabled"], "manual entry is disabled while typing")
    # A name over the field's 25 bytes is refused, never cut, and stays as typed.
    long_name = "办公室-WiFi-2.4G-0123456789"  # 30 bytes of UTF-8
    type_into(app, "wifi_ssid_input", long_name)
    check(text_of(app, SETTING, "wifi_ssid_input") == long_name, f"the typed name: "
          f"{text_of(app, SETTING, 'wifi_ssid_input')!r}")
    refused(app, "WiFi名称不能超过25字节（8个汉字）", "a typed name of 30 bytes")
    check(text_of(app, SETTING, "wifi_ssid_input") == long_name, "the refused name stays as typed")
    name = "办公室-WiFi-2.4G-01234"  # 25 bytes
    type_into(app, "wifi_ssid_input", name)
    sets, polls = len(requests(CMD_SET_WIFI)), len(wifi_polls())
    press(app, SETTING, "ok_btn")
    d = app.wait_for(lambda d: "等待连接完成..." in box_lines(app, d), what="the typed join to wait")
    # The program answers while it polls: the box follows a drag by its
    # caption at once (its caption's blue is at the new place on the screen,
    # the settings' white body at the old one), and the polls go on.
    before = app.window(BOX, d)["rect"]
    at_drag = len(wifi_polls()) - polls
    app.drag((before[0] + 60, before[1] + 16), (before[0] + 140, before[1] + 66))
    time.sleep(0.4)
    moved_at = len(wifi_polls()) - polls
    new_caption, old_caption = pixel(before[0] + 80 + 200, before[1] + 50 + 16), pixel(before[0] + 200, before[1] + 16)
    check(is_caption_blue(new_caption) and not is_caption_blue(old_caption),
          f"the box follows the drag while polling: {new_caption} at the new caption, {old_caption} at the old")
    app.screenshot("dialog-wifi-dragged-while-polling")
    d = app.wait_for(lambda d: "连接失败，请重试" in box_lines(app, d), timeout=60, what="the join to fail")
    after = app.window(BOX, d)["rect"]
    check((after[0] - before[0], after[1] - before[1]) == (80, 50), f"dragged by (80, 50): {before} -> {after}")
    check(at_drag < 21 and moved_at < 21 and len(wifi_polls()) - polls > moved_at,
          f"the drag happened while the polls went on ({at_drag} then {moved_at} of 21 when moved)")
    check(len(wifi_polls()) - polls == 21, f"21 polls for a join that never comes: {len(wifi_polls()) - polls}")
    sent = requests(CMD_SET_WIFI)[sets:]
    got = sent[-1].get("fields", {}) if sent else {}
    check(len(sent) == 1 and got.get("ssid") == name and got.get("bssid") == "00:00:00:00:00:00"
          and got.get("secured") == 0 and got.get("security") == 0,
          f"a typed name of 25 bytes goes whole, open: {sent}")
    scans = len(requests(CMD_SCAN))
    # Enter on a box without "确定" closes it and confirms nothing: the join
    # failed, whatever key ends the box.
    app.key("Return")
    app.wait_gone(BOX)
    check(app.window(SETTING) is not None, "a failed join keeps the settings open")
    time.sleep(1.0)
    check(len(requests(CMD_SCAN)) == scans and text_of(app, SETTING, "wifi_ssid_input") == name,
          f"a failed join keeps the typed name, no scan: {text_of(app, SETTING, 'wifi_ssid_input')!r}")

    # The failed join on the WiFi page asks before closing, with buttons that
    # say what they do; Enter answers "继续设置", which keeps it open.
    app.key("Escape")
    got = message_text(app)
    check(got == "您当前的设备无法通过WiFi联网，确认关闭设置？", f"the close question: {got!r}")
    d = app.dump()
    buttons = tuple(c["text"] for name in ("ok_btn", "close_btn") for c in shown(app, BOX, name, d))
    check(buttons == ("关闭设置", "继续设置"), f"the close question's buttons: {buttons}")
    scans = len(requests(CMD_SCAN))
    app.key("Return")
    app.wait_gone(BOX)
    check(app.window(SETTING) is not None, "继续设置 (Enter) keeps the settings open")
    time.sleep(0.5)
    check(len(requests(CMD_SCAN)) == scans and text_of(app, SETTING, "wifi_ssid_input") == name,
          "继续设置 keeps the typed name, no scan")

    # The kept name tried again; 取消 while it waits for the join stops the
    # polls and says the appliance may still join.
    sets, polls = len(requests(CMD_SET_WIFI)), len(wifi_polls())
    press(app, SETTING, "ok_btn")
    app.wait_for(lambda d: "等待连接完成..." in box_lines(app, d) and len(wifi_polls()) > polls,
                 what="the retry to wait for the join")
    press(app, BOX, "close_btn")
    d = app.wait_for(lambda d: "已停止等待：设备可能仍会连接该WiFi" in box_lines(app, d), what="取消 of the wait")
    check(text_of(app, BOX, "close_btn", d) == "关闭", "after 取消 the box closes with 关闭")
    app.screenshot("dialog-wifi-wait-stopped", app.window(BOX, d)["rect"])
    stopped = len(wifi_polls()) - polls
    time.sleep(2 * POLL_DELAY_MS / 1000 + 0.5)
    check(len(requests(CMD_SET_WIFI)) - sets == 1 and len(wifi_polls()) - polls == stopped and stopped < 21,
          f"no poll after 取消: {stopped} then {len(wifi_polls()) - polls}")
    close_message(app)
    check(app.window(SETTING) is not None, "取消 keeps the settings open")
    # On another page there is no question.
    press(app, SETTING, "net_setting")
    time.sleep(0.3)
    app.key("Escape")
    app.wait_gone(SETTING)
    check(app.window(BOX) is None, "no question away from the WiFi page")


def unjoined_refused_and_one_scan(app):
    d = open_wifi_page(app, "10.77.80.3")
    combo = app.control(SETTING, "wifi_select", d)
    check(combo["text"] == "lab" and combo.get("textcolor") == "text",
          f"not joined: the first network in dark grey: {combo['text']!r} {combo.get('textcolor')}")
    check(icon(combo) == "wifi_psk_strong", f"-40 dBm secured: {icon(combo)}")
    # This appliance scans slowly: two quick presses send one scan.
    scans = len(requests(CMD_SCAN))
    rescan = shown(app, SETTING, "wifi_update_btn")[0]
    app.click(rescan)
    app._xdotool("click", 1)
    d = app.wait_for(lambda d: app.control(SETTING, "wifi_loading", d)["visible"], what="the rescan")
    check(not app.control(SETTING, "wifi_update_btn", d)["enabled"], "rescan is disabled while scanning")
    app.wait_for(scanned(app), what="the rescan's list")
    time.sleep(1.8)
    check(len(requests(CMD_SCAN)) - scans == 1, f"two presses, one scan: {len(requests(CMD_SCAN)) - scans}")

    # A refused join: "WiFi设置失败", then the close question; 关闭设置 closes.
    type_into(app, "wifi_pwd_input", "12345678")
    press(app, SETTING, "ok_btn")
    d = app.wait_for(lambda d: "WiFi设置失败" in box_lines(app, d), timeout=15, what="the refused join")
    check(box_lines(app, d) == ["正在设置WiFi信息...", "WiFi设置失败"], f"lines {box_lines(app, d)}")
    scans = len(requests(CMD_SCAN))
    close_message(app)
    # A failed join keeps the chosen network and the password for another try.
    time.sleep(1.0)
    d = app.dump()
    check(len(requests(CMD_SCAN)) == scans, "a failed join starts no scan")
    check(text_of(app, SETTING, "wifi_select", d) == "lab" and text_of(app, SETTING, "wifi_pwd_input", d) != "",
          f"a failed join keeps the network and the password: {text_of(app, SETTING, 'wifi_select', d)!r}")
    sets = len(requests(CMD_SET_WIFI))
    press(app, SETTING, "ok_btn")
    d = app.wait_for(lambda d: "WiFi设置失败" in box_lines(app, d), timeout=15, what="the second try")
    got = requests(CMD_SET_WIFI)[sets:]
    check(len(got) == 1 and got[0].get("fields", {}).get("password") == "12345678",
          f"the kept password goes again: {got}")
    close_message(app)
    app.key("Escape")
    got = message_text(app)
    check(got == "您当前的设备无法通过WiFi联网，确认关闭设置？", f"the close question: {got!r}")
    press(app, BOX, "ok_btn")
    app.wait_gone(BOX)
    app.wait_gone(SETTING)


def closed_while_scanning(app):
    """The dialog closed while the slow appliance's scan runs, right after a
    run that failed an apply: the next opening is a run of its own. Escape
    asks nothing (the failed apply was the last run's), and the next
    appliance's WiFi page scans (empty_list waits for that scan)."""
    app.click(app.row_control("10.77.80.3", "lv_operate_setting"))
    app.wait_for(lambda d: shown(app, SETTING, "wifi_setting", d), what="the settings of 10.77.80.3 again")
    time.sleep(0.3)
    scans = len(requests(CMD_SCAN))
    press(app, SETTING, "wifi_setting")
    app.wait_for(lambda d: len(requests(CMD_SCAN)) > scans and app.control(SETTING, "wifi_loading", d)["visible"],
                 what="the slow scan to be under way")
    app.key("Escape")
    app.wait_gone(SETTING)
    check(app.window(BOX) is None, "no close question in a run whose apply has not failed")


def empty_list(app):
    d = open_wifi_page(app, "10.77.80.4")
    combo = app.control(SETTING, "wifi_select", d)
    check(combo["text"] == "" and not icon(combo), f"an empty list selects nothing: {combo['text']!r} {icon(combo)}")
    scans = len(requests(CMD_SCAN))
    refused(app, "请选择或输入WiFi名称", "nothing chosen")
    time.sleep(1.0)
    check(len(requests(CMD_SCAN)) == scans, "a refusal starts no scan")
    app.key("Escape")
    app.wait_gone(SETTING)


def main():
    app = Fendrel(exe, artifacts, "wifi").start(env={"FENDREL_WIFI_POLL_DELAY_MS": str(POLL_DELAY_MS)})
    try:
        app.wait_for(listed(app, 4), timeout=30, what="four rows")
        joined_listed_in_place(app)
        secured_apply(app)
        typed_name_never_joins(app)
        unjoined_refused_and_one_scan(app)
        closed_while_scanning(app)
        empty_list(app)
        check(app.proc.poll() is None, "the program still runs")
    except AssertionError:
        d = app.dump()
        print("windows at the stop:", [(w["id"], w["title"]) for w in d["windows"]])
        print("the fleet's last requests:", requests()[-6:])
        for w in d["windows"]:
            if w["id"] in ("206", "207", "2"):
                print(w["id"], [(c["name"], c["text"], c.get("images")) for c in w["controls"]
                                if c["visible"] and (c["text"] or c.get("images"))])
        app.screenshot("wifi-stop")
        raise
    finally:
        app.stop()


run_flow("wifi", main, failures, artifacts)
