#!/usr/bin/python3
"""The whole journey on the real program: `client` started as `make run` starts it, with the
sample's local server, in a window on an Xvfb screen, played with real mouse and key events.

From an empty data folder the player waits out the update, logs in, creates a role, enters
the meadow and walks (with --battle fights the meadow's battle and watches its replay), goes
back to the login screen with Escape and closes the window. Each screen is kept as a picture in
--pictures. The journey fails when a step does not come, when the client ends with another
exit code than 0, or on any error line in its log but the known ones below.

Exit code 77 when this machine has no X server for it (Xvfb, xdotool, ImageMagick)."""
import argparse
import json
import pathlib
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import desktop  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
SKIP = 77
ESCAPES = 3  # presses of Escape at most from the zone to the login screen
# Error lines of the sample's content as it stands, printed but not failed on: the meadow's
# "Stranger" NPC row has no look (the zone population tests rely on it), and the gates'
# model is not part of the sample yet.
KNOWN_ERRORS = ("NPCModelConfig.xml中未找到配置:6", "prefab Character/NPC/NPC_Gate_01/NPC_Gate_01")

# The intro movie's skip control: a white button at the top right of the layout, and a
# corner of it that its label leaves white.
MOVIE_SKIP, MOVIE_SKIP_CORNER = (860, 490), (790, 515)
WHITE = (255, 255, 255)

# Client frames that the game server records (their wire ids).
REQ_TIME, REQ_ACCOUNT_LOGIN, REQ_USER_LOGIN = 1003, 11001, 11007
REQ_CREATE_ROLE, REQ_ENTER_WORLD, REQ_MOVE = 11009, 11011, 11121
REQ_ENTER_SCENE = 11111
REQ_ENTER_DUNGEON, REQ_EXIT_DUNGEON, REQ_OPERATION, REQ_SKIP = 12103, 12105, 12107, 12115


class Journey:
    def __init__(self, build, pictures, work, battle):
        self.build, self.pictures, self.work, self.battle = build, pictures, work, battle
        self.record = work / "frames.jsonl"
        self.lines = []
        self.step = "start"
        self.shown = []

    # ---- what the client and the server say ----

    def read_log(self, stream):
        for line in stream:
            self.lines.append(line.rstrip("\n"))

    def frames(self):
        """The client frames that the server has recorded so far, as (id, time) pairs."""
        if not self.record.exists():
            return []
        frames = []
        for line in self.record.read_text(encoding="utf-8").splitlines():
            try:
                entry = json.loads(line)
            except ValueError:
                continue  # a line being written
            if "stamp" in entry:
                frames.append((entry["id"], entry["time"]))
        return frames

    def frame_count(self, msg_id, after=None):
        """How often the frame came, counting only those after the last frame `after`."""
        frames = self.frames()
        since = max((t for i, t in frames if i == after), default=None) if after else None
        return sum(1 for i, t in frames if i == msg_id and (since is None or t > since))

    def wait(self, what, test, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.client.poll() is not None:
                raise AssertionError(f"{self.step}: the client ended ({self.client.returncode}) waiting for {what}")
            if test():
                return
            time.sleep(0.1)
        raise AssertionError(f"{self.step}: no {what} within {seconds} s")

    def wait_frame(self, msg_id, seconds, count=1, after=None):
        self.wait(f"frame {msg_id} at the server", lambda: self.frame_count(msg_id, after) >= count, seconds)

    def until_frame(self, msg_id, seconds, act, pause=1.5):
        """Acts again and again until the server records the frame."""
        deadline = time.monotonic() + seconds
        count = self.frame_count(msg_id)
        while self.frame_count(msg_id) <= count:
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.step}: no frame {msg_id} at the server within {seconds} s")
            if self.client.poll() is not None:
                raise AssertionError(f"{self.step}: the client ended ({self.client.returncode})")
            act()
            time.sleep(pause)

    def keep(self, name, settle=1.0):
        """A picture of the screen once it has settled."""
        time.sleep(settle)
        path = self.screen.picture(self.pictures / f"{name}.png")
        self.shown.append(path)
        return path

    # ---- the journey ----

    def play(self):
        self.screen = desktop.Desktop()
        data = self.work / "data"
        command = ["/usr/bin/python3", str(ROOT / "tools/run.py"), "--build", str(self.build), "--work",
                   str(self.work / "run"), "--record", str(self.record), "--data", str(data)]
        self.client = subprocess.Popen(command, env=self.screen.env, stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, text=True)
        reader = threading.Thread(target=self.read_log, args=(self.client.stdout,), daemon=True)
        reader.start()
        try:
            self.steps(data)
        finally:
            if self.client.poll() is None:
                self.client.terminate()
                try:
                    self.client.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    self.client.kill()
                    self.client.wait()
            reader.join(timeout=10)
            self.screen.close()
            (self.pictures / "client.log").write_text("\n".join(self.lines) + "\n", encoding="utf-8")
            if self.record.exists():
                (self.pictures / "frames.jsonl").write_bytes(self.record.read_bytes())

    def steps(self, data):
        screen = self.screen
        self.step = "window"
        assert not (data / "Res").exists(), "the data folder is not empty"
        self.wait("window", lambda: screen.find_window("client", 0.5), 120)

        # The update: the launch panel downloads the resources into the empty data folder.
        self.step = "update"
        self.keep("1-update", settle=0.3)
        self.wait("downloaded version list", lambda: (data / "Res/Res.xml").exists(), 60)

        # The login screen asks the login server its time as soon as it is connected.
        self.step = "login"
        self.wait_frame(REQ_TIME, 60)
        self.keep("2-login", settle=2)
        screen.click(90, -70)  # the account field
        screen.type("Ada")
        self.keep("3-account", settle=0.5)
        screen.click(0, -260)  # the start button
        self.wait_frame(REQ_ACCOUNT_LOGIN, 20)
        self.wait_frame(REQ_USER_LOGIN, 30)

        # The role screen opens on the form: a name, the sex, the create button.
        self.step = "role"
        self.keep("4-create", settle=3)
        screen.click(0, 60)  # the name field
        screen.type("Ada")
        screen.click(155, -60)  # female
        screen.click(0, -300)  # create
        self.wait_frame(REQ_CREATE_ROLE, 20)
        self.keep("5-role", settle=2)
        screen.click(0, -300)  # enter the world
        self.wait_frame(REQ_ENTER_WORLD, 20)

        # The loading panel while the meadow loads; the loaded zone asks the time again.
        self.step = "zone"
        self.keep("6-loading", settle=0.5)
        self.wait_frame(REQ_TIME, 120, after=REQ_ENTER_WORLD)
        self.skip_intro_movie()
        zone = self.keep("7-zone", settle=4)
        # The zone's camera picture: ground and sky, not one colour.
        assert desktop.colours(zone, (480, 270, 1440, 810)) > 1, "the zone's picture is one colour"

        # A slide on the free screen walks the player with the floating stick; the server
        # hears the moves.
        self.step = "walk"
        moves = self.frame_count(REQ_MOVE)
        screen.drag((200, -250), (200, -50), hold_seconds=2.5)
        self.wait_frame(REQ_MOVE, 10, count=moves + 1)
        self.keep("8-walk", settle=1)

        # The meadow's battle button: the fight against the slimes. At the hero's turn the
        # player picks the first skill and the first target; then skips to the result and
        # returns to the meadow.
        self.step = "battle"
        if not self.battle:
            return self.back_to_login_and_quit()
        screen.click(720, -300)
        self.wait_frame(REQ_ENTER_DUNGEON, 20)
        self.keep("9-battle", settle=4)
        self.until_frame(REQ_OPERATION, 90, lambda: (screen.click(-210, -430), screen.click(640, 160)))
        self.keep("10-turn", settle=2)
        screen.click(820, 490)  # skip
        self.wait_frame(REQ_SKIP, 20)
        self.keep("11-result", settle=3)
        self.until_frame(REQ_EXIT_DUNGEON, 30, lambda: screen.click(0, -200))
        self.wait_frame(REQ_TIME, 120, after=REQ_EXIT_DUNGEON)
        self.keep("12-meadow-again", settle=3)

        # The replay of that battle's video (kept since the battle's end) plays on the client
        # alone; its result's return asks the server for the meadow again.
        self.step = "replay"
        screen.click(720, -420)
        self.keep("13-replay", settle=6)
        self.until_frame(REQ_ENTER_SCENE, 180, lambda: screen.click(0, -200))
        self.wait_frame(REQ_TIME, 120, after=REQ_ENTER_SCENE)
        self.keep("14-meadow-after-replay", settle=3)
        self.back_to_login_and_quit()

    def skip_intro_movie(self):
        """The intro movie plays over the meadow when its loading first closes; its skip
        control shows after the movie's pass time, and a click on it ends the movie."""
        self.step = "movie"
        deadline = time.monotonic() + 30
        while True:
            movie = self.keep("7-movie", settle=0.1)
            if desktop.pixel(movie, self.screen.at(*MOVIE_SKIP_CORNER)) == WHITE:
                break
            if time.monotonic() > deadline:
                raise AssertionError("movie: no skip control within 30 s")
        shown = time.monotonic()
        self.screen.click(*MOVIE_SKIP)
        skipped = self.keep("7-skipped", settle=0.5)
        # The movie lasts five seconds and its skip shows after one: a movie gone this soon
        # was skipped, not ended.
        assert time.monotonic() - shown < 3, "movie: the skip's click came too late to tell"
        assert desktop.pixel(skipped, self.screen.at(*MOVIE_SKIP_CORNER)) != WHITE, "movie: the skip stays"

    def back_to_login_and_quit(self):
        screen = self.screen
        # Escape with no panel open asks the platform to quit; its stand-in asks the game to
        # log out, and the login screen connects to the login server again.
        self.step = "back to login"
        # Escape closes the open panels first, the zone's battle buttons among them.
        times = self.frame_count(REQ_TIME)
        for _ in range(ESCAPES):
            screen.key("Escape")
            try:
                self.wait_frame(REQ_TIME, 5, count=times + 1)
                break
            except AssertionError:
                continue
        self.wait_frame(REQ_TIME, 30, count=times + 1)
        self.keep("9-login-again", settle=2)

        # The window's close button ends the client.
        self.step = "quit"
        screen.request_close()
        try:
            self.client.wait(timeout=60)
        except subprocess.TimeoutExpired:
            raise AssertionError("quit: the client still runs 60 s after its window was closed") from None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build/dev")
    parser.add_argument("--pictures", type=pathlib.Path, help="where the screens' pictures and the log go")
    parser.add_argument("--battle", action="store_true",
                        help="also fight the meadow's battle and watch its replay before going back")
    options = parser.parse_args()
    missing = desktop.missing_tools()
    if missing:
        print("journey: skipped, this machine lacks " + ", ".join(missing))
        return SKIP
    with tempfile.TemporaryDirectory(prefix="journey-") as folder:
        work = pathlib.Path(folder)
        pictures = options.pictures or work / "pictures"
        pictures.mkdir(parents=True, exist_ok=True)
        journey = Journey(options.build.resolve(), pictures.resolve(), work, options.battle)
        try:
            journey.play()
        except AssertionError as failure:
            print(f"journey: {failure}")
            print("\n".join("  " + line for line in journey.lines[-30:]))
            return 1
        errors = [line for line in journey.lines if line.startswith("E ")]
        known = [line for line in errors if any(text in line for text in KNOWN_ERRORS)]
        errors = [line for line in errors if line not in known]
        for line in known:
            print("  known: " + line[:300])
        code = journey.client.returncode
        print(f"journey: client exit code {code}, {len(journey.lines)} log lines, "
              f"{len(errors)} error lines, pictures in {pictures}")
        for line in errors:
            print("  " + line[:300])
        return 0 if code == 0 and not errors else 1


if __name__ == "__main__":
    sys.exit(main())
