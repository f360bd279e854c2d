"""The packer's content checks: each mistake an author makes in a copy of the sample stops
the pack with the file and line, all of them in one run, and nothing is written."""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
PACK = ROOT / "tools" / "pack" / "pack.py"
CONTENT = ROOT / "sample" / "content"
TYPES = pathlib.Path(os.environ.get("CLIENT_TYPE_LIST", ROOT / "build/dev/generated/reflect"))


def edit(path, old, new, count=1):
    text = path.read_text(encoding="utf-8")
    assert old in text, f"{old!r} not in {path}"
    path.write_text(text.replace(old, new, count), encoding="utf-8")


def append(path, text):
    with path.open("a", encoding="utf-8") as f:
        f.write(text)


def drop_item(content, src):
    recipe_path = content / "pack.json"
    recipe = json.loads(recipe_path.read_text(encoding="utf-8"))
    for bundle in recipe["bundles"]:
        bundle["items"] = [i for i in bundle["items"] if i.get("src") != src]
    recipe_path.write_text(json.dumps(recipe, ensure_ascii=False, indent=1), encoding="utf-8")


# (what the author did, the change, the file:line and words the packer must print).
MISTAKES = [
    ("a CSV row one cell short",
     lambda c: edit(c / "tables/NPCConfig.csv", "2,Guide,,0,1,1001,112,", "2,Guide,,0,1,1001,"),
     "tables/NPCConfig.csv:5: 19 cells, the header names 20 columns"),
    ("a duplicate row id",
     lambda c: edit(c / "tables/NPCConfig.csv", "4,Quartermaster,", "3,Quartermaster,"),
     "tables/NPCConfig.csv:7: row id 3 is given twice (first on line 6)"),
    ("a row with an extra cell",
     lambda c: append(c / "tables/NPCConfig.csv", "502,Smith,,0,1,1001,,5,5,0,,3,1,0,1,1,0,,,0,extra\n"),
     "tables/NPCConfig.csv:19: 21 cells, the header names 20 columns"),
    ("text where the type line says a number",
     lambda c: edit(c / "tables/NPCModelConfig.csv", "2,Gate,1101,0,0,0,0,0,0,1.5,1", "2,Gate,1101,0,0,0,0,0,0,big,1"),
     "tables/NPCModelConfig.csv:5: column Scale (float): 'big' is not a number"),
    ("a Lua syntax error",
     lambda c: append(c / "scripts/UI/Panel/Panel_Wait.lua", "\nlocal = 1\n"),
     re.compile(r"scripts/UI/Panel/Panel_Wait\.lua:\d+: .*expected")),
    ("a template that is not JSON",
     lambda c: edit(c / "templates/ui/Panel_Loading.prefab", "  ]}\n]}", "  ]\n]}"),
     "templates/ui/Panel_Loading.prefab:8: malformed JSON"),
    ("a field name typo",
     lambda c: edit(c / "templates/ui/Panel_Login.prefab", '"fontSize": 48', '"fontSzie": 48'),
     "templates/ui/Panel_Login.prefab:19: eng.TextMeshLabel has no field 'fontSzie'"),
    ("a look naming a missing model",
     lambda c: edit(c / "tables/Model.csv", "1101,NPC_Gate_01,NPC,NPC_Gate_01,", "1101,NPC_Gate_01,NPC,NPC_Smith_99,"),
     "tables/Model.csv:17: table Model, row 1101, column base_model: model "
     "Character/NPC/NPC_Smith_99/NPC_Smith_99 is not in the pack"),
    ("an unclosed tag in the login texts",
     lambda c: edit(c / "tables/String_UI.xml", 'text="服务器" />', 'text="服务器" >'),
     "tables/String_UI.xml:3: malformed XML: <class> is not closed"),
    ("a panel script left out of pack.json",
     lambda c: drop_item(c, "scripts/UI/Panel/Panel_TipsWindow.lua"),
     "templates/ui/Panel_TipsWindow.prefab:1: panel Panel_TipsWindow: its script Lua/UI$Panel$Panel_TipsWindow "
     "is not in the pack (pack.json lists no scripts/UI/Panel/Panel_TipsWindow.lua)"),
]


class PackChecks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not any(TYPES.glob("*_types.json")):
            raise AssertionError(f"no class lists in {TYPES}: build the client_reflect_* targets first")

    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="pack-checks-"))
        self.addCleanup(shutil.rmtree, self.work)
        self.content = self.work / "content"
        shutil.copytree(CONTENT, self.content)

    def pack(self):
        out = self.work / "out"
        result = subprocess.run(
            [sys.executable, str(PACK), str(self.content), "--package", str(out / "package"),
             "--server", str(out / "server"), "--settings", str(out / "settings.json"),
             "--signing-key", str(self.work / "key.pem"), "--types", str(TYPES)],
            capture_output=True, text=True, timeout=300)
        return result, out

    def assert_reported(self, stderr, expected, what):
        prefix = str(self.content) + "/"
        lines = [line[len(prefix):] if line.startswith(prefix) else line for line in stderr.splitlines()]
        if isinstance(expected, str):
            self.assertTrue(any(line.startswith(expected) for line in lines), f"{what}: {expected!r} in\n{stderr}")
        else:
            self.assertTrue(any(expected.match(line) for line in lines), f"{what}: {expected.pattern} in\n{stderr}")

    def test_each_mistake_stops_the_pack_with_its_file_and_line(self):
        for what, change, expected in MISTAKES:
            with self.subTest(what):
                shutil.rmtree(self.content)
                shutil.copytree(CONTENT, self.content)
                change(self.content)
                result, out = self.pack()
                self.assertEqual(result.returncode, 1, f"{what}:\n{result.stderr}")
                self.assert_reported(result.stderr, expected, what)

    def test_one_run_names_every_mistake_and_writes_nothing(self):
        for _, change, _ in MISTAKES:
            change(self.content)
        result, out = self.pack()
        self.assertEqual(result.returncode, 1, result.stderr)
        for what, _, expected in MISTAKES:
            self.assert_reported(result.stderr, expected, what)
        # Neither the folders nor the settings file nor the key were made.
        self.assertFalse(out.exists())
        self.assertFalse((self.work / "key.pem").exists())

    def test_unlisted_scripts_and_templates_are_warnings(self):
        (self.content / "scripts/UI/Panel/Panel_Notes.lua").write_text("return {}\n", encoding="utf-8")
        (self.content / "templates/ui/Panel_Notes.prefab").write_text('{"objects": []}\n', encoding="utf-8")
        result, out = self.pack()
        self.assertEqual(result.returncode, 0, result.stderr)
        for name in ("scripts/UI/Panel/Panel_Notes.lua", "templates/ui/Panel_Notes.prefab"):
            self.assert_reported(result.stderr, f"{name}: warning: not in pack.json", name)
        self.assertTrue((out / "package/assets/Res.xml").exists())


if __name__ == "__main__":
    unittest.main()
