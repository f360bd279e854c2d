#!/usr/bin/python3
"""Runs protoc and passes on what it prints, less its warnings of an unused import in the
schema files named with --kept-import FILE:IMPORT. Those files keep the import although no
field uses it: their serialised descriptors name it, and the scripts and the local server
load those descriptors as they stand. Any other warning is printed as protoc wrote it.

    run_protoc.py [--kept-import FILE:IMPORT ...] -- PROTOC ARGS..."""
import argparse
import re
import subprocess
import sys

# "SystemMsg.proto:5:1: warning: Import ShareModel.proto is unused."
UNUSED_IMPORT = re.compile(r"^(?:.*/)?([^/:]+):\d+:\d+: warning: Import (\S+) is unused\.$")


def kept(line, pairs):
    """Whether the line is the unused-import warning of a kept import."""
    found = UNUSED_IMPORT.match(line.rstrip("\r\n"))
    return bool(found) and (found.group(1), found.group(2)) in pairs


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kept-import", action="append", default=[], metavar="FILE:IMPORT",
                        help="a schema file's import that stays although unused")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="protoc and its arguments, after --")
    options = parser.parse_args(argv)
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no protoc command given")
    pairs = set()
    for pair in options.kept_import:
        file, _, imported = pair.partition(":")
        if not file or not imported:
            parser.error(f"--kept-import takes FILE:IMPORT, not {pair!r}")
        pairs.add((file, imported))
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    sys.stdout.write(done.stdout)
    sys.stderr.write("".join(line for line in done.stderr.splitlines(keepends=True) if not kept(line, pairs)))
    return done.returncode


if __name__ == "__main__":
    sys.exit(main())
