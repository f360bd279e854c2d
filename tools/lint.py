#!/usr/bin/env python3
"""Checks the source tree: layer order of includes, awaited operands, and formatting."""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"

# Lowest first. The gameplay folders form one layer and may include each other.
LAYERS = [
    ["engine"],
    ["protocol"],
    ["core"],
    ["platform"],
    ["resources"],
    ["script"],
    ["net"],
    ["ui"],
    ["presentation", "world", "actors", "battle", "online"],
    ["shell"],
]
RANK = {folder: rank for rank, group in enumerate(LAYERS) for folder in group}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')
# g++ 12 corrupts the heap when a lambda or braced temporary stands inside co_await.
AWAIT = re.compile(r"co_await\s+([^;]*)")


def source_files(base):
    return [p for p in base.rglob("*") if p.suffix in (".h", ".cpp") and p.is_file()]


def check_layers(errors):
    for path in source_files(SRC):
        own = path.relative_to(SRC).parts[0]
        if own not in RANK:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target in RANK and RANK[target] > RANK[own]:
                errors.append(f"{path.relative_to(ROOT)}:{number}: {own}/ may not include {target}/")


def check_awaits(errors):
    for base in (SRC, ROOT / "tests"):
        for path in source_files(base):
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                for match in AWAIT.finditer(line):
                    operand = match.group(1)
                    if "{" in operand or "[" in operand:
                        errors.append(f"{path.relative_to(ROOT)}:{number}: await a named local, not '{operand.strip()}'")


def check_format(errors):
    files = [str(p) for base in (SRC, ROOT / "tests", ROOT / "bench") for p in source_files(base)]
    if not files:
        return
    result = subprocess.run(["clang-format", "--dry-run", "-Werror", *files], capture_output=True, text=True)
    if result.returncode != 0:
        lines = [l for l in result.stderr.splitlines() if "error:" in l]
        errors.extend(lines[:50] or [result.stderr.strip()])


def main():
    errors = []
    check_layers(errors)
    check_awaits(errors)
    check_format(errors)
    for error in errors:
        print(error)
    print(f"lint: {len(errors)} problem(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
