#!/usr/bin/env python3
"""A local RFC 3161 time-stamp authority for the signing test: answers each POSTed time-stamp
query with `openssl ts -reply`, signed by the given key and certificate. Listens on 127.0.0.1
at a free port, which it prints first.

  tsa_server.py CONFIG KEY CERT"""
import http.server
import os
import subprocess
import sys
import tempfile

config, key, cert = sys.argv[1:4]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        query = self.rfile.read(min(length, 1 << 20))
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "query"), "wb") as f:
                f.write(query)
            made = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile",
                                   os.path.join(tmp, "query"), "-inkey", key, "-signer", cert,
                                   "-out", os.path.join(tmp, "reply")], capture_output=True)
            reply = b""
            if made.returncode == 0:
                with open(os.path.join(tmp, "reply"), "rb") as f:
                    reply = f.read()
            else:
                sys.stderr.write(made.stderr.decode(errors="replace"))
        self.send_response(200 if reply else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_port, flush=True)
server.serve_forever()
