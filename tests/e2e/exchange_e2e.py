#!/usr/bin/env python3
"""Exchanges that outlive their dialogs, and the same bytes from both front
ends: Fendrel.exe on a simulated LAN, driven by real input, in one run.

Run by scripts/netns-run --wine with tests/e2e/fleets/exchange.json:
    exchange_e2e.py FENDREL_EXE FENDRELCTL ARTIFACT_DIR

- The settings dialog closed while its WiFi scan is still out (the box
  answers after 5 s), and a wired save in the next dialog at once: saved.
- A router's diagnosis closed while it waits (the router answers after
  15 s), and a discovery at once: the full list.
- Provisioning from a list: a press on 手动 dragged off ticks nothing; 写入
  pressed twice quickly (the box answers after 1.5 s) writes one pair, that
  pair stamped, the box shown written; a write nobody answers leaves its
  entry reserved, and a reserved entry is not offered again; a MAC that
  answers on the LAN already is refused.
- The network test asks for the internet result until the appliance
  reports it, and shows it failed when it never does.
- The local port held by another program (this test): a message naming the
  port, and the list as it was.
- The window and fendrelctl send the same bytes for the same operation and
  input (the MAC they address aside), operation by operation.
"""
import os
import re
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import (Fendrel, clear_and_type, close_message, message_lines, message_text, press,  # noqa: E402
                        requests, run_flow, shown, text_of, windows_path)

exe, ctl, artifacts = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []
MAIN, BOX, DIAG, SETTING, PWD, NETTEST, LOCALCTRL = 106, 206, 204, 207, 212, 213, 217
CMD_DISCOVER, CMD_DIAGNOSE, CMD_SET_NETWORK, CMD_WRITE, CMD_NETTEST, CMD_SCAN, CMD_LOCAL, CMD_MODE = 1, 2, 3, 5, 9, 11, 13, 15
ROWS = 6
UNUSED = "#" * 23
STAMP = re.compile(r"^###\d{4}-\d{2}-\d{2}/\d{2}:\d{2}:\d{2}#$")


def check(condition, what):
    if not condition:
        failures.append(what)


def listed(app, count=ROWS):
    def done(d):
        lan = app.control(MAIN, "lan_found", d)
        return lan is not None and lan["enabled"] and len(shown(app, MAIN, "lv_device", d)) == count
    return done


def open_from_row(app, ip, button, template, ready=None):
    target = app.row_control(ip, button)
    if target is None:
        raise AssertionError(f"{button} on the row of {ip}")
    app.click(target)
    d = app.wait_for(lambda d: app.window(template, d) is not None and (ready is None or shown(app, template, ready, d)),
                     what=f"window {template} for {ip}")
    time.sleep(0.3)
    return d


def scan_closed_then_save(app):
    scans = len(requests(CMD_SCAN))
    open_from_row(app, "10.77.91.1", "lv_operate_setting", SETTING, "wifi_setting")
    press(app, SETTING, "wifi_setting")
    app.wait_for(lambda d: len(requests(CMD_SCAN)) > scans, what="the slow scan to go out")
    app.key("Escape")
    app.wait_gone(SETTING)

    # At once the same box's settings again: a new address, saved.
    d = open_from_row(app, "10.77.91.1", "lv_operate_setting", SETTING, "net_ip_input1")
    clear_and_type(app, app.control(SETTING, "net_ip_input4", d), "11", settle=0.2)
    saves = len(requests(CMD_SET_NETWORK))
    started = time.monotonic()
    press(app, SETTING, "ok_btn")
    d = app.wait_for(lambda d: app.window(SETTING, d) is None or app.window(BOX, d) is not None, timeout=20,
                     what="the save to end")
    if app.window(BOX, d) is not None:
        check(False, f"the save after a closed scan: {message_text(app)!r}")
        close_message(app)
        app.key("Escape")
        app.wait_gone(SETTING)
    sent = requests(CMD_SET_NETWORK)[saves:]
    check(len(sent) == 1 and sent[0].get("fields", {}).get("ip") == "10.77.91.11" and sent[0]["answered"],
          f"the save reached the box: {sent}")
    check(time.monotonic() - started < 4.5, f"the closed scan did not hold the save up ({time.monotonic() - started:.1f} s)")
    app.wait_for(lambda d: app.row_control("10.77.91.11", "lv_operate_setting") is not None and listed(app)(d),
                 timeout=20, what="the list with the new address")


def diagnosis_closed_then_discover(app):
    diagnoses = len(requests(CMD_DIAGNOSE))
    open_from_row(app, "10.77.91.3", "lv_operate_diagnose", DIAG)
    app.wait_for(lambda d: len(requests(CMD_DIAGNOSE)) > diagnoses, what="the router's diagnosis to go out")
    app.key("Escape")
    app.wait_gone(DIAG)
    discoveries = len(requests(CMD_DISCOVER))
    started = time.monotonic()
    app.click(app.control(MAIN, "lan_found"))
    app.wait_for(lambda d: len(requests(CMD_DISCOVER)) > discoveries, timeout=10, what="the discovery to go out")
    check(time.monotonic() - started < 3, f"the discovery waited for the closed diagnosis "
          f"({time.monotonic() - started:.1f} s)")
    time.sleep(2.3)
    d = app.wait_for(listed(app), timeout=20, what="the full list after the closed diagnosis")
    check(len(shown(app, MAIN, "lv_device", d)) == ROWS, "the full list")


def list_lines(listfile):
    with open(listfile, "rb") as f:
        return f.read().decode("ascii").split("\r\n")


def open_provisioning(app, ip, listfile=None):
    d = open_from_row(app, ip, "lv_operate_setting", PWD, "pwd_old")
    if listfile:
        app.click(app.control(PWD, "browse_btn1", d))
        time.sleep(2.0)  # the system's file dialog
        app.type_text(windows_path(listfile))
        app.key("Return")
    return d


def write_result(app):
    app.wait_for(lambda d: app.control(PWD, "pwdchg_result", d)["text"] not in ("", "正在设置，请稍候..."),
                 timeout=20, what="the write's result")
    return app.control(PWD, "pwdchg_result")["text"]


def provisioning(app, listfile, pairs):
    # A press on 手动 dragged off before the release ticks nothing: the
    # pair stays the list's.
    open_provisioning(app, "10.77.91.4", listfile)
    app.wait_for(lambda d: app.control(PWD, "pwd_old", d)["text"] == pairs[0][1], timeout=15, what="the list's pair")
    box = app.control(PWD, "check_btn")
    l, t, r, b = box["rect"]
    app.drag(((l + r) // 2, (t + b) // 2), (r + 120, b + 60))
    time.sleep(0.4)
    d = app.dump()
    check(not app.control(PWD, "check_btn", d)["checked"] and not app.control(PWD, "pwd_old", d)["enabled"],
          "a press on 手动 dragged off changes nothing")

    # 写入 twice quickly (the box answers after 1.5 s): one pair written,
    # that pair stamped, the box shown written.
    writes = len(requests(CMD_WRITE))
    write = app.control(PWD, "pwdchg_btn", d)
    app.click(write)
    time.sleep(0.15)
    app.click(write)
    status = write_result(app)
    time.sleep(2.0)  # a second write, had one gone out, would have answered by now
    sent = requests(CMD_WRITE)[writes:]
    check(len(sent) == 1 and sent[0].get("fields", {}).get("sn") == pairs[0][1], f"two quick presses write one pair: {sent}")
    check(status == "设置成功!!", f"the box is shown written: {status!r}")
    lines = list_lines(listfile)
    check(STAMP.match(lines[1].split("@", 1)[1]) is not None, f"the written pair is stamped: {lines}")
    check(lines[2].endswith("@" + UNUSED), f"the next pair is not: {lines}")
    app.key("Escape")
    app.wait_gone(PWD)

    # A write nobody answers, and the box not found at the new MAC after it:
    # the entry stays reserved, and says so.
    open_provisioning(app, "10.77.91.6")
    app.wait_for(lambda d: app.control(PWD, "pwd_old", d)["text"] == pairs[1][1], timeout=15, what="the next pair")
    writes = len(requests(CMD_WRITE))
    app.click(app.control(PWD, "pwdchg_btn"))
    status = write_result(app)
    check(status == "未收到应答，该条目已保留", f"an unanswered write: {status!r}")
    check(len(requests(CMD_WRITE)) - writes == 1, "one write went out")
    lines = list_lines(listfile)
    check(re.match(r"^RSV\d{4}-\d{2}-\d{2}/\d{2}:\d{2}:\d{2}#$", lines[2].split("@", 1)[1]) is not None,
          f"the unanswered pair is reserved: {lines}")
    # A message names the reserved pair; it closes first, then the dialog.
    d = app.wait_for(lambda d: app.window(BOX, d) is not None and message_lines(app, d), what="the reserved pair")
    got = message_lines(app, d)
    check(len(got) == 3 and got[1] == f"{pairs[1][0]},{pairs[1][1]}", f"the reserved pair named: {got}")
    close_message(app)
    app.key("Escape")
    app.wait_gone(PWD)

    # The reserved pair is not offered again; a MAC that already answers on
    # the LAN is refused, and nothing is sent.
    open_provisioning(app, "10.77.91.5")
    app.wait_for(lambda d: app.control(PWD, "pwd_old", d)["text"] == pairs[2][1], timeout=15,
                 what="the pair after the reserved one")
    writes = len(requests(CMD_WRITE))
    app.click(app.control(PWD, "pwdchg_btn"))
    status = write_result(app)
    check(status == "该MAC已在网络中使用", f"a MAC in use: {status!r}")
    check(len(requests(CMD_WRITE)) == writes, "nothing was written")
    check(list_lines(listfile)[3].endswith("@" + UNUSED), "the refused pair stays unused")
    app.key("Escape")
    app.wait_gone(PWD)


def kvm_dialogs(app):
    # The internet test ends after the LAN one: asked for until it comes
    # (the twin reports it at its third test), and failed when it never
    # does (the other box, after 10 polls).
    for ip, tests, internet in (("10.77.91.5", 3, "连接成功"), ("10.77.91.4", 11, "连接失败")):
        before = len([r for r in requests(CMD_NETTEST) if r["mac"] == ("02:7a:21:00:91:05" if tests == 3 else
                                                                          "02:7a:21:00:91:04")])
        d = open_from_row(app, ip, "lv_operate_nettest", NETTEST, "net_test_result_lan")
        check(text_of(app, NETTEST, "net_test_result_lan", d) == "连接成功", f"{ip}: the LAN test")
        d = app.wait_for(lambda d: shown(app, NETTEST, "net_test_result_net", d), timeout=15,
                         what=f"{ip}: the internet result")
        got = text_of(app, NETTEST, "net_test_result_net", d)
        check(got == internet, f"{ip}: the internet result {got!r}")
        sent = len([r for r in requests(CMD_NETTEST) if r["mac"] == ("02:7a:21:00:91:05" if tests == 3 else
                                                                        "02:7a:21:00:91:04")]) - before
        check(sent == tests, f"{ip}: {tests} tests asked, got {sent}")
        app.screenshot(f"exchange-nettest-{ip}", app.window(NETTEST, d)["rect"])
        app.key("Escape")
        app.wait_gone(NETTEST)
    open_from_row(app, "10.77.91.5", "lv_operate_pwd", LOCALCTRL, "local_control_result")
    # No client is installed beside this Fendrel.exe: the technician is told
    # so, rather than waiting for a window that never comes.
    got = message_text(app)
    check(got.startswith("无法启动远程控制程序：") and got.endswith("TarnwickClient.exe"), f"a missing client: {got!r}")
    close_message(app)
    app.key("Escape")
    app.wait_gone(LOCALCTRL)


def port_held(app):
    before = sorted(c["text"] for c in shown(app, MAIN, "lv_ip"))
    discoveries = len(requests(CMD_DISCOVER))
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as taken:
        taken.bind((os.environ["FENDREL_HOST_ADDR"], 6063))
        app.click(app.control(MAIN, "lan_found"))
        got = message_text(app)
        check(got is not None and "6063" in got and "占用" in got, f"the message names the port: {got!r}")
        app.screenshot("exchange-port-held")
        close_message(app)
    d = app.wait_for(listed(app), timeout=10, what="the list after the failed discovery")
    after = sorted(c["text"] for c in shown(app, MAIN, "lv_ip", d))
    check(after == before, f"the list as it was: {before} -> {after}")
    check(len(requests(CMD_DISCOVER)) == discoveries, "nothing went out")


def ctl_run(*args):
    r = subprocess.run([ctl, "--adapter", os.environ["FENDREL_HOST_ADDR"], *args], capture_output=True, text=True,
                       timeout=120)
    return r.returncode, r.stdout + r.stderr


def same_bytes_from_both(window_requests):
    """fendrelctl repeats on the twins what the window sent; the bytes must
    be the same but for the MAC (bytes 1-6) they address."""
    def masked(r):
        h = r.get("hex", "")
        return h[:2] + h[14:]

    box_twin, kvm_twin = "02:7a:51:00:91:02", "02:7a:21:00:91:05"
    table = [
        # command, the window's request (taken from its run), fendrelctl's arguments
        (CMD_SET_NETWORK, ["set-network", "--mac", box_twin, "--ip", "10.77.91.11", "--mask", "255.255.0.0",
                           "--gateway", "10.77.0.1", "--dns", "10.77.0.1"]),
        (CMD_SCAN, ["wifi-scan", "--mac", box_twin]),
        (CMD_NETTEST, ["nettest", "--mac", kvm_twin]),
        (CMD_LOCAL, ["local-control", "--mac", kvm_twin]),
        (CMD_WRITE, ["write-sn-mac", "--mac", kvm_twin, "--new-mac", "AA:BB:CC:DD:91:03", "--new-sn", "100000009103"]),
    ]
    for cmd, args in table:
        # A request that copies the appliance's record (the network test)
        # is compared with the window's to the same appliance.
        mine = [r for r in window_requests if r["cmd"] == cmd and (cmd != CMD_NETTEST or r["mac"] == kvm_twin)]
        before = len(requests(cmd))
        rc, out = ctl_run(*args)
        theirs = requests(cmd)[before:]
        if not mine or not theirs:
            check(False, f"command {cmd}: the window sent {len(mine)}, fendrelctl {len(theirs)} (rc {rc}: {out[-300:]})")
            continue
        check(masked(mine[-1]) == masked(theirs[-1]),
              f"command {cmd}: the same bytes from both front ends:\n  window     {mine[-1].get('hex')}\n"
              f"  fendrelctl {theirs[-1].get('hex')}")


def main():
    folder = os.path.join(os.environ["FENDREL_RUN_DIR"], "exchange")
    os.makedirs(folder, exist_ok=True)
    listfile = os.path.join(folder, "kvm-list.csv")
    # The third pair's MAC is box-twin's: it answers on the LAN already.
    pairs = [("AA:BB:CC:DD:91:01", "100000009101"), ("AA:BB:CC:DD:91:03", "100000009103"),
             ("02:7A:51:00:91:02", "100000009102")]
    with open(listfile, "wb") as f:
        f.write(("\r\n".join(["MAC,SN@STATE"] + [f"{mac},{sn}@{UNUSED}" for mac, sn in pairs]) + "\r\n")
                .encode("ascii"))

    app = Fendrel(exe, artifacts, "exchange").start(env={"FENDREL_RESTART_POLL_DELAY_MS": "100",
                                                          "FENDREL_INTERNET_POLL_DELAY_MS": "300"})
    try:
        app.wait_for(listed(app), timeout=30, what=f"{ROWS} rows")
        time.sleep(0.5)
        scan_closed_then_save(app)
        diagnosis_closed_then_discover(app)
        kvm_dialogs(app)
        provisioning(app, listfile, pairs)
        port_held(app)
        window_requests = requests()
        check(app.proc.poll() is None, "the program still runs")
    except AssertionError:
        d = app.dump()
        lan = app.control(MAIN, "lan_found", d)
        print("at the stop: lan_found", lan and lan["enabled"], "rows",
              [c["text"] for c in shown(app, MAIN, "lv_ip", d)], "windows", [w["id"] for w in d["windows"]])
        app.screenshot("exchange-stop")
        print("the fleet's last requests:", [(r["cmd"], r["mac"], r["answered"]) for r in requests()[-8:]])
        raise
    finally:
        app.stop()
    same_bytes_from_both(window_requests)


run_flow("exchange", main, failures, artifacts)
