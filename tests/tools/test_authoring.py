"""docs/authoring.md holds: its marked blocks, added to a copy of the sample as the page says,
pack without a problem, and the new NPC and panel are in what the client downloads."""
import io
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
PACK = ROOT / "tools" / "pack" / "pack.py"
CONTENT = ROOT / "sample" / "content"
DOC = ROOT / "docs" / "authoring.md"
TYPES = pathlib.Path(os.environ.get("CLIENT_TYPE_LIST", ROOT / "build/dev/generated/reflect"))
sys.path.insert(0, str(ROOT / "tools" / "pack"))

import formats  # noqa: E402

# A fenced block "```<language> <action> <target>": append to a file, a new file, rows of an
# XML table, or items of a bundle of pack.json.
BLOCK = re.compile(r"^```\w+ (append|new|row|items) (\S+)\n(.*?)^```$", re.M | re.S)


def blocks():
    return BLOCK.findall(DOC.read_text(encoding="utf-8"))


def apply(content, action, target, text):
    if action == "items":
        recipe_path = content / "pack.json"
        recipe = json.loads(recipe_path.read_text(encoding="utf-8"))
        bundle = next(b for b in recipe["bundles"] if b["path"] == target)
        bundle["items"] += json.loads(text)
        recipe_path.write_text(json.dumps(recipe, ensure_ascii=False, indent=1), encoding="utf-8")
        return
    path = content / target
    if action == "new":
        assert not path.exists(), f"{target} is already in the sample"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    elif action == "append":
        old = path.read_text(encoding="utf-8")
        path.write_text(old + ("" if old.endswith("\n") else "\n") + text, encoding="utf-8")
    else:
        old = path.read_text(encoding="utf-8")
        assert "</idspace>" in old, target
        path.write_text(old.replace("</idspace>", text + "</idspace>", 1), encoding="utf-8")


def bundle_entries(data):
    with zipfile.ZipFile(io.BytesIO(data[100:])) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist()}


class Authoring(unittest.TestCase):
    def test_the_pages_npc_and_panel_pack_cleanly(self):
        found = blocks()
        targets = {t for _, t, _ in found}
        for needed in ("tables/NPCConfig.csv", "tables/Model.csv", "tables/UIMapping.xml",
                       "scripts/UI/Panel/Panel_Notice.lua", "templates/ui/Panel_Notice.prefab", "lua/lua.ab"):
            self.assertIn(needed, targets)
        with tempfile.TemporaryDirectory(prefix="authoring-") as scratch:
            work = pathlib.Path(scratch)
            content = work / "content"
            shutil.copytree(CONTENT, content)
            for action, target, text in found:
                apply(content, action, target, text)
            result = subprocess.run(
                [sys.executable, str(PACK), str(content), "--package", str(work / "package"),
                 "--server", str(work / "server"), "--settings", str(work / "out/settings.json"),
                 "--signing-key", str(work / "key.pem"), "--types", str(TYPES)],
                capture_output=True, text=True, timeout=300)
            self.assertEqual(result.returncode, 0, result.stderr)
            # Only the sample's own warnings (its part models that no look uses).
            for line in result.stderr.splitlines():
                self.assertIn("warning: table Model", line)

            served = {p.name: p.read_bytes() for p in (work / "server").rglob("*.ab")}
            lua = bundle_entries(served[formats.bundle_file_name("lua/lua.ab")])
            self.assertIn("Lua/UI$Panel$Panel_Notice.bytes", lua)
            panels = bundle_entries(served[formats.bundle_file_name("ui/panel/panel_launch.ab")])
            self.assertIn("UI/Panel/Panel_Notice.prefab", panels)
            models = bundle_entries(served[formats.bundle_file_name("character/character_models.ab")])
            self.assertIn("Character/NPC/NPC_Smith_01/NPC_Smith_01.prefab", models)
            self.assertIn("Character/NPC/NPC_Smith_01/NPC_Smith_01_Model.gltf", models)
            tables = bundle_entries(served[formats.bundle_file_name("config/client_table.ab")])
            npcs = formats.scramble(tables["Config/Client/NPCConfig.csv"]).decode("utf-8")
            self.assertIn("\n502,Smith,", npcs)


if __name__ == "__main__":
    unittest.main()
