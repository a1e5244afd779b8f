#!/usr/bin/env python3
"""Talks to the fleet's RPC diagnosis service over real sockets.

Runs in the host namespace of scripts/netns-run (the fleet plays the LAN):

    rpc_probe.py sample       # tools/sim/fleets/sample.json
    rpc_probe.py behaviours   # tests/fleets/rpc.json, one appliance per behaviour

Speaks the client side by hand: the form-encoded envelope POSTed to
/rpccall on port 16062, and a reply read by Content-Length or chunks.
"""
import json
import os
import socket
import sys
import time
import urllib.parse

PORT = 16062
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def form_encode(text):
    out = []
    for b in text.encode("utf-8"):
        c = chr(b)
        out.append(c if c.isascii() and c.isalnum() else "%%%02X" % b)
    return "".join(out)


def form_decode(text):
    return urllib.parse.unquote_to_bytes(text.replace("+", " ")).decode("utf-8")


def envelope_text(type_, channel, body):
    # As the client writes it: members in key order, three-space indent.
    return json.dumps({"body": body, "channel": channel, "type": type_}, indent=3, sort_keys=True,
                      ensure_ascii=False) + "\n"


def post_bytes(host, type_, channel, body):
    encoded = form_encode(envelope_text(type_, channel, body))
    head = ("POST /rpccall HTTP/1.1\r\nHost: %s\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: %d\r\n\r\n" % (host, len(encoded)))
    return (head + encoded).encode("ascii")


class Reply:
    def __init__(self):
        self.head = b""
        self.status = None
        self.headers = {}
        self.body = b""
        self.complete = False
        self.eof = False
        self.timed_out = False
        self.reads = 0
        self.chunks = 0
        self.seconds = 0.0

    def envelope(self):
        return json.loads(form_decode(self.body.decode("ascii")))

    def result(self):
        return json.loads(self.envelope()["body"])


def read_reply(sock, timeout):
    """Reads one HTTP response; notes a timeout or the end of the stream."""
    r = Reply()
    start = time.monotonic()
    sock.settimeout(timeout)
    buf = b""

    def more():
        nonlocal buf
        try:
            data = sock.recv(4096)
        except socket.timeout:
            r.timed_out = True
            return False
        r.reads += 1
        if not data:
            r.eof = True
            return False
        buf += data
        return True

    while b"\r\n\r\n" not in buf:
        if not more():
            r.head = buf
            r.seconds = time.monotonic() - start
            return r
    r.head, buf = buf.split(b"\r\n\r\n", 1)
    lines = r.head.decode("latin-1").split("\r\n")
    r.status = int(lines[0].split(" ")[1])
    for line in lines[1:]:
        name, _, value = line.partition(":")
        r.headers[name.strip().lower()] = value.strip()
    if r.headers.get("transfer-encoding", "").lower() == "chunked":
        while True:
            while b"\r\n" not in buf:
                if not more():
                    r.seconds = time.monotonic() - start
                    return r
            size_line, rest = buf.split(b"\r\n", 1)
            size = int(size_line, 16)
            while len(rest) < size + 2:
                if not more():
                    r.body += rest[:size]
                    r.seconds = time.monotonic() - start
                    return r
                rest = buf.split(b"\r\n", 1)[1]
            r.body += rest[:size]
            buf = rest[size + 2:]
            if size == 0:
                break
            r.chunks += 1
        r.complete = True
    else:
        length = int(r.headers.get("content-length", "0"))
        while len(buf) < length:
            if not more():
                break
        r.body = buf[:length]
        r.complete = len(buf) >= length
    r.seconds = time.monotonic() - start
    return r


def exchange(sock, host, type_, channel, body, timeout=5.0):
    sock.sendall(post_bytes(host, type_, channel, body))
    return read_reply(sock, timeout)


def connect(host):
    return socket.create_connection((host, PORT), timeout=5.0)


def stick_ids(table):
    for s in table.get("services", []):
        if s.get("name") == "stick_service":
            for f in s.get("funcs", []):
                if f.get("name") == "basic_diagnosis":
                    return s["id"], f["id"]
            return s["id"], None
    return None, None


def call_body(action):
    return json.dumps({"action": action, "parameters": None}, indent=3) + "\n"


def diagnose(host):
    """The whole diagnosis on one connection: table, then the call."""
    with connect(host) as sock:
        table_reply = exchange(sock, host, 0, -1, "")
        check(table_reply.complete and table_reply.status == 200, "%s: service table reply" % host)
        check(table_reply.envelope()["type"] == 1, "%s: reply envelope type 1" % host)
        channel, action = stick_ids(table_reply.result())
        check(channel is not None and action is not None, "%s: stick_service/basic_diagnosis listed" % host)
        reply = exchange(sock, host, 0, channel, call_body(action))
        check(reply.complete and reply.status == 200, "%s: call reply" % host)
        check(reply.envelope()["channel"] == channel, "%s: reply on the call's channel" % host)
        return reply.result()


def log_lines():
    path = os.environ.get("FENDREL_SIM_LOG", "")
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def rpc_log(to, rpc=None):
    return [e for e in log_lines() if "rpc" in e and e["to"] == to and (rpc is None or e["rpc"] == rpc)]


def probe_sample():
    found = diagnose("10.77.10.21")
    check(found == {"data": '[{"cause":"域名解析服务器无响应，请检查DNS设置","link":"3"}]'},
          "stick-office findings, got %r" % found)
    # Outside the LAN's /16: reached through the host route the harness adds.
    found = diagnose("192.168.1.88")
    check([f["cause"] for f in json.loads(found["data"])] == ["默认网关不可达", "无法连接互联网"],
          "stick-misconfigured findings, got %r" % found)
    check(diagnose("10.77.10.22") == {"data": "[]"}, "stick-storeroom has no findings")

    calls = rpc_log("10.77.10.21", "basic_diagnosis")
    check(len(calls) == 1, "one logged call to 10.77.10.21, got %r" % calls)
    if calls:
        e = calls[0]
        check(e["service"] == "stick_service" and e["appliance"] == "stick-office" and e["reply"] == "answer"
              and e["host"] == "10.77.10.21" and e["from"].startswith(os.environ["FENDREL_HOST_ADDR"] + ":")
              and e["parameters"] is None and isinstance(e["t"], int), "log line of the call: %r" % e)
    check(len(rpc_log("10.77.10.21", "services")) == 1, "the table request is logged")


def probe_behaviours():
    base = "10.77.16."
    ip = {name: base + str(i) for i, name in enumerate(
        ["ok", "empty", "refuse", "silent", "silent-table", "close-early", "chunked", "slow", "invalid-json",
         "no-data", "null-data", "text", "no-service", "no-method"], 1)}

    ok = diagnose(ip["ok"])
    check(len(json.loads(ok["data"])) == 2, "rpc-ok has two findings")
    check(diagnose(ip["empty"]) == {"data": "[]"}, "rpc-empty")
    check(diagnose(ip["null-data"]) == {"data": None}, "rpc-null-data")
    check(diagnose(ip["text"]) == {"data": "diagnosis module busy"}, "rpc-text")
    check("data" not in diagnose(ip["no-data"]), "rpc-no-data")

    try:
        connect(ip["refuse"]).close()
        check(False, "rpc-refuse accepted a connection")
    except ConnectionRefusedError:
        pass

    # Silent on the call: the table comes, the call's reply never does, and
    # the appliance keeps the connection open. Meanwhile others answer at once.
    silent = connect(ip["silent"])
    channel, action = stick_ids(exchange(silent, ip["silent"], 0, -1, "").result())
    silent.sendall(post_bytes(ip["silent"], 0, channel, call_body(action)))
    quiet_table = connect(ip["silent-table"])
    quiet_table.sendall(post_bytes(ip["silent-table"], 0, -1, ""))
    start = time.monotonic()
    diagnose(ip["ok"])
    check(time.monotonic() - start < 1.0, "a silent peer does not hold up another appliance")
    udp_discovery_answers(14)
    for sock, name in ((silent, "silent"), (quiet_table, "silent-table")):
        r = read_reply(sock, 1.0)
        check(r.timed_out and not r.eof and r.reads == 0, "rpc-%s sent nothing and kept the connection" % name)
        sock.close()

    with connect(ip["close-early"]) as sock:
        channel, action = stick_ids(exchange(sock, ip["close-early"], 0, -1, "").result())
        r = exchange(sock, ip["close-early"], 0, channel, call_body(action))
        check(r.status == 200 and not r.complete and r.eof and 0 < len(r.body) < int(r.headers["content-length"]),
              "rpc-close-early ends the stream in the body")

    with connect(ip["chunked"]) as sock:
        table = exchange(sock, ip["chunked"], 0, -1, "")
        check(table.complete and table.chunks > 1 and "content-length" not in table.headers,
              "rpc-chunked table in several chunks")
        channel, action = stick_ids(table.result())
        r = exchange(sock, ip["chunked"], 0, channel, call_body(action))
        check(r.complete and r.chunks > 1 and "data" in r.result(), "rpc-chunked call reply")

    with connect(ip["slow"]) as sock:
        table = exchange(sock, ip["slow"], 0, -1, "")
        check(table.complete and table.reads > 10 and table.seconds > 0.1,
              "rpc-slow arrives in pieces (%d reads, %.3f s)" % (table.reads, table.seconds))
        check(stick_ids(table.result())[0] is not None, "rpc-slow table reads whole")

    with connect(ip["invalid-json"]) as sock:
        channel, action = stick_ids(exchange(sock, ip["invalid-json"], 0, -1, "").result())
        r = exchange(sock, ip["invalid-json"], 0, channel, call_body(action))
        text = form_decode(r.body.decode("ascii"))
        try:
            json.loads(text)
            parsed = True
        except ValueError:
            parsed = False
        check(r.complete and text and not parsed, "rpc-invalid-json sends a non-JSON envelope")

    for name in ("no-service", "no-method"):
        with connect(ip[name]) as sock:
            channel, action = stick_ids(exchange(sock, ip[name], 0, -1, "").result())
            check(action is None, "rpc-%s table lacks basic_diagnosis" % name)

    with connect(ip["ok"]) as sock:
        sock.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n\r\n")
        r = read_reply(sock, 2.0)
        check(r.status == 404 and r.complete, "a GET is answered 404")
        check(read_reply(sock, 2.0).eof, "and the connection closed")

    replies = {e["appliance"]: e["reply"] for e in log_lines() if e.get("rpc") == "basic_diagnosis"}
    for name, reply in (("rpc-silent", "silent"), ("rpc-close-early", "close_early"),
                        ("rpc-invalid-json", "invalid_json"), ("rpc-no-data", "no_data"), ("rpc-ok", "answer")):
        check(replies.get(name) == reply, "log: %s replied %r, got %r" % (name, reply, replies.get(name)))
    check(not rpc_log(ip["refuse"]), "nothing logged for the refusing appliance")


def udp_discovery_answers(expected):
    """A discovery broadcast still gets every answer while RPC peers hang."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    sock.bind(("0.0.0.0", 6063))
    request = bytes([1]) + b"\xff" * 6 + bytes(1331 - 7)
    sock.sendto(request, ("255.255.255.255", 6064))
    sock.settimeout(1.0)
    got = 0
    try:
        while got < expected:
            data, _ = sock.recvfrom(2048)
            got += data[0] == 1
    except socket.timeout:
        pass
    sock.close()
    check(got == expected, "discovery answered by %d of %d while RPC peers hang" % (got, expected))


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode == "sample":
        probe_sample()
    elif mode == "behaviours":
        probe_behaviours()
    else:
        print(__doc__, file=sys.stderr)
        return 2
    if failures:
        print("%d check(s) failed" % len(failures), file=sys.stderr)
        return 1
    print("rpc probe (%s): all checks passed" % mode)
    return 0


if __name__ == "__main__":
    sys.exit(main())
