#!/usr/bin/python3
"""The whole journey on the real program: `client` started as `make run` starts it, with the
sample's local server, in a window on an Xvfb screen, played with real mouse and key events.

From an empty data folder the player waits out the update, logs in, creates a role, enters
the meadow and walks (with --battle fights the meadow's battle and watches its replay), goes
back to the login screen with Escape and closes the window. Each screen is kept as a picture in
--pictures. The journey fails when a step does not come, when the client ends with another
exit code than 0, or on any error line in its log.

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
ESCAPES = 1  # one press of Escape leads from the zone, with no panel open, to the login screen

# The intro movie's skip control: a white button at the top right of the layout, and a
# corner of it that its label leaves white; offsets from that corner, which a screen taller
# than the layout moves away from the other controls.
MOVIE_SKIP, MOVIE_SKIP_CORNER = (-100, -50), (-170, -25)
WHITE = (255, 255, 255)

# Client frames that the game server records (their wire ids).
REQ_TIME, REQ_ACCOUNT_LOGIN, REQ_USER_LOGIN = 1003, 11001, 11007
REQ_CREATE_ROLE, REQ_ENTER_WORLD, REQ_MOVE = 11009, 11011, 11121
REQ_ENTER_SCENE = 11111
REQ_ENTER_DUNGEON, REQ_EXIT_DUNGEON, REQ_OPERATION, REQ_ACTION_END = 12103, 12105, 12107, 12109

# Points of the 1920 x 1080 layout, from its centre with y upwards: the zone's battle and
# replay buttons, the battle panel's first skill and first target, the result's return.
BATTLE, REPLAY, LINE_UP = (780, -350), (780, -450), (780, -250)
# The line-up window's boxes, from the layout's top left corner (x right, y up): the
# leader's under the title bar, the formation's below it; both as wide as the title bar.
LEADER_BOX, FORMATION_BOX = ((500, -305), (960, 420)), ((500, -795), (960, 540))
SKILL_1, FIRST_TARGET, RETURN = (-210, -430), (-420, 300), (0, -200)
BUTTON_SIZE, RETURN_SIZE, TARGET_SIZE = (380, 120), (420, 110), (400, 100)
TARGET_STEP = 420  # from one target button to the next on its right
SLIMES = (31, 32)  # the sample server's first two slimes, as the target buttons list them
CAST_PICTURES = (0.4, 0.5, 0.5, 0.6)  # seconds between the pictures of a cast
REPLAY_PICTURES = 12  # pictures kept of the replay as it plays
SETTLE_LOOKS = 20  # pictures at most, half a second apart, until the camera stands still
SLIME_TRACE = 20  # sampled pixels of slime green that count as a slime still standing
TOUCH_ROUNDS = 3  # touches on each slime at most before the choice counts as lost
TOUCH_ANSWER_SECONDS = 20  # a loaded machine's longest answer to a touch on the battle field


def is_button(r, g, b):
    """The panel's dark blue buttons, over the green field."""
    return b > g + 10 and r < 80


def is_orange(r, g, b):
    """The result's return button, and a chosen skill or target."""
    return r > 180 and 110 < g < 190 and b < 90


def is_figure(r, g, b):
    """A figure's skin, hair or clothes: a strong colour, unlike the boxes' dark blue-grey
    and the slots' muted teal."""
    return max(r, g, b) - min(r, g, b) > 80


def is_slime_shaded(r, g, b):
    """A slime's green in the field, also under the shade the result lays over the field."""
    return g > 40 and g > 2 * r and g > b + 20


def is_box(r, g, b):
    """The line-up's dark blue-grey boxes."""
    return r < 50 and g < 55 and b < 70 and b > r


def is_slime(r, g, b):
    """A slime's green, lit, shaded or dimmed as a target not chosen, but not the meadow's
    lighter yellowish green."""
    return r < 75 and g > 45 and g > r + 25 and g > b + 15


def field_varint(body, number):
    """The value of a varint field of a protobuf message body, 0 when absent."""
    at, value = 0, 0
    while at < len(body):
        key, at = _varint(body, at)
        if key & 7 != 0:
            raise ValueError("only varint fields are read")
        field, at = _varint(body, at)
        if key >> 3 == number:
            value = field
    return value


def _varint(body, at):
    value = shift = 0
    while True:
        byte = body[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


class Journey:
    def __init__(self, build, pictures, work, battle, screen_size=desktop.SCREEN):
        self.build, self.pictures, self.work, self.battle = build, pictures, work, battle
        self.screen_size = screen_size
        self.record = work / "frames.jsonl"
        self.lines = []
        self.step = "start"
        self.shown = []

    # ---- what the client and the server say ----

    def read_log(self, stream):
        for line in stream:
            self.lines.append(line.rstrip("\n"))

    def recorded(self):
        """The client frames that the server has recorded so far, each as its entry."""
        if not self.record.exists():
            return []
        entries = []
        for line in self.record.read_text(encoding="utf-8").splitlines():
            try:
                entry = json.loads(line)
            except ValueError:
                continue  # a line being written
            if "stamp" in entry:
                entries.append(entry)
        return entries

    def frames(self):
        """The client frames that the server has recorded so far, as (id, time) pairs."""
        return [(entry["id"], entry["time"]) for entry in self.recorded()]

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
        self.screen = desktop.Desktop(self.screen_size)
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
        # The title scene has given the window its quality level's size, kept within the screen.
        assert screen.within_screen(), f"login: the window {screen.geometry()} leaves the screen {screen.size}"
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
        self.line_up()

        self.step = "battle"
        if not self.battle:
            return self.back_to_login_and_quit()
        self.fight()
        self.replay()
        self.back_to_login_and_quit()

    # ---- the line-up ----

    def from_top_left(self, box):
        """A box given from the layout's top left corner, as a box from the layout's centre."""
        (x, y), size = box
        w, h = self.screen.layout_size()
        return (x - w / 2, y + h / 2), size

    def figures_in(self, picture, box):
        """The centres of the figures standing in a UI box, at most three, from the left."""
        left, top, right, bottom = self.screen.layout_box(*self.from_top_left(box))
        found = desktop.clusters(picture, is_figure, (left, top, right, bottom), 3, step=3)
        return sorted(found)

    def line_up(self):
        """The zone's line-up window shows the leader in its box and the three heroes on
        their slots; Escape closes it and leaves the zone's own buttons."""
        self.step = "line-up"
        screen = self.screen
        screen.click(*LINE_UP)
        picture = self.keep("8-line-up", settle=3)
        assert self.figures_in(picture, LEADER_BOX), "line-up: no leader drawn in its box"
        members = self.figures_in(picture, FORMATION_BOX)
        assert len(members) == 3 and members[2][0] - members[0][0] > screen.layout_scale(
            *screen.geometry()[2:]) * 300, f"line-up: the three heroes are not drawn apart on their slots ({members})"
        screen.key("Escape")
        closed = self.keep("8-line-up-closed", settle=1.5)
        (x, y), _ = self.from_top_left(FORMATION_BOX)
        corner = screen.at(x - 440, y + 240)  # inside the formation box, clear of the slots
        assert is_box(*desktop.pixel(picture, corner)), "line-up: no formation box"
        assert not is_box(*desktop.pixel(closed, corner)), "line-up: Escape left the window open"
        assert self.screen_shows(closed, BATTLE, (280, 80), is_orange), "line-up: Escape took the zone's buttons"

    # ---- the battle and its replay ----

    def screen_shows(self, picture, centre, size, test):
        """Whether a UI element's box has a colour that passes the test near its left edge,
        away from the label in its middle."""
        left, top, right, bottom = self.screen.layout_box(centre, size)
        return test(*desktop.pixel(picture, (left + (right - left) // 10, (top + bottom) // 2)))

    def look(self, name):
        """A picture of the screen now, kept among the journey's pictures."""
        return self.keep(name, settle=0)

    def wait_for(self, what, test, seconds, act=None):
        """Pictures of the screen until one passes the test; acts before each look."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.client.poll() is not None:
                raise AssertionError(f"{self.step}: the client ended ({self.client.returncode}) waiting for {what}")
            if act:
                act()
            picture = self.screen.picture(self.work / "probe.png")
            if test(picture):
                return picture
            time.sleep(0.3)
        raise AssertionError(f"{self.step}: no {what} within {seconds} s")

    def skills_shown(self, picture):
        return self.screen_shows(picture, SKILL_1, BUTTON_SIZE, is_button)

    def result_shown(self, picture):
        return self.screen_shows(picture, RETURN, RETURN_SIZE, is_orange)

    def targets(self):
        """The target ids of the hero's operations so far, in their order."""
        return [field_varint(bytes.fromhex(entry.get("body", "")), 3) for entry in self.recorded()
                if entry["id"] == REQ_OPERATION]

    def slime_pixels(self, picture):
        """How many sampled pixels of the battle field, between the top bar and the skill
        buttons, show a slime."""
        left, top, right, bottom = self.screen.layout_box((0, 0), (1920, 760))
        from PIL import Image  # Debian's imaging package

        with Image.open(picture) as image:
            rgb = image.convert("RGB")
            return sum(1 for y in range(max(top, 0), min(bottom, rgb.height), 4)
                       for x in range(max(left, 0), min(right, rgb.width), 4) if is_slime_shaded(*rgb.getpixel((x, y))))

    def slimes(self, picture):
        """The screen points of the two slimes' bodies in a picture of the battle, the far
        one first; they stand on the right half, above the skill buttons."""
        left, top, right, bottom = 0, 0, self.screen.size[0], self.screen.at(0, SKILL_1[1] + BUTTON_SIZE[1] / 2)[1]
        found = desktop.clusters(picture, is_slime, (right // 2, top + 100, right, bottom), 2)
        assert len(found) == 2, f"{self.step}: the slimes are not in the picture"
        return sorted(found, key=lambda point: point[1])

    def settled_picture(self):
        """A picture of the battle once the camera stands still (the slimes stay put between
        two pictures half a second apart)."""
        picture = self.screen.picture(self.work / "probe.png")
        seen = self.slimes(picture)
        for _ in range(SETTLE_LOOKS):
            time.sleep(0.5)
            picture = self.screen.picture(self.work / "probe.png")
            now = self.slimes(picture)
            if all(abs(a - b) <= 8 for old, new in zip(seen, now) for a, b in zip(old, new)):
                break
            seen = now
        return picture

    def touch_the_other_slime(self):
        """The aimed skill points at the first slime of the target list; touches on the slimes
        in the field, the far one first, until the second one is the chosen target (its button
        turns orange). A touch is given its answer's time before the next one: on a loaded
        machine the client may answer seconds later, and a second touch on the other slime
        would then undo the first."""
        self.wait_for("the skill's targets", lambda shot: self.target_chosen(shot, 0), TOUCH_ANSWER_SECONDS)
        self.look("10-turn1-aim")
        # On a loaded machine the camera may still glide when a picture is taken, and a touch
        # then meets the ground: each slime is touched again, on a fresh settled picture, until
        # the round's choice shows. A touch on the slime already chosen changes nothing.
        for which in (0, 1) * TOUCH_ROUNDS:
            self.screen.touch_screen(*self.slimes(self.settled_picture())[which])
            try:
                self.wait_for("the touched slime as the target", lambda shot: self.target_chosen(shot, 1),
                              TOUCH_ANSWER_SECONDS)
            except AssertionError:
                continue
            self.look("10-turn1-touched")
            return
        raise AssertionError(f"{self.step}: no touch on a slime chose the other target")

    def target_chosen(self, picture, index):
        centre = (FIRST_TARGET[0] + index * TARGET_STEP, FIRST_TARGET[1])
        return self.screen_shows(picture, centre, TARGET_SIZE, is_orange)

    def hero_turn(self, number):
        """Waits for the hero's turn and casts the first skill. The first turn chooses the
        target by a touch on a slime in the field and casts by pressing the skill again;
        later turns take the first target button."""
        self.wait_for("hero's turn", self.skills_shown, 90)
        operations = self.frame_count(REQ_OPERATION)
        self.screen.click(*SKILL_1)  # aims the skill
        if number == 0:
            self.touch_the_other_slime()
            self.screen.click(*SKILL_1)  # casts it at the touched slime
        else:
            self.screen.click(*FIRST_TARGET)
        self.wait_frame(REQ_OPERATION, 10, count=operations + 1)
        # The cast as it plays: the charge, the hit with its number and buff, the way back.
        for moment_index, moment in enumerate(CAST_PICTURES, 1):
            time.sleep(moment)
            self.look(f"11-turn{number + 1}-{moment_index}")

    def fight(self):
        """The meadow's battle button starts the fight against the slimes; the hero acts at
        each of its turns until the result shows, whose button leads back to the meadow."""
        screen = self.screen
        screen.click(*BATTLE)
        self.wait_frame(REQ_ENTER_DUNGEON, 20)
        self.keep("9-battle", settle=4)
        turns = 0
        while True:
            picture = self.wait_for("hero's turn or the result",
                                    lambda shot: self.skills_shown(shot) or self.result_shown(shot), 120)
            if self.result_shown(picture):
                break
            self.hero_turn(turns)
            turns += 1
        assert turns >= 2, f"battle: the hero acted {turns} times"
        targets = self.targets()
        assert targets[0] == SLIMES[1], f"battle: the touched slime was not the first turn's target ({targets})"
        result = self.keep("12-result", settle=1)
        # The battle ended with every slime fallen: none still stands behind the result.
        assert self.slime_pixels(result) < SLIME_TRACE, "battle: a slime stands behind the result"
        self.until_frame(REQ_EXIT_DUNGEON, 30, lambda: screen.click(*RETURN))
        self.wait_frame(REQ_TIME, 120, after=REQ_EXIT_DUNGEON)
        self.keep("13-meadow-again", settle=3)

    def replay(self):
        """The replay of that battle's video (kept since the battle's end) plays on the client
        alone, with no turn and no answer at the server; its result's return asks the server
        for the meadow again."""
        self.step = "replay"
        screen = self.screen
        answers = (self.frame_count(REQ_ACTION_END), self.frame_count(REQ_OPERATION))
        screen.click(*REPLAY)
        self.keep("14-replay", settle=6)
        kept = []

        def watch():
            if len(kept) < REPLAY_PICTURES:
                kept.append(self.look(f"15-replay-{len(kept) + 1:02}"))

        self.wait_for("replay's result", self.result_shown, 180, act=watch)
        assert (self.frame_count(REQ_ACTION_END), self.frame_count(REQ_OPERATION)) == answers, \
            "replay: the video's steps were answered at the server"
        result = self.keep("16-replay-result", settle=1)
        assert self.slime_pixels(result) < SLIME_TRACE, "replay: a slime stands behind the result"
        self.until_frame(REQ_ENTER_SCENE, 30, lambda: screen.click(*RETURN))
        self.wait_frame(REQ_TIME, 120, after=REQ_ENTER_SCENE)
        self.keep("17-meadow-after-replay", settle=3)

    def skip_intro_movie(self):
        """The intro movie plays over the meadow when its loading first closes; its skip
        control shows after the movie's pass time, and a click on it ends the movie."""
        self.step = "movie"
        deadline = time.monotonic() + 30
        while True:
            movie = self.keep("7-movie", settle=0.1)
            if desktop.pixel(movie, self.screen.at(*self.screen.from_top_right(*MOVIE_SKIP_CORNER))) == WHITE:
                break
            if time.monotonic() > deadline:
                raise AssertionError("movie: no skip control within 30 s")
        shown = time.monotonic()
        self.screen.click(*self.screen.from_top_right(*MOVIE_SKIP))
        # The movie lasts ten seconds and its skip shows after one: a movie gone within seven
        # seconds of its skip showing was skipped, not ended. A loaded machine may take a
        # while to draw the frame after the click, so the pictures are watched until then.
        limit = max(0.5, shown + 7 - time.monotonic())
        try:
            self.wait_for("end of the movie after its skip", lambda picture: desktop.pixel(
                picture, self.screen.at(*self.screen.from_top_right(*MOVIE_SKIP_CORNER))) != WHITE, limit)
        except AssertionError:
            raise AssertionError("movie: the skip stays") from None
        self.keep("7-skipped", settle=0)

    def back_to_login_and_quit(self):
        screen = self.screen
        # Escape with no panel open asks the platform to quit; its stand-in asks the game to
        # log out, and the login screen connects to the login server again.
        self.step = "back to login"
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
    parser.add_argument("--screen", default="x".join(map(str, desktop.SCREEN)),
                        help="the Xvfb screen's size, WIDTHxHEIGHT")
    options = parser.parse_args()
    screen_size = tuple(int(side) for side in options.screen.split("x"))
    missing = desktop.missing_tools()
    if missing:
        print("journey: skipped, this machine lacks " + ", ".join(missing))
        return SKIP
    with tempfile.TemporaryDirectory(prefix="journey-") as folder:
        work = pathlib.Path(folder)
        pictures = options.pictures or work / "pictures"
        pictures.mkdir(parents=True, exist_ok=True)
        journey = Journey(options.build.resolve(), pictures.resolve(), work, options.battle, screen_size)
        try:
            journey.play()
        except AssertionError as failure:
            print(f"journey: {failure}")
            print("\n".join("  " + line for line in journey.lines[-30:]))
            return 1
        errors = [line for line in journey.lines if line.startswith("E ")]
        code = journey.client.returncode
        print(f"journey: client exit code {code}, {len(journey.lines)} log lines, "
              f"{len(errors)} error lines, pictures in {pictures}")
        for line in errors:
            print("  " + line[:300])
        return 0 if code == 0 and not errors else 1


if __name__ == "__main__":
    sys.exit(main())
