"""A local HTTP and HTTPS server for the HTTP client's tests.

Prints "<http port> <https port>" on one line once both listen. The HTTPS side uses a
freshly made self-signed certificate, which a verifying client must refuse.
"""
import datetime
import gzip
import http.server
import os
import ssl
import sys
import tempfile
import threading
import time

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID

BIG = bytes(i % 251 for i in range(1 << 20))
# 16 MiB of zeros in a few kilobytes: what a client that inflates would hold.
BOMB = gzip.compress(bytes(16 << 20), 9)
ZEROS = bytes(64 << 10)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def stream_until_gone(self, step, seconds=60):
        until = time.monotonic() + seconds
        try:
            while time.monotonic() < until:
                step()
        except OSError:
            pass
        self.close_connection = True

    def do_GET(self):
        path = self.path
        if path == "/ok":
            self.reply(200, b"hello")
        elif path == "/empty":
            self.reply(200)
        elif path == "/missing":
            self.reply(404, b"no such page")
        elif path == "/redirect-ok":
            self.reply(302, headers=[("Location", "/ok")])
        elif path.startswith("/redirect-file"):
            self.reply(302, headers=[("Location", "file://" + path[len("/redirect-file"):])])
        elif path == "/big":
            self.reply(200, BIG)
        elif path == "/slow":
            # Half the body, a pause, then the rest: the client sees bytes arrive.
            self.send_response(200)
            self.send_header("Content-Length", str(len(BIG)))
            self.end_headers()
            half = len(BIG) // 2
            self.wfile.write(BIG[:half])
            self.wfile.flush()
            time.sleep(0.5)
            self.wfile.write(BIG[half:])
        elif path == "/hang":
            time.sleep(60)
        elif path == "/gzip-bomb":
            self.reply(200, BOMB, headers=[("Content-Encoding", "gzip")])
        elif path == "/gzip-transfer":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "gzip, chunked")
            self.end_headers()
            self.wfile.write(b"%x\r\n%s\r\n0\r\n\r\n" % (len(BOMB), BOMB))
        elif path in ("/huge", "/endless"):
            # "/huge" announces 2 GiB, "/endless" announces nothing; both send as fast as
            # the client takes until it goes.
            self.send_response(200)
            if path == "/huge":
                self.send_header("Content-Length", str(2 << 30))
            else:
                self.send_header("Connection", "close")
            self.end_headers()
            self.stream_until_gone(lambda: self.wfile.write(ZEROS))
        elif path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.stream_until_gone(lambda: (self.wfile.write(b"x"), self.wfile.flush(), time.sleep(0.5)))
        else:
            self.reply(500, b"unknown route")


def self_signed(folder):
    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.utcnow()
    cert = (x509.CertificateBuilder().subject_name(name).issuer_name(name).public_key(key.public_key())
            .serial_number(x509.random_serial_number()).not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=1)).sign(key, hashes.SHA256()))
    cert_file = os.path.join(folder, "cert.pem")
    key_file = os.path.join(folder, "key.pem")
    with open(cert_file, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(key_file, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption()))
    return cert_file, key_file


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    plain.daemon_threads = True
    secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    secure.daemon_threads = True
    with tempfile.TemporaryDirectory() as folder:
        cert_file, key_file = self_signed(folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert_file, key_file)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    serve(plain)
    serve(secure)
    print(plain.server_address[1], secure.server_address[1], flush=True)
    # Ends when the test closes its end of standard input, or kills the server.
    sys.stdin.read()


if __name__ == "__main__":
    main()
