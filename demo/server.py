#!/usr/bin/env python3
"""Demo server standing in for the maker's server and the game's pages.

It binds 127.0.0.1 only. The text files under /buy/ are served as GBK bytes,
as the real server does; the pages are UTF-8 HTML. Addresses inside texts and
pages point back at this server, so they depend on the port it got.
"""

import argparse
import html
import ipaddress
import os
import re
import sys
import threading
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.error import URLError
from urllib.parse import parse_qs, urlsplit
from urllib.request import urlopen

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
# Answers "who are you" so that a second run can tell one of these servers
# from another program holding the address, and share it.
IDENTITY_PATH = "/_demo/identity"
IDENTITY = b"qinglan demo server\n"
ATTACH_PATH = "/_demo/attach"


def base_address(port, host=BIND_HOST):
    return f"http://{host}:{port}"


def build_settings(port, host=BIND_HOST):
    """CMake cache settings that point a build of the program at this server."""
    base = base_address(port, host)
    return {
        "TEXT_SERVER": base,
        "OFFICIAL_SITE_HOST": host,
        "MAIN_BROWSER_DESIGN_ADDRESS": f"{base}/design/",
        "PLAY_PAGE_ADDRESS": f"{host}:{port}/play.php",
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
        base = base_address(self.server.server_address[1], self.server.server_address[0])
        if url.path == IDENTITY_PATH:
            self._send(HTTPStatus.OK, "text/plain; charset=utf-8", IDENTITY, send_body)
        elif url.path == ATTACH_PATH:
            attached = self.server.attach(parse_qs(url.query).get("pid", [""])[0])
            status = HTTPStatus.OK if attached else HTTPStatus.BAD_REQUEST
            self._send(status, "text/plain; charset=utf-8", b"", send_body)
        elif url.path in TEXTS:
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


class DemoServer(ThreadingHTTPServer):
    """Serves until every process it runs for has ended (when it was told any)."""

    def __init__(self, address, handler):
        super().__init__(address, handler)
        self._parents = set()
        self._parents_lock = threading.Lock()

    def attach(self, pid_text):
        if not re.fullmatch(r"[0-9]{1,9}", pid_text) or int(pid_text) <= 1:
            return False
        with self._parents_lock:
            self._parents.add(int(pid_text))
        return True

    def parents_alive(self):
        with self._parents_lock:
            self._parents = {pid for pid in self._parents if process_alive(pid)}
            return bool(self._parents)


def process_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass  # alive, owned by someone else
    return True


def check_loopback(host):
    if not ipaddress.ip_address(host).is_loopback:
        raise ValueError(f"{host} is not a loopback address")


def make_server(preferred_port=0, quiet=False, host=BIND_HOST):
    """A server on a loopback host: on the preferred port when it is free, else any free port.
    A stable address keeps the demo build's settings, and so the build, unchanged
    from one run to the next.
    """
    check_loopback(host)
    handler = type("DemoHandler", (Handler,), {"quiet": quiet})
    if preferred_port:
        try:
            return DemoServer((host, preferred_port), handler)
        except OSError:
            pass
    return DemoServer((host, 0), handler)


def running_demo_server(host, port, timeout=2):
    """True when one of these demo servers already answers at host:port."""
    if not port:
        return False
    try:
        with urlopen(base_address(port, host) + IDENTITY_PATH, timeout=timeout) as r:
            return r.status == 200 and r.read() == IDENTITY
    except (URLError, OSError, ValueError):
        return False


def attach_to(host, port, pid, timeout=2):
    with urlopen(f"{base_address(port, host)}{ATTACH_PATH}?pid={pid}", timeout=timeout) as r:
        return r.status == 200


def write_atomically(path, text):
    tmp = f"{path}.tmp{os.getpid()}"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def stop_when_gone(server, interval=0.5):
    """Shut the server down once every process it was attached to has ended."""
    stopped = threading.Event()

    def watch():
        while not stopped.wait(interval):
            if not server.parents_alive():
                server.shutdown()
                return

    threading.Thread(target=watch, daemon=True).start()
    return stopped


def write_files(args, host, port):
    if args.settings_file:
        lines = "".join(f"-D{k}={v}\n" for k, v in build_settings(port, host).items())
        write_atomically(args.settings_file, lines)
    if args.port_file:
        write_atomically(args.port_file, f"{port}\n")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default=BIND_HOST,
                        help=f"loopback address to listen on (default: {BIND_HOST})")
    parser.add_argument("--preferred-port", type=int, default=0,
                        help="port to try first; any free port when it is taken (default: any)")
    parser.add_argument("--port-file", help="write the port here once the server listens")
    parser.add_argument("--settings-file",
                        help="write the build settings for this server here, one -DNAME=value a line")
    parser.add_argument("--parent-pid", type=int, help="stop when this process has ended")
    parser.add_argument("--quiet", action="store_true", help="do not log requests")
    args = parser.parse_args(argv)
    try:
        check_loopback(args.host)
    except ValueError as e:
        parser.error(str(e))

    # Another run's demo server on the preferred address serves the same
    # pages: share it rather than move to another port (which would change
    # the build's settings). It then also serves until this parent ends.
    if args.parent_pid and running_demo_server(args.host, args.preferred_port):
        if attach_to(args.host, args.preferred_port, args.parent_pid):
            write_files(args, args.host, args.preferred_port)
            print(f"demo server on {base_address(args.preferred_port, args.host)}/ "
                  "(shared with another run)", file=sys.stderr, flush=True)
            return 0

    server = make_server(args.preferred_port, args.quiet, args.host)
    port = server.server_address[1]
    write_files(args, args.host, port)
    if args.preferred_port and port != args.preferred_port:
        print(f"{args.host}:{args.preferred_port} is held by another program; "
              f"using port {port}, which changes the demo build's settings",
              file=sys.stderr, flush=True)
    if args.parent_pid:
        server.attach(str(args.parent_pid))
        stop_when_gone(server)
    print(f"demo server on {base_address(port, args.host)}/", file=sys.stderr, flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
