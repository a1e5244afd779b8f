#!/usr/bin/env python3
"""Real HTTP servers on 127.0.0.1 as peers of the stream, the parser and the
RPC client: python's http.server, one instance with Content-Length bodies and
one with chunked bodies, each on a kernel-chosen port.

    http_peer.py PROGRAM [ARGS...]

Runs PROGRAM with FENDREL_HTTP_PEER_PORTS="<length port> <chunked port>" and
exits with its exit code. Both servers answer:

    GET /bytes/N[/C]   N bytes of the pattern (byte i is "0123456789abcdef"[i % 16]),
                       in chunks of C bytes (default 4096) on the chunked server
    POST /rpccall      the RPC diagnosis service: a service table for channel -1,
                       {"data": "[]"} for stick_service.basic_diagnosis
"""
import http.server
import json
import os
import subprocess
import sys
import threading
import urllib.parse

PATTERN = b"0123456789abcdef"

SERVICES = {"services": [{"id": 5, "name": "stick_service", "funcs": [{"id": 2, "name": "basic_diagnosis"}]}]}


def pattern(n):
    return (PATTERN * (n // 16 + 1))[:n]


def make_handler(chunked):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"  # keep-alive: the RPC client reuses its connection

        def log_message(self, *args):
            pass

        def reply(self, body, chunk=4096):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if chunked:
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                for i in range(0, len(body), chunk):
                    piece = body[i:i + chunk]
                    # An extension on every other chunk: a reader must skip it.
                    ext = ";n=%d" % i if (i // chunk) % 2 else ""
                    self.wfile.write(b"%x%s\r\n%s\r\n" % (len(piece), ext.encode(), piece))
                self.wfile.write(b"0\r\n\r\n")
            else:
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            self.wfile.flush()

        def do_GET(self):
            parts = self.path.strip("/").split("/")
            if parts[0] != "bytes" or len(parts) < 2:
                self.send_error(404)
                return
            n = int(parts[1])
            chunk = int(parts[2]) if len(parts) > 2 else 4096
            self.reply(pattern(n), chunk)

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            form = self.rfile.read(length).decode("ascii")
            envelope = json.loads(urllib.parse.unquote_plus(form))
            if envelope["channel"] == -1:
                result = SERVICES
            else:
                result = {"data": "[]", "action": json.loads(envelope["body"])["action"]}
            reply = {"type": 1, "channel": envelope["channel"], "body": json.dumps(result)}
            self.reply(urllib.parse.quote(json.dumps(reply), safe="").encode("ascii"), 16)

    return Handler


def main():
    servers = []
    for chunked in (False, True):
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(chunked))
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers.append(server)
    env = dict(os.environ)
    env["FENDREL_HTTP_PEER_PORTS"] = " ".join(str(s.server_address[1]) for s in servers)
    rc = subprocess.call(sys.argv[1:], env=env)
    for s in servers:
        s.shutdown()
    sys.exit(rc)


if __name__ == "__main__":
    main()
