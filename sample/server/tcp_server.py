#!/usr/bin/python3
"""The local game server's TCP side: the client's frames, the connection key exchange, the
Blowfish cipher and the login chain up to a role standing at the world's door.

One port serves as login server and gate. On it a client asks the time, verifies a phone or
channel token, reads the server list, logs its account in (which names this same port as
the gate), and on a new connection takes a connection key, waits in the login queue when
there is one, logs the user in with the account's token, creates a role, asks to enter the
world with it, and after a lost link reconnects with the token of that entry and the
wrapped key of its previous connection. Every request is checked against the account,
the connection and the role in the world it belongs to; a failed check answers with a result code.

Run: tcp_server.py --descriptors DIR [--keys DIR] [--port N] [--gate-host HOST]
                   [--gate-port N] [--queue N] [--record FILE] [--store FILE] [--trickle]
It prints the port it listens on as the first line of its output. The RSA key pair that
wraps the connection keys lives in the keys folder: made there on the first run, and never
part of the repository. The client is given the public key text (public_key.txt). The
record holds one JSON line per deciphered frame, with the login tokens blanked. The store
(an SQLite file, see store.py) keeps the accounts, roles, places and sessions across
restarts; without one they last as long as the server.
"""
import argparse
import base64
import fcntl
import hashlib
import hmac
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

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from store import Store, StoreError, digest  # noqa: E402

# Blowfish is deprecated, and still what the client speaks.
warnings.filterwarnings("ignore", message=".*Blowfish.*")
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes  # noqa: E402

REQ_KEY, RES_KEY = 1001, 1002
REQ_TIME, RES_TIME = 1003, 1004
REQ_HEARTBEAT, RES_HEARTBEAT = 1005, 1006
REQ_QUEUE, RES_QUEUE = 1017, 1018
REQ_ACCOUNT_LOGIN, RES_ACCOUNT_LOGIN = 11001, 11002
REQ_LOGIN_SERVERS, RES_LOGIN_SERVERS = 11003, 11004
REQ_SERVER_LIST, RES_SERVER_LIST = 11005, 11006
REQ_USER_LOGIN, RES_USER_LOGIN = 11007, 11008
REQ_CREATE_ROLE, RES_CREATE_ROLE = 11009, 11010
REQ_ENTER_WORLD, RES_ENTER_WORLD = 11011, 11012
REQ_RECONNECT, RES_RECONNECT = 11015, 11016
REQ_PHONE, RES_PHONE = 11041, 11043
REQ_UMENG_PHONE, RES_UMENG_PHONE = 11053, 11054
REQ_TARSEL, RES_TARSEL = 11055, 11056
REQ_QUICK_SDK, RES_QUICK_SDK = 11057, 11058

# Result codes of the protocol's ErrorCode enumeration.
ILLEGAL_ROLE_NAME, REPEAT_ROLE_NAME, ROLE_NOT_EXIST, ROLE_EXIST = 100, 101, 106, 110
SERVER_BUSY, VALIDATE_CODE, TOKEN_ERROR, USER_NEED_LOGIN = 10001, 10006, 10010, 10013
CONNECT_NOT_CLOSED, INVALID_ACCOUNT = 10016, 10017

MAX_BODY = 8192
KEY_DIGITS = 32  # 2 to 112 hexadecimal digits are allowed.
MAX_ROLE_NAME = 14  # characters
FIRST_ROLE_GUID = 2 ** 53 + 1  # above what a double holds exactly
FIRST_USER_ID = 100001
ZONE_ID = 1

# Request fields that carry a login token or a key: blanked before a frame is recorded.
SECRET_FIELDS = {
    REQ_ACCOUNT_LOGIN: ("Message.ReqAccountLogin", ("RetailToken",)),
    REQ_USER_LOGIN: ("Message.ReqUserLogin", ("Token",)),
    REQ_RECONNECT: ("Message.ReqReconnectLogin", ("Token", "OldBlowFish")),
    REQ_PHONE: ("Message.ReqPhoneOneKey", ("RetailToken",)),
    REQ_UMENG_PHONE: ("Message.ReqUmengPhoneOneKey", ("RetailToken",)),
    REQ_TARSEL: ("Message.ReqTarselLogin", ("RetailToken",)),
    REQ_QUICK_SDK: ("Message.ReqQuickSdkLogin", ("RetailToken",)),
}


def key_text(first, second):
    """The key form: one length byte, the first component, the second, all in Base64."""
    a = first.to_bytes((first.bit_length() + 7) // 8, "big")
    b = second.to_bytes((second.bit_length() + 7) // 8, "big")
    return base64.b64encode(bytes([len(a)]) + a + b).decode("ascii")


def read_key(text):
    raw = base64.b64decode(text)
    n = raw[0]
    return int.from_bytes(raw[1:1 + n], "big"), int.from_bytes(raw[1 + n:], "big")


def write_whole(path, text, mode):
    """Writes a file that readers see whole or not at all, with its mode from the start."""
    temporary = path.with_name(f"{path.name}.{os.getpid()}.tmp")
    with os.fdopen(os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode), "w") as out:
        out.write(text)
    os.replace(temporary, path)


def load_keys(folder):
    """The private and public key texts; a new pair is made when the folder has none.
    Servers started together may share the folder: one makes the pair while the others
    wait for it, so that all of them wrap with the pair that the folder keeps."""
    folder = pathlib.Path(folder)
    private, public = folder / "private_key.txt", folder / "public_key.txt"
    folder.mkdir(parents=True, exist_ok=True)
    with open(folder / ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not private.exists() or not public.exists():
            key = rsa.generate_private_key(public_exponent=65537, key_size=1024)
            numbers = key.private_numbers()
            n = numbers.public_numbers.n
            write_whole(private, key_text(numbers.d, n), 0o600)
            write_whole(public, key_text(numbers.public_numbers.e, n), 0o644)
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


def same_secret(given, expected):
    return hmac.compare_digest(given.encode("utf-8"), expected.encode("utf-8"))


def stand_in_phone(token):
    """The phone number a verification stand-in gives a token: always the same for one."""
    return "139" + str(int(hashlib.sha256(token.encode("utf-8")).hexdigest(), 16))[:8]


class Refused(Exception):
    """A request that fails its check: answered with this result code and no body."""

    def __init__(self, code):
        super().__init__(code)
        self.code = code


class Account:
    def __init__(self, name, user_id, token_digest=""):
        self.name = name
        self.user_id = user_id
        self.token_digest = token_digest  # of the gate token of the latest account login
        self.queue_left = 0
        self.roles = []  # RoleBaseInfo messages


class Presence:
    """A role in the world: the digests of its entry token and of its last link's key, and
    that link while it stands."""

    def __init__(self, account, role, token_digest, key_digest):
        self.account = account
        self.role = role
        self.token_digest = token_digest
        self.key_digest = key_digest
        self.link = None


class World:
    """What every connection shares: accounts, roles, the place each role last stood and the
    roles in the world, read from the store and written through to it."""

    def __init__(self, queue, make, store=None):
        self.lock = threading.Lock()
        self.queue = queue
        self.store = store or Store()
        self.accounts = {}
        self.users = {}
        self.presences = {}
        self.places = {}  # role guid: (scene id, (x, y))
        self.opened = self.store.opened(int(time.time()))
        self.next_user_id = FIRST_USER_ID
        self.next_role_guid = FIRST_ROLE_GUID
        self.restore(make)

    def restore(self, make):
        for user_id, name, token_digest in self.store.accounts():
            account = Account(name, user_id, token_digest)
            self.accounts[name], self.users[user_id] = account, account
            self.next_user_id = max(self.next_user_id, user_id + 1)
        roles = {}
        for guid, user_id, base, scene, x, y in self.store.roles():
            role = make("Message.Model.RoleBaseInfo")
            role.ParseFromString(base)
            self.users[user_id].roles.append(role)
            roles[guid] = (self.users[user_id], role)
            if scene is not None:
                self.places[guid] = (scene, (x, y))
            self.next_role_guid = max(self.next_role_guid, guid + 1)
        for guid, token_digest, key_digest, instance_id in self.store.sessions():
            account, role = roles[guid]
            presence = Presence(account, role, token_digest, key_digest)
            if instance_id is not None and guid in self.places:
                # It stood in its scene when the server stopped: the time request after its
                # reconnect brings it back there, as after any reconnect.
                presence.instance_id = instance_id
                presence.scene, presence.pos = self.places[guid]
                presence.standing, presence.loading = False, True
            self.presences[guid] = presence

    def account(self, name):
        if name not in self.accounts:
            account = Account(name, self.next_user_id)
            self.store.add_account(account.user_id, name)
            self.next_user_id += 1
            self.accounts[name] = account
            self.users[account.user_id] = account
        return self.accounts[name]

    def set_token(self, account, token):
        account.token_digest = digest(token)
        self.store.set_account_token(account.user_id, account.token_digest)

    def add_role(self, account, role):
        self.store.add_role(role.RoleGuid, account.user_id, role.RoleName, role.SerializeToString())
        account.roles.append(role)

    def keep_session(self, presence):
        """Writes the presence's token and key digests, and its unit id once it has one."""
        self.store.set_session(presence.role.RoleGuid, presence.token_digest, presence.key_digest,
                               getattr(presence, "instance_id", None))

    def keep_place(self, presence):
        """Writes where the presence stands: its scene and position."""
        self.places[presence.role.RoleGuid] = (presence.scene, presence.pos)
        self.store.set_place(presence.role.RoleGuid, presence.scene, *presence.pos)


class Link(socketserver.BaseRequestHandler):
    """One client connection: frames in, replies out."""

    def setup(self):
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.key = None
        self.wrapped_key = ""
        self.buffer = b""
        self.account = None
        self.presence = None
        self.write_lock = threading.Lock()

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

    def finish(self):
        with self.server.world.lock:
            if self.presence is not None and self.presence.link is self:
                self.presence.link = None

    def on_frame(self, frame):
        protobuf_len, msg_id = struct.unpack_from("<HI", frame)
        payload = frame[6:]
        # No flag marks a keyed frame: it carries the vector and the fill beyond protobufLen.
        keyed = len(payload) > protobuf_len
        if keyed:
            if self.key is None or len(payload) < 16 or (len(payload) - 8) % 8:
                return self.server.note({"id": msg_id, "error": "cannot decipher"})
            iv, text = payload[:8], payload[8:]
            decryptor = Cipher(algorithms.Blowfish(self.key), modes.CBC(iv)).decryptor()
            payload = decryptor.update(text) + decryptor.finalize()
        plain = payload[:protobuf_len]
        if len(plain) < 8:
            return self.server.note({"id": msg_id, "error": "short frame"})
        (stamp,) = struct.unpack_from("<q", plain)
        body = plain[8:]
        self.server.note({"id": msg_id, "stamp": stamp, "body": self.recordable(msg_id, body).hex(),
                          "enciphered": keyed, "time": time.monotonic()})
        if msg_id not in HANDLERS:
            return
        reply_id, handler = HANDLERS[msg_id]
        try:
            with self.server.world.lock:
                reply = handler(self, body)
        except Refused as refused:
            self.send(reply_id, b"", refused.code)
            return
        except Exception as error:  # a malformed body: the client hears nothing
            self.server.note({"id": msg_id, "error": type(error).__name__})
            return
        if reply is not None:
            self.send(*reply)

    def recordable(self, msg_id, body):
        """The body with its token and key fields blanked."""
        secret = SECRET_FIELDS.get(msg_id)
        if secret is None:
            return body
        name, fields = secret
        try:
            message = self.parse(name, body)
        except Exception:
            return b""
        for field in fields:
            message.ClearField(field)
        return message.SerializeToString()

    def parse(self, name, body):
        message = self.server.make(name)
        message.ParseFromString(body)
        return message

    def reply(self, msg_id, name, **fields):
        message = self.server.make(name)
        for key, value in fields.items():
            setattr(message, key, value)
        return msg_id, message.SerializeToString()

    def send(self, msg_id, body, code=0):
        if len(body) > MAX_BODY:
            raise ValueError("reply body too long")
        frame = struct.pack("<HHI", len(body) + 6, code, msg_id) + body
        with self.write_lock:
            try:
                if not self.server.trickle:
                    self.request.sendall(frame)
                    return
                for i in range(len(frame)):
                    self.request.sendall(frame[i:i + 1])
                    time.sleep(0.002)
            except OSError:
                pass

    def close(self):
        try:
            self.request.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    # ---- The logged-in user of this connection ----

    def user(self, user_id):
        if self.account is None or self.account.user_id != user_id:
            raise Refused(USER_NEED_LOGIN)
        return self.account


def on_key(link, body):
    key_hex = secrets.token_hex(KEY_DIGITS // 2)
    link.wrapped_key = wrap(key_hex, link.server.private_key)
    reply = link.reply(RES_KEY, "Message.ResGetBlowFishKey", BlowfishKey=link.wrapped_key)
    # Later frames of the client use this key; a plain one may still cross the reply.
    link.key = bytes.fromhex(key_hex)
    return reply


def on_time(link, body):
    return link.reply(RES_TIME, "Message.ResServerTime", Timestamp=int(time.time()),
                      ServerOpenDays=1 + (int(time.time()) - link.server.world.opened) // 86400)


def on_heartbeat(link, body):
    return link.reply(RES_HEARTBEAT, "Message.ResHeartbeat", Timestamp=int(time.time()))


def on_phone(link, body):
    request = link.parse("Message.ReqPhoneOneKey", body)
    if not request.RetailToken:
        raise Refused(VALIDATE_CODE)
    return link.reply(RES_PHONE, "Message.ResPhoneOneKey", phone=stand_in_phone(request.RetailToken))


def on_umeng_phone(link, body):
    request = link.parse("Message.ReqUmengPhoneOneKey", body)
    if not request.RetailToken or not request.VerifyId or not request.Appkey:
        raise Refused(VALIDATE_CODE)
    return link.reply(RES_UMENG_PHONE, "Message.ResUmengPhoneOneKey", phone=stand_in_phone(request.RetailToken))


def on_tarsel(link, body):
    request = link.parse("Message.ReqTarselLogin", body)
    if not request.RetailToken:
        raise Refused(VALIDATE_CODE)
    return link.reply(RES_TARSEL, "Message.ResTarselLogin", UserId="t" + stand_in_phone(request.RetailToken))


def on_quick_sdk(link, body):
    request = link.parse("Message.ReqQuickSdkLogin", body)
    if not request.RetailToken or not request.Uid:
        raise Refused(VALIDATE_CODE)
    return link.reply(RES_QUICK_SDK, "Message.ResQuickSdkLogin", UserId=request.Uid)


def on_login_servers(link, body):
    request = link.parse("Message.ReqLoginServers", body)
    world = link.server.world
    reply = link.server.make("Message.ResLoginServers")
    reply.MaxZoneId = ZONE_ID
    reply.IsEnd = True
    info = reply.RecommendServers.add()
    info.ZoneId, info.RegistCount, info.OpenTime = ZONE_ID, len(world.accounts), world.opened
    account = world.accounts.get(request.Account)
    if account is not None:
        reply.UserId = account.user_id
        for role in account.roles:
            entry = reply.RoleList.add()
            entry.ZoneId, entry.RoleId, entry.RoleName, entry.Level = ZONE_ID, role.RoleGuid, role.RoleName, role.LvNum
            entry.ModelInfo.CopyFrom(role.ModelInfo)
    return RES_LOGIN_SERVERS, reply.SerializeToString()


def on_server_list(link, body):
    request = link.parse("Message.ReqServerList", body)
    world = link.server.world
    reply = link.server.make("Message.ResServerList")
    for zone in request.ZoneIds or [ZONE_ID]:
        if zone != ZONE_ID:
            continue
        info = reply.Servers.add()
        info.ZoneId, info.RegistCount, info.OpenTime = ZONE_ID, len(world.accounts), world.opened
    return RES_SERVER_LIST, reply.SerializeToString()


def on_account_login(link, body):
    request = link.parse("Message.ReqAccountLogin", body)
    if not request.Account or request.ZoneId != ZONE_ID:
        raise Refused(INVALID_ACCOUNT)
    world = link.server.world
    account = world.account(request.Account)
    # A fresh gate token at every login: an older one no longer logs in.
    token = secrets.token_urlsafe(24)
    world.set_token(account, token)
    account.queue_left = world.queue
    return link.reply(RES_ACCOUNT_LOGIN, "Message.ResAccountLogin", UserId=account.user_id, Token=token,
                      GateIp=link.server.gate_host, GatePort=link.server.gate_port,
                      IsInQueue=account.queue_left > 0, Account=account.name)


def on_queue(link, body):
    request = link.parse("Message.ReqClientQueueInfo", body)
    account = link.server.world.users.get(request.UserId)
    if account is None:
        raise Refused(USER_NEED_LOGIN)
    # Each look at the queue moves the player one place on.
    account.queue_left = max(0, account.queue_left - 1)
    return link.reply(RES_QUEUE, "Message.ResClientQueueInfo", QueueCount=account.queue_left,
                      WaitSec=account.queue_left * 2)


def on_user_login(link, body):
    request = link.parse("Message.ReqUserLogin", body)
    account = link.server.world.users.get(request.UserId)
    if account is None or not account.token_digest or not same_secret(digest(request.Token), account.token_digest):
        raise Refused(TOKEN_ERROR)
    if account.queue_left > 0:
        raise Refused(SERVER_BUSY)
    link.account = account
    reply = link.server.make("Message.ResUserLogin")
    reply.UserId = account.user_id
    if account.roles:
        reply.RoleBase.CopyFrom(account.roles[0])
    return RES_USER_LOGIN, reply.SerializeToString()


def on_create_role(link, body):
    request = link.parse("Message.ReqCreateRole", body)
    account = link.user(request.UserId)
    world = link.server.world
    name = request.RoleName.strip()
    if not name or len(name) > MAX_ROLE_NAME or any(c in name for c in "|:,<>\"'&"):
        raise Refused(ILLEGAL_ROLE_NAME)
    if account.roles:
        raise Refused(ROLE_EXIST)
    if any(role.RoleName == name for other in world.accounts.values() for role in other.roles):
        raise Refused(REPEAT_ROLE_NAME)
    role = link.server.make("Message.Model.RoleBaseInfo")
    role.Account, role.UserGuid, role.RoleGuid, role.RoleName = account.name, account.user_id, world.next_role_guid, name
    world.next_role_guid += 1
    role.ModelInfo.CopyFrom(request.ModelId)
    role.LvNum, role.CommanderSex, role.Sex, role.IsCreated, role.ZoneId = 1, request.Sex, request.Sex, True, ZONE_ID
    world.add_role(account, role)
    reply = link.server.make("Message.ResCreateRole")
    reply.RoleBaseInfo.CopyFrom(role)
    return RES_CREATE_ROLE, reply.SerializeToString()


def entered_role(link, role):
    """The role as the world's door shows it."""
    info = link.server.make("Message.Model.RoleInfo")
    base = info.BaseInfo
    base.RoleGuid, base.RoleName, base.LvNum, base.CommanderSex = role.RoleGuid, role.RoleName, role.LvNum, role.CommanderSex
    base.ModelInfo.CopyFrom(role.ModelInfo)
    return info


def on_enter_world(link, body):
    request = link.parse("Message.ReqRoleEnterWorld", body)
    if link.account is None:
        raise Refused(USER_NEED_LOGIN)
    role = next((r for r in link.account.roles if r.RoleGuid == request.RoleGuid), None)
    if role is None:
        raise Refused(ROLE_NOT_EXIST)
    world = link.server.world
    token = secrets.randbelow(2 ** 31 - 1) + 1
    presence = Presence(link.account, role, digest(token), digest(link.wrapped_key))
    presence.link = link
    world.presences[role.RoleGuid] = presence
    world.keep_session(presence)
    link.presence = presence
    reply = link.server.make("Message.ResRoleEnterWorld")
    reply.CurrentRole.CopyFrom(entered_role(link, role))
    reply.Token = token
    reply.ServerOpenTime = world.opened
    return RES_ENTER_WORLD, reply.SerializeToString()


def on_reconnect(link, body):
    request = link.parse("Message.ReqReconnectLogin", body)
    presence = link.server.world.presences.get(request.Uid)
    if (presence is None or presence.account.name != request.AccountName
            or not same_secret(digest(request.Token), presence.token_digest)
            or not same_secret(digest(request.OldBlowFish), presence.key_digest)):
        raise Refused(TOKEN_ERROR)
    if presence.link is not None and presence.link is not link:
        # The old connection still stands: it is closed and left now, and the client asks again.
        presence.link.close()
        presence.link = None
        raise Refused(CONNECT_NOT_CLOSED)
    presence.link, presence.key_digest = link, digest(link.wrapped_key)
    link.server.world.keep_session(presence)
    link.account, link.presence = presence.account, presence
    reply = link.server.make("Message.ResReconnectLogin")
    reply.CurrentRole.CopyFrom(entered_role(link, presence.role))
    return RES_RECONNECT, reply.SerializeToString()


# Request id: the reply's id (which also carries a refusal) and the handler.
HANDLERS = {
    REQ_KEY: (RES_KEY, on_key), REQ_TIME: (RES_TIME, on_time), REQ_HEARTBEAT: (RES_HEARTBEAT, on_heartbeat),
    REQ_QUEUE: (RES_QUEUE, on_queue), REQ_PHONE: (RES_PHONE, on_phone),
    REQ_UMENG_PHONE: (RES_UMENG_PHONE, on_umeng_phone), REQ_TARSEL: (RES_TARSEL, on_tarsel),
    REQ_QUICK_SDK: (RES_QUICK_SDK, on_quick_sdk), REQ_LOGIN_SERVERS: (RES_LOGIN_SERVERS, on_login_servers),
    REQ_SERVER_LIST: (RES_SERVER_LIST, on_server_list), REQ_ACCOUNT_LOGIN: (RES_ACCOUNT_LOGIN, on_account_login),
    REQ_USER_LOGIN: (RES_USER_LOGIN, on_user_login), REQ_CREATE_ROLE: (RES_CREATE_ROLE, on_create_role),
    REQ_ENTER_WORLD: (RES_ENTER_WORLD, on_enter_world), REQ_RECONNECT: (RES_RECONNECT, on_reconnect),
}


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, make, private_key, record=None, trickle=False, host="127.0.0.1",
                 gate_host=None, gate_port=None, queue=0, store=None):
        super().__init__((host, port), Link)
        self.make = make
        self.private_key = private_key
        self.trickle = trickle
        self.world = World(queue, make, store)
        self.gate_host = gate_host or host
        self.gate_port = gate_port or self.server_address[1]
        self.record = open(record, "a", encoding="utf-8") if record else None
        self.record_lock = threading.Lock()

    def note(self, entry):
        if not self.record:
            return
        with self.record_lock:
            self.record.write(json.dumps(entry) + "\n")
            self.record.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--descriptors", required=True)
    parser.add_argument("--keys", default=str(pathlib.Path(__file__).resolve().parent / "keys"))
    parser.add_argument("--gate-host", help="the gate's address in the account login reply (default: this one)")
    parser.add_argument("--gate-port", type=int, help="the gate's port (default: this one)")
    parser.add_argument("--queue", type=int, default=0, help="places in the login queue of every login")
    parser.add_argument("--record")
    parser.add_argument("--store", help="the SQLite file of accounts, roles and sessions (default: none, in memory)")
    parser.add_argument("--trickle", action="store_true", help="send replies one byte at a time")
    args = parser.parse_args()
    import zone  # the scene steps after the world's door

    zone.install(sys.modules[__name__])
    private_key, _ = load_keys(args.keys)
    try:
        store = Store(args.store) if args.store else None
    except StoreError as error:
        print(f"tcp_server: {error}", file=sys.stderr)
        return 1
    server = Server(args.port, load_messages(args.descriptors), private_key, args.record, args.trickle,
                    gate_host=args.gate_host, gate_port=args.gate_port, queue=args.queue, store=store)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
