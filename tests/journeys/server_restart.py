#!/usr/bin/python3
"""The sample's game server restarted while the player stands in the zone, on the real
program: `client` started as `make run` starts it, in a window on an Xvfb screen, played with
real mouse and key events as the whole journey plays it up to the walk in the meadow.

Then the server is stopped and started again on the same ports and store. Within the
client's reconnect window the client reconnects on its own, with no new login; another
player who enters then sees her where she stood, and her next walk starts there. After
that the journey goes back to the login screen and closes the window. The pictures of each
screen go to --pictures. The journey fails when a step does not come, when the client ends
with another exit code than 0, or on any error line in its log other than the one line of
the link that the stopped server closed.

Exit code 77 when this machine has no X server for it (Xvfb, xdotool, ImageMagick)."""
import argparse
import os
import pathlib
import signal
import sqlite3
import struct
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(ROOT / "tools"))

import desktop  # noqa: E402
import play_journey  # noqa: E402
import run  # noqa: E402

REQ_RECONNECT = 11015
REQ_MOVE = play_journey.REQ_MOVE
MSG_REGION = 11122
# The client tries its gate for 30 s of attempt-free time before it gives the reconnect up.
RECONNECT_SECONDS = 30
DOWN_SECONDS = 3  # how long the server stays down
STAND_TOLERANCE = 0.01  # map units
# The one error line that the server's stop brings: the client logs a link its peer closed.
PEER_CLOSED = "[Tcp.Connect]: RecvComplete len = 0 - Call Disconnect"


def move_of(body):
    """(x, y) of a recorded movement request's body; an absent float field is 0."""
    values, at = {1: 0.0, 2: 0.0}, 0
    while at < len(body):
        key = body[at]
        at += 1
        if key & 7 == 5:  # a 32-bit field
            values[key >> 3] = struct.unpack_from("<f", body, at)[0]
            at += 4
        elif key & 7 == 0:  # a varint
            while body[at] & 0x80:
                at += 1
            at += 1
        else:
            raise ValueError("unexpected field in a movement request")
    return values[1], values[2]


def running(pid):
    """Whether the process still runs; one that ended and waits for its parent does not."""
    try:
        stat = pathlib.Path(f"/proc/{pid}/stat").read_text()
    except FileNotFoundError:
        return False
    return stat.rsplit(")", 1)[1].split()[0] != "Z"


class Observer:
    """Another player on the wire who enters the meadow and watches who is there."""

    def __init__(self, port, public_key, name):
        import test_game_server as wire

        self.wire = wire
        self.client = wire.Client(port)
        code, login = self.client.ask(11001, wire.message("Message.ReqAccountLogin", Account=name, ZoneId=1,
                                                          RetailToken="t"), "Message.ResAccountLogin")
        assert code == 0, f"observer: account login refused ({code})"
        self.client.close()
        self.client = wire.Client(port)
        self.client.take_key(public_key)
        code, _ = self.client.ask(11007, wire.message("Message.ReqUserLogin", UserId=login.UserId,
                                                      Token=login.Token), "Message.ResUserLogin")
        assert code == 0, f"observer: user login refused ({code})"
        request = wire.message("Message.ReqCreateRole", UserId=login.UserId, RoleName=name, Sex=1)
        code, created = self.client.ask(11009, request, "Message.ResCreateRole")
        assert code == 0, f"observer: role refused ({code})"
        self.client.send(11011, wire.message("Message.ReqRoleEnterWorld", RoleGuid=created.RoleBaseInfo.RoleGuid))
        self.client.send(1003, wire.message("Message.ReqServerTime"))

    def close(self):
        self.client.close()

    def next_region(self, seconds):
        self.client.sock.settimeout(seconds)
        while True:
            msg_id, code, body = self.client.receive()
            if msg_id == MSG_REGION and code == 0:
                region = self.wire.MAKE("Message.MsgRegionBroadCast")
                region.ParseFromString(body)
                return region

    def find(self, name, seconds):
        """The unit of that name once a broadcast names it."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for entry in self.next_region(seconds).EnterUnits:
                if entry.UnitInfo.Name == name:
                    return entry.UnitInfo
        raise AssertionError(f"observer: no {name} in view within {seconds} s")

    def next_move(self, instance_id, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            region = self.next_region(seconds)
            if instance_id in region.MoveUnits:
                return region.MoveUnits[instance_id]
        raise AssertionError(f"observer: no move of unit {instance_id} within {seconds} s")


class RestartJourney(play_journey.Journey):
    """The whole journey's way into the meadow under `make run`'s runner, then the restart in
    place of the battle: the runner's server is stopped and another one started on its ports
    and store."""

    replacement = None

    def play(self):
        try:
            super().play()
        finally:
            if self.replacement is not None and self.replacement.poll() is None:
                self.replacement.terminate()
                self.replacement.wait(timeout=20)

    def runners_server(self):
        """The server process that the runner started: a child of the runner."""
        children = pathlib.Path(f"/proc/{self.client.pid}/task/{self.client.pid}/children").read_text().split()
        for child in children:
            command = pathlib.Path(f"/proc/{child}/cmdline").read_bytes().split(b"\0")
            if any(part.endswith(b"sample/server/server.py") for part in command):
                return int(child)
        raise AssertionError("restart: the runner has no server")

    def back_to_login_and_quit(self):
        self.restart_and_reconnect()
        super().back_to_login_and_quit()

    def stood(self):
        """Her scene and place as the store keeps them."""
        store = sqlite3.connect(self.work / "run" / "server.sqlite")
        try:
            return store.execute("SELECT scene, x, y FROM roles WHERE name = 'Ada'").fetchone()
        finally:
            store.close()

    def restart_and_reconnect(self):
        self.step = "restart"
        moves = [entry for entry in self.recorded() if entry["id"] == REQ_MOVE]
        last_move = move_of(bytes.fromhex(moves[-1]["body"]))
        server = self.runners_server()
        os.kill(server, signal.SIGTERM)
        while running(server):
            time.sleep(0.05)
        stopped = time.monotonic()
        scene, x, y = self.stood()
        assert abs(x - last_move[0]) < STAND_TOLERANCE and abs(y - last_move[1]) < STAND_TOLERANCE, \
            f"restart: the store has her at {(x, y)}, her last move went to {last_move}"
        time.sleep(DOWN_SECONDS)
        self.keep("18-server-down", settle=0)
        work = self.work / "run"
        ports = tuple(int((work / name).read_text()) for name in ("http.port", "game.port"))
        self.replacement, _, self.game_port = run.start_server(work, self.build, 0, self.record, ports=ports)

        # The client reconnects by itself, within its window, and asks the time again.
        self.step = "reconnect"
        logins = self.frame_count(play_journey.REQ_ACCOUNT_LOGIN)
        self.wait_frame(REQ_RECONNECT, RECONNECT_SECONDS)
        self.wait_frame(play_journey.REQ_TIME, 20, after=REQ_RECONNECT)
        assert time.monotonic() - stopped < RECONNECT_SECONDS + DOWN_SECONDS + 20
        self.keep("19-reconnected", settle=2)
        assert any("Reconnnect Success" in line for line in self.lines), "reconnect: no success in the log"
        assert self.frame_count(play_journey.REQ_ACCOUNT_LOGIN) == logins, "reconnect: the client logged in again"

        # Another player who enters the meadow sees her where she stood.
        self.step = "observer"
        public_key = (ROOT / "sample/server/keys/public_key.txt").read_text().strip()
        observer = Observer(self.game_port, public_key, "Bo")
        try:
            ada = observer.find("Ada", 20)
            assert (ada.Postion.X, ada.Postion.Y) == (x, y), \
                f"observer: Ada at {(ada.Postion.X, ada.Postion.Y)}, she stood at {(x, y)}"
            # She plays on: her next walk starts where she stood.
            self.step = "walk again"
            moves = self.frame_count(REQ_MOVE)
            self.screen.drag((200, -250), (0, -250), hold_seconds=2.0)
            self.wait_frame(REQ_MOVE, 10, count=moves + 1)
            move = observer.next_move(ada.InstanceId, 20)
            assert (move.CurPos.X, move.CurPos.Y) == (x, y), \
                f"walk again: her walk starts at {(move.CurPos.X, move.CurPos.Y)}, not at {(x, y)}"
            self.keep("20-walk-after-restart", settle=1)
        finally:
            observer.close()
        print(f"journey: the server was down {DOWN_SECONDS} s; she stood in scene {scene} at ({x:.2f}, {y:.2f}) "
              "and reconnected there", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build/dev")
    parser.add_argument("--pictures", type=pathlib.Path, help="where the screens' pictures and the log go")
    parser.add_argument("--screen", default="x".join(map(str, desktop.SCREEN)),
                        help="the Xvfb screen's size, WIDTHxHEIGHT")
    options = parser.parse_args()
    screen_size = tuple(int(side) for side in options.screen.split("x"))
    missing = desktop.missing_tools()
    if missing:
        print("journey: skipped, this machine lacks " + ", ".join(missing))
        return play_journey.SKIP
    build = options.build.resolve()
    # The observer speaks the wire with the build's schema files.
    os.environ.setdefault("CLIENT_PROTOCOL_DESCRIPTORS", str(run.descriptors(build)))
    sys.path.insert(0, str(ROOT / "tests/tools"))
    with tempfile.TemporaryDirectory(prefix="journey-") as folder:
        work = pathlib.Path(folder)
        pictures = options.pictures or work / "pictures"
        pictures.mkdir(parents=True, exist_ok=True)
        journey = RestartJourney(build, pictures.resolve(), work, False, screen_size)
        try:
            journey.play()
        except AssertionError as failure:
            print(f"journey: {failure}")
            print("\n".join("  " + line for line in journey.lines[-30:]))
            return 1
        errors = [line for line in journey.lines if line.startswith("E ")]
        closed = [line for line in errors if line.endswith(PEER_CLOSED)]
        if len(closed) > 1:
            print(f"journey: the link was closed {len(closed)} times")
        errors = [line for line in errors if not line.endswith(PEER_CLOSED)] + closed[1:]
        code = journey.client.returncode
        print(f"journey: client exit code {code}, {len(journey.lines)} log lines, "
              f"{len(errors)} error lines, pictures in {pictures}")
        for line in errors:
            print("  " + line[:300])
        return 0 if code == 0 and not errors else 1


if __name__ == "__main__":
    sys.exit(main())
