"""Checks of the demo server: what the program and its browser pages get from it."""

import re
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request
from pathlib import Path

import server

SERVER_PY = str(Path(__file__).resolve().parent / "server.py")


def get(url):
    """Status, headers and body; error statuses too."""
    try:
        with urllib.request.urlopen(url, timeout=10) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, e.read()


class RunningServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = server.make_server(quiet=True)
        cls.port = cls.server.server_address[1]
        cls.base = server.base_address(cls.port)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def page(self, path):
        status, headers, body = get(self.base + path)
        self.assertEqual(status, 200, path)
        self.assertIn("charset=utf-8", headers["Content-Type"])
        return body.decode("utf-8")

    def test_binds_loopback_only(self):
        self.assertEqual(self.server.server_address[0], "127.0.0.1")

    def test_texts_are_gbk_bytes(self):
        cases = [
            ("/buy/qinglanguanwang.txt", f"{self.base}/official/"),
            ("/buy/qinglan.txt", f"{self.base}/shop/"),
            ("/buy/ayqj.txt", f"{self.base}/service/"),
            ("/buy/gonggao.txt", "欢迎使用青岚辅助，祝您游戏愉快！"),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                status, headers, body = get(self.base + path)
                self.assertEqual(status, 200)
                self.assertEqual(body, text.encode("gbk"))
                self.assertIn("charset=gbk", headers["Content-Type"])

    def test_fetched_addresses_lead_to_pages(self):
        for path in ("/buy/qinglanguanwang.txt", "/buy/qinglan.txt", "/buy/ayqj.txt"):
            with self.subTest(path=path):
                address = get(self.base + path)[2].decode("gbk")
                self.assertIn("<html", get(address)[2].decode("utf-8"))

    def test_pages_link_only_to_this_server(self):
        for path in server.PAGES:
            with self.subTest(path=path):
                body = self.page(path)
                self.assertNotIn("{{", body)
                for link in re.findall(r'(?:href|src)="([^"]+)"', body):
                    self.assertTrue(link.startswith(self.base), link)

    def test_portal_leads_to_the_play_page_of_the_build_settings(self):
        link = re.search(r'id="play"[^>]*href="([^"]+)"', self.page("/portal/")).group(1)
        play_page = server.build_settings(self.port)["PLAY_PAGE_ADDRESS"]
        self.assertEqual(link, f"http://{play_page}?game_id=1")
        self.assertIn('<span id="zone">1</span>', self.page(link[len(self.base):]))

    def test_play_page_shows_only_a_numeric_game_id(self):
        for query, shown in [("game_id=7", "7"), ("", "?"), ("game_id=%3Cb%3E", "?"),
                             ("game_id=1%22onload%3D", "?")]:
            with self.subTest(query=query):
                body = self.page("/play.php?" + query)
                self.assertIn(f'<span id="zone">{shown}</span>', body)

    def test_links_page_asks_for_new_windows_both_ways(self):
        body = self.page("/links/")
        self.assertRegex(body, r'<a [^>]*target="_blank"')
        self.assertIn(f"window.open(&apos;{self.base}/shop/&apos;)", body)

    def test_unknown_paths_are_not_found(self):
        for path in ("/buy/other.txt", "/server.py", "/../server.py", "/pages/official.html",
                     "/official"):
            with self.subTest(path=path):
                self.assertEqual(get(self.base + path)[0], 404)

    def test_head_sends_no_body(self):
        request = urllib.request.Request(self.base + "/buy/qinglan.txt", method="HEAD")
        with urllib.request.urlopen(request, timeout=10) as r:
            self.assertEqual(r.read(), b"")
            self.assertEqual(int(r.headers["Content-Length"]),
                             len(f"{self.base}/shop/".encode("gbk")))


class PortChoice(unittest.TestCase):
    def test_preferred_port_when_free_else_another(self):
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        free_port = probe.getsockname()[1]
        probe.close()
        first = server.make_server(free_port, quiet=True)
        second = server.make_server(free_port, quiet=True)
        try:
            self.assertEqual(first.server_address[1], free_port)
            self.assertNotEqual(second.server_address[1], free_port)
        finally:
            first.server_close()
            second.server_close()


class Process(unittest.TestCase):
    def test_writes_port_and_settings_then_stops_with_its_parent(self):
        parent = subprocess.Popen([sys.executable, "-c", "import sys; sys.stdin.read()"],
                                  stdin=subprocess.PIPE)
        with tempfile.TemporaryDirectory() as tmp:
            port_file, settings_file = Path(tmp, "port"), Path(tmp, "settings")
            demo = subprocess.Popen([sys.executable, SERVER_PY, "--quiet",
                                     "--port-file", str(port_file),
                                     "--settings-file", str(settings_file),
                                     "--parent-pid", str(parent.pid)],
                                    stderr=subprocess.PIPE, text=True)
            try:
                banner = demo.stderr.readline()  # printed once both files are written
                port = int(port_file.read_text())
                self.assertIn(f"http://127.0.0.1:{port}/", banner)
                self.assertIn(f"-DTEXT_SERVER=http://127.0.0.1:{port}\n",
                              settings_file.read_text())
                self.assertEqual(get(f"http://127.0.0.1:{port}/buy/qinglan.txt")[0], 200)

                parent.communicate(b"")
                self.assertEqual(demo.wait(timeout=10), 0)
            finally:
                parent.kill()
                demo.kill()
                demo.wait()
                demo.stderr.close()


def free_port(host="127.0.0.1"):
    probe = socket.socket()
    probe.bind((host, 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


class SecondRun(unittest.TestCase):
    """A second run on the same address shares the first run's server, so the
    build's settings (and so the build) stay the same."""

    HOST = "127.84.71.1"

    def start(self, port, parent, tmp, name):
        port_file = Path(tmp, f"{name}.port")
        demo = subprocess.Popen([sys.executable, SERVER_PY, "--quiet", "--host", self.HOST,
                                 "--preferred-port", str(port), "--port-file", str(port_file),
                                 "--parent-pid", str(parent.pid)],
                                stderr=subprocess.PIPE, text=True)
        self.addCleanup(demo.wait)
        self.addCleanup(demo.stderr.close)
        self.addCleanup(demo.kill)
        return demo, demo.stderr.readline(), port_file

    def parent(self):
        p = subprocess.Popen([sys.executable, "-c", "import sys; sys.stdin.read()"],
                             stdin=subprocess.PIPE)
        self.addCleanup(p.wait)
        self.addCleanup(p.kill)
        return p

    def test_shares_a_running_demo_server_until_both_parents_end(self):
        port = free_port(self.HOST)
        first_parent, second_parent = self.parent(), self.parent()
        with tempfile.TemporaryDirectory() as tmp:
            first, _, _ = self.start(port, first_parent, tmp, "first")
            second, banner, port_file = self.start(port, second_parent, tmp, "second")
            self.assertEqual(second.wait(timeout=10), 0)
            self.assertIn("shared", banner)
            self.assertEqual(int(port_file.read_text()), port)

            first_parent.communicate(b"")
            time.sleep(1.5)  # longer than the server's look at its parents
            self.assertEqual(get(f"http://{self.HOST}:{port}/buy/qinglan.txt")[0], 200)
            self.assertIsNone(first.poll())

            second_parent.communicate(b"")
            self.assertEqual(first.wait(timeout=10), 0)

    def test_another_program_on_the_address_moves_it_to_another_port_and_says_so(self):
        holder = socket.socket()
        holder.bind((self.HOST, 0))
        holder.listen()
        self.addCleanup(holder.close)
        port = holder.getsockname()[1]
        with tempfile.TemporaryDirectory() as tmp:
            demo, banner, port_file = self.start(port, self.parent(), tmp, "demo")
            self.assertIn("held by another program", banner)
            self.assertNotEqual(int(port_file.read_text()), port)

    def test_refuses_an_address_that_is_not_loopback(self):
        with self.assertRaises(ValueError):
            server.make_server(host="0.0.0.0")
        run = subprocess.run([sys.executable, SERVER_PY, "--host", "192.0.2.1"],
                             capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 2)
        self.assertIn("not a loopback address", run.stderr)


if __name__ == "__main__":
    unittest.main()
