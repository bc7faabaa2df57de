#!/usr/bin/python3
"""主窗口's announcement as a screen reader finds it: the program is started as
a user starts it, against texts served on 127.0.0.1, on a session bus of this
test's own with its accessibility on; the label is then looked up over AT-SPI
while the banner scrolls. It must be a label inside the canvas it scrolls
across, read with the whole announcement, showing, and placed where it is
drawn: its place follows the scrolling.

Run under a session bus of its own:
  dbus-run-session -- banner_accessibility_test.py PROGRAM ANNOUNCEMENT_PATH
"""
import http.server
import os
import signal
import subprocess
import sys
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

ANNOUNCEMENT = "青岚新版上线，今晚维护"
CAPTION = "公告：" + ANNOUNCEMENT
FIND_SECONDS = 90  # start-up under load, the fetch and the first frames
PLACES_SECONDS = 30
PLACES_WANTED = 4  # distinct places seen: the label follows the scrolling


def serve_texts(announcement_path):
    """The maker's text server: the announcement in GBK, as the real one sends it."""
    pages = {}

    class Texts(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = pages.get(self.path)
            self.send_response(200 if body is not None else 404)
            self.send_header("Content-Length", str(len(body or b"")))
            self.end_headers()
            self.wfile.write(body or b"")

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Texts)
    address = "http://127.0.0.1:%d" % server.server_address[1]
    pages.update({
        "/buy/qinglanguanwang.txt": (address + "/official/").encode(),
        "/buy/qinglan.txt": (address + "/shop/").encode(),
        "/official/": b"<html><body>official</body></html>",
        announcement_path: ANNOUNCEMENT.encode("gbk"),
    })
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, address


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def program_application(pid):
    for application in children(Atspi.get_desktop(0)):
        if application.get_process_id() == pid:
            return application
    return None


def find_caption(node):
    if node.get_name() == CAPTION:
        return node
    for child in children(node):
        found = find_caption(child)
        if found is not None:
            return found
    return None


def find_banner(process):
    """The accessible read with the announcement, once it is there."""
    deadline = time.monotonic() + FIND_SECONDS
    while time.monotonic() < deadline and process.poll() is None:
        try:
            application = program_application(process.pid)
            found = application and find_caption(application)
            if found:
                return found
        except GLib.Error:
            pass  # the tree changes while it is walked: walk it again
        time.sleep(0.5)
    return None


def extents(node):
    e = node.get_extents(Atspi.CoordType.SCREEN)
    return e.x, e.y, e.width, e.height


def check_banner(label):
    problems = []
    if label.get_role() != Atspi.Role.LABEL:
        problems.append("role is %s, not a label" % label.get_role_name())
    canvas = label.get_parent()
    canvas_x, canvas_y, canvas_width, canvas_height = extents(canvas)
    if (canvas_width, canvas_height) != (384, 24):
        problems.append("its parent is %dx%d, not the canvas" % (canvas_width, canvas_height))
    places = set()
    deadline = time.monotonic() + PLACES_SECONDS
    while len(places) < PLACES_WANTED and time.monotonic() < deadline:
        states = label.get_state_set()
        x, y, width, height = extents(label)
        if states.contains(Atspi.StateType.SHOWING) and width > 0:
            places.add(x)
            inside = (canvas_x <= x and x + width <= canvas_x + canvas_width
                      and canvas_y <= y and y + height <= canvas_y + canvas_height)
            if not inside:
                problems.append("(%d,%d %dx%d) lies outside the canvas at (%d,%d)"
                                % (x, y, width, height, canvas_x, canvas_y))
                break
        # Found while its window was still coming up, it may not be visible
        # yet: only a label that stops being visible once seen is a fault.
        if places and not states.contains(Atspi.StateType.VISIBLE):
            problems.append("not visible")
            break
        time.sleep(0.1)
    if len(places) < PLACES_WANTED:
        problems.append("seen at %d places in %d s, wanted %d: it does not follow the banner"
                        % (len(places), PLACES_SECONDS, PLACES_WANTED))
    return problems


def end_group(process):
    for how, patience in ((signal.SIGTERM, 30), (signal.SIGKILL, None)):
        try:
            os.killpg(process.pid, how)
        except ProcessLookupError:
            return  # the whole group is gone
        try:
            process.wait(timeout=patience)
            return
        except subprocess.TimeoutExpired:
            pass


def main():
    program, announcement_path = sys.argv[1], sys.argv[2]
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ or "DISPLAY" not in os.environ:
        sys.exit("needs a display and a session bus of its own (dbus-run-session)")
    server, address = serve_texts(announcement_path)
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    # A group of its own, so that the browser's helper processes end with it.
    process = subprocess.Popen([program, "--text-server", address], env=environment,
                               start_new_session=True)
    try:
        Atspi.init()
        label = find_banner(process)
        if label is None:
            print("no accessible of the program reads %r within %d s%s" % (
                CAPTION, FIND_SECONDS, "" if process.poll() is None else "; the program ended"))
            return 1
        problems = check_banner(label)
        for problem in problems:
            print("公告标签: " + problem)
        return 1 if problems else 0
    finally:
        end_group(process)
        server.shutdown()


if __name__ == "__main__":
    sys.exit(main())
