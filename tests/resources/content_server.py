"""A loopback content server for the resource tests.

Serves the files of the folder given as the first argument. Prints "<port> <pid>" once it
listens. Each request's path is appended to "<folder>/_requests.log". A file
"<folder>/_faults.json" maps paths to a fault: "404", "cut" (half the body, then the
connection closes), "corrupt" (the body with its first byte changed), "stall" (headers,
then nothing), "endless" (zeros without a length until the client goes), "huge" (2 GiB
announced, zeros until the client goes), "gzip-bomb" (a gzip stream of 1 GiB of zeros sent
as the content encoding) or "trickle" (the body at one byte a second). The server ends
when its parent process does.
"""
import http.server
import json
import os
import sys
import threading
import time
import urllib.parse
import zlib

ROOT = os.path.abspath(sys.argv[1])


def faults():
    try:
        with open(os.path.join(ROOT, "_faults.json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


ZEROS = bytes(64 << 10)
_bomb = []


def gzip_bomb():
    """About a megabyte of gzip that inflates to 1 GiB, made once."""
    if not _bomb:
        packer = zlib.compressobj(9, zlib.DEFLATED, 31)
        block = bytes(1 << 20)
        parts = [packer.compress(block) for _ in range(1024)]
        parts.append(packer.flush())
        _bomb.append(b"".join(parts))
    return _bomb[0]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def until_gone(self, step, seconds=120):
        until = time.monotonic() + seconds
        try:
            while time.monotonic() < until:
                step()
        except OSError:
            pass
        self.close_connection = True

    def hostile(self, fault, body):
        if fault == "gzip-bomb":
            # The headers go first: the bomb takes a moment to make the first time.
            self.send_response(200)
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.flush()
            try:
                self.wfile.write(gzip_bomb())
            except OSError:
                pass
            self.close_connection = True
            return
        self.send_response(200)
        if fault == "huge":
            self.send_header("Content-Length", str(2 << 30))
        elif fault == "trickle":
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        if fault == "trickle":
            rest = iter(body)
            self.until_gone(lambda: (self.wfile.write(bytes([next(rest, 0)])), self.wfile.flush(), time.sleep(1)))
        else:
            self.until_gone(lambda: self.wfile.write(ZEROS))

    def do_GET(self):
        path = urllib.parse.unquote(self.path.split("?")[0])
        with open(os.path.join(ROOT, "_requests.log"), "a", encoding="utf-8") as log:
            log.write(path + "\n")
        fault = faults().get(path)
        file = os.path.normpath(os.path.join(ROOT, path.lstrip("/")))
        if fault == "404" or not file.startswith(ROOT) or not os.path.isfile(file):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(file, "rb") as f:
            body = f.read()
        if fault in ("endless", "huge", "gzip-bomb", "trickle"):
            self.hostile(fault, body)
            return
        if fault == "corrupt" and body:
            body = bytes([body[0] ^ 0xFF]) + body[1:]
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if fault == "stall":
            time.sleep(120)
            return
        if fault == "cut":
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(body)


def watch_parent(parent):
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    print(server.server_address[1], os.getpid(), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
