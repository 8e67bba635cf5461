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
                                 art of a build: <build>/assets), else a generated picture;
                                 demo-WORDS-<w>x<h>-<rrggbb>.png is drawn with the label
                                 "Demo WORDS" (the demo documents' posters and icons)

In a document, "{{BASE}}" stands for this server's "https://127.0.0.1:<port>" and
"{{STORE}}" for the store host. A file DIR/www/<document>.status holding a number makes
that path answer with that status code (the body is still sent). A missing document
answers 404.

Pointing the player at it: with --assets of a build, DIR/game.conf is written, a copy of
the build's configuration file with the two settings added, and the command that starts
the player with it is printed (`popcorn --config DIR/game.conf`). Otherwise add the two
printed settings to a copy of config/game.conf and pass that with --config.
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

# The demo documents' pictures are drawn by the service, each with its label on it
# ("Demo poster 1", "Demo game 3"), so that a poster or an icon on screen says what it is.
POSTER_COLOURS = ["e0503c", "3c8ce0", "50b43c", "d2a028", "a050c8"]
ICON_COLOURS = ["f08c50", "50a0f0", "8cd25a", "f0c83c", "c878dc", "5ac8b4", "f07896", "a0a0f0"]
GAMES = 16

# A 5x7 pixel font for the labels: each glyph is seven rows of five bits, top row first.
FONT = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "D": "11110 10001 10001 10001 10001 10001 11110", "a": "00000 00000 01110 00001 01111 10001 01111",
    "e": "00000 00000 01110 10001 11111 10000 01110", "g": "00000 01111 10001 10001 01111 00001 01110",
    "m": "00000 00000 11010 10101 10101 10001 10001", "n": "00000 00000 10110 11001 10001 10001 10001",
    "o": "00000 00000 01110 10001 10001 10001 01110", "p": "00000 11110 10001 10001 11110 10000 10000",
    "r": "00000 00000 10110 11001 10000 10000 10000", "s": "00000 00000 01111 10000 01110 00001 11110",
    "t": "01000 01000 11100 01000 01000 01001 00110", "w": "00000 00000 10001 10001 10101 10101 01010",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}
UNKNOWN = "11111 10001 10001 10001 10001 10001 11111"


def label_of(name):
    """ "demo-poster1-..." reads "Demo poster 1", "demo-new-game-..." "Demo new game". """
    words = re.findall(r"[a-z]+|\d+", name)
    return " ".join(["Demo"] + words)


def png(width, height, rgb, label=""):
    """A solid picture with a darker frame and `label` written across its middle, as PNG bytes."""
    r, g, b = (int(rgb[i:i + 2], 16) for i in (0, 2, 4))
    dark = bytes((r // 3, g // 3, b // 3, 255))
    fill = bytes((r, g, b, 255))
    border = max(2, min(width, height) // 20)
    rows = [bytearray(dark * width if y < border or y >= height - border else
                      dark * border + fill * (width - 2 * border) + dark * border) for y in range(height)]
    # The label, as large as fits inside the frame, on one line or with its last word on a
    # second: each glyph five cells wide, a cell between glyphs, two between lines.
    layouts = [[label]]
    if " " in label:
        layouts.append(label.rsplit(" ", 1))

    def scale_of(lines):
        cells = max(len(line) for line in lines) * 6 - 1
        return min((width - 4 * border) // max(1, cells), (height - 4 * border) // (9 * len(lines) - 2))

    lines = max(layouts, key=scale_of)
    scale = scale_of(lines)
    if label and scale > 0:
        top = (height - (9 * len(lines) - 2) * scale) // 2
        for n, line in enumerate(lines):
            left = (width - (len(line) * 6 - 1) * scale) // 2
            for i, ch in enumerate(line):
                for gy, bits in enumerate(FONT.get(ch, UNKNOWN).split()):
                    for gx, bit in enumerate(bits):
                        if bit != "1":
                            continue
                        x0 = left + (i * 6 + gx) * scale
                        y0 = top + (n * 9 + gy) * scale
                        for y in range(y0, y0 + scale):
                            rows[y][x0 * 4:(x0 + scale) * 4] = dark * scale
    raw = b"".join(b"\0" + bytes(row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def demo_documents():
    banner = {}
    for turn in range(1, 6):
        colour = POSTER_COLOURS[turn - 1]
        banner["banner%d" % turn] = [{
            "bannerlandscape": "{{BASE}}/images/demo-poster%d-960x700-%s.png" % (turn, colour),
            "bannerportrait": "{{BASE}}/images/demo-poster%d-768x1024-%s.png" % (turn, colour),
            "ituneslink": "https://{{STORE}}/store/apps/details?id=com.quenvoy.demoposter%d" % turn,
        }]
    moregame = {"moregame": [{
        "icon": "{{BASE}}/images/demo-game%d-160x160-%s.png" % (i + 1, ICON_COLOURS[i % len(ICON_COLOURS)]),
        "ituneslink": "https://{{STORE}}/store/apps/details?id=com.quenvoy.demogame%d" % (i + 1),
        "appname": "Demo game %d" % (i + 1),
    } for i in range(GAMES)]}
    single = {"singlegame": [{
        "icon": "{{BASE}}/images/demo-new-game-160x160-f0a03c.png",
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
                    self.send_body(200, png(width, height, generated.group(3), label_of(name[5:generated.start(1)])),
                                   "image/png")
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
    settings = "webServiceHost = 127.0.0.1:%d\nwebServiceCaFile = %s\n" % (port, cert)
    # With the build's assets known, a copy of its configuration file with the two settings
    # added (later lines win) is ready for the player's --config.
    config = ""
    if server.assets:
        built = os.path.join(os.path.dirname(server.assets), "config", "game.conf")
        if os.path.isfile(built):
            config = os.path.join(folder, "game.conf")
            with open(built) as f, open(config, "w") as out:
                out.write(f.read() + "\n# The demo web service\n" + settings)
    print("READY %d 0" % port, flush=True)
    print("demo web service on %s (documents in %s)\n%s" % (server.base, www, "".join(
        "  " + line + "\n" for line in settings.splitlines())), end="", file=sys.stderr, flush=True)
    if config:
        print("the player with these settings:\n  %s --config %s" % (
            os.path.join(os.path.dirname(server.assets), "apps", "player", "popcorn"), config),
            file=sys.stderr, flush=True)
    try:
        # Short sleeps: a signal taken by a handler thread only runs its Python handler once the
        # main thread wakes up.
        while True:
            time.sleep(0.1)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
