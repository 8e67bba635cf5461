#!/usr/bin/env python3
"""The maker's web service for the title screen's tests: HTTPS on loopback.

Usage: web_service.py ROOT
Makes a self-signed certificate for 127.0.0.1 in ROOT (cert.pem, key.pem), serves HTTPS on a
free loopback port and prints "READY <port> 0" once it listens. Stops on SIGTERM.

GET /image/<W>x<H>.png   a generated PNG picture of that size
GET <path>               the bytes of ROOT/files<path> (404 when there is none)
Every request path is appended to ROOT/requests.log before it is answered. While the file
ROOT/files<path>.hold exists the answer waits (at most 20 s), so a test can deliver it late.
"""
import http.server
import os
import re
import signal
import ssl
import struct
import subprocess
import sys
import threading
import time
import zlib

ROOT = ""
LOG_LOCK = threading.Lock()


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\x00" + b"\xff\x80\x20\xff" * width
    raw = row * height
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, body, content_type="application/octet-stream"):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?")[0]
        with LOG_LOCK:
            with open(os.path.join(ROOT, "requests.log"), "a") as log:
                log.write(path + "\n")
        if ".." in path:
            self.answer(400, b"bad path")
            return
        local = os.path.join(ROOT, "files") + path
        deadline = time.time() + 20
        while os.path.exists(local + ".hold") and time.time() < deadline:
            time.sleep(0.01)
        m = re.fullmatch(r"/image/(\d{1,4})x(\d{1,4})\.png", path)
        if m:
            self.answer(200, png(int(m.group(1)), int(m.group(2))), "image/png")
        elif os.path.isfile(local):
            with open(local, "rb") as f:
                self.answer(200, f.read())
        else:
            self.answer(404, b"<html>not found</html>", "text/html")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    global ROOT
    ROOT = sys.argv[1]
    cert = os.path.join(ROOT, "cert.pem")
    key = os.path.join(ROOT, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    signal.signal(signal.SIGTERM, lambda *a: os._exit(0))
    print("READY %d 0" % server.server_address[1], flush=True)
    # Short sleeps: a signal taken by a handler thread only runs its Python handler once the
    # main thread wakes up.
    while True:
        time.sleep(0.1)


if __name__ == "__main__":
    main()
