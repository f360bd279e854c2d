"""The protoc runner of the build: it leaves out the warnings of the imports a schema file
keeps on purpose, and only those."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
RUNNER = ROOT / "tools" / "protogen" / "run_protoc.py"

SHARED = 'syntax = "proto3";\npackage Shared;\nmessage Unit { int32 Id = 1; }\n'
KEEPS = 'syntax = "proto3";\npackage Keeps;\nimport "Shared.proto";\nmessage Ping {}\n'
FORGETS = 'syntax = "proto3";\npackage Forgets;\nimport "Shared.proto";\nmessage Pong {}\n'


@unittest.skipUnless(shutil.which("protoc"), "no protoc on this machine")
class RunProtocTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="run-protoc-")
        self.addCleanup(folder.cleanup)
        self.schema = pathlib.Path(folder.name)
        for name, text in (("Shared", SHARED), ("Keeps", KEEPS), ("Forgets", FORGETS)):
            (self.schema / f"{name}.proto").write_text(text, encoding="utf-8")

    def protoc(self, *files, kept=()):
        command = [sys.executable, str(RUNNER)]
        for pair in kept:
            command += ["--kept-import", pair]
        command += ["--", "protoc", "-I", str(self.schema), f"--descriptor_set_out={self.schema / 'out.set'}",
                    *(str(self.schema / name) for name in files)]
        return subprocess.run(command, capture_output=True, text=True, timeout=60)

    def test_only_the_kept_imports_go_unwarned(self):
        plain = self.protoc("Keeps.proto", "Forgets.proto")
        self.assertEqual(plain.returncode, 0, plain.stderr)
        self.assertIn("Keeps.proto:3:1: warning: Import Shared.proto is unused.", plain.stderr)
        self.assertIn("Forgets.proto:3:1: warning: Import Shared.proto is unused.", plain.stderr)
        quiet = self.protoc("Keeps.proto", "Forgets.proto", kept=["Keeps.proto:Shared.proto"])
        self.assertEqual(quiet.returncode, 0, quiet.stderr)
        self.assertNotIn("Keeps.proto", quiet.stderr)
        self.assertIn("Forgets.proto:3:1: warning: Import Shared.proto is unused.", quiet.stderr)
        self.assertTrue((self.schema / "out.set").exists())

    def test_a_failing_protoc_keeps_its_errors_and_exit_status(self):
        (self.schema / "Broken.proto").write_text('syntax = "proto3";\nmessage {', encoding="utf-8")
        done = self.protoc("Broken.proto", kept=["Broken.proto:Shared.proto"])
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("Broken.proto", done.stderr)


if __name__ == "__main__":
    unittest.main()
