"""The local game server's login chain, played by a small client of the wire format: the
login port, the gate with its key exchange and cipher, the queue, roles, the entry into the
world and the reconnect, and the checks that refuse what does not belong together."""
import json
import multiprocessing
import os
import pathlib
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "sample" / "server"))

import tcp_server  # noqa: E402

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes  # noqa: E402

DESCRIPTORS = os.environ.get("CLIENT_PROTOCOL_DESCRIPTORS", str(ROOT / "build/dev/generated/protocol/descriptors"))
MAKE = tcp_server.load_messages(DESCRIPTORS)
TIMEOUT = 10


class Client:
    """One connection speaking the client's frames."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
        self.key = None
        self.buffer = b""

    def close(self):
        self.sock.close()

    def send(self, msg_id, message, plain=False):
        body = message.SerializeToString()
        stamp = struct.pack("<q", 1_700_000_000_000)
        plen = 8 + len(body)
        if self.key is None or plain:
            payload = stamp + body
        else:
            text = stamp + body
            text += b"\0" * (-len(text) % 8)
            iv = os.urandom(8)
            encryptor = Cipher(algorithms.Blowfish(self.key), modes.CBC(iv)).encryptor()
            payload = iv + encryptor.update(text) + encryptor.finalize()
        self.sock.sendall(struct.pack("<HHI", 6 + len(payload), plen, msg_id) + payload)

    def receive(self):
        while True:
            if len(self.buffer) >= 2:
                (length,) = struct.unpack_from("<H", self.buffer)
                if len(self.buffer) >= 2 + length:
                    code, msg_id = struct.unpack_from("<HI", self.buffer, 2)
                    body = self.buffer[8:2 + length]
                    self.buffer = self.buffer[2 + length:]
                    return msg_id, code, body
            data = self.sock.recv(65536)
            if not data:
                raise ConnectionError("the server closed the link")
            self.buffer += data

    def ask(self, msg_id, message, reply_name, plain=False):
        """Sends a request; the reply's code and its message (None for a refusal)."""
        self.send(msg_id, message, plain)
        reply_id, code, body = self.receive()
        if code:
            return code, None
        reply = MAKE(reply_name)
        reply.ParseFromString(body)
        return code, reply

    def take_key(self, public_key):
        """The key exchange: unwraps the server's key with the public key."""
        code, reply = self.ask(1001, MAKE("Message.ReqGetBlowFishKey"), "Message.ResGetBlowFishKey")
        assert code == 0
        e, n = tcp_server.read_key(public_key)
        value = pow(int(reply.BlowfishKey, 16), e, n)
        key_text = value.to_bytes((value.bit_length() + 7) // 8, "big").decode("ascii")
        self.key = bytes.fromhex(key_text)
        return reply.BlowfishKey


def message(name, **fields):
    made = MAKE(name)
    for key, value in fields.items():
        setattr(made, key, value)
    return made


class GameServerTest(unittest.TestCase):
    queue = 0
    stored = False  # whether the server keeps its records in a store file (a fresh one)

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        folder = pathlib.Path(self.folder.name)
        self.private_key, self.public_key = tcp_server.load_keys(folder / "keys")
        self.record = folder / "frames.jsonl"
        self.store = folder / "server.sqlite" if self.stored else None
        self.clients = []
        self.start_server(0)
        self.port = self.server.server_address[1]

    def start_server(self, port):
        store = tcp_server.Store(self.store) if self.store else None
        self.server = tcp_server.Server(port, MAKE, self.private_key, str(self.record), queue=self.queue, store=store)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop_server(self):
        for client in self.clients:
            client.close()
        self.clients = []
        self.server.shutdown()
        self.server.server_close()
        self.server.record.close()
        self.server.world.store.close()

    def restart(self):
        """The server stopped, every link with it, and started again on its port and store."""
        self.stop_server()
        self.start_server(self.port)

    def tearDown(self):
        self.stop_server()
        self.folder.cleanup()

    def connect(self):
        client = Client(self.port)
        self.clients.append(client)
        return client

    def account_login(self, account="player"):
        login = self.connect()
        code, reply = login.ask(11001, message("Message.ReqAccountLogin", Account=account, ZoneId=1,
                                               RetailToken="sdk-secret"), "Message.ResAccountLogin")
        self.assertEqual(code, 0)
        login.close()
        return reply

    def gate(self, reply):
        """A gate connection with its key, the user logged in; and the user login reply."""
        self.assertEqual((reply.GateIp, reply.GatePort), ("127.0.0.1", self.port))
        gate = self.connect()
        wrapped = gate.take_key(self.public_key)
        code, user = gate.ask(11007, message("Message.ReqUserLogin", UserId=reply.UserId, Token=reply.Token),
                              "Message.ResUserLogin")
        self.assertEqual(code, 0)
        return gate, wrapped, user

    def create_role(self, gate, user_id, name="Ada"):
        request = message("Message.ReqCreateRole", UserId=user_id, RoleName=name, Sex=1)
        request.ModelId.BodyId = 7
        return gate.ask(11009, request, "Message.ResCreateRole")


class LoginChain(GameServerTest):
    def test_a_player_logs_in_creates_a_role_enters_and_reconnects_with_its_old_key(self):
        login = self.connect()
        code, clock = login.ask(1003, message("Message.ReqServerTime"), "Message.ResServerTime")
        self.assertEqual(code, 0)
        self.assertGreater(clock.Timestamp, 1_600_000_000)
        code, phone = login.ask(11041, message("Message.ReqPhoneOneKey", RetailToken="t"), "Message.ResPhoneOneKey")
        self.assertEqual((code, len(phone.phone)), (0, 11))
        code, servers = login.ask(11005, message("Message.ReqServerList"), "Message.ResServerList")
        self.assertEqual([s.ZoneId for s in servers.Servers], [1])

        reply = self.account_login()
        self.assertFalse(reply.IsInQueue)
        self.assertEqual(reply.Account, "player")
        gate, wrapped, user = self.gate(reply)
        self.assertFalse(user.HasField("RoleBase"), "a new account has no role")

        code, created = self.create_role(gate, reply.UserId)
        self.assertEqual(code, 0)
        guid = created.RoleBaseInfo.RoleGuid
        self.assertGreater(guid, 2 ** 53, "a guid that a double cannot hold")
        code, again = gate.ask(11007, message("Message.ReqUserLogin", UserId=reply.UserId, Token=reply.Token),
                               "Message.ResUserLogin")
        self.assertEqual(again.RoleBase.RoleGuid, guid, "the role is listed")

        code, entered = gate.ask(11011, message("Message.ReqRoleEnterWorld", RoleGuid=guid),
                                 "Message.ResRoleEnterWorld")
        self.assertEqual(code, 0)
        base = entered.CurrentRole.BaseInfo
        self.assertEqual((base.RoleGuid, base.RoleName, base.LvNum, base.CommanderSex, base.ModelInfo.BodyId),
                         (guid, "Ada", 1, 1, 7))
        self.assertNotEqual(entered.Token, 0)

        # The old link still stands: the first try is told so and the old link is closed.
        again = self.connect()
        new_wrapped = again.take_key(self.public_key)
        self.assertNotEqual(new_wrapped, wrapped)
        request = message("Message.ReqReconnectLogin", Uid=guid, Token=entered.Token, AccountName="player",
                          OldBlowFish=wrapped)
        self.assertEqual(again.ask(11015, request, "Message.ResReconnectLogin")[0], 10016)
        with self.assertRaises((ConnectionError, OSError)):
            gate.receive()
        code, back = again.ask(11015, request, "Message.ResReconnectLogin")
        self.assertEqual((code, back.CurrentRole.BaseInfo.RoleGuid), (0, guid))
        self.assertEqual(again.ask(1003, message("Message.ReqServerTime"), "Message.ResServerTime")[0], 0)

        # A second reconnect names the key of the connection that reconnected.
        again.close()
        third = self.connect()
        third.take_key(self.public_key)
        stale = message("Message.ReqReconnectLogin", Uid=guid, Token=entered.Token, AccountName="player",
                        OldBlowFish=wrapped)
        self.assertEqual(third.ask(11015, stale, "Message.ResReconnectLogin")[0], 10010)
        stale.OldBlowFish = new_wrapped
        self.assertEqual(third.ask(11015, stale, "Message.ResReconnectLogin")[0], 0)

        recorded = self.record.read_text()
        for secret in (reply.Token, "sdk-secret", wrapped, new_wrapped, str(entered.Token).encode().hex()):
            self.assertNotIn(secret, recorded)
        self.assertNotIn(reply.Token.encode().hex(), recorded)

    def test_requests_that_do_not_belong_together_are_refused(self):
        reply = self.account_login("ann")
        gate, _, _ = self.gate(reply)
        code, created = self.create_role(gate, reply.UserId)
        guid = created.RoleBaseInfo.RoleGuid
        other_reply = self.account_login("bob")
        other, _, _ = self.gate(other_reply)
        stranger = self.connect()
        cases = [
            ("an old token", stranger, 11007, message("Message.ReqUserLogin", UserId=reply.UserId, Token="x"), 10010),
            ("an unknown user", stranger, 11007, message("Message.ReqUserLogin", UserId=5, Token=reply.Token), 10010),
            ("a role before login", stranger, 11011, message("Message.ReqRoleEnterWorld", RoleGuid=guid), 10013),
            ("another's role", other, 11011, message("Message.ReqRoleEnterWorld", RoleGuid=guid), 106),
            ("a role for another user", other, 11009,
             message("Message.ReqCreateRole", UserId=reply.UserId, RoleName="Eve"), 10013),
            ("a second role", gate, 11009, message("Message.ReqCreateRole", UserId=reply.UserId, RoleName="B"), 110),
            ("a taken name", other, 11009, message("Message.ReqCreateRole", UserId=other_reply.UserId,
                                                   RoleName="Ada"), 101),
            ("an empty name", other, 11009, message("Message.ReqCreateRole", UserId=other_reply.UserId,
                                                    RoleName=" "), 100),
            ("no account", stranger, 11001, message("Message.ReqAccountLogin", ZoneId=1), 10017),
            ("another zone", stranger, 11001, message("Message.ReqAccountLogin", Account="c", ZoneId=9), 10017),
            ("a reconnect without entry", stranger, 11015,
             message("Message.ReqReconnectLogin", Uid=guid, AccountName="ann"), 10010),
        ]
        for label, client, msg_id, request, expected in cases:
            client.send(msg_id, request)
            reply_id, code, body = client.receive()
            self.assertEqual((code, body), (expected, b""), label)

    def test_a_plain_frame_that_crosses_the_key_reply_is_still_read(self):
        gate = self.connect()
        gate.take_key(self.public_key)
        code, _ = gate.ask(1003, message("Message.ReqServerTime"), "Message.ResServerTime", plain=True)
        self.assertEqual(code, 0)
        code, _ = gate.ask(1005, message("Message.ReqHeartbeat"), "Message.ResHeartbeat")
        self.assertEqual(code, 0)
        self.assertIn('"enciphered": true', self.record.read_text().splitlines()[-1])


class Restart(GameServerTest):
    stored = True

    def reconnect(self, guid, token, account, wrapped):
        again = self.connect()
        new_wrapped = again.take_key(self.public_key)
        request = message("Message.ReqReconnectLogin", Uid=guid, Token=token, AccountName=account,
                          OldBlowFish=wrapped)
        code, back = again.ask(11015, request, "Message.ResReconnectLogin")
        return code, back, again, new_wrapped

    def test_a_restarted_server_keeps_the_role_and_takes_the_reconnect_of_its_session(self):
        first = reply = self.account_login("ada")
        gate, wrapped, _ = self.gate(reply)
        guid = self.create_role(gate, reply.UserId)[1].RoleBaseInfo.RoleGuid
        code, entered = gate.ask(11011, message("Message.ReqRoleEnterWorld", RoleGuid=guid),
                                 "Message.ResRoleEnterWorld")
        self.assertEqual(code, 0)
        self.restart()

        # Refused: a wrong key, a wrong token, another account's name.
        for token, account, key in ((entered.Token, "ada", "00"), (entered.Token + 1, "ada", wrapped),
                                    (entered.Token, "bob", wrapped)):
            self.assertEqual(self.reconnect(guid, token, account, key)[0], 10010, (token, account))
        code, back, again, new_wrapped = self.reconnect(guid, entered.Token, "ada", wrapped)
        self.assertEqual(code, 0)
        base = back.CurrentRole.BaseInfo
        self.assertEqual((base.RoleGuid, base.RoleName, base.ModelInfo.BodyId), (guid, "Ada", 7))
        # After another restart the key of the connection that reconnected is the one to name.
        self.restart()
        self.assertEqual(self.reconnect(guid, entered.Token, "ada", wrapped)[0], 10010)
        self.assertEqual(self.reconnect(guid, entered.Token, "ada", new_wrapped)[0], 0)

        # A new login finds the role; its name stays taken, a new role takes a new guid.
        self.restart()
        reply = self.account_login("ada")
        gate, _, user = self.gate(reply)
        self.assertEqual((user.RoleBase.RoleGuid, user.RoleBase.RoleName), (guid, "Ada"))
        listed = self.connect().ask(11003, message("Message.ReqLoginServers", Account="ada"),
                                    "Message.ResLoginServers")[1]
        self.assertEqual([(r.RoleId, r.RoleName) for r in listed.RoleList], [(guid, "Ada")])
        other = self.account_login("bob")
        self.assertNotEqual(other.UserId, reply.UserId)
        bob, _, _ = self.gate(other)
        self.assertEqual(self.create_role(bob, other.UserId, "Ada")[0], 101)
        code, created = self.create_role(bob, other.UserId, "Bob")
        self.assertEqual(code, 0)
        self.assertGreater(created.RoleBaseInfo.RoleGuid, guid)
        # The account token of the login before the restarts no longer logs in once a new one is given.
        stale = self.connect()
        stale.take_key(self.public_key)
        self.assertEqual(stale.ask(11007, message("Message.ReqUserLogin", UserId=reply.UserId, Token=first.Token),
                                   "Message.ResUserLogin")[0], 10010)

        # The store keeps digests of the tokens and keys, never the texts.
        kept = b"".join(path.read_bytes() for path in self.store.parent.glob(self.store.name + "*"))
        for secret in (first.Token, reply.Token, wrapped, new_wrapped):
            self.assertNotIn(secret.encode(), kept)

    def test_a_file_that_is_no_store_is_refused(self):
        self.store.parent.joinpath("other.sqlite").write_bytes(b"not a database file at all" * 100)
        with self.assertRaises(tcp_server.StoreError):
            tcp_server.Store(self.store.parent / "other.sqlite")


class LoginQueue(GameServerTest):
    queue = 2

    def test_a_queued_login_waits_until_its_place_comes(self):
        reply = self.account_login()
        self.assertTrue(reply.IsInQueue)
        gate = self.connect()
        gate.take_key(self.public_key)
        login = message("Message.ReqUserLogin", UserId=reply.UserId, Token=reply.Token)
        self.assertEqual(gate.ask(11007, login, "Message.ResUserLogin")[0], 10001)
        counts = [gate.ask(1017, message("Message.ReqClientQueueInfo", UserId=reply.UserId),
                           "Message.ResClientQueueInfo")[1].QueueCount for _ in range(2)]
        self.assertEqual(counts, [1, 0])
        self.assertEqual(gate.ask(11007, login, "Message.ResUserLogin")[0], 0)


def load_keys_together(barrier, folder, pairs):
    barrier.wait()
    pairs.put(tcp_server.load_keys(folder))


class KeyFolder(unittest.TestCase):
    def test_servers_started_together_on_an_empty_keys_folder_all_use_one_whole_pair(self):
        """Servers started at once (the journeys, make run) share the default keys folder."""
        starts = 6
        context = multiprocessing.get_context("fork")
        with tempfile.TemporaryDirectory() as temp:
            folder = pathlib.Path(temp) / "keys"
            barrier, pairs = context.Barrier(starts), context.Queue()
            processes = [context.Process(target=load_keys_together, args=(barrier, folder, pairs))
                         for _ in range(starts)]
            for process in processes:
                process.start()
            got = {pairs.get(timeout=60) for _ in processes}
            for process in processes:
                process.join(timeout=60)
            self.assertEqual(len(got), 1, "each server wraps with the one pair that the folder keeps")
            private_key, public_key = got.pop()
            self.assertEqual(((folder / "private_key.txt").read_text(), (folder / "public_key.txt").read_text()),
                             (private_key, public_key))
            self.assertEqual((folder / "private_key.txt").stat().st_mode & 0o077, 0, "the private key is the owner's")
            e, n = tcp_server.read_key(public_key)
            value = pow(int(tcp_server.wrap("00ff", private_key), 16), e, n)
            self.assertEqual(value.to_bytes((value.bit_length() + 7) // 8, "big"), b"00ff")


class EntryProgram(unittest.TestCase):
    def test_the_local_server_runs_the_game_server_beside_the_content_and_publishes_its_key(self):
        with tempfile.TemporaryDirectory() as temp:
            temp = pathlib.Path(temp)
            (temp / "content").mkdir()
            settings = temp / "settings.json"
            settings.write_text(json.dumps({"device": {"values": {"textSignKey": "k" * 18}}}))
            game_port_file = temp / "game.port"
            process = subprocess.Popen(
                [sys.executable, str(ROOT / "sample" / "server" / "server.py"), "--content", str(temp / "content"),
                 "--http-port", "0", "--descriptors", DESCRIPTORS, "--game-port", "0", "--game-port-file",
                 str(game_port_file), "--keys", str(temp / "keys"), "--settings", str(settings)],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                self.assertTrue(process.stdout.readline().startswith(b"content: "))
                self.assertTrue(process.stdout.readline().startswith(b"game: 127.0.0.1:"))
                values = json.loads(settings.read_text())["device"]["values"]
                self.assertEqual(values["textSignKey"], "k" * 18, "the other values stay")
                self.assertEqual(values["server.publicKey"], (temp / "keys" / "public_key.txt").read_text().strip())
                client = Client(int(game_port_file.read_text()))
                code, clock = client.ask(1003, message("Message.ReqServerTime"), "Message.ResServerTime")
                client.close()
                self.assertEqual(code, 0)
            finally:
                process.send_signal(signal.SIGTERM)
                code = process.wait(timeout=20)
                process.stdout.close()
                process.stderr.close()
            self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
