#!/usr/bin/env python3
"""Every fendrelctl device command against the sample fleet, checked by what
the fleet received (its request log) and by what a following discovery shows.

Run by scripts/netns-run with the sample fleet:
    fendrelctl_jobs.py FENDRELCTL [PREFIX...]     e.g. fendrelctl_jobs.py x.exe wine
"""
import json
import os
import socket
import subprocess
import sys

ctl = sys.argv[2:] + [sys.argv[1]]
wine = bool(sys.argv[2:])
adapter = os.environ["FENDREL_HOST_ADDR"]
log_path = os.environ["FENDREL_SIM_LOG"]
# The pauses between polls shortened: the polls' counts are what is checked.
env = dict(os.environ, FENDREL_RESET_SETTLE_MS="200", FENDREL_RESTART_POLL_DELAY_MS="100",
           FENDREL_WIFI_POLL_DELAY_MS="100")
failures = []


def requests_since(mark):
    with open(log_path, encoding="utf-8") as f:
        lines = f.read().splitlines()[mark:]
    return [json.loads(l) for l in lines]


def log_mark():
    with open(log_path, encoding="utf-8") as f:
        return len(f.read().splitlines())


def run(*args, expect=0, stdin=None):
    """Output and requests; `stdin` (bytes) is piped in when given."""
    out, _, reqs = run_with_errors(*args, expect=expect, stdin=stdin)
    return out, reqs


def run_with_errors(*args, expect=0, stdin=None):
    mark = log_mark()
    p = subprocess.run(ctl + ["--adapter", adapter] + list(args), capture_output=True, env=env, timeout=300,
                       input=stdin)
    out, err = p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
    if p.returncode != expect:
        failures.append(f"{' '.join(map(str, args))}: exit {p.returncode}, expected {expect}\n{out}{err}")
    return out, err, requests_since(mark)


def check(condition, what):
    if not condition:
        failures.append(what)


def sent(reqs, cmd, mac=None):
    return [r for r in reqs if r.get("cmd") == cmd and (mac is None or r.get("mac") == mac)]


def no_stray(reqs, what):
    check(all("stray" not in r for r in reqs), f"{what}: bytes sent outside the command's fields: {reqs}")


def discover():
    out, _ = run("--json", "discover")
    return json.loads(out)


STICK, ROUTER = "02:7a:31:00:10:01", "02:7a:61:00:50:01"
KVM, KVM_HDMI, BOX = "02:7a:21:00:30:01", "02:7a:22:00:30:02", "02:7a:51:00:40:01"
POWER = "02:7a:41:00:20:01"  # on DHCP in the fleet file

# diagnose: RPC for a dynamic-DNS stick, UDP for the router
out, reqs = run("diagnose", "--sn", "301900001234")
check("域名解析服务器无响应" in out, f"stick diagnosis shows its finding: {out}")
check(any(r.get("rpc") == "basic_diagnosis" and r.get("to") == "10.77.10.21" for r in reqs), "stick diagnosed over RPC")
out, reqs = run("diagnose", "--mac", ROUTER)
check(len(sent(reqs, 2, ROUTER)) == 1, "router diagnosed over UDP")
check("正在进行网络诊断" in out, out)
_, reqs = run("diagnose", "--mac", KVM, expect=2)
check(not sent(reqs, 2), "no diagnosis sent to a KVM box")

# set-network: static, the restart poll, and the change visible afterwards
out, reqs = run("set-network", "--sn", "301900001234", "--ip", "10.77.12.34", "--mask", "255.255.0.0",
                "--gateway", "10.77.0.1", "--dns", "10.77.0.1")
s = sent(reqs, 3, STICK)
check(len(s) == 1 and s[0]["fields"] == {"dhcp": 0, "ip": "10.77.12.34", "mask": "255.255.0.0",
                                         "gateway": "10.77.0.1", "dns": "10.77.0.1"}, f"set-network fields: {s}")
check(len(sent(reqs, 6, STICK)) == 2, f"restart polled until up (1 'not yet'): {[r['cmd'] for r in reqs]}")
no_stray(reqs, "set-network")
check(any(d["ip"] == "10.77.12.34" and d["mac"] == "02-7a-31-00-10-01" for d in discover()), "new address discovered")
# A Chinese system's run speaks Chinese from the first line to the last.
check("正在保存" in out and "保存成功" in out and "Saved" not in out, f"set-network in one language: {out}")
_, reqs = run("set-network", "--sn", "301900001234", "--ip", "10.77.12.300", "--mask", "255.255.0.0",
              "--gateway", "10.77.0.1", "--dns", "10.77.0.1", expect=2)
check(reqs == [], "a bad address is refused before anything is sent")
out, reqs = run("set-network", "--sn", "301900001234", "--dhcp")
s = sent(reqs, 3, STICK)
check(len(s) == 1 and s[0]["fields"]["dhcp"] == 1, f"DHCP request: {s}")
no_stray(reqs, "set-network --dhcp")
# A DHCP appliance kept on DHCP has nothing to change, whatever its current
# addresses: found by the discovery, then sent no command 3.
out, reqs = run("--json", "set-network", "--mac", POWER, "--dhcp")
check(json.loads(out) == {"result": "unchanged"}, f"DHCP kept on DHCP: {out}")
check(sent(reqs, 1) and sent(reqs, 3) == [], f"set-network --dhcp on a DHCP appliance sends no command 3: {reqs}")

# A save whose reply is lost (the stick takes it): read back by a discovery, never "保存失败".
out, reqs = run("set-network", "--sn", "301900005678", "--ip", "10.77.12.35", "--mask", "255.255.0.0",
                "--gateway", "10.77.0.1", "--dns", "10.77.0.1")
check(len(sent(reqs, 3)) == 1 and [r["cmd"] for r in reqs][-1] == 1 and not sent(reqs, 6),
      f"a lost reply is read back by a discovery, not polled: {[r['cmd'] for r in reqs]}")
check("已生效" in out and "10.77.12.35" in out and "保存失败" not in out, f"the lost reply read back: {out}")
out, reqs = run("--json", "set-network", "--sn", "301900005678", "--dhcp")
check(json.loads(out) == {"result": "applied", "ip": "10.77.12.35"}, f"a lost reply to DHCP read back: {out}")

# reset: only with the full SN confirmed (it also restores the stick's settings)
_, reqs = run("reset", "--sn", "301900005678", "--confirm-sn", "301900005679", expect=2)
check(not sent(reqs, 4), "no reset with a wrong SN")
out, reqs = run("reset", "--sn", "301900005678", "--confirm-sn", "301900005678")
check(len(sent(reqs, 4, "02:7a:31:00:10:02")) == 1, "reset sent")
check("重置成功" in out, out)

# nettest and local-control on a KVM box
out, reqs = run("nettest", "--mac", KVM)
s = sent(reqs, 9, KVM)
check(len(s) == 1 and s[0]["fields"]["selector"] == ord("2"), f"nettest sends the SN's first character: {s}")
out, reqs = run("local-control", "--mac", KVM)
check(len(sent(reqs, 13, KVM)) == 1 and "端口 5555" in out, out)

# WiFi: the short list for a box, the long one for the router; join a network
out, reqs = run("wifi-scan", "--mac", BOX)
check(len(sent(reqs, 11, BOX)) == 1 and "Guest" in out, out)
out, reqs = run("wifi-scan", "--mac", ROUTER)
check(len(sent(reqs, 19, ROUTER)) == 1 and "Tarnwick-Backhaul" in out, out)
_, reqs = run("set-wifi", "--mac", KVM_HDMI, "--ssid", "Tarnwick-Office", "--password", "short", expect=2)
check(sent(reqs, 12) == [], "a short password for a secured network is refused before the join is sent")
# An open network takes no password: a short one is neither checked nor sent.
out, reqs = run("set-wifi", "--mac", KVM_HDMI, "--ssid", "Guest", "--password", "short")
s = sent(reqs, 12, KVM_HDMI)
check(len(s) == 1 and s[0]["fields"]["ssid"] == "Guest" and s[0]["fields"]["secured"] == 0, f"open network: {s}")
no_stray(reqs, "set-wifi to an open network")
# A Chinese name matches the listed network in both builds (arguments are read
# as UTF-8, not in the ANSI code page), and a password's length is counted in
# characters of that text: six Chinese characters are too few.
_, reqs = run("set-wifi", "--mac", KVM_HDMI, "--ssid", "办公室-5G", "--password", "密码密码密码", expect=2)
check(sent(reqs, 12) == [], f"six characters are too short a password: {reqs}")
# The password goes out in the system code page, as the settings dialog sends it: UTF-8
# natively, GBK under Wine (which the fleet's log shows as one U+FFFD per byte).
out, reqs = run("set-wifi", "--mac", KVM_HDMI, "--ssid", "办公室-5G", "--password", "密码abcdef")
s = sent(reqs, 12, KVM_HDMI)
check(len(s) == 1 and s[0]["fields"]["ssid"] == "办公室-5G" and s[0]["fields"]["bssid"] == "a4:3e:51:0c:22:11"
      and s[0]["fields"]["password"] == ("\ufffd" * 4 + "abcdef" if wine else "密码abcdef"),
      f"Chinese network name and password: {s}")
# Twenty bytes at most, counted in the code page, and only characters it holds; refused
# before anything is sent, even the discovery. Eight Chinese characters are 24 bytes in
# UTF-8 but 16 in GBK.
UNFIT = "WiFi密码不能超过20个字节，且只能包含系统代码页中的字符"
unfit = ["abcdefghijklmnopqrstu"]
unfit += ["abcdefgh\U0001F600"] if wine else ["密码密码密码密码", b"\xffabcdefgh"]
for password in unfit:
    _, err, reqs = run_with_errors("set-wifi", "--mac", KVM_HDMI, "--ssid", "办公室-5G", "--password", password,
                                   expect=2)
    check(UNFIT in err and reqs == [], f"password {password!r}: refused before anything is sent: {err} {reqs}")
if wine:
    out, reqs = run("set-wifi", "--mac", KVM_HDMI, "--ssid", "办公室-5G", "--password", "密码密码密码密码")
    s = sent(reqs, 12, KVM_HDMI)
    check(len(s) == 1 and s[0]["fields"]["password"] == "\ufffd" * 16, f"16 bytes of GBK: {s}")
# A typed (unlisted) name over the request's 25 bytes is refused, never cut.
_, err, reqs = run_with_errors("set-wifi", "--mac", KVM_HDMI, "--ssid", "办公室访客无线网络-5G", expect=2)
check("WiFi名称不能超过25字节" in err and sent(reqs, 12) == [], f"a 30-byte typed name: {err} {reqs}")
# --password-stdin: the first line, without its line end (and a byte order mark before it).
out, reqs = run("set-wifi", "--mac", KVM_HDMI, "--ssid", "Tarnwick-Office", "--password-stdin",
                stdin=b"\xef\xbb\xbfoffice2024\r\nsecond line\n")
s = sent(reqs, 12, KVM_HDMI)
check(len(s) == 1 and s[0]["fields"]["password"] == "office2024" and "连接成功" in out,
      f"password from standard input: {s}\n{out}")
for args, stdin in ((["--password-stdin"], b""), (["--password-stdin"], b"\n"),
                    (["--password-stdin", "--password", "office2024"], b"office2024\n")):
    _, err, reqs = run_with_errors("set-wifi", "--mac", KVM_HDMI, "--ssid", "Tarnwick-Office", *args, stdin=stdin,
                                   expect=2)
    check(reqs == [] and "password" in err,
          f"{args} with {stdin!r}: refused before anything is sent: {err} {reqs}")
out, reqs = run("set-wifi", "--mac", KVM_HDMI, "--ssid", "Tarnwick-Office", "--password", "office2024")
s = sent(reqs, 12, KVM_HDMI)
check(len(s) == 1 and s[0]["fields"]["ssid"] == "Tarnwick-Office" and s[0]["fields"]["secured"] == 1
      and s[0]["fields"]["bssid"] == "a4:3e:51:0c:22:10", f"set-wifi fields: {s}")
checks = sent(reqs, 9, KVM_HDMI)
check(len(checks) >= 1 and all(r["fields"]["selector"] == 2 for r in checks), f"connection checks: {checks}")
check("连接成功" in out, out)
no_stray(reqs, "set-wifi")

# provisioning a KVM box: mode, then MAC and SN
out, reqs = run("set-mode", "--mac", KVM, "sdk", "sdk.example.net", "9000", "10.77.0.1")
s = sent(reqs, 15, KVM)
check(len(s) == 1 and s[0]["fields"] == {"mode": 2, "port": 9000, "server": "sdk.example.net", "dns": "10.77.0.1"},
      f"set-mode fields: {s}")
no_stray(reqs, "set-mode")
_, reqs = run("set-mode", "--mac", KVM, "sdk", "sdk.example.net", "70000", expect=2)
check(reqs == [], "a bad port is refused before anything is sent")
_, reqs = run("write-sn-mac", "--mac", KVM, "--new-mac", "02:7a:21:00:30:99", "--new-sn", "2017000036", expect=2)
check(reqs == [], "a short SN is refused before anything is sent")
out, reqs = run("write-sn-mac", "--mac", KVM, "--new-mac", "02:7a:21:00:30:99", "--new-sn", "201700009999")
s = sent(reqs, 5, KVM)
check(len(s) == 1 and s[0]["fields"] == {"mac": "02:7a:21:00:30:99", "sn": "201700009999"}, f"write fields: {s}")
check(any(d["mac"] == "02-7a-21-00-30-99" and d["sn"] == "********9999" for d in discover()), "new MAC and SN discovered")

# --log writes the program's log lines into a folder of their own
logdir = os.path.join(os.environ["FENDREL_RUN_DIR"], "ctl-logs")
os.makedirs(logdir, exist_ok=True)
mark = log_mark()
p = subprocess.run(ctl + ["--adapter", adapter, "--log", os.path.relpath(logdir), "discover"], capture_output=True,
                   env=env, timeout=120)
files = os.listdir(logdir)
check(p.returncode == 0 and len(files) == 1 and files[0].startswith("fendrelctl."), f"log files: {files}")
if files:
    with open(os.path.join(logdir, files[0]), encoding="utf-8", errors="replace") as f:
        text = f.read()
    check("- Info  -\tdiscovery 9" in text, f"log text: {text!r}")

# Another program holds the appliance port on the adapter: a clear error that
# names the port, exit code 2, never "nobody answered".
blocker = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
blocker.bind((adapter, 6063))
mark = log_mark()
p = subprocess.run(ctl + ["discover", "--adapter", adapter], capture_output=True, env=env, timeout=120)
blocker.close()
out, err = p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
check(p.returncode == 2 and "fendrelctl: " in err and "6063" in err and "No appliance" not in out,
      f"port held by another program: exit {p.returncode}\n{out}{err}")
check(requests_since(mark) == [], "nothing sent while the port is held")

# watch takes a finite interval of at most a day, and refuses anything else before it discovers
for interval in ("nan", "inf", "-1", "86401"):
    _, reqs = run("watch", "--interval", interval, expect=2)
    check(reqs == [], f"watch --interval {interval}: refused before anything is sent: {reqs}")

# naming an appliance that is not there
_, reqs = run("nettest", "--sn", "999999999999", expect=1)
check(sent(reqs, 9) == [], "nothing sent to an appliance that did not answer")

# The language: a system in English, and --lang zh over it. The code fields
# are the same in both, the words (state, the box's type) are each language's.
if not wine:
    english_env = {k: v for k, v in env.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANGUAGE")}
    english_env["LANG"] = "en_US.UTF-8"
    EN_STATES, ZH_STATES = {"Online", "Offline", "Password set", "No password"}, {"在线", "离线", "已有密码", "没有密码"}

    def in_language(*args):
        p = subprocess.run(ctl + ["--adapter", adapter] + list(args), capture_output=True, env=english_env, timeout=120)
        check(p.returncode == 0, f"{args} in English: exit {p.returncode}\n{p.stderr.decode('utf-8', 'replace')}")
        return p.stdout.decode("utf-8", "replace")

    listings = {lang: sorted(json.loads(in_language(*flag, "--json", "discover")), key=lambda d: d["mac"])
                for lang, flag in (("en", []), ("zh", ["--lang", "zh"]))}
    codes = {lang: [{k: d[k] for k in ("stateCode", "typeId", "mac", "ip")} for d in found]
             for lang, found in listings.items()}
    check(codes["en"] and codes["en"] == codes["zh"], f"the code fields in both languages: {codes}")
    states = {lang: {d["state"] for d in found} for lang, found in listings.items()}
    check(states["en"] <= EN_STATES and states["zh"] <= ZH_STATES and len(states["en"]) > 1,
          f"the state words: {states}")
    check([d["type"] for d in listings["en"]] != [d["type"] for d in listings["zh"]]
          and "Corvel Box" in [d["type"] for d in listings["en"]], f"the box's type in each language: {listings}")
    for lang, flag, words, others in (("en", [], states["en"], ZH_STATES), ("zh", ["--lang", "zh"], states["zh"], EN_STATES)):
        table = in_language(*flag, "discover")
        shown_words = {w for w in EN_STATES | ZH_STATES if w in table}
        check(shown_words == words and not shown_words & others, f"the {lang} table's state words: {table}")
    # An outcome in each language: the DHCP stick kept on DHCP has nothing to change.
    for flag, said in (([], "No change: the appliance already has these settings."), (["--lang", "zh"], "无需更改")):
        out = in_language(*flag, "set-network", "--sn", "301900001234", "--dhcp")
        check(said in out, f"set-network's outcome {flag}: {out}")

for f in failures:
    print("FAIL:", f)
print(f"fendrelctl commands: {'all passed' if not failures else f'{len(failures)} failed'}")
sys.exit(1 if failures else 0)
