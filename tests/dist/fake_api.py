#!/usr/bin/env python3
"""A stand-in of the public game API for the launcher's tests.

fake_api.py GOOD_ID PORT_FILE: serves /wot/<method>/ on 127.0.0.1 (a free
port, written to PORT_FILE) and answers as the API does: an empty "ok" reply
for the application id GOOD_ID, INVALID_APPLICATION_ID for any other.
"""
import json
import os
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

good_id, port_file = sys.argv[1], sys.argv[2]


class Api(BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if query.get("application_id", [""])[0] == good_id:
            data = [] if url.path.rstrip("/").endswith("list") else {}
            reply = {"status": "ok", "meta": {"count": 0}, "data": data}
        else:
            reply = {"status": "error",
                     "error": {"code": 407, "message": "INVALID_APPLICATION_ID", "field": "application_id"}}
        body = json.dumps(reply).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = ThreadingHTTPServer(("127.0.0.1", 0), Api)
with open(port_file + ".new", "w") as f:
    f.write(str(server.server_address[1]))

os.rename(port_file + ".new", port_file)
server.serve_forever()
