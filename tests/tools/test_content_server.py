"""The content server: serves a folder on the loopback address, misbehaves on request
and tells what was asked."""
import http.client
import json
import pathlib
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "sample" / "server"))

from content_http import ContentServer  # noqa: E402

BODY = bytes(range(256)) * 8


def get(url, timeout=10):
    try:
        with urllib.request.urlopen(url, timeout=timeout) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


def raw_get(port, path, timeout=10):
    """Status, announced length and the bytes that came before the connection closed."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    connection.request("GET", path)
    reply = connection.getresponse()
    length = int(reply.getheader("Content-Length"))
    body = b""
    try:
        body = reply.read()
    except http.client.IncompleteRead as partial:
        body = partial.partial
    connection.close()
    return reply.status, length, body


class ContentServerTest(unittest.TestCase):
    def setUp(self):
        temp = tempfile.TemporaryDirectory()
        self.addCleanup(temp.cleanup)
        self.root = pathlib.Path(temp.name) / "content"
        (self.root / "res" / "Assets_7").mkdir(parents=True)
        (self.root / "res" / "Res.xml").write_text('<idspace id="Res" Version="7">\n</idspace>\n')
        (self.root / "res" / "Assets_7" / "a.ab").write_bytes(BODY)
        (pathlib.Path(temp.name) / "secret.txt").write_text("outside")
        self.server = ContentServer(self.root).start()
        self.addCleanup(self.server.stop)
        self.base = self.server.base_url

    def test_serves_files_of_the_folder_and_nothing_outside_it(self):
        self.assertTrue(self.base.startswith("http://127.0.0.1:"))
        self.assertEqual(get(self.base + "res/Assets_7/a.ab"), (200, BODY))
        cases = ["res/missing.xml", "res/", "../secret.txt", "res/%2e%2e/%2e%2e/secret.txt",
                 "res//Res.xml", "%2Fetc%2Fpasswd"]
        for path in cases:
            self.assertEqual(get(self.base + path)[0], 404, path)
        asked = [r["path"] for r in self.server.requests()]
        self.assertEqual(asked[0], "/res/Assets_7/a.ab")
        self.assertEqual(len(asked), 1 + len(cases))

    def test_rules_fail_corrupt_replace_and_cut_the_responses_they_take(self):
        path = "/res/Assets_7/a.ab"
        self.server.add_rule(path=path, action="fail", status=503, times=1)
        self.assertEqual(get(self.base + path[1:])[0], 503)
        self.assertEqual(get(self.base + path[1:]), (200, BODY), "a rule for one request is spent")

        self.server.add_rule(path="/res/*", action="corrupt", offset=10, times=1)
        status, body = get(self.base + path[1:])
        self.assertEqual((status, len(body)), (200, len(BODY)))
        self.assertEqual([i for i in range(len(BODY)) if body[i] != BODY[i]], [10])

        self.server.add_rule(path="/serverlist/ServerList.xml", action="replace", times=1)
        self.assertEqual(get(self.base + "serverlist/ServerList.xml"), (200, b""))
        self.server.add_rule(path="/res/Res.xml", action="replace", body="<html>busy</html>", times=1)
        self.assertEqual(get(self.base + "res/Res.xml"), (200, b"<html>busy</html>"))

        self.server.add_rule(path=path, action="cut", bytes=100, times=1)
        status, length, body = raw_get(self.server.port, path)
        self.assertEqual((status, length, body), (200, len(BODY), BODY[:100]))

        log = self.server.requests()
        self.assertEqual([r.get("status") for r in log], [503, 200, 200, 200, 200, 200])
        self.assertEqual((log[2]["corrupted"], log[5]["cut"]), (10, 100))
        self.assertTrue(log[3]["replaced"] and log[4]["replaced"])

    def test_a_stalled_response_holds_until_released(self):
        self.server.add_rule(path="/res/Res.xml", action="stall", times=1)
        with self.assertRaises((socket.timeout, TimeoutError, urllib.error.URLError)):
            get(self.base + "res/Res.xml", timeout=0.5)
        self.assertTrue(self.server.requests()[0]["stalled"])
        # Another request is not held up behind the stalled one.
        self.assertEqual(get(self.base + "res/Assets_7/a.ab")[0], 200)

        self.server.add_rule(path="/res/Res.xml", action="stall", times=1)
        connection = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=10)
        connection.request("GET", "/res/Res.xml")
        deadline = time.monotonic() + 5
        while len(self.server.requests()) < 3 and time.monotonic() < deadline:
            time.sleep(0.01)
        self.server.release()
        reply = connection.getresponse()
        self.assertEqual(reply.status, 200)
        self.assertIn(b'Version="7"', reply.read())
        connection.close()

    def test_a_stall_with_seconds_answers_after_them(self):
        self.server.add_rule(path="/res/Res.xml", action="stall", seconds=0.2)
        started = time.monotonic()
        self.assertEqual(get(self.base + "res/Res.xml")[0], 200)
        self.assertGreaterEqual(time.monotonic() - started, 0.2)

    def test_control_over_http(self):
        def call(method, name, body=None):
            data = None if body is None else json.dumps(body).encode()
            request = urllib.request.Request(self.base + "_control/" + name, data=data, method=method)
            try:
                with urllib.request.urlopen(request, timeout=10) as reply:
                    return reply.status, reply.read()
            except urllib.error.HTTPError as error:
                return error.code, error.read()

        self.assertEqual(call("POST", "rules", {"path": "/res/Res.xml", "action": "fail", "status": 404})[0], 200)
        self.assertEqual(get(self.base + "res/Res.xml")[0], 404)
        status, body = call("GET", "requests")
        asked = json.loads(body)
        self.assertEqual([(r["method"], r["path"], r["status"]) for r in asked], [("GET", "/res/Res.xml", 404)])
        self.assertEqual(asked[0]["headers"]["Host"], f"127.0.0.1:{self.server.port}")
        self.assertEqual(call("DELETE", "rules")[0], 200)
        self.assertEqual(call("DELETE", "requests")[0], 200)
        self.assertEqual(get(self.base + "res/Res.xml")[0], 200)
        self.assertEqual(len(json.loads(call("GET", "requests")[1])), 1)
        for bad in ({"path": "/x", "action": "explode"}, {"action": "fail"}, {"path": "/x", "action": "fail",
                                                                            "status": 200}):
            self.assertEqual(call("POST", "rules", bad)[0], 400, bad)
        self.assertEqual(call("POST", "nothing", {})[0], 404)


class EntryProgram(unittest.TestCase):
    def test_refuses_addresses_off_this_machine_and_missing_folders(self):
        with tempfile.TemporaryDirectory() as temp:
            for args in (["--host", "0.0.0.0"], ["--host", "192.0.2.1"], ["--content", temp + "/none"]):
                command = [sys.executable, str(ROOT / "sample" / "server" / "server.py"), "--content", temp,
                           "--http-port", "0", *args]
                result = subprocess.run(command, capture_output=True, text=True, timeout=20)
                self.assertEqual(result.returncode, 1, args)
                self.assertIn("server:", result.stderr)

    def test_serves_on_a_free_port_and_stops_on_sigterm(self):
        with tempfile.TemporaryDirectory() as temp:
            temp = pathlib.Path(temp)
            (temp / "content" / "route").mkdir(parents=True)
            (temp / "content" / "route" / "route.txt").write_text('{"resAddr":"x/"}')
            port_file = temp / "port"
            process = subprocess.Popen([sys.executable, str(ROOT / "sample" / "server" / "server.py"),
                                        "--content", str(temp / "content"), "--http-port", "0",
                                        "--port-file", str(port_file)],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                deadline = time.monotonic() + 20
                while not port_file.exists() and time.monotonic() < deadline and process.poll() is None:
                    time.sleep(0.02)
                self.assertTrue(port_file.exists(), process.stderr.read() if process.poll() is not None else "")
                port = int(port_file.read_text())
                self.assertEqual(get(f"http://127.0.0.1:{port}/route/route.txt"), (200, b'{"resAddr":"x/"}'))
            finally:
                process.send_signal(signal.SIGTERM)
                code = process.wait(timeout=20)
                process.stdout.close()
                process.stderr.close()
            self.assertEqual(code, 0)

    def test_keeps_serving_when_its_starter_closes_the_output(self):
        # A starter may read the first address line and close the pipe before the rest.
        with tempfile.TemporaryDirectory() as temp:
            temp = pathlib.Path(temp)
            (temp / "content").mkdir()
            (temp / "content" / "a.txt").write_text("a")
            port_file = temp / "port"
            process = subprocess.Popen([sys.executable, str(ROOT / "sample" / "server" / "server.py"),
                                        "--content", str(temp / "content"), "--http-port", "0",
                                        "--port-file", str(port_file)],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            process.stdout.close()
            try:
                deadline = time.monotonic() + 20
                while not port_file.exists() and time.monotonic() < deadline and process.poll() is None:
                    time.sleep(0.02)
                time.sleep(0.3)
                self.assertIsNone(process.poll(), "the server stopped")
                port = int(port_file.read_text())
                self.assertEqual(get(f"http://127.0.0.1:{port}/a.txt"), (200, b"a"))
            finally:
                process.send_signal(signal.SIGTERM)
                process.wait(timeout=20)


if __name__ == "__main__":
    unittest.main()
