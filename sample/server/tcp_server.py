#!/usr/bin/python3
"""The local game server's TCP side: the client's frames, the connection key exchange and
the Blowfish cipher. It answers the key, server-time and heartbeat requests, enters the
role an enter-world request names (its guid echoed in the reply), and records every frame
it deciphers.

Run: tcp_server.py --descriptors DIR [--keys DIR] [--port N] [--record FILE] [--trickle]
It prints the port it listens on as the first line of its output. The RSA key pair that
wraps the connection keys lives in the keys folder: made there on the first run, and never
part of the repository. The client is given the public key text (public_key.txt).
"""
import argparse
import base64
import json
import os
import pathlib
import secrets
import socket
import socketserver
import struct
import sys
import threading
import time
import warnings

from cryptography.hazmat.primitives.asymmetric import rsa
from google.protobuf import descriptor_pb2, descriptor_pool, message_factory

with warnings.catch_warnings():
    warnings.simplefilter("ignore")  # Blowfish is deprecated, and still what the client speaks.
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

REQ_KEY, RES_KEY = 1001, 1002
REQ_TIME, RES_TIME = 1003, 1004
REQ_HEARTBEAT, RES_HEARTBEAT = 1005, 1006
REQ_ENTER_WORLD, RES_ENTER_WORLD = 11011, 11012
MAX_BODY = 8192
KEY_BYTES = 16


def key_text(first, second):
    """The key form: one length byte, the first component, the second, all in Base64."""
    a = first.to_bytes((first.bit_length() + 7) // 8, "big")
    b = second.to_bytes((second.bit_length() + 7) // 8, "big")
    return base64.b64encode(bytes([len(a)]) + a + b).decode("ascii")


def read_key(text):
    raw = base64.b64decode(text)
    n = raw[0]
    return int.from_bytes(raw[1:1 + n], "big"), int.from_bytes(raw[1 + n:], "big")


def load_keys(folder):
    """The private and public key texts; a new pair is made when the folder has none."""
    folder = pathlib.Path(folder)
    private, public = folder / "private_key.txt", folder / "public_key.txt"
    if not private.exists() or not public.exists():
        folder.mkdir(parents=True, exist_ok=True)
        key = rsa.generate_private_key(public_exponent=65537, key_size=1024)
        numbers = key.private_numbers()
        n = numbers.public_numbers.n
        private.write_text(key_text(numbers.d, n))
        os.chmod(private, 0o600)
        public.write_text(key_text(numbers.public_numbers.e, n))
    return private.read_text().strip(), public.read_text().strip()


def wrap(text, private_key):
    """Raw RSA of the key text with the private exponent, in upper-case hexadecimal."""
    d, n = read_key(private_key)
    m = int.from_bytes(text.encode("utf-8"), "big")
    return format(pow(m, d, n), "X")


def load_messages(folder):
    """Message classes by full name, from the serialised schema files of the folder."""
    pool = descriptor_pool.DescriptorPool()
    pending = []
    for path in sorted(pathlib.Path(folder).glob("*.pb")):
        proto = descriptor_pb2.FileDescriptorProto()
        proto.ParseFromString(path.read_bytes())
        pending.append(proto)
    added = set()
    while pending:
        ready = [p for p in pending if all(d in added for d in p.dependency)]
        if not ready:
            raise SystemExit("schema files with missing imports: " + ", ".join(p.name for p in pending))
        for proto in ready:
            pool.Add(proto)
            added.add(proto.name)
            pending.remove(proto)
    factory = message_factory.MessageFactory(pool)

    def make(name):
        return factory.GetPrototype(pool.FindMessageTypeByName(name))()

    return make


class Link(socketserver.BaseRequestHandler):
    """One client connection: frames in, replies out."""

    def setup(self):
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.key = None
        self.buffer = b""

    def handle(self):
        while True:
            try:
                data = self.request.recv(65536)
            except OSError:
                return
            if not data:
                return
            self.buffer += data
            while len(self.buffer) >= 2:
                (length,) = struct.unpack_from("<H", self.buffer)
                if len(self.buffer) < 2 + length:
                    break
                frame, self.buffer = self.buffer[2:2 + length], self.buffer[2 + length:]
                if length < 14:
                    return  # Not a frame of the client: drop the link.
                self.on_frame(frame)

    def on_frame(self, frame):
        protobuf_len, msg_id = struct.unpack_from("<HI", frame)
        payload = frame[6:]
        # A plain frame's length field counts exactly its header and protobufLen bytes;
        # an enciphered one carries the vector and the fill besides.
        enciphered = len(payload) != protobuf_len
        if enciphered:
            if self.key is None or len(payload) < 16 or (len(payload) - 8) % 8:
                return self.server.note({"id": msg_id, "error": "cannot decipher"})
            iv, text = payload[:8], payload[8:]
            decryptor = Cipher(algorithms.Blowfish(self.key), modes.CBC(iv)).decryptor()
            payload = decryptor.update(text) + decryptor.finalize()
        plain = payload[:protobuf_len]
        (stamp,) = struct.unpack_from("<q", plain)
        body = plain[8:]
        self.server.note({"id": msg_id, "stamp": stamp, "body": body.hex(), "enciphered": enciphered,
                          "time": time.monotonic()})
        self.answer(msg_id, body)

    def answer(self, msg_id, body):
        make = self.server.make
        if msg_id == REQ_KEY:
            key_hex = secrets.token_hex(KEY_BYTES)
            reply = make("Message.ResGetBlowFishKey")
            reply.BlowfishKey = wrap(key_hex, self.server.private_key)
            self.send(RES_KEY, reply.SerializeToString())
            self.key = bytes.fromhex(key_hex)
        elif msg_id == REQ_TIME:
            reply = make("Message.ResServerTime")
            reply.Timestamp = int(time.time())
            self.send(RES_TIME, reply.SerializeToString())
        elif msg_id == REQ_HEARTBEAT:
            reply = make("Message.ResHeartbeat")
            reply.Timestamp = int(time.time())
            self.send(RES_HEARTBEAT, reply.SerializeToString())
        elif msg_id == REQ_ENTER_WORLD:
            # The role that enters is the one the client named, guid and all.
            request = make("Message.ReqRoleEnterWorld")
            request.ParseFromString(body)
            reply = make("Message.ResRoleEnterWorld")
            reply.CurrentRole.BaseInfo.RoleGuid = request.RoleGuid
            self.send(RES_ENTER_WORLD, reply.SerializeToString())

    def send(self, msg_id, body, code=0):
        if len(body) > MAX_BODY:
            raise ValueError("reply body too long")
        frame = struct.pack("<HHI", len(body) + 6, code, msg_id) + body
        if not self.server.trickle:
            self.request.sendall(frame)
            return
        for i in range(len(frame)):
            self.request.sendall(frame[i:i + 1])
            time.sleep(0.002)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, make, private_key, record, trickle):
        super().__init__(("127.0.0.1", port), Link)
        self.make = make
        self.private_key = private_key
        self.trickle = trickle
        self.record = open(record, "a", encoding="utf-8") if record else None
        self.lock = threading.Lock()

    def note(self, entry):
        if not self.record:
            return
        with self.lock:
            self.record.write(json.dumps(entry) + "\n")
            self.record.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--descriptors", required=True)
    parser.add_argument("--keys", default=str(pathlib.Path(__file__).resolve().parent / "keys"))
    parser.add_argument("--record")
    parser.add_argument("--trickle", action="store_true", help="send replies one byte at a time")
    args = parser.parse_args()
    private_key, _ = load_keys(args.keys)
    server = Server(args.port, load_messages(args.descriptors), private_key, args.record, args.trickle)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
