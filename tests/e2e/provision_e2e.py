#!/usr/bin/env python3
"""The provisioning dialog of Fendrel.exe on a simulated LAN, driven by real
input. One run of the program walks every case.

Run by scripts/netns-run --wine with tests/e2e/fleets/provision.json:
    provision_e2e.py FENDREL_EXE ARTIFACT_DIR

Three KVM boxes provisioned one after another: the first loads a CR LF list
file through the system's file dialog, each run starts with the next unused
pair; the fleet receives each pair and the list's lines are stamped ("###",
the time, "#"). The second box's shown line is reserved by another program
before the press: the next unused pair is written instead; Escape while that
write is on its way (it answers late) waits for it, then the dialog closes
and the line is stamped. A line repeating the third pair's MAC makes the list offer nothing (the status
names both lines). The third box: the MAC and SN format messages, an SN the run wrote already, a manual pair
written without stamping, no mode ticked sends nothing, the SDK checks (host
"localhost", ports 0, 065535 and 65536) and SDK mode with port 65535 sent as
0xFF 0xFF. The fourth box answers its write with an empty datagram and its mode with seven
bytes, and keeps its identity: no answer, the entry stays reserved (never stamped used) and a message names it
with what to check, and the mode is not set.
After the first write the row is the box's new identity: it shows the new MAC
at once, and the dialog reopened on it sets the mode at that MAC (写入 stays
as the mode leaves it). A list with no unused entry left says so, and its
write sends nothing.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import Fendrel, close_message, message_lines, requests, user_state, windows_path, run_flow  # noqa: E402

exe, artifacts = sys.argv[1], sys.argv[2]
failures = []
MAIN, BOX, PWD = 106, 206, 212
CMD_WRITE, CMD_MODE = 5, 15
UNUSED = "#" * 23
TAKEN = "RSV2026-01-05/09:12:44#"
STAMP = re.compile(r"^###\d{4}-\d{2}-\d{2}/\d{2}:\d{2}:\d{2}#$")


def check(condition, what):
    if not condition:
        failures.append(what)


def text_of(app, name, d=None):
    c = app.control(PWD, name, d)
    return None if c is None else c["text"]


def status(app):
    return text_of(app, "pwdchg_result")


def wait_status(app, expected, timeout=10):
    try:
        app.wait_for(lambda d: text_of(app, "pwdchg_result", d) == expected, timeout=timeout, what=repr(expected))
    except AssertionError:
        pass
    return status(app)


def open_provisioning(app, ip):
    button = app.row_control(ip, "lv_operate_setting")
    if button is None:
        check(False, f"the provisioning button of {ip}")
        return False
    app.click(button)
    app.wait_for(lambda d: app.window(PWD, d) is not None and app.control(PWD, "pwd_old", d), what=f"provisioning {ip}")
    time.sleep(0.4)
    return True


def press(app, name):
    app.click(app.control(PWD, name))
    time.sleep(0.3)


def retype(app, name, text):
    edit = app.control(PWD, name)
    app.click(edit)
    if edit["text"]:
        app.key("ctrl+a", "BackSpace")
    app.type_text(text)
    time.sleep(0.2)


def list_lines(path):
    with open(path, "rb") as f:
        return f.read().decode("ascii").split("\r\n")


def status_of_line(line):
    return line.split("@", 1)[1] if "@" in line else ""


def reopen_sets_the_mode(app, ip, mac, next_entry):
    """The row of a box just written addresses its new MAC."""
    new_mac = mac.lower().replace(":", "-")

    def row(d=None):
        return next((r for r in app.rows(dump=d) if r["lv_ip"] == ip), {})
    try:
        # Before the discovery that follows the dialog has ended (2 s).
        app.wait_for(lambda d: row(d).get("lv_mac_path") == new_mac, timeout=1.5, what="the new MAC")
    except AssertionError:
        pass
    check(row().get("lv_mac_path") == new_mac and row().get("lv_sn_last_four") == "********0001",
          f"{ip}: the row shows the written MAC and SN at once: {row()}")
    if not open_provisioning(app, ip):
        return
    check(text_of(app, "pwd_old") == next_entry[1], "the reopened dialog offers the next unused pair")
    modes = len(requests(CMD_MODE))
    press(app, "check_mode_standard")
    press(app, "modchg_btn")
    got = wait_status(app, "设置成功!!")
    check(got == "设置成功!!", f"{ip}: the mode after reopening: {got!r}")
    sent = requests(CMD_MODE)[modes:]
    check(len(sent) == 1 and sent[0].get("mac", "").lower().replace(":", "-") == new_mac
          and sent[0].get("answered") == ["kvm-a"], f"{ip}: the mode goes to the new MAC: {sent}")
    check(app.control(PWD, "pwdchg_btn")["visible"], "a mode change leaves 写入 shown")
    app.key("Escape")
    app.wait_gone(PWD)


def exhausted_list(app, listfile):
    """Every entry used: the dialog says so, and the write sends nothing."""
    with open(listfile, "rb") as f:
        data = f.read().decode("ascii")
    with open(listfile, "wb") as f:
        f.write(data.replace("@" + UNUSED, "@###2027-01-04/10:00:00#").encode("ascii"))
    if not open_provisioning(app, "10.77.90.3"):
        return
    check(status(app) == "列表中没有未使用的条目", f"an exhausted list says so: {status(app)!r}")
    sent = len(requests(CMD_WRITE))
    press(app, "pwdchg_btn")
    time.sleep(0.5)
    check(status(app) == "列表中没有未使用的条目", f"its write says so too: {status(app)!r}")
    check(len(requests(CMD_WRITE)) == sent, "an exhausted list sends nothing")
    app.key("Escape")
    app.wait_gone(PWD)


def main():
    folder = os.path.join(os.environ["FENDREL_RUN_DIR"], "provision")
    os.makedirs(folder, exist_ok=True)
    listfile = os.path.join(folder, "kvm-list.csv")
    entries = [("AA:BB:CC:DD:EE:01", "100000000001"), ("AA:BB:CC:DD:EE:02", "100000000002"),
               ("AA:BB:CC:DD:EE:03", "100000000003"), ("AA:BB:CC:DD:EE:04", "100000000004")]
    with open(listfile, "wb") as f:
        lines = ["MAC,SN@STATE", "AA:BB:CC:DD:EE:00,100000000000@###2026-01-05/09:12:44#"]
        lines += [f"{mac},{sn}@{UNUSED}" for mac, sn in entries]
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))

    app = Fendrel(exe, artifacts, "provision").start()
    try:
        app.wait_for(lambda d: app.control(MAIN, "lan_found", d) and app.control(MAIN, "lan_found", d)["enabled"]
                     and len([c for c in app.controls(MAIN, "lv_device", d) if c["visible"]]) == 4,
                     timeout=30, what="four boxes")
        for i, ip in enumerate(("10.77.90.1", "10.77.90.2")):
            if not open_provisioning(app, ip):
                continue
            if i == 0:
                check(text_of(app, "pwd_old") == "" and text_of(app, "pwd_new_1") == "", "no list loaded yet")
                press(app, "browse_btn1")
                time.sleep(2.0)  # the system's file dialog
                app.type_text(windows_path(listfile))
                app.key("Return")
                app.wait_for(lambda d: text_of(app, "pwd_old", d) == entries[0][1] and
                             text_of(app, "pwd_new_1", d) == entries[0][0], timeout=15, what="the first unused pair")
                # The next "浏览" opens in the list's folder (state.ini).
                folder = user_state().get("PROVISION", {}).get("LIST_FOLDER")
                check(folder == windows_path(os.path.dirname(listfile)), f"state.ini's list folder: {folder!r}")
            d = app.dump()
            mac, sn = entries[i]
            check(text_of(app, "pwd_old", d) == sn and text_of(app, "pwd_new_1", d) == mac,
                  f"{ip}: the next unused pair {text_of(app, 'pwd_new_1', d)} {text_of(app, 'pwd_old', d)}")
            check(text_of(app, "pwd_new_2", d) == windows_path(listfile), f"the list's path shows: "
                  f"{text_of(app, 'pwd_new_2', d)!r}")
            if i == 0:
                app.screenshot("dialog-provision", app.window(PWD, d)["rect"])
            else:
                # Another bench reserves the shown line before the press: the next unused pair goes.
                lines = list_lines(listfile)
                lines[2 + i] = f"{mac},{sn}@{TAKEN}"
                with open(listfile, "wb") as f:
                    f.write("\r\n".join(lines).encode("ascii"))
                mac, sn = entries[i + 1]
            sent = len(requests(CMD_WRITE))
            press(app, "pwdchg_btn")
            if i == 1:
                # Escape while the write is on its way (it answers 1.5 s late): the dialog
                # waits for it and says so, then closes by itself with the entry stamped.
                app.wait_for(lambda d: len(requests(CMD_WRITE)) > sent, timeout=10, what="the write sent")
                app.key("Escape")
                got = wait_status(app, "正在等待写入完成...", 1)
                check(got == "正在等待写入完成..." and app.window(PWD) is not None,
                      f"{ip}: Escape during the write waits for it: {got!r}")
                app.screenshot("dialog-provision-closing", app.window(PWD)["rect"])
                app.wait_gone(PWD, timeout=10)
            else:
                got = wait_status(app, "设置成功!!")
                check(got == "设置成功!!", f"{ip}: status {got!r}")
            writes = requests(CMD_WRITE)[sent:]
            check(len(writes) == 1 and writes[0].get("fields", {}).get("sn") == sn and
                  writes[0]["fields"].get("mac", "").lower() == mac.lower().replace("-", ":"),
                  f"{ip}: the fleet received the pair: {writes}")
            line = list_lines(listfile)[2 + 2 * i]
            check(line.startswith(f"{mac},{sn}@") and STAMP.match(status_of_line(line)),
                  f"{ip}: the used line is stamped: {line!r}")
            if i == 1:
                check(status_of_line(list_lines(listfile)[3]) == TAKEN, "the other bench's line is left alone")
                continue
            check(not app.control(PWD, "pwdchg_btn")["visible"], "one pair per run")
            app.key("Escape")
            app.wait_gone(PWD)
            if i == 0:
                reopen_sets_the_mode(app, ip, mac, entries[1])

        # A line that repeats the next pair's MAC in lower case: the list hands out nothing,
        # and the status names both lines; with the repeat gone the pair is offered again.
        with open(listfile, "ab") as f:
            f.write(f"{entries[3][0].lower()},100000000099@{UNUSED}\r\n".encode("ascii"))
        if open_provisioning(app, "10.77.90.3"):
            repeat = "列表第6行与第7行的MAC重复"
            check(wait_status(app, repeat, 3) == repeat, f"a repeating list: {status(app)!r}")
            check(text_of(app, "pwd_old") == "" and text_of(app, "pwd_new_1") == "", "a repeating list offers no pair")
            app.screenshot("dialog-provision-repeat", app.window(PWD)["rect"])
            sent = len(requests(CMD_WRITE))
            press(app, "pwdchg_btn")
            time.sleep(0.5)
            check(len(requests(CMD_WRITE)) == sent, "a repeating list sends nothing")
            app.key("Escape")
            app.wait_gone(PWD)
        with open(listfile, "rb") as f:
            kept = f.read().split(b"\r\n")[:-2]
        with open(listfile, "wb") as f:
            f.write(b"\r\n".join(kept) + b"\r\n")

        if open_provisioning(app, "10.77.90.3"):
            check(text_of(app, "pwd_old") == entries[3][1], "the third box gets the fourth pair")
            check(not app.control(PWD, "pwd_old")["enabled"], "the pair is not typed without manual input")
            press(app, "check_btn")
            check(app.control(PWD, "pwd_old")["enabled"], "manual input enables the pair")
            # An SN this run wrote into the first box goes to no other box, typed or not.
            for mac, sn, message in (("00:11:22:33:44:55", "12345678901", "SN格式有误！"),
                                     ("00-11-22-33-44-55", "123456789012", "MAC格式有误！"),
                                     ("02:7A:21:00:99:98", entries[0][1], "该MAC或SN本次已写入其他设备")):
                retype(app, "pwd_new_1", mac)
                retype(app, "pwd_old", sn)
                sent = len(requests(CMD_WRITE))
                press(app, "pwdchg_btn")
                check(wait_status(app, message, 3) == message, f"{mac} {sn}: {status(app)!r}")
                check(len(requests(CMD_WRITE)) == sent, "a bad pair sends nothing")
            retype(app, "pwd_new_1", "02:7A:21:00:99:99")
            retype(app, "pwd_old", "999999999999")
            sent = len(requests(CMD_WRITE))
            press(app, "pwdchg_btn")
            check(wait_status(app, "设置成功!!") == "设置成功!!", f"the manual pair: {status(app)!r}")
            writes = requests(CMD_WRITE)[sent:]
            check(len(writes) == 1 and writes[0].get("fields", {}).get("sn") == "999999999999", f"manual: {writes}")
            check(status_of_line(list_lines(listfile)[5]) == UNUSED, "a manual pair stamps nothing")

            # The mode: nothing ticked sends nothing; the SDK checks; 65535.
            modes = len(requests(CMD_MODE))
            press(app, "modchg_btn")
            time.sleep(0.5)
            check(len(requests(CMD_MODE)) == modes, "no mode ticked sends nothing")
            press(app, "check_mode_sdk")
            check(app.control(PWD, "sdk_server_domain_edt")["enabled"], "SDK enables its edits")
            for host, port, message in (("localhost", "80", "SDK域名或者IP格式错误！"),
                                        ("sdk.fendrel.test", "0", "SDK端口错误！"),
                                        ("sdk.fendrel.test", "065535", "SDK端口错误！"),
                                        ("sdk.fendrel.test", "65536", "SDK端口错误！")):
                retype(app, "sdk_server_domain_edt", host)
                retype(app, "sdk_server_port_edt", port)
                press(app, "modchg_btn")
                check(wait_status(app, message, 3) == message, f"{host}:{port}: {status(app)!r}")
            check(len(requests(CMD_MODE)) == modes, "a bad SDK server sends nothing")
            retype(app, "sdk_server_port_edt", "65535")
            press(app, "modchg_btn")
            check(wait_status(app, "设置成功!!") == "设置成功!!", f"SDK mode: {status(app)!r}")
            sent = requests(CMD_MODE)[modes:]
            check(len(sent) == 1 and sent[0].get("fields", {}).get("mode") == 2 and
                  sent[0]["fields"].get("port") == 65535 and sent[0]["fields"].get("server") == "sdk.fendrel.test",
                  f"SDK mode with port 65535 (0xFF 0xFF): {sent}")
            app.screenshot("dialog-provision-sdk", app.window(PWD)["rect"])
            app.key("Escape")
            app.wait_gone(PWD)

        # Replies cut before their status byte are no answer: nothing is taken for done.
        if open_provisioning(app, "10.77.90.4"):
            check(text_of(app, "pwd_old") == entries[3][1], "the fourth box gets the pair the manual one left unused")
            sent = len(requests(CMD_WRITE))
            press(app, "pwdchg_btn")
            got = wait_status(app, "未收到应答，该条目已保留", 15)
            check(got == "未收到应答，该条目已保留", f"an empty datagram to the write: {got!r}")
            check(len(requests(CMD_WRITE)) == sent + 1, "the write went out once")
            line = list_lines(listfile)[5]
            check(re.fullmatch(r"RSV\d{4}-\d{2}-\d{2}/\d{2}:\d{2}:\d{2}#", status_of_line(line)) is not None,
                  f"the entry is reserved, not stamped used: {line!r}")
            # A message names the reserved entry and what to check.
            app.wait_for(lambda d: app.window(BOX, d) is not None and message_lines(app, d), what="the reserved entry")
            lines = message_lines(app)
            check(lines == ["未收到应答，该条目已保留：", f"{entries[3][0]},{entries[3][1]}",
                            "请查看设备是否以该MAC应答，再修改列表中该行"], f"the reserved entry's message: {lines}")
            app.screenshot("dialog-provision-reserved", app.window(BOX)["rect"])
            close_message(app)
            app.screenshot("dialog-provision-no-answer", app.window(PWD)["rect"])
            modes = len(requests(CMD_MODE))
            press(app, "check_mode_standard")
            press(app, "modchg_btn")
            got = wait_status(app, "设置失败，请重试", 20)
            check(got == "设置失败，请重试", f"seven bytes to the mode: {got!r}")
            check(len(requests(CMD_MODE)) == modes + 1, "the mode went out once")
            app.key("Escape")
            app.wait_gone(PWD)

        exhausted_list(app, listfile)
        check(app.proc.poll() is None, "the program still runs")
    finally:
        app.stop()


run_flow("provision", main, failures, artifacts)
