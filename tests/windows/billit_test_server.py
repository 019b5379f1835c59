#!/usr/bin/env python3
"""A stand-in for Billit on 127.0.0.1 for the program under Wine: answers every request with 200 and a company
name, and appends one line per request to the log: the method, the path and the ApiKey header in hexadecimal
(so the log file never holds the key's own bytes). Writes the port it listens on to the port file.

    billit_test_server.py <port file> <log file>
"""
import http.server
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        key = (self.headers.get("ApiKey") or "").encode("latin-1").hex()
        with open(sys.argv[2], "a", encoding="ascii") as log:
            log.write(f"{self.command} {self.path} {key}\n")
        body = b'{"CompanyName":"Acme"}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    do_GET = answer
    do_POST = answer

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[1], "w", encoding="ascii") as port_file:
    port_file.write(f"{server.server_address[1]}\n")
server.serve_forever()
