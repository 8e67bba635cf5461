#!/usr/bin/env python3
"""A small HTTPS server on loopback for the HTTP client's tests and benchmark.

Usage: https_server.py DIR
Makes a self-signed certificate for 127.0.0.1/localhost in DIR (cert.pem, key.pem) with
openssl, serves HTTPS and plain HTTP on free loopback ports, and prints
"READY <https port> <http port>" once both listen. Stops on SIGTERM.

Paths: /ok, /doc/<n> (small JSON), /missing (404), /error (500), /slow (sends a few bytes,
then stalls), /big (9 MiB), /big-unsized (9 MiB without a length), /exact (8 MiB),
/drop (closes the connection without an answer), /redirect-http (302 to plain http),
/held (answered "held" only once /release has been asked for), /release.
"""
import http.server
import os
import signal
import ssl
import subprocess
import sys
import threading
import time

MIB = 1 << 20
# Set by /release: lets every /held request, earlier or later, be answered.
RELEASED = threading.Event()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def send_body(self, code, body, content_type="text/plain", sized=True):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        if sized:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        view = memoryview(body)
        for i in range(0, len(body), 65536):
            self.wfile.write(view[i:i + 65536])

    def do_GET(self):
        path = self.path
        if path == "/ok":
            self.send_body(200, b"hello")
        elif path.startswith("/doc/"):
            n = path[5:]
            self.send_body(200, ('{"moregame":[{"icon":"https://127.0.0.1/i%s.png","ituneslink":"x","appname":"n%s"}]}'
                                 % (n, n)).encode(), "application/json")
        elif path == "/missing":
            self.send_body(404, b"<html>not found</html>", "text/html")
        elif path == "/error":
            self.send_body(500, b"server error")
        elif path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"x" * 10)
            self.wfile.flush()
            time.sleep(5)
            self.close_connection = True
        elif path == "/big":
            self.send_body(200, b"b" * (9 * MIB))
        elif path == "/big-unsized":
            self.send_body(200, b"b" * (9 * MIB), sized=False)
        elif path == "/exact":
            self.send_body(200, b"e" * (8 * MIB))
        elif path == "/drop":
            self.close_connection = True
        elif path == "/held":
            # A test decides when this answer comes, so it never depends on timing; the
            # cap only keeps a forgotten release from blocking a handler thread for ever.
            RELEASED.wait(120)
            self.send_body(200, b"held")
        elif path == "/release":
            RELEASED.set()
            self.send_body(200, b"released")
        elif path == "/redirect-http":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d/ok" % PLAIN_PORT)
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_body(404, b"no such path")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


PLAIN_PORT = 0


def main():
    global PLAIN_PORT
    folder = sys.argv[1]
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    secure = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True, do_handshake_on_connect=False)
    plain = Server(("127.0.0.1", 0), Handler)
    PLAIN_PORT = plain.server_address[1]
    for server in (secure, plain):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    signal.signal(signal.SIGTERM, lambda *a: os._exit(0))
    print("READY %d %d" % (secure.server_address[1], PLAIN_PORT), flush=True)
    # Short sleeps: a signal taken by a handler thread only runs its Python handler once the
    # main thread wakes up.
    while True:
        time.sleep(0.1)


if __name__ == "__main__":
    main()
