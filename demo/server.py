#!/usr/bin/env python3
"""Demo server standing in for the maker's server and the game's pages.

It binds 127.0.0.1 only. The text files under /buy/ are served as GBK bytes,
as the real server does; the pages are UTF-8 HTML. Addresses inside texts and
pages point back at this server, so they depend on the port it got.
"""

import argparse
import html
import os
import re
import sys
import threading
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs, urlsplit

PAGES_DIR = Path(__file__).resolve().parent / "pages"

# Path -> file in pages/. Nothing else on disk is reachable.
PAGES = {
    "/": "index.html",
    "/style.css": "style.css",
    "/official/": "official.html",
    "/shop/": "shop.html",
    "/service/": "service.html",
    "/portal/": "portal.html",
    "/play.php": "play.html",
    "/links/": "links.html",
    "/design/": "design.html",
}

# Path -> text; "{base}" becomes this server's address.
TEXTS = {
    "/buy/qinglanguanwang.txt": "{base}/official/",
    "/buy/qinglan.txt": "{base}/shop/",
    "/buy/ayqj.txt": "{base}/service/",
    "/buy/gonggao.txt": "欢迎使用青岚辅助，祝您游戏愉快！",
}

CONTENT_TYPES = {".html": "text/html; charset=utf-8", ".css": "text/css; charset=utf-8"}

BIND_HOST = "127.0.0.1"


def base_address(port):
    return f"http://{BIND_HOST}:{port}"


def build_settings(port):
    """CMake cache settings that point a build of the program at this server."""
    base = base_address(port)
    return {
        "TEXT_SERVER": base,
        "OFFICIAL_SITE_HOST": BIND_HOST,
        "MAIN_BROWSER_DESIGN_ADDRESS": f"{base}/design/",
        "PLAY_PAGE_ADDRESS": f"{BIND_HOST}:{port}/play.php",
        "GAME_PORTAL_ADDRESS": f"{base}/portal/",
        "BROWSER_DESIGN_ADDRESS": f"{base}/design/",
        "ANNOUNCEMENT_PATH": "/buy/gonggao.txt",
    }


def game_id_text(query):
    """The game id of a play-page query, shown on the page; digits only."""
    value = parse_qs(query).get("game_id", [""])[0]
    return value if re.fullmatch(r"[0-9]{1,9}", value) else "?"


class Handler(BaseHTTPRequestHandler):
    server_version = "QinglanDemo/1.0"
    quiet = False

    def do_GET(self):
        self._respond(send_body=True)

    def do_HEAD(self):
        self._respond(send_body=False)

    def _respond(self, send_body):
        url = urlsplit(self.path)
        base = base_address(self.server.server_address[1])
        if url.path in TEXTS:
            body = TEXTS[url.path].format(base=base).encode("gbk")
            self._send(HTTPStatus.OK, "text/plain; charset=gbk", body, send_body)
        elif url.path in PAGES:
            file = PAGES_DIR / PAGES[url.path]
            page = file.read_text(encoding="utf-8")
            page = page.replace("{{BASE}}", base)
            page = page.replace("{{GAME_ID}}", html.escape(game_id_text(url.query)))
            self._send(HTTPStatus.OK, CONTENT_TYPES[file.suffix], page.encode("utf-8"), send_body)
        else:
            self._send(HTTPStatus.NOT_FOUND, "text/plain; charset=utf-8", b"not found\n", send_body)

    def _send(self, status, content_type, body, send_body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


def make_server(preferred_port=0, quiet=False):
    """A server on 127.0.0.1: on the preferred port when it is free, else any free port.

    A stable port keeps the demo build's settings, and so the build, unchanged
    from one run to the next.
    """
    handler = type("DemoHandler", (Handler,), {"quiet": quiet})
    if preferred_port:
        try:
            return ThreadingHTTPServer((BIND_HOST, preferred_port), handler)
        except OSError:
            pass
    return ThreadingHTTPServer((BIND_HOST, 0), handler)


def write_atomically(path, text):
    tmp = f"{path}.tmp{os.getpid()}"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def stop_when_gone(server, pid, interval=0.5):
    """Shut the server down once process pid has ended."""
    stopped = threading.Event()

    def watch():
        while not stopped.wait(interval):
            try:
                os.kill(pid, 0)
            except ProcessLookupError:
                server.shutdown()
                return
            except PermissionError:
                pass  # alive, owned by someone else

    threading.Thread(target=watch, daemon=True).start()
    return stopped


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preferred-port", type=int, default=0,
                        help="port to try first; any free port when it is taken (default: any)")
    parser.add_argument("--port-file", help="write the port here once the server listens")
    parser.add_argument("--settings-file",
                        help="write the build settings for this server here, one -DNAME=value a line")
    parser.add_argument("--parent-pid", type=int, help="stop when this process has ended")
    parser.add_argument("--quiet", action="store_true", help="do not log requests")
    args = parser.parse_args(argv)

    server = make_server(args.preferred_port, args.quiet)
    port = server.server_address[1]
    if args.settings_file:
        lines = "".join(f"-D{k}={v}\n" for k, v in build_settings(port).items())
        write_atomically(args.settings_file, lines)
    if args.port_file:
        write_atomically(args.port_file, f"{port}\n")
    if args.parent_pid:
        stop_when_gone(server, args.parent_pid)
    print(f"demo server on {base_address(port)}/", file=sys.stderr, flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
