"""make run's runner with the real client: the user's own --package and --settings take the
place of the packed sample's, and without a display the client draws offscreen and leaves a
picture of its last frame."""
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("CLIENT_BUILD_DIR", ROOT / "build/dev"))
RUN = ROOT / "tools" / "run.py"
QUICK = ["--headless", "--frames", "2", "--fixed-delta", "0.02"]


def without_display():
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    return env


@unittest.skipUnless((BUILD / "bin/client").exists(), "the client is not built")
class RunTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="run-")
        self.addCleanup(folder.cleanup)
        self.work = pathlib.Path(folder.name)

    def run_client(self, *args):
        command = [sys.executable, str(RUN), "--build", str(BUILD), "--work", str(self.work / "run"),
                   "--data", str(self.work / "data"), *args]
        return subprocess.run(command, env=without_display(), capture_output=True, text=True, timeout=240)

    def test_the_users_package_and_settings_take_the_place_of_the_samples(self):
        settings = self.work / "mine.json"
        settings.write_text(json.dumps({"device": {"values": {}}}), encoding="utf-8")
        done = self.run_client("--settings", str(settings), *QUICK)
        # The user's settings lack what proves the sample's content: the client names that file.
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(f"the settings file '{settings}' cannot start the client", done.stderr)
        # A package of the user's that is no package: the client names the user's folder.
        mine = self.work / "my-package"
        mine.mkdir()
        for option in (["--package", str(mine)], [f"--package={mine}"]):
            done = self.run_client(*option, *QUICK)
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn(f"the package '{mine}' cannot start", done.stderr)
            self.assertNotIn("required but received", done.stderr)

    def test_without_a_display_the_last_frame_is_a_picture(self):
        done = self.run_client("--frames", "3", "--fixed-delta", "0.02")
        self.assertEqual(done.returncode, 0, done.stderr)
        picture = self.work / "run" / "screen.png"
        self.assertIn(str(picture), done.stdout)
        with open(picture, "rb") as png:
            self.assertEqual(png.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()
