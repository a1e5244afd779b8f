#!/usr/bin/env python3
"""An RFC 3161 time-stamp server for the signing tests, on 127.0.0.1 only:
each POSTed request is answered by `openssl ts -reply` with the test's own
throwaway time-stamping certificate.

    tsa_responder.py DIR PORT_FILE

DIR holds tsa.cnf, tsa-cert.pem and tsa-key.pem (made by the test). The
chosen port is written to PORT_FILE once the server listens. Two paths play
broken servers: /fail answers 500, /hang takes the request and never answers.
Each request is logged on standard error.
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/hang":
            threading.Event().wait()  # until the process ends
        reply = b"" if self.path == "/fail" else self.stamp(query)
        self.send_response(200 if reply else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def stamp(self, query):
        folder = self.server.folder
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "query.tsq"), "wb") as f:
                f.write(query)
            run = subprocess.run(["openssl", "ts", "-reply", "-config", os.path.join(folder, "tsa.cnf"),
                                  "-queryfile", os.path.join(tmp, "query.tsq"),
                                  "-signer", os.path.join(folder, "tsa-cert.pem"),
                                  "-inkey", os.path.join(folder, "tsa-key.pem"),
                                  "-out", os.path.join(tmp, "reply.tsr")], capture_output=True)
            if run.returncode != 0:
                sys.stderr.write(run.stderr.decode(errors="replace"))
                return b""
            with open(os.path.join(tmp, "reply.tsr"), "rb") as f:
                return f.read()


def main():
    folder, port_file = sys.argv[1:3]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.folder = folder
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
