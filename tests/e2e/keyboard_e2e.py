#!/usr/bin/env python3
"""Fendrel.exe driven by the keyboard alone on a simulated LAN: after the
start no mouse event is sent. One run of the program walks every case.

Run by scripts/netns-run --wine with tests/e2e/fleets/keyboard.json:
    keyboard_e2e.py FENDREL_EXE ARTIFACT_DIR

The main window never closes from Esc or Enter (empty filter, list focused,
discovery button focused); F5 discovers; the arrows move in the list and
Enter opens the current row's settings; Tab walks the wired page in its
order, an address typed and Enter saves it; in the reset dialog Tab to 取消
and Enter sends no reset, Enter after the SN sends it; in the batch dialog
Tab to 关闭 and Enter sends nothing; the WiFi combo opens with F4 and
Alt+Down, chooses with the arrows and Enter, closes with Esc; the adapter
button and its popup work with Enter, the arrows and Esc; Alt+letter presses
a button; Alt+F4 closes the program.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import Fendrel, changed_pixels, requests, run_flow, shown, text_of  # noqa: E402

exe, artifacts = sys.argv[1], sys.argv[2]
failures = []
MAIN, BOX, SETTING, RESET, NIC, PWD, BATCH, DROPDOWN = 106, 206, 207, 208, 210, 212, 218, 2
CMD_DISCOVER, CMD_SET_NETWORK, CMD_RESET, CMD_MODE = 1, 3, 4, 15
ROWS = 4


def check(condition, what):
    if not condition:
        failures.append(what)


def idle(app):
    def done(d):
        lan = app.control(MAIN, "lan_found", d)
        return lan is not None and lan["enabled"] and len(shown(app, MAIN, "lv_device", d)) == ROWS
    return done


def discovered(app, before, what):
    """Waits for a discovery request after `before` of them and for its end."""
    end = time.monotonic() + 20
    while time.monotonic() < end and len(requests(CMD_DISCOVER)) <= before:
        time.sleep(0.1)
    check(len(requests(CMD_DISCOVER)) > before, what)
    time.sleep(2.3)
    app.wait_for(idle(app), timeout=20, what=f"the end of {what}")


def current_ip(app):
    rows = [r for r in app.rows() if r["row_current"]]
    return rows[0]["lv_ip"] if rows else None


def go_to_row(app, ip):
    """Moves the list's caret with Up and Down until the row `ip` is current."""
    ips = [r["lv_ip"] for r in app.rows()]
    app.keys("Home")
    for _ in range(ips.index(ip) if ip in ips else 0):
        app.keys("Down")
    check(current_ip(app) == ip, f"the arrows make {ip} current: {current_ip(app)}")


def main_window_stays(app):
    """Esc and Enter never close the main window."""
    d = app.wait_for(lambda d: app.focused(MAIN, d) == "data_view", what="the list focused at the start")
    before = len(requests(CMD_DISCOVER))
    app.keys("Escape", "Return", settle=0.5)
    check(app.proc.poll() is None and app.window(MAIN) is not None, "Esc and Enter on the list close nothing")
    # The list is the last stop: Tab goes round to the discovery button.
    passed = app.tab_to(MAIN, "lan_found")
    check(passed == ["lan_found"], f"Tab from the list goes round to the discovery button: {passed}")
    app.keys("Escape", settle=0.5)
    check(app.proc.poll() is None, "Esc with the discovery button focused closes nothing")
    app.keys("Return")
    discovered(app, before, "Enter on the focused discovery button discovers")
    check(app.proc.poll() is None, "Enter on the discovery button keeps the program running")
    # F5 discovers again from anywhere.
    before = len(requests(CMD_DISCOVER))
    app.keys("F5")
    discovered(app, before, "F5 discovers")
    app.tab_to(MAIN, "data_view", back=True)


WIRED = (["net_setting", "net_static_ip"] +
         [f"net_{g}_input{i}" for g in ("ip", "Netmask", "Gateway", "dns") for i in range(1, 5)] +
         ["ok_btn", "cancel_btn"])


def settings_save(app):
    go_to_row(app, "10.0.0.12")
    app.keys("Return")
    d = app.wait_for(lambda d: app.window(SETTING, d) is not None and shown(app, SETTING, "net_ip_input1", d),
                     what="Enter on the list opens the settings")
    # Tab walks the wired page in reading order and goes round.
    walked = [app.tab_to(SETTING, "net_setting")[-1]]
    for _ in range(len(WIRED)):
        walked.append(app.tab(SETTING))
    check(walked == WIRED + ["net_setting"], f"Tab through the wired page: {walked}")
    back = []
    for _ in range(3):
        back.append(app.tab(SETTING, back=True))
    check(back == ["cancel_btn", "ok_btn", "net_dns_input4"], f"Shift+Tab goes back: {back}")
    app.screenshot("keyboard-settings-focus", app.window(SETTING)["rect"])
    # The IP's last part: its label's access key, then Tab to the fourth edit.
    app.keys("alt+i")
    check(app.focused(SETTING) == "net_ip_input1", f"Alt+I moves to the IP edits: {app.focused(SETTING)}")
    app.keys("Tab", "Tab", "Tab", "ctrl+a", "1", "3")
    check(text_of(app, SETTING, "net_ip_input4") == "13", f"typed: {text_of(app, SETTING, 'net_ip_input4')!r}")
    sets, discoveries = len(requests(CMD_SET_NETWORK)), len(requests(CMD_DISCOVER))
    app.keys("Return")
    app.wait_gone(SETTING, timeout=30)
    sent = requests(CMD_SET_NETWORK)[sets:]
    check(len(sent) == 1 and sent[0].get("fields", {}).get("ip") == "10.0.0.13",
          f"Enter in an edit saves the new address: {sent}")
    discovered(app, discoveries, "the discovery after the save")
    app.wait_for(lambda d: any(c["text"] == "10.0.0.13" for c in shown(app, MAIN, "lv_ip", d)), timeout=20,
                 what="the appliance at its new address")


def open_reset_dialog(app):
    """From the settings' reset page: its button, pressed by Enter."""
    app.keys("Return")
    app.wait_for(lambda d: app.window(RESET, d) is not None and app.focused(RESET, d) == "reset_input1",
                 what="the reset dialog with its first edit focused")


def second_page(app, ip, page):
    """The settings of the row `ip` by Enter, then the page after the wired
    one: the page buttons are one radio group, Down chooses the next."""
    go_to_row(app, ip)
    app.keys("Return")
    app.wait_for(lambda d: app.window(SETTING, d) is not None, what=f"the settings of {ip}")
    app.tab_to(SETTING, "net_setting")
    app.keys("Down")
    return app.wait_for(lambda d: app.focused(SETTING, d) == page, what=f"Down chooses the page {page}")


def reset(app):
    second_page(app, "10.77.90.2", "zelnet_reset")
    app.wait_for(lambda d: shown(app, SETTING, "ddns_reset_btn", d), what="the reset page")
    app.tab(SETTING)
    check(app.focused(SETTING) == "ddns_reset_btn", f"Tab goes to the page's button: {app.focused(SETTING)}")
    open_reset_dialog(app)

    # The SN typed, Tab to 取消, Enter: nothing is reset and the dialog closes.
    resets = len(requests(CMD_RESET))
    app.keys(*"12345678")
    app.tab_to(RESET, "cancel_btn")
    app.screenshot("keyboard-reset-cancel-focused", app.window(RESET)["rect"])
    app.keys("Return", settle=0.5)
    app.wait_gone(RESET)
    time.sleep(1.0)
    check(len(requests(CMD_RESET)) == resets, "Tab to 取消 and Enter sends no reset")
    check(app.window(SETTING) is not None, "取消 closes only the reset dialog")

    # Again: the SN typed and Enter presses the default OK: the reset is sent.
    check(app.focused(SETTING) == "ddns_reset_btn", f"the focus is back on the page's button: {app.focused(SETTING)}")
    open_reset_dialog(app)
    app.keys(*"12345678")
    discoveries = len(requests(CMD_DISCOVER))
    app.keys("Return")
    app.wait_for(lambda d: app.window(BOX, d) is not None and shown(app, BOX, "zelnet_success_message", d),
                 timeout=20, what="the reset's result")
    check(len(requests(CMD_RESET)) == resets + 1, "the SN and Enter send the reset")
    app.keys("Return")
    app.wait_gone(BOX)
    app.wait_gone(SETTING)
    discovered(app, discoveries, "the discovery after the reset")


def context_menu(app):
    """The Apps key and Shift+F10 open the selection's menu beside the
    current row; Esc closes it and nothing else."""
    go_to_row(app, "10.77.90.2")
    row = [r for r in app.rows() if r["row_current"]][0]
    x, y = row["rect"][0] + 40, (row["rect"][1] + row["rect"][3]) // 2
    for key in ("Menu", "shift+F10"):
        before = app.screenshot("keyboard-menu-before")
        app.keys(key, settle=1.0)
        after = app.screenshot("keyboard-menu-" + key.replace("+", "-"))
        diff = changed_pixels(before, after, [x + 4, y + 4, x + 110, y + 60])
        check(diff > 300, f"{key} opens the row's menu ({diff} pixels changed)")
        app.keys("Escape", settle=0.8)
        gone = changed_pixels(before, app.screenshot("keyboard-menu-closed"), [x + 4, y + 4, x + 110, y + 60])
        check(gone < 50, f"Esc closes the menu opened by {key} ({gone} pixels still changed)")
    check(app.proc.poll() is None and app.window(MAIN) is not None, "Esc in the menu leaves the window open")


def batch(app):
    """Two rows selected, the batch dialog by its access key, then Tab to 关闭
    and Enter: nothing is sent."""
    go_to_row(app, [r["lv_ip"] for r in app.rows()][0])
    app.keys("shift+Down")
    mark = len(requests())
    app.keys("alt+b")
    d = app.wait_for(lambda d: app.window(BATCH, d) is not None, what="Alt+B opens the batch dialog")
    passed = app.tab_to(BATCH, "batch_close")
    check("batch_view" in passed and "batch_start" not in passed,
          f"Tab passes the list and not 开始, which waits for a start address: {passed}")
    app.keys("Return", settle=0.5)
    app.wait_gone(BATCH)
    time.sleep(1.0)
    sent = [r for r in requests()[mark:] if r.get("cmd") != CMD_DISCOVER]
    check(sent == [], f"Tab to 关闭 and Enter sends nothing: {sent}")
    check(app.proc.poll() is None and app.window(MAIN) is not None, "the main window stays")
    check(app.focused(MAIN) == "data_view", f"Alt+B left the focus in the list: {app.focused(MAIN)}")


def combo(app):
    second_page(app, "10.77.90.3", "wifi_setting")

    def scanned(d):
        c = app.control(SETTING, "wifi_select", d)
        loading = app.control(SETTING, "wifi_loading", d)
        return c is not None and c["enabled"] and loading is not None and not loading["visible"]

    app.wait_for(scanned, timeout=20, what="the scan")
    app.tab_to(SETTING, "wifi_select")

    def list_open(d):
        c = app.control(SETTING, "wifi_select", d)
        return c is not None and c["checked"] and app.window(DROPDOWN, d) is not None

    app.keys("F4")
    app.wait_for(list_open, what="F4 opens the list")
    app.screenshot("keyboard-combo-open")
    before = text_of(app, SETTING, "wifi_select")
    app.keys("Down", "Down", "Return")
    d = app.wait_for(lambda d: not list_open(d), what="Enter takes the row and closes the list")
    chosen = text_of(app, SETTING, "wifi_select", d)
    check(chosen not in (None, "", before), f"the arrows and Enter chose a network: {before!r} -> {chosen!r}")
    app.keys("alt+Down")
    app.wait_for(list_open, what="Alt+Down opens the list")
    app.keys("Down", "Escape")
    d = app.wait_for(lambda d: not list_open(d), what="Esc closes the list")
    check(app.window(SETTING, d) is not None, "Esc in the open list leaves the dialog open")
    check(text_of(app, SETTING, "wifi_select", d) == chosen, "Esc chooses nothing")
    app.keys("Escape")
    app.wait_gone(SETTING)


def provisioning(app):
    """Space on 写入, 浏览 and 设置模式 does what a click does; the mode boxes
    tick by Space."""
    go_to_row(app, "10.77.90.4")
    app.keys("Return")
    app.wait_for(lambda d: app.window(PWD, d) is not None, what="Enter on a KVM row opens the provisioning")
    app.tab_to(PWD, "pwdchg_btn")
    app.keys("space")
    app.wait_for(lambda d: text_of(app, PWD, "pwdchg_result", d), what="Space on 写入 answers (no pair typed)")
    app.tab_to(PWD, "browse_btn1", back=True)
    before = text_of(app, PWD, "pwdchg_result")
    app.keys("space")
    time.sleep(2.0)  # the system's file dialog
    app.keys("Escape")
    app.wait_for(lambda d: text_of(app, PWD, "pwdchg_result", d) not in (None, "", before),
                 what="Space on 浏览 opened the file dialog, Esc cancelled it")
    app.tab_to(PWD, "check_mode_lan")
    app.keys("space")
    check(app.control(PWD, "check_mode_lan")["checked"], "Space ticks the LAN mode")
    modes = len(requests(CMD_MODE))
    app.tab_to(PWD, "modchg_btn")
    app.keys("space")
    app.wait_for(lambda d: len(requests(CMD_MODE)) == modes + 1, timeout=15, what="Space on 设置模式 sends the mode")
    app.keys("Escape")
    app.wait_gone(PWD)


def adapter_popup(app):
    app.tab_to(MAIN, "nic_first")
    before = len(requests(CMD_DISCOVER))
    app.keys("Return")
    app.wait_for(lambda d: app.window(NIC, d) is not None and shown(app, NIC, "nic_name", d),
                 what="Enter opens the adapter popup with its adapter")
    check(app.focused(NIC) == "nic_list", f"the popup's list has the focus: {app.focused(NIC)}")
    app.screenshot("keyboard-adapter-popup")
    app.keys("Down", "Return")
    app.wait_for(lambda d: app.window(NIC, d) is None, what="Enter chooses the adapter and hides the popup")
    discovered(app, before, "the discovery through the chosen adapter")
    # The second button now; Esc hides the popup and chooses nothing.
    app.tab_to(MAIN, "nic")
    before = len(requests(CMD_DISCOVER))
    app.keys("space")
    app.wait_for(lambda d: app.window(NIC, d) is not None, what="Space opens the popup")
    app.keys("Escape")
    app.wait_for(lambda d: app.window(NIC, d) is None, what="Esc hides the popup")
    time.sleep(1.0)
    check(len(requests(CMD_DISCOVER)) == before, "Esc in the popup starts no discovery")


def main():
    app = Fendrel(exe, artifacts, "keyboard").start(env={"FENDREL_RESET_SETTLE_MS": "500",
                                                          "FENDREL_RESTART_POLL_DELAY_MS": "100"})
    try:
        app.wait_for(idle(app), timeout=30, what="the rows")
        main_window_stays(app)
        settings_save(app)
        reset(app)
        context_menu(app)
        batch(app)
        combo(app)
        provisioning(app)
        adapter_popup(app)
        check(app.proc.poll() is None, "the program still runs")
        app.keys("alt+F4")
        check(app.wait_exit() == 2, "Alt+F4 closes the program as its frame's close button does (2)")
    except AssertionError:
        d = app.dump()
        print("windows at the stop:", [(w["id"], w["title"], w.get("focus")) for w in d["windows"]])
        app.screenshot("keyboard-stop")
        raise
    finally:
        app.stop()


run_flow("keyboard", main, failures, artifacts)
