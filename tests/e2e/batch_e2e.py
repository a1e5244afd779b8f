#!/usr/bin/env python3
"""The batch network dialog on ten appliances at the factory address, driven
by real mouse and keyboard. One run of Fendrel.exe walks every case.

Run by scripts/netns-run --wine --plain-host 10.0.0.53 with
tests/fleets/batch_ui.json:
    batch_e2e.py FENDREL_EXE ARTIFACT_DIR

Selection: the list sorted by MAC, a click, a Shift+click and two
Ctrl+clicks select six of the ten rows; the batch button is usable only then.
Plan: the dialog lists the six with their current addresses; the gateway the
appliances have is outside the typed start's subnet and the plan line says
so; a start of 10.0.0.50 gives the fourth appliance the plain host's
10.0.0.53, which the host check refuses on that row after 开始, with nothing
sent to any appliance.
Run: from 10.0.0.60 each row goes through its states to "已生效", the
progress bar fills and the summary counts six; the main list then shows the
six at 10.0.0.60-65 and the other four where they were.
Failure and cancel: a refusing appliance fails ("失败：设备拒绝") while the
one beside it is done; 取消 during a slow write finishes that appliance and
leaves the next one "未执行", never written.
Own addresses: over the six moved ones, a start at the PC's own address is
refused on its row ("本机使用此IP") with 开始 unusable; a plan that keeps
each at its present address and changes only the gateway passes and runs.
Confirmation: every 开始 asks first ("将修改 N 台设备的网络设置，开始吗？" with
"开始" and "取消"); Enter there answers 取消 and sends nothing.
Paste: a whole address pasted into the start's first part fills its four
parts; Ctrl+C in a part copies it out whole.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import (Fendrel, clipboard_holding, clipboard_text, log_mark, requests_since, run_flow, shown,  # noqa: E402
                        text_of)

exe, artifacts = sys.argv[1], sys.argv[2]
failures = []
MAIN, BATCH, MESSAGE = 106, 218, 206
CMD_SET_NETWORK = 3
MACS = [f"02-7a-31-00-90-{n:02x}" for n in range(1, 11)]


def check(condition, what):
    if not condition:
        failures.append(what)


def idle(app, d):
    lan = app.control(MAIN, "lan_found", d)
    return lan is not None and lan["enabled"]


def main_row(app, mac, d=None):
    """The MAC cell of the main window's row of `mac`."""
    return next((c for c in shown(app, MAIN, "lv_mac_path", d or app.dump()) if c["text"] == mac), None)


def listed(app, d=None):
    """MAC -> IP of the main window's rows."""
    return {r.get("lv_mac_path"): r.get("lv_ip") for r in app.rows(dump=d)}


def batch_rows(app, d=None):
    """The dialog's rows, top to bottom: MAC, planned address, state and the
    state's colour."""
    d = d or app.dump()
    cells = {name: sorted(shown(app, BATCH, name, d), key=lambda c: c["rect"][1])
             for name in ("lv_mac", "lv_ip", "lv_planned", "lv_state")}
    out = []
    for i, mac in enumerate(cells["lv_mac"]):
        def cell(name):
            found = cells[name][i] if i < len(cells[name]) else {}
            return found.get("text", ""), found.get("textcolor")
        out.append({"mac": mac["text"], "ip": cell("lv_ip")[0], "planned": cell("lv_planned")[0],
                    "state": cell("lv_state")[0], "colour": cell("lv_state")[1]})
    return out


def set_group(app, group, address):
    for i, part in enumerate(address.split("."), 1):
        edit = app.control(BATCH, f"batch_{group}_{i}")
        app.click(edit)
        if edit["text"]:
            app.key("ctrl+a", "BackSpace")
        app.type_text(part)
        # The edit has painted what was typed before the next is clicked.
        app.wait_for(lambda d: (app.control(BATCH, f"batch_{group}_{i}", d) or {}).get("text") == part, timeout=5,
                     what=f"{part} typed into batch_{group}_{i}")


def enter_range(app, start, count):
    """The start address and the LAN's gateway and DNS; waits for the plan of `count`."""
    set_group(app, "ip", start)
    set_group(app, "gateway", "10.0.0.1")
    set_group(app, "dns", "10.0.0.1")
    return app.wait_for(lambda d: (plan_line(app, d) or "").startswith(f"共 {count} 台"), timeout=5,
                        what=f"the plan of {count} from {start}")


def plan_line(app, d=None):
    return text_of(app, BATCH, "batch_plan_line", d)


def run_line(app, d=None):
    return text_of(app, BATCH, "batch_run_line", d)


def open_batch(app, macs):
    """Selects `macs` (a click on the first, Ctrl+click on the rest) and opens
    the dialog from the batch button."""
    app.click(main_row(app, macs[0]))
    for mac in macs[1:]:
        app.click(main_row(app, mac), modifiers=("ctrl",))
    d = app.wait_for(lambda d: app.control(MAIN, "batch_btn", d)["enabled"], timeout=5, what="the batch button usable")
    after = len(app.paints())
    app.click(app.control(MAIN, "batch_btn", d))
    app.wait_paint(BATCH, after=after)
    time.sleep(0.3)
    return app.dump()


def wait_end(app, what, timeout=90):
    return app.wait_for(lambda d: (run_line(app, d) or "").startswith("完成"), timeout=timeout, what=what)


def close_batch(app):
    app.click(shown(app, BATCH, "batch_close")[0])
    app.wait_gone(BATCH)


def start(app, count, d=None, answer="ok_btn"):
    """Presses 开始 and answers its question (`answer`: a button, or "Return")."""
    # The pointer comes to the button as a hand brings it (after a question
    # it may be resting there already, unseen by the window).
    app._xdotool("mousemove", 5, 5)
    time.sleep(0.15)
    app.click(app.control(BATCH, "batch_start", d))
    try:
        d = app.wait_for(lambda d: app.window(MESSAGE, d) is not None, timeout=10, what="the batch's question")
    except AssertionError:
        app.screenshot("batch-no-question")
        raise
    question = text_of(app, MESSAGE, "message_info", d)
    check(question == f"将修改 {count} 台设备的网络设置，开始吗？", f"the batch asks first: {question!r}")
    buttons = (text_of(app, MESSAGE, "ok_btn", d), text_of(app, MESSAGE, "close_btn", d))
    check(buttons == ("开始", "取消"), f"the question's buttons: {buttons}")
    if answer == "Return":
        app.key("Return")
    else:
        app.click(shown(app, MESSAGE, answer, d)[0])
    app.wait_gone(MESSAGE)
    # The dialog takes input again once the question's run has returned.
    time.sleep(0.5)
    return app.dump()


def test_plan_and_run(app):
    d = app.dump()
    check(not app.control(MAIN, "batch_btn", d)["enabled"], "the batch button waits for a selection")
    app.click(app.control(MAIN, "lv_mac_path", d))  # any row: one is not enough
    time.sleep(0.3)
    check(not app.control(MAIN, "batch_btn")["enabled"], "one selected row leaves the batch button unusable")

    chosen = [MACS[0], MACS[1], MACS[2], MACS[3], MACS[5], MACS[7]]
    # A click on the first, Shift+click to the fourth, Ctrl+click on the sixth and the eighth.
    app.click(main_row(app, MACS[0]))
    app.click(main_row(app, MACS[3]), modifiers=("shift",))
    for mac in (MACS[5], MACS[7]):
        app.click(main_row(app, mac), modifiers=("ctrl",))
    d = app.wait_for(lambda d: [r["lv_mac_path"] for r in app.rows(dump=d) if r["row_selected"]] == chosen,
                     timeout=5, what="six rows selected")
    check(app.control(MAIN, "batch_btn", d)["enabled"], "six selected rows make the batch button usable")
    after = len(app.paints())
    app.click(app.control(MAIN, "batch_btn", d))
    app.wait_paint(BATCH, after=after)
    time.sleep(0.3)
    d = app.dump()
    rows = batch_rows(app, d)
    check([r["mac"] for r in rows] == chosen, f"the dialog lists the six in the list's order: {rows}")
    check(all(r["ip"] == "192.168.1.88" for r in rows), f"with their current address: {rows}")
    check(not app.control(BATCH, "batch_start", d)["enabled"], "nothing to start without a start address")
    check("填写起始IP" in (plan_line(app, d) or ""), f"the plan line asks for the start: {plan_line(app, d)}")

    mark = log_mark()
    set_group(app, "ip", "10.0.0.50")
    d = app.wait_for(lambda d: "网关" in (plan_line(app, d) or ""), timeout=5, what="the gateway refused")
    check(not app.control(BATCH, "batch_start", d)["enabled"], "a refused gateway leaves 开始 unusable")
    set_group(app, "gateway", "10.0.0.1")
    set_group(app, "dns", "10.0.0.1")
    d = app.wait_for(lambda d: (plan_line(app, d) or "").startswith("共 6 台"), timeout=5, what="the plan ready")
    rows = batch_rows(app, d)
    check([r["planned"] for r in rows] == [f"10.0.0.{50 + i}" for i in range(6)], f"the planned addresses: {rows}")
    app.screenshot("batch-plan", app.window(BATCH, d)["rect"])

    # Enter at the question answers its safe button: nothing starts.
    d = start(app, 6, d, answer="Return")
    check(app.control(BATCH, "batch_start", d)["enabled"] and not run_line(app, d),
          f"Enter at the question starts nothing: {run_line(app, d)!r}")
    # 10.0.0.53 is the plain host's: refused on its row after the host check.
    start(app, 6, d)
    d = app.wait_for(lambda d: "未修改任何设备" in (run_line(app, d) or ""), timeout=15, what="the host refused")
    rows = batch_rows(app, d)
    check(rows[3]["state"] == "已有主机使用此IP" and rows[3]["colour"] == "error",
          f"the fourth row names the host at 10.0.0.53: {rows[3]}")
    check(all(r["state"] == "" for i, r in enumerate(rows) if i != 3), f"the other rows are free: {rows}")
    sent = [r for r in requests_since(mark) if r.get("cmd") == CMD_SET_NETWORK]
    check(not sent, f"nothing is written while the plan is refused: {sent}")

    # The new start pasted whole into its first part, and copied out whole.
    first = app.control(BATCH, "batch_ip_1")
    app.click(first)
    with clipboard_holding(" 10.0.0.60\r\n"):
        app.key("ctrl+v")
        d = app.wait_for(lambda d: [text_of(app, BATCH, f"batch_ip_{i}", d) for i in range(1, 5)] ==
                         ["10", "0", "0", "60"], timeout=5, what="the pasted address in its four parts")
        app.click(app.control(BATCH, "batch_ip_2", d))
        app.key("ctrl+c")
        copied = clipboard_text(" 10.0.0.60\r\n")
    check(copied == "10.0.0.60", f"Ctrl+C in a part copies the whole address: {copied!r}")
    d = app.wait_for(lambda d: (plan_line(app, d) or "").startswith("共 6 台"), timeout=5, what="the new plan")
    started = time.monotonic()
    d = start(app, 6, d)
    # The run as it goes: a row in its restart and the bar part way.
    seen = set()
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline:
        d = app.dump()
        states = [r["state"] for r in batch_rows(app, d)]
        seen.update(states)
        seen.add("run line: " + (run_line(app, d) or ""))
        progress = app.control(BATCH, "batch_progress", d)
        if progress and 0 < int(progress["text"].rstrip("%") or 0) < 100 and "mid-run" not in seen:
            seen.add("mid-run")
            app.screenshot("batch-run", app.window(BATCH, d)["rect"])
        if (run_line(app, d) or "").startswith("完成"):
            break
        time.sleep(0.2)
    print(f"six appliances moved in {time.monotonic() - started:.1f} s", flush=True)
    # The six restart together: a dump may see them restarting or already confirming.
    check({"正在写入", "正在重启", "正在确认"} & seen, f"the rows show their progress: {seen}")
    check("mid-run" in seen, "the progress bar was seen part way")
    # Once the six are written the run line says what they wait on, not the last one written.
    check(any(t.startswith("run line: 已写入 6 台：") for t in seen), f"the run line after the writes: {seen}")
    rows = batch_rows(app, d)
    check([r["state"] for r in rows] == ["已生效"] * 6, f"every row back at its address: {rows}")
    check(run_line(app, d) == "完成：6 台设备均已生效。", f"the summary: {run_line(app, d)}")
    check(app.control(BATCH, "batch_progress", d)["text"] == "100%", "the bar is full")
    app.screenshot("batch-done", app.window(BATCH, d)["rect"])
    close_batch(app)

    # The list discovers again and shows the six where they are now.
    want = {mac: f"10.0.0.{60 + i}" for i, mac in enumerate(chosen)}
    want.update({mac: "192.168.1.88" for mac in MACS if mac not in chosen})
    d = app.wait_for(lambda d: idle(app, d) and listed(app, d) == want, timeout=20, what="the list at the new addresses")
    app.screenshot("batch-list-after", app.window(MAIN, d)["rect"])


def test_failure_and_cancel(app):
    # The fifth (fine) and the seventh (refuses): one done, one failed.
    open_batch(app, [MACS[4], MACS[6]])
    d = enter_range(app, "10.0.0.70", 2)
    start(app, 2, d)
    d = wait_end(app, "the run of two")
    rows = batch_rows(app, d)
    check([r["state"] for r in rows] == ["已生效", "失败：设备拒绝"], f"one done, one refused: {rows}")
    check(rows[1]["colour"] == "error", "a failure in the error colour")
    check(run_line(app, d) == "完成：1 台已生效，1 台失败，0 台未执行。", f"the summary: {run_line(app, d)}")
    close_batch(app)
    app.wait_for(lambda d: idle(app, d) and listed(app, d).get(MACS[4]) == "10.0.0.70", timeout=20,
                 what="the list after the second run")

    # The ninth writes slowly: 取消 meanwhile finishes it and leaves the tenth.
    open_batch(app, [MACS[8], MACS[9]])
    d = enter_range(app, "10.0.0.80", 2)
    mark = log_mark()
    start(app, 2, d)
    d = app.wait_for(lambda d: batch_rows(app, d)[0]["state"] == "正在写入", timeout=10, what="the slow write")
    cancel = shown(app, BATCH, "batch_close", d)[0]
    check(cancel["text"] == "取消", f"while the run goes on the button cancels: {cancel['text']}")
    app.click(cancel)
    d = app.wait_for(lambda d: "已写入的设备完成后停止" in (run_line(app, d) or ""), timeout=5, what="the cancel noted")
    check(app.window(BATCH, d) is not None, "the dialog stays while the appliance in flight finishes")
    d = wait_end(app, "the cancelled run")
    rows = batch_rows(app, d)
    check([r["state"] for r in rows] == ["已生效", "未执行"], f"the one in flight done, the next not attempted: {rows}")
    check(run_line(app, d) == "完成：1 台已生效，0 台失败，1 台未执行。", f"the summary: {run_line(app, d)}")
    writes = [r["mac"].replace(":", "-") for r in requests_since(mark) if r.get("cmd") == CMD_SET_NETWORK]
    check(writes == [MACS[8]], f"nothing is written after the cancel: {writes}")
    close_batch(app)


def test_own_addresses(app, chosen):
    open_batch(app, chosen)
    adapter = os.environ["FENDREL_HOST_ADDR"]
    set_group(app, "ip", adapter)
    set_group(app, "mask", "255.255.0.0")
    set_group(app, "gateway", "10.77.0.254")
    set_group(app, "dns", "10.77.0.254")
    d = app.wait_for(lambda d: (plan_line(app, d) or "").startswith("有 1 台"), timeout=5, what="the PC's address refused")
    rows = batch_rows(app, d)
    check(rows[0]["planned"] == adapter and rows[0]["state"] == "本机使用此IP" and rows[0]["colour"] == "error",
          f"the first row names the PC's own address: {rows[0]}")
    check(not app.control(BATCH, "batch_start", d)["enabled"], "the PC's own address leaves 开始 unusable")
    app.screenshot("batch-own-address", app.window(BATCH, d)["rect"])

    # Each keeps the address it has (and answers ARP at); only the gateway changes.
    mark = log_mark()
    set_group(app, "mask", "255.255.255.0")
    set_group(app, "ip", "10.0.0.60")
    set_group(app, "gateway", "10.0.0.254")
    set_group(app, "dns", "10.0.0.1")
    d = app.wait_for(lambda d: (plan_line(app, d) or "").startswith("共 6 台"), timeout=5, what="the gateway plan")
    rows = batch_rows(app, d)
    check([(r["ip"], r["planned"]) for r in rows] == [(f"10.0.0.{60 + i}", f"10.0.0.{60 + i}") for i in range(6)],
          f"each keeps its address: {rows}")
    start(app, 6, d)
    d = wait_end(app, "the gateway-only run")
    check(run_line(app, d) == "完成：6 台设备均已生效。", f"the gateway-only summary: {run_line(app, d)}")
    writes = [(r["mac"].replace(":", "-"), r["fields"]["ip"], r["fields"]["gateway"])
              for r in requests_since(mark) if r.get("cmd") == CMD_SET_NETWORK]
    check(writes == [(m, f"10.0.0.{60 + i}", "10.0.0.254") for i, m in enumerate(chosen)], f"the writes: {writes}")
    close_batch(app)


def main():
    app = Fendrel(exe, artifacts, "batch").start(env={"FENDREL_RESTART_POLL_DELAY_MS": "100"})
    try:
        d = app.wait_for(lambda d: idle(app, d) and len(shown(app, MAIN, "lv_device", d)) == len(MACS), timeout=40,
                         what="ten rows")
        # In MAC order.
        column = shown(app, MAIN, "lv_mac_path", d)[0]["rect"]
        title = next(c for c in shown(app, MAIN, "title", d) if c["rect"][0] == column[0])
        app.click(title)
        app.wait_for(lambda d: [r["lv_mac_path"] for r in app.rows(dump=d)] == MACS, timeout=5, what="MAC order")
        test_plan_and_run(app)
        test_failure_and_cancel(app)
        test_own_addresses(app, [MACS[0], MACS[1], MACS[2], MACS[3], MACS[5], MACS[7]])
    finally:
        # What the program logged of its runs, for a failure's reader.
        for path in app.log_files():
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if "batch" in line:
                        print(line.rstrip())
        app.stop()


run_flow("batch", main, failures, artifacts)
