#!/usr/bin/env python3
"""Demo of the maker's web service on loopback, for the pop-up tests and the desktop player.

Usage: demo_web_service.py DIR [--assets ASSETS] [--port PORT] [--store-host HOST]

Makes a self-signed certificate for 127.0.0.1/localhost in DIR (cert.pem, key.pem) with
openssl, serves HTTPS on 127.0.0.1 (PORT, or a free port) and prints
"READY <https port> 0" once it listens. Stops on SIGTERM or Ctrl-C.

Paths served (the documents are read from DIR/www on every request, so a test or a person
can edit them while the server runs; missing ones are written with demo content at start):

  /webservice/api/banner/21      DIR/www/banner.json      poster document
  /webservice/api/moregames/21   DIR/www/moregames.json   catalogue document
  /webservice/api/singlegame/21  DIR/www/singlegame.json  new-game icon document
  /images/NAME                   DIR/www/images/NAME, else ASSETS/NAME (the placeholder
                                 art of a build: <build>/assets), else a generated picture

In a document, "{{BASE}}" stands for this server's "https://127.0.0.1:<port>" and
"{{STORE}}" for the store host. A file DIR/www/<document>.status holding a number makes
that path answer with that status code (the body is still sent). A missing document
answers 404.

Pointing the game at it: set `webServiceHost = 127.0.0.1:<port>` and
`webServiceCaFile = DIR/cert.pem` in the game's configuration file (config/game.conf or
the copy next to the assets), and let the host report a connection.
"""
import argparse
import http.server
import json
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

DOCUMENTS = {
    "/webservice/api/banner/21": "banner.json",
    "/webservice/api/moregames/21": "moregames.json",
    "/webservice/api/singlegame/21": "singlegame.json",
}
NAME = re.compile(r"^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$")
GENERATED = re.compile(r"^demo-[a-z0-9-]*?(\d+)x(\d+)-([0-9a-f]{6})\.png$")

# Placeholder art used by the demo documents (portrait posters, catalogue icons, new-game icon).
PORTRAIT_POSTERS = ["splash_bg.png", "BG_LevelSelection.png", "loading_bg.png", "scene_bg.png", "whiteFrame.png"]
POSTER_COLOURS = ["e0503c", "3c8ce0", "50b43c", "d2a028", "a050c8"]
ICONS = ["candy_%d.png" % i for i in range(1, 11)] + ["fruit_%d.png" % i for i in range(1, 7)]


def png(width, height, rgb):
    """A solid picture with a darker frame, as PNG bytes."""
    r, g, b = (int(rgb[i:i + 2], 16) for i in (0, 2, 4))
    dark = bytes((r // 2, g // 2, b // 2, 255))
    fill = bytes((r, g, b, 255))
    border = max(2, min(width, height) // 20)
    edge_row = b"\0" + dark * width
    mid_row = b"\0" + dark * border + fill * (width - 2 * border) + dark * border
    raw = b"".join(edge_row if y < border or y >= height - border else mid_row for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def demo_documents():
    banner = {}
    for turn in range(1, 6):
        banner["banner%d" % turn] = [{
            "bannerlandscape": "{{BASE}}/images/demo-poster%d-960x700-%s.png" % (turn, POSTER_COLOURS[turn - 1]),
            "bannerportrait": "{{BASE}}/images/" + PORTRAIT_POSTERS[turn - 1],
            "ituneslink": "https://{{STORE}}/store/apps/details?id=com.quenvoy.demoposter%d" % turn,
        }]
    moregame = {"moregame": [{
        "icon": "{{BASE}}/images/" + icon,
        "ituneslink": "https://{{STORE}}/store/apps/details?id=com.quenvoy.demogame%d" % (i + 1),
        "appname": "Demo game %d" % (i + 1),
    } for i, icon in enumerate(ICONS)]}
    single = {"singlegame": [{
        "icon": "{{BASE}}/images/BT_Level_1.png",
        "ituneslink": "https://{{STORE}}/store/apps/details?id=com.quenvoy.demonewgame",
    }]}
    return {"banner.json": banner, "moregames.json": moregame, "singlegame.json": single}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def send_body(self, code, body, content_type):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        server = self.server
        path = self.path.split("?", 1)[0]
        if path in DOCUMENTS:
            name = DOCUMENTS[path]
            try:
                with open(os.path.join(server.www, name), "rb") as f:
                    body = f.read()
            except OSError:
                self.send_body(404, b"no such document", "text/plain")
                return
            body = body.replace(b"{{BASE}}", server.base.encode()).replace(b"{{STORE}}", server.store.encode())
            code = 200
            try:
                with open(os.path.join(server.www, name + ".status")) as f:
                    code = int(f.read().strip())
            except (OSError, ValueError):
                pass
            self.send_body(code, body, "application/json")
        elif path.startswith("/images/"):
            name = path[len("/images/"):]
            if not NAME.match(name):
                self.send_body(404, b"no such picture", "text/plain")
                return
            for folder in (os.path.join(server.www, "images"), server.assets):
                if folder and os.path.isfile(os.path.join(folder, name)):
                    with open(os.path.join(folder, name), "rb") as f:
                        self.send_body(200, f.read(), "image/png")
                    return
            generated = GENERATED.match(name)
            if generated:
                width, height = int(generated.group(1)), int(generated.group(2))
                if 0 < width <= 4096 and 0 < height <= 4096:
                    self.send_body(200, png(width, height, generated.group(3)), "image/png")
                    return
            if name.endswith(".png"):
                # Placeholder art that this build does not have: a picture of the right kind.
                self.send_body(200, png(160, 160, "%06x" % (zlib.crc32(name.encode()) & 0xffffff)), "image/png")
                return
            self.send_body(404, b"no such picture", "text/plain")
        else:
            self.send_body(404, b"no such path", "text/plain")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser(description="Demo web service on loopback (HTTPS).")
    parser.add_argument("dir", help="folder for the certificate and the documents (www/)")
    parser.add_argument("--assets", default="", help="folder of the placeholder art (<build>/assets)")
    parser.add_argument("--port", type=int, default=0, help="port to listen on (default: a free one)")
    parser.add_argument("--store-host", default="store.quenvoy.example", help="host of the store links")
    args = parser.parse_args()

    folder = os.path.abspath(args.dir)
    www = os.path.join(folder, "www")
    os.makedirs(os.path.join(www, "images"), exist_ok=True)
    for name, document in demo_documents().items():
        target = os.path.join(www, name)
        if not os.path.exists(target):
            with open(target, "w") as f:
                json.dump(document, f, indent=1)

    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "7", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server = Server(("127.0.0.1", args.port), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    port = server.server_address[1]
    server.www = www
    server.assets = os.path.abspath(args.assets) if args.assets else ""
    server.base = "https://127.0.0.1:%d" % port
    server.store = args.store_host
    threading.Thread(target=server.serve_forever, daemon=True).start()
    signal.signal(signal.SIGTERM, lambda *a: os._exit(0))
    print("READY %d 0" % port, flush=True)
    print("demo web service on %s (documents in %s)\n  webServiceHost = 127.0.0.1:%d\n  webServiceCaFile = %s"
          % (server.base, www, port, cert), file=sys.stderr, flush=True)
    try:
        # Short sleeps: a signal taken by a handler thread only runs its Python handler once the
        # main thread wakes up.
        while True:
            time.sleep(0.1)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
