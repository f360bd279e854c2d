"""The HTTP half of the local server: serves a content folder on the loopback address.

A test can make chosen responses fail, stall, cut, corrupt or replace, and read every request
that was asked, either from Python (ContentServer) or over HTTP below "/_control/":

    POST   /_control/rules     {"path": "/res/Res.xml", "action": "fail", "status": 404, "times": 1}
    DELETE /_control/rules     forgets every rule
    GET    /_control/requests  [{"method": "GET", "path": "/res/Res.xml", "status": 404,
                                 "headers": {"Host": ...}}, ...]
    DELETE /_control/requests  forgets the requests asked so far
    POST   /_control/release   lets every stalled response go on

A rule's path matches exactly, or as a prefix when it ends in "*". Actions:
    fail     answers "status" (default 500)
    stall    holds the response for "seconds" (default and most 300) or until released,
             then answers as usual
    cut      announces the whole length, sends "bytes" of the body (default half) and closes
    corrupt  inverts the byte at "offset" (default the middle) and sends the usual length
    replace  answers 200 with the text "body" (default empty) in place of the file, which
             need not exist: an error page or a hostile list
"times" limits how many requests a rule takes (default: every one). The newest rule
that matches wins.
"""
import http.server
import json
import pathlib
import threading
import urllib.parse

CONTROL = "/_control/"
ACTIONS = ("fail", "stall", "cut", "corrupt", "replace")
MAX_STALL_SECONDS = 300.0
TEXT_TYPES = {".txt": "text/plain; charset=utf-8", ".xml": "text/xml; charset=utf-8",
              ".json": "application/json"}


class RuleError(ValueError):
    pass


class Rule:
    def __init__(self, spec):
        if not isinstance(spec, dict):
            raise RuleError("a rule is a JSON object")
        self.path = spec.get("path")
        if not isinstance(self.path, str) or not self.path.startswith("/"):
            raise RuleError("a rule needs a \"path\" starting with /")
        self.action = spec.get("action")
        if self.action not in ACTIONS:
            raise RuleError(f"action is one of {', '.join(ACTIONS)}")
        self.status = int(spec.get("status", 500))
        if not 400 <= self.status <= 599:
            raise RuleError("a failing status is 400 to 599")
        self.seconds = min(float(spec.get("seconds", MAX_STALL_SECONDS)), MAX_STALL_SECONDS)
        self.body = spec.get("body", "")
        if not isinstance(self.body, str):
            raise RuleError("a replacing body is a text")
        self.bytes = spec.get("bytes")
        self.offset = spec.get("offset")
        times = spec.get("times")
        self.times = None if times is None else int(times)

    def matches(self, path):
        if self.times is not None and self.times <= 0:
            return False
        if self.path.endswith("*"):
            return path.startswith(self.path[:-1])
        return path == self.path


class ContentServer:
    """Serves `root` at http://host:port/ from a thread of its own."""

    def __init__(self, root, host="127.0.0.1", port=0):
        self.root = pathlib.Path(root).resolve()
        self._lock = threading.Lock()
        self._rules = []
        self._requests = []
        self._release = threading.Event()
        self._stopping = False
        self._httpd = http.server.ThreadingHTTPServer((host, port), self._handler_class())
        self._httpd.daemon_threads = True
        self._thread = None

    @property
    def port(self):
        return self._httpd.server_address[1]

    @property
    def base_url(self):
        return f"http://{self._httpd.server_address[0]}:{self.port}/"

    def start(self):
        self._thread = threading.Thread(target=self._httpd.serve_forever, name="content-http", daemon=True)
        self._thread.start()
        return self

    def stop(self):
        self._stopping = True
        self._release.set()
        self._httpd.shutdown()
        self._httpd.server_close()
        if self._thread:
            self._thread.join(timeout=10)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # What a test uses.

    def add_rule(self, **spec):
        rule = Rule(spec)
        with self._lock:
            self._rules.append(rule)
        return rule

    def clear_rules(self):
        with self._lock:
            self._rules.clear()

    def requests(self):
        """Every request asked so far, oldest first."""
        with self._lock:
            return [dict(r) for r in self._requests]

    def clear_requests(self):
        with self._lock:
            self._requests.clear()

    def release(self):
        """Lets stalled responses go on; later stalls hold again."""
        self._release.set()
        self._release = threading.Event()

    # Inside.

    def _take_rule(self, path):
        with self._lock:
            for rule in reversed(self._rules):
                if rule.matches(path):
                    if rule.times is not None:
                        rule.times -= 1
                    return rule
        return None

    def _record(self, entry):
        with self._lock:
            self._requests.append(entry)

    def _note(self, entry, **facts):
        with self._lock:
            entry.update(facts)

    def _file(self, path):
        """The file a request path names inside the root, or None."""
        relative = urllib.parse.unquote(path.lstrip("/"))
        if not relative or "\\" in relative or "\0" in relative:
            return None
        parts = relative.split("/")
        if any(p in ("", ".", "..") for p in parts):
            return None
        target = (self.root / relative).resolve()
        if not target.is_relative_to(self.root) or not target.is_file():
            return None
        return target

    def _handler_class(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            server_version = "ContentServer"
            sys_version = ""

            def log_message(self, format, *args):
                pass

            def do_GET(self):
                self._serve(send_body=True)

            def do_HEAD(self):
                self._serve(send_body=False)

            def do_POST(self):
                if self._path().startswith(CONTROL):
                    return self._control("POST")
                self._answer(405, b"only GET\n")

            def do_DELETE(self):
                if self._path().startswith(CONTROL):
                    return self._control("DELETE")
                self._answer(405, b"only GET\n")

            def _path(self):
                return urllib.parse.urlsplit(self.path).path

            def _answer(self, status, body, content_type="text/plain; charset=utf-8", send_body=True):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if send_body:
                    self.wfile.write(body)

            def _control(self, method):
                name = self._path()[len(CONTROL):]
                try:
                    if name == "rules" and method == "POST":
                        length = int(self.headers.get("Content-Length") or 0)
                        server.add_rule(**json.loads(self.rfile.read(length) or b"{}"))
                    elif name == "rules" and method == "DELETE":
                        server.clear_rules()
                    elif name == "requests" and method == "GET":
                        body = json.dumps(server.requests()).encode("utf-8")
                        return self._answer(200, body, "application/json")
                    elif name == "requests" and method == "DELETE":
                        server.clear_requests()
                    elif name == "release" and method == "POST":
                        server.release()
                    else:
                        return self._answer(404, b"no such control\n")
                except (RuleError, ValueError, TypeError) as error:
                    return self._answer(400, f"{error}\n".encode("utf-8"))
                self._answer(200, b"ok\n")

            def _serve(self, send_body):
                path = self._path()
                if path.startswith(CONTROL):
                    if self.command == "GET":
                        return self._control("GET")
                    return self._answer(405, b"", send_body=False)
                # Recorded on arrival, so a test sees a request while it is held.
                entry = {"method": self.command, "path": self.path, "headers": dict(self.headers.items())}
                server._record(entry)
                rule = server._take_rule(path)
                if rule and rule.action == "stall":
                    server._note(entry, stalled=True)
                    server._release.wait(rule.seconds)
                    if server._stopping:
                        return
                if rule and rule.action == "fail":
                    server._note(entry, status=rule.status)
                    return self._answer(rule.status, f"failed on purpose: {rule.status}\n".encode("utf-8"),
                                        send_body=send_body)
                if rule and rule.action == "replace":
                    server._note(entry, status=200, replaced=True)
                    return self._answer(200, rule.body.encode("utf-8"), send_body=send_body)
                target = server._file(path)
                if target is None:
                    server._note(entry, status=404)
                    return self._answer(404, b"not found\n", send_body=send_body)
                body = target.read_bytes()
                content_type = TEXT_TYPES.get(target.suffix.lower(), "application/octet-stream")
                if rule and rule.action == "corrupt" and body:
                    offset = len(body) // 2 if rule.offset is None else int(rule.offset) % len(body)
                    body = body[:offset] + bytes([body[offset] ^ 0xFF]) + body[offset + 1:]
                    server._note(entry, corrupted=offset)
                server._note(entry, status=200)
                try:
                    if rule and rule.action == "cut":
                        sent = len(body) // 2 if rule.bytes is None else max(0, min(int(rule.bytes), len(body)))
                        server._note(entry, cut=sent)
                        self.send_response(200)
                        self.send_header("Content-Type", content_type)
                        self.send_header("Content-Length", str(len(body)))
                        self.end_headers()
                        if send_body:
                            self.wfile.write(body[:sent])
                            self.wfile.flush()
                        self.close_connection = True
                        return
                    self._answer(200, body, content_type, send_body=send_body)
                except (BrokenPipeError, ConnectionResetError):
                    # The client gave up first (a stalled request it timed out, say).
                    pass

        return Handler
