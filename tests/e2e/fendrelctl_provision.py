#!/usr/bin/env python3
"""fendrelctl provision on a simulated LAN, checked against the fleet's request log, the list
file's bytes and the CSV report.

Run by scripts/netns-run:
    fendrelctl_provision.py batch FENDRELCTL [PREFIX...]      (fleet tests/fleets/provision.json)
    fendrelctl_provision.py readback FENDRELCTL               (fleet tests/fleets/provision_stuck.json)
    fendrelctl_provision.py unanswered FENDRELCTL             (fleet tests/fleets/provision_mute.json)
    fendrelctl_provision.py race FENDRELCTL [PREFIX...]       (two adapters, tests/fleets/provision_race*.json)
batch: a list that repeats a MAC in another letter case is refused before anything is sent;
five KVM boxes without SN and a list of four usable entries (plus a used one and one
with a bad SN); natively a dry run first; then reports that must not be written. race: two
`provision` runs on one list, each on its own LAN, started together for three rounds of three
boxes each; both provision every box with pairs of their own, passing over the lines the other
took. readback: a
report that cannot be written stops the batch; the second box keeps its old MAC, which the one
read-back after the three writes finds. unanswered: an
entry whose MAC answers on the LAN is skipped; Ctrl+C during a write finishes that box and stops;
a write nobody answers leaves its entry reserved, and a reserved entry is not offered again.
answers: writes answered with an empty datagram or seven bytes are no answer (the four write
commands and provision); natively, two PCs writing to two boxes at once each take their own box's
reply.
"""
import csv
import io
import json
import os
import pty
import re
import resource
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import log_mark, requests_since, unplug  # noqa: E402

scenario = sys.argv[1]
ctl = sys.argv[3:] + [sys.argv[2]]
wine = bool(sys.argv[3:])
adapter = os.environ["FENDREL_HOST_ADDR"]
failures = []
UNUSED = "#" * 23
STAMPED = re.compile(r"###\d{4}-\d{2}-\d{2}/\d{2}:\d{2}:\d{2}#")
BOM = b"\xef\xbb\xbf"

# Relative paths: Wine maps the working folder, not every absolute Unix path. The folder's name
# is Chinese, so the Windows program gets it in its code page.
os.chdir(os.environ["FENDREL_RUN_DIR"])
folder = "清单"
os.makedirs(folder, exist_ok=True)
list_path = os.path.join(folder, "列表.txt")
report_path = os.path.join(folder, "report.csv")


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args, expect=0, preexec_fn=None):
    mark = log_mark()
    p = subprocess.run(ctl + ["--adapter", adapter] + list(args), capture_output=True, timeout=300,
                       preexec_fn=preexec_fn)
    out, err = p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
    print(f"$ fendrelctl {' '.join(args)}  -> exit {p.returncode}\n{out}{err}")
    check(p.returncode == expect, f"{' '.join(args)}: exit {p.returncode}, expected {expect}")
    return p.stdout, err, requests_since(mark)


def csv_rows(data):
    check(data.startswith(BOM), f"CSV without a byte order mark: {data[:20]!r}")
    rows = list(csv.reader(io.StringIO(data[len(BOM):].decode("utf-8"), newline="")))
    check(rows and rows[0] == ["TIME", "ADAPTER", "OLD MAC", "NEW MAC", "NEW SN", "MODE", "RESULT", "READ-BACK"],
          f"report header: {rows[:1]}")
    return [dict(zip(rows[0], r)) for r in rows[1:]]


def colon(mac):
    return mac.lower().replace("-", ":")


def write_list(entries, path=list_path):
    text = "MAC,SN@STATUS\r\n" + "".join(f"{m},{s}@{st}\r\n" for m, s, st in entries)
    with open(path, "wb") as f:
        f.write(text.encode())
    return text.encode()


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def list_lines():
    with open(list_path, "rb") as f:
        data = f.read()
    check(data.endswith(b"\r\n") and data.count(b"\r\n") == data.count(b"\n"), f"line ends changed: {data!r}")
    return data.decode().split("\r\n")[:-1]


def stamped(entry, time):
    return f"{entry[0]},{entry[1]}@###{time}#"


if scenario == "batch":
    used = ("02:7A:21:10:00:01", "201712340001", "###2026-12-01/09:15:00#")
    bad = ("02:7A:21:10:00:03", "20171234003", UNUSED)  # eleven digits
    good = [(f"02:7A:21:10:00:0{i}", f"20171234000{i}", UNUSED) for i in (2, 4, 5, 6)]
    entries = [used, good[0], bad] + good[1:]
    original = write_list(entries)
    boxes = [f"02-7a-21-00-60-0{i}" for i in range(1, 6)]

    # A list that would give two boxes one MAC (in another letter case) is refused, naming its
    # lines, before anything is sent or made.
    twice = write_list([good[0], (good[0][0].lower(), "201712340099", UNUSED), good[1]])
    _, err, reqs = run("provision", "--list", list_path, "--report", report_path, expect=2)
    check(reqs == [] and not os.path.exists(report_path) and file_bytes(list_path) == twice,
          f"a repeating list sent or changed something: {reqs}")
    check(re.search(r"2\D+3\D.*" + re.escape(good[0][0].lower()), err) and "未发送任何内容" in err,
          f"the repeat is named by its lines: {err}")
    original = write_list(entries)

    if not wine:
        # The plan: one discovery, nothing written, no file changed, the report not made.
        out, _, reqs = run("provision", "--list", list_path, "--report", report_path, "--dry-run", expect=1)
        text = out.decode("utf-8")
        check({r.get("cmd") for r in reqs} == {1}, f"a dry run sent more than a discovery: {reqs}")
        with open(list_path, "rb") as f:
            check(f.read() == original, "a dry run changed the list")
        check(not os.path.exists(report_path), "a dry run wrote the report")
        check(text.count("planned") == 4 and text.count("list exhausted") == 1 and
              text.count("entry skipped") == 1, f"plan: {text}")
        for box, e in zip(boxes, good):
            check(any(box in l and e[0] in l and e[1] in l and "planned" in l for l in text.splitlines()),
                  f"plan for {box}: {text}")

    out, err, reqs = run("--csv", "provision", "--list", list_path, "--mode", "sdk", "--sdk-server",
                         "sdk.example.net", "--sdk-port", "9000", "--report", report_path, expect=1)
    rows = csv_rows(out)
    with open(report_path, "rb") as f:
        check(f.read() == out, "the report file and the CSV on standard output differ")
    results = [r["RESULT"] for r in rows]
    check(results == ["provisioned", "entry skipped: SN格式有误！", "provisioned", "provisioned", "provisioned",
                      "list exhausted"], f"results: {results}")
    # The writes go out one after another; one discovery after the last reads the four back.
    cmds = [r.get("cmd") for r in reqs]
    check(cmds.count(1) == 2 and cmds[-1] == 1, f"one read-back discovery for the four: {cmds}")
    done = [r for r in rows if r["RESULT"] == "provisioned"]
    check([r["OLD MAC"] for r in done] == boxes[:4], f"boxes in MAC order: {[r['OLD MAC'] for r in done]}")
    check([(r["NEW MAC"], r["NEW SN"]) for r in done] == [e[:2] for e in good], f"pairs in list order: {done}")
    check(rows[1]["OLD MAC"] == boxes[1] and rows[1]["NEW SN"] == bad[1], f"skipped entry: {rows[1]}")
    check(rows[-1]["OLD MAC"] == boxes[4] and rows[-1]["NEW MAC"] == "", f"exhausted: {rows[-1]}")
    check(all(r["ADAPTER"] == adapter and r["MODE"] == "sdk sdk.example.net:9000" for r in rows), f"rows: {rows}")
    check(all(r["READ-BACK"] == f"MAC {colon(r['NEW MAC']).replace(':', '-')} SN {r['NEW SN']}" for r in done),
          f"read-backs: {[r['READ-BACK'] for r in done]}")
    check("列表中已没有未用的条目" in err, f"standard error: {err}")

    # The fleet received exactly the report's writes, each at its box, and the mode before it.
    writes = [r for r in reqs if r.get("cmd") == 5]
    check([(w["mac"], w["fields"]) for w in writes] ==
          [(colon(r["OLD MAC"]), {"mac": colon(r["NEW MAC"]), "sn": r["NEW SN"]}) for r in done],
          f"command 5 requests: {writes}")
    modes = [r for r in reqs if r.get("cmd") == 15]
    check([(m["mac"], m["fields"]) for m in modes] ==
          [(colon(r["OLD MAC"]), {"mode": 2, "port": 9000, "server": "sdk.example.net", "dns": ""}) for r in done],
          f"command 15 requests: {modes}")
    check(all("stray" not in r for r in writes + modes), "bytes sent outside the commands' fields")

    # The used pairs are stamped with the report's times; nothing else in the list changed.
    lines = list_lines()
    expected = ["MAC,SN@STATUS", f"{used[0]},{used[1]}@{used[2]}",
                stamped(good[0], done[0]["TIME"]), f"{bad[0]},{bad[1]}@{UNUSED}"] + \
               [stamped(e, r["TIME"]) for e, r in zip(good[1:], done[1:])]
    check(lines == expected, f"list lines {lines}\nexpected {expected}")

    # A discovery shows the new identities.
    out, _, _ = run("--json", "discover")
    found = {d["mac"]: d["sn"] for d in json.loads(out)}
    for e in good:
        check(found.get(colon(e[0]).replace(":", "-")) == "********" + e[1][8:], f"{e[0]} discovered: {found}")
    check(found.get(boxes[4]) == "- -", f"the fifth box keeps no SN: {found}")

    # The report is always a new file: neither the old report nor the list (by another spelling
    # of its path) is replaced, and nothing is sent.
    old_list, old_report = file_bytes(list_path), file_bytes(report_path)
    for report, why in ((report_path, "已存在"), (os.path.join(".", list_path), "就是列表文件")):
        _, err, reqs = run("provision", "--list", list_path, "--report", report, expect=2)
        check(why in err and reqs == [], f"--report {report}: {err} {reqs}")
    check(file_bytes(list_path) == old_list, "a refused report changed the list")
    check(file_bytes(report_path) == old_report, "a refused report replaced the old one")

elif scenario == "readback":
    # A report row that cannot be written stops the batch. Here it is the first row, an entry
    # skipped before the first box was sent anything: no box is written, nothing stamped. A file
    # size limit fails the report's rewrite, as a full disk would; its header still fits.
    other_list, other_report = os.path.join(folder, "列表-2.txt"), os.path.join(folder, "report-2.csv")
    original = write_list([("02:7A:21:10:02:01", "20171234020", UNUSED), ("02:7A:21:10:02:02", "201712340202", UNUSED)],
                          other_list)
    header = BOM + b"TIME,ADAPTER,OLD MAC,NEW MAC,NEW SN,MODE,RESULT,READ-BACK\r\n"

    def small_files():
        resource.setrlimit(resource.RLIMIT_FSIZE, (len(header) + 16, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

    out, err, reqs = run("provision", "--list", other_list, "--report", other_report, expect=2, preexec_fn=small_files)
    check({r.get("cmd") for r in reqs} == {1}, f"sent more than the discovery: {reqs}")
    check(out.decode().count("not attempted") == 3, f"rows: {out.decode()}")
    check(f"无法写入报告 {other_report}；批处理已停止" in err, f"standard error: {err}")
    check(file_bytes(other_list) == original, "the list changed")
    check(file_bytes(other_report) == header, "the report is not its header alone")

    entries = [(f"02:7A:21:10:01:0{i}", f"20171234010{i}", UNUSED) for i in (1, 2, 3)]
    write_list(entries)
    out, err, reqs = run("--json", "provision", "--list", list_path, "--report", report_path, expect=1)
    with open(report_path, "rb") as f:
        rows = csv_rows(f.read())
    keys = {"TIME": "time", "ADAPTER": "adapter", "OLD MAC": "oldMac", "NEW MAC": "newMac", "NEW SN": "newSn",
            "MODE": "mode", "RESULT": "result", "READ-BACK": "readBack"}
    check(json.loads(out) == [{keys[k]: v for k, v in r.items()} for r in rows], f"JSON and report differ: {out}")
    # The three are written one after another and read back by one discovery: the stuck box's
    # failure is known only then, after the third's write, and is that box's alone.
    check([r["RESULT"] for r in rows] == ["provisioned", "read-back failed", "provisioned"], f"rows: {rows}")
    check(len(rows) == 3 and rows[1]["OLD MAC"] == "02-7a-21-00-61-02" and
          rows[1]["READ-BACK"] == "MAC 02-7a-21-00-61-02 SN no sn\x1b[2J", f"the stuck box's row: {rows[1:2]}")
    check("设备 02-7a-21-00-61-02 回读失败" in err, f"standard error: {err}")
    cmds = [r.get("cmd") for r in reqs]
    check(cmds == [1, 5, 5, 5, 1], f"one discovery to find the boxes, one to read all three back: {cmds}")
    # The read-back SN reaches the terminal escaped, as every appliance text does.
    check("SN no sn\\x1b[2J" in err and "\x1b" not in err, f"the stop reason's SN: {err!r}")
    writes = [r for r in reqs if r.get("cmd") == 5]
    check([w["mac"] for w in writes] == ["02:7a:21:00:61:01", "02:7a:21:00:61:02", "02:7a:22:00:61:03"],
          f"writes: {writes}")
    check(not any(r.get("cmd") == 15 for r in reqs), "a mode was sent without --mode")
    # The stuck box's pair went out, so it stays stamped, as the others'.
    lines = list_lines()
    check(lines[1:] == [stamped(e, r["TIME"]) for e, r in zip(entries, rows)], f"list lines: {lines}")

    # CSV shown on a terminal loses the control characters a version could drive it with; piped,
    # the field stays as the appliance sent it.
    piped, _, _ = run("--csv", "discover")
    check(b"H1.3.2\x1b[2J" in piped, f"piped CSV: {piped!r}")
    pid, terminal = pty.fork()
    if pid == 0:
        os.execvp(ctl[0], ctl + ["--adapter", adapter, "--csv", "discover"])
    shown = b""
    while True:
        try:
            chunk = os.read(terminal, 65536)
        except OSError:  # the program has ended: the terminal's other side is gone
            break
        if not chunk:
            break
        shown += chunk
    os.waitpid(pid, 0)
    check(b"H1.3.2[2J" in shown and b"\x1b" not in shown, f"CSV on a terminal: {shown!r}")
elif scenario == "unanswered":
    taken = ("02:7A:51:00:62:09", "201712346201", UNUSED)  # the dynamic-DNS box's MAC
    entries = [taken] + [(f"02:7A:21:10:03:0{i}", f"20171234030{i}", UNUSED) for i in (2, 3, 4)]
    write_list(entries)

    # Ctrl+C while the slow box's write is on its way: that box is finished (written, stamped,
    # read back, reported), the next one is not started.
    mark = log_mark()
    p = subprocess.Popen(ctl + ["--adapter", adapter, "--csv", "provision", "--list", list_path],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    for _ in range(200):
        if any(r.get("cmd") == 5 for r in requests_since(mark)):
            break
        time.sleep(0.05)
    p.send_signal(signal.SIGINT)
    out, err = p.communicate(timeout=120)
    err = err.decode("utf-8", "replace")
    print(f"$ fendrelctl provision (Ctrl+C)  -> exit {p.returncode}\n{out.decode('utf-8', 'replace')}{err}")
    rows = csv_rows(out)
    check(p.returncode == 1, f"Ctrl+C: exit {p.returncode}")
    check([(r["OLD MAC"], r["RESULT"]) for r in rows] ==
          [("02-7a-21-00-62-01", "entry skipped: the MAC answers on the LAN"), ("02-7a-21-00-62-01", "provisioned"),
           ("02-7a-21-00-62-02", "not attempted")], f"Ctrl+C rows: {rows}")
    check("已中断" in err, f"standard error: {err}")
    check([w["mac"] for w in requests_since(mark) if w.get("cmd") == 5] == ["02:7a:21:00:62:01"],
          "one write before the stop")
    lines = list_lines()
    check(lines[1] == f"{taken[0]},{taken[1]}@{UNUSED}" and lines[2] == stamped(entries[1], rows[1]["TIME"]),
          f"list lines after Ctrl+C: {lines}")

    # The mute box never answers its write, and no box shows up at the new MAC: the entry stays
    # reserved, and the batch stops.
    _, err, reqs = run("provision", "--list", list_path, expect=1)
    check([(w["mac"], w["fields"]["sn"]) for w in reqs if w.get("cmd") == 5] == [("02:7a:21:00:62:02", entries[2][1])],
          f"the mute box's write: {reqs}")
    check("未应答" in err and "保持预留" in err, f"standard error: {err}")
    lines = list_lines()
    check(re.fullmatch(r"RSV\d{4}-\d{2}-\d{2}/\d{2}:\d{2}:\d{2}#", lines[3].split("@", 1)[1]) is not None,
          f"the unanswered entry is reserved: {lines}")
    # A reserved entry is not offered again: the next run writes the one after it.
    _, _, reqs = run("provision", "--list", list_path, expect=1)
    check([w["fields"]["sn"] for w in reqs if w.get("cmd") == 5] == [entries[3][1]], f"the next run's write: {reqs}")
elif scenario == "answers":
    # Boxes that answer every write cut short (an empty datagram, seven bytes: no status byte)
    # and keep their identity: no write is taken for done (a save is read back, and took).
    EMPTY, SEVEN = "02:7a:21:00:70:01", "02:7a:21:00:70:02"
    for box in (EMPTY, SEVEN):
        for args in (["write-sn-mac", "--new-mac", "02:7a:21:00:79:99", "--new-sn", "201700007999"],
                     ["set-network", "--ip", "10.77.70.9", "--mask", "255.255.0.0", "--gateway", "10.77.0.1",
                      "--dns", "10.77.0.1"],
                     ["set-wifi", "--ssid", "Bench-Lab", "--password", "bench-lab-1"],
                     ["set-mode", "lan"]):
            # A save is read back: the box took the settings its cut reply did not confirm.
            saved = args[0] == "set-network"
            out, err, reqs = run("--lang", "en", args[0], "--mac", box, *args[1:], expect=0 if saved else 1)
            text = out.decode("utf-8", "replace")
            said = "Applied: the appliance is at 10.77.70.9." if saved else "No answer from the appliance."
            check(said in text and "Written" not in text and "Saved" not in text,
                  f"{args[0]} to {box}: {text}{err}")
            check(any(r.get("cmd") in (3, 5, 12, 15) and r.get("mac") == box for r in reqs),
                  f"{args[0]} reached {box}: {reqs}")
        out, _, _ = run("--json", "set-mode", "--mac", box, "standard", expect=1)
        check(json.loads(out) == {"result": "no-answer"}, f"set-mode --json to {box}: {out!r}")

    # provision: the entry of a write answered cut short stays reserved, never stamped used.
    entries = [("02:7A:21:00:7A:01", "201700007801", UNUSED), ("02:7A:21:00:7A:02", "201700007802", UNUSED)]
    write_list(entries)
    unplugged = os.environ["FENDREL_SIM_UNPLUGGED"]
    for i, box in enumerate((EMPTY, SEVEN)):
        with open(unplugged, "w") as f:
            f.write("" if i == 0 else "empty-writes\n")
        _, err, reqs = run("provision", "--list", list_path, expect=1)
        check([w["mac"] for w in reqs if w.get("cmd") == 5] == [box], f"provision wrote {box} only: {reqs}")
        check("未应答" in err and "保持预留" in err, f"provision to {box}: {err}")
        line = list_lines()[1 + i]
        check(re.fullmatch(r"RSV\d{4}-\d{2}-\d{2}/\d{2}:\d{2}:\d{2}#", line.split("@", 1)[1]) is not None,
              f"the entry written into {box} is reserved: {list_lines()}")
    # A mode answered with seven bytes is no answer either: the batch stops before the write, the
    # entry not even reserved.
    with open(list_path, "ab") as f:
        f.write(f"02:7A:21:00:7A:03,201700007803@{UNUSED}\r\n".encode())
    out, err, reqs = run("provision", "--list", list_path, "--mode", "lan", "--csv", expect=1)
    rows = csv_rows(out)
    check([(r["OLD MAC"], r["RESULT"]) for r in rows] == [("02-7a-21-00-70-02", "no answer")],
          f"the mode answered cut short: {rows}")
    check([r.get("cmd") for r in reqs if r.get("cmd") in (5, 15)] == [15], f"no write after the mode: {reqs}")
    check(list_lines()[3].endswith("@" + UNUSED), f"the entry stays unused: {list_lines()}")
    with open(unplugged, "w") as f:
        f.write("")

    # Two PCs on one LAN write at once, each to its own box; both hear both replies (800 ms
    # late). Box A takes its write, box B refuses its own: each PC reports its own box's answer.
    host2 = os.environ.get("FENDREL_NETNS_HOST2")
    if not wine and host2:
        A, B = "02:7a:21:00:71:01", "02:7a:21:00:71:02"
        first = ctl + ["--adapter", adapter, "write-sn-mac", "--mac", A, "--new-mac", "02:7a:21:00:7b:01",
                       "--new-sn", "201700007901"]
        second = ["ip", "netns", "exec", host2] + ctl + ["--adapter", os.environ["FENDREL_HOST2_ADDR"], "write-sn-mac",
                                                         "--mac", B, "--new-mac", "02:7a:21:00:7b:02",
                                                         "--new-sn", "201700007902"]
        mark = log_mark()
        procs = [subprocess.Popen(c, stdout=subprocess.PIPE, stderr=subprocess.PIPE) for c in (first, second)]
        (a_out, a_err), (b_out, b_err) = [p.communicate(timeout=60) for p in procs]
        a_out, b_out = a_out.decode("utf-8", "replace"), b_out.decode("utf-8", "replace")
        print(f"$ PC 1 write-sn-mac {A} -> exit {procs[0].returncode}\n{a_out}{a_err.decode()}")
        print(f"$ PC 2 write-sn-mac {B} -> exit {procs[1].returncode}\n{b_out}{b_err.decode()}")
        writes = [(w["mac"], w["from"].split(":")[0]) for w in requests_since(mark) if w.get("cmd") == 5]
        check(sorted(writes) == [(A, adapter), (B, os.environ["FENDREL_HOST2_ADDR"])], f"one write each: {writes}")
        check(procs[0].returncode == 0 and "已写入" in a_out, f"PC 1 takes box A's acceptance: {a_out}")
        check(procs[1].returncode == 1 and "设备未写入" in b_out, f"PC 2 takes box B's refusal: {b_out}")
elif scenario == "race":
    adapters = [adapter, os.environ["FENDREL_HOST_ADDR2"]]
    logs = [os.environ["FENDREL_SIM_LOG"], os.environ["FENDREL_SIM_LOG2"]]
    rounds, per_round = 3, 3
    lan_macs = [[f"02:7a:21:00:7{lan}:{k + 1:02x}" for k in range(rounds * per_round)] for lan in (0, 1)]
    entries = [(f"02:7A:21:10:07:{i:02X}", f"2017123407{i:02d}", UNUSED) for i in range(2 * rounds * per_round)]
    write_list(entries)

    def lan_writes(lan):
        with open(logs[lan], encoding="utf-8") as f:
            return [r for r in map(json.loads, filter(str.strip, f)) if r.get("cmd") == 5]

    written, races = [], 0
    for rnd in range(rounds):
        # This round's boxes on each LAN; the boxes of later rounds are unplugged until theirs.
        for lan in (0, 1):
            unplug(*lan_macs[lan][(rnd + 1) * per_round:], fleet=lan + 1)
        runs = [subprocess.Popen(ctl + ["--adapter", a, "--csv", "provision", "--list", list_path, "--mode", "standard"],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE) for a in adapters]
        for lan, p in enumerate(runs):
            out, err = p.communicate(timeout=240)
            err = err.decode("utf-8", "replace")
            print(f"$ fendrelctl --adapter {adapters[lan]} provision (round {rnd + 1})  -> exit {p.returncode}\n"
                  f"{out.decode('utf-8', 'replace')}{err}")
            check(p.returncode == 0, f"round {rnd + 1}, bench {lan + 1}: exit {p.returncode}: {err}")
            rows = csv_rows(out)
            done = [r for r in rows if r["RESULT"] == "provisioned"]
            mine = [m.replace(":", "-") for m in lan_macs[lan][rnd * per_round:(rnd + 1) * per_round]]
            check([r["OLD MAC"] for r in done] == mine, f"round {rnd + 1}, bench {lan + 1} provisioned: {rows}")
            others = [r["RESULT"] for r in rows if r["RESULT"] != "provisioned"]
            check(all(x == "entry skipped: taken by another program" for x in others),
                  f"round {rnd + 1}, bench {lan + 1}: {others}")
            races += len(others)
            written += [(r["NEW MAC"], r["NEW SN"]) for r in done]
    print(f"lines taken by the other bench between its read and its mark: {races}")
    check(races > 0, "the benches never met at one line: the race was not shown")
    check(len(written) == len(entries) and len(set(written)) == len(written) and
          sorted(written) == sorted(e[:2] for e in entries), f"each pair once, every pair used: {written}")
    # Every line stamped used, none left reserved; each LAN received its writes once.
    lines = list_lines()
    check(all(STAMPED.fullmatch(l.split("@", 1)[1]) for l in lines[1:]), f"list lines: {lines}")
    sent = [(w["fields"]["mac"], w["fields"]["sn"]) for lan in (0, 1) for w in lan_writes(lan)]
    check(sorted(sent) == sorted((colon(m), s) for m, s in written), f"command 5 requests: {sent}")
else:
    sys.exit(f"unknown scenario {scenario}")

for f in failures:
    print("FAIL:", f)
print(f"fendrelctl provision {scenario}: {'all passed' if not failures else f'{len(failures)} failed'}")
sys.exit(1 if failures else 0)
