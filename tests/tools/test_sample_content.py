"""The sample's own tables: every effect that its skills, animations, models and the client's
fixed effects name has its row in BattleEffect, and every row's template is packed."""
import csv
import json
import pathlib
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "sample" / "content"
TABLES = CONTENT / "tables"

# Effects the client starts by id: the task marker over NPCs and goods, a character's leave
# and show.
FIXED_EFFECTS = ("1000006", "1000007", "1000008")
# Columns that name effects, by table: ids or row names, "||" between them.
EFFECT_COLUMNS = {
    "SkillClientEffect": ("Effect", "SkillLoopEffect", "SkillEndEffect", "TargetEffect", "TargetHitEffect"),
    "Animation": ("effect",),
    "Model": ("model_loop_effect",),
}
# Rows of the skill table kept for the choice and record tests only: no battle of the sample
# casts them.
UNPLAYED_SKILLS = {"100103"}


def rows(table):
    """The data rows of a sample CSV table, as dicts by column name."""
    with open(TABLES / f"{table}.csv", encoding="utf-8", newline="") as f:
        records = list(csv.reader(f))
    columns = records[1]
    return [dict(zip(columns, record)) for record in records[3:] if record]


def packed_resources():
    recipe = json.loads((CONTENT / "pack.json").read_text(encoding="utf-8"))
    found = set()
    for bundle in recipe.get("bundles", []):
        found |= {item["res"] for item in bundle.get("items", []) if "res" in item}
    return found


class SampleContentTest(unittest.TestCase):
    def test_every_named_effect_has_its_row_and_its_template(self):
        effects = rows("BattleEffect")
        by_id = {row["ID"]: row for row in effects}
        by_name = {row["Name"]: row for row in effects}
        named = [("client", effect) for effect in FIXED_EFFECTS]
        for table, columns in EFFECT_COLUMNS.items():
            for row in rows(table):
                if row["ID"] in UNPLAYED_SKILLS:
                    continue
                for column in columns:
                    named += [(f"{table} {row['ID']} {column}", item)
                              for item in row.get(column, "").split("||") if item]
        missing = [(where, item) for where, item in named if item not in by_id and item not in by_name]
        self.assertEqual(missing, [])
        resources = packed_resources()
        self.assertEqual([row["ID"] for row in effects if row["Path"] not in resources], [])


if __name__ == "__main__":
    unittest.main()
