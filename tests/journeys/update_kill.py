#!/usr/bin/python3
"""Kills the real client (SIGKILL) at random points of its start-up update and starts it
again on the same data folder, against the sample's local server whose files come slowly.

After every kill, what the client had recorded holds: the local list of downloaded files
(Res/LocalRes.xml) reads as a whole, every file it names lies in the data folder with the
digest it names, nothing recorded before is missing from it, and the preferences read as a
whole. A last start runs the update to its end: every file of the server's list is then
downloaded, checked and recorded, and the client ends with exit code 0 when asked to stop.

--seed repeats a run; the seed is printed either way."""
import argparse
import hashlib
import json
import pathlib
import random
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request
import xml.etree.ElementTree as ElementTree

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import run  # noqa: E402  (make run's own start of the server and packing)

KILLS = 6
FILE_SECONDS = 0.08  # each downloaded file is held this long by the server
FINISH_SECONDS = 120


def listed(path, start_up_only=False):
    """{name: md5} of a resource list, or None when there is none; raises on a torn list.
    `start_up_only` keeps the files that the start-up downloads (those without a delay)."""
    if not path.exists():
        return None
    root = ElementTree.fromstring(path.read_text(encoding="utf-8"))
    return {entry.get("name"): (entry.get("Md5") or entry.get("md5")).upper() for entry in root.iter("class")
            if not start_up_only or entry.get("delay", "0") == "0"}


def digest(path):
    return hashlib.md5(path.read_bytes()).hexdigest().upper()


def check_records(data, before):
    """The local list after a kill: whole, true to the files, and keeping what it had."""
    records = listed(data / "Res/LocalRes.xml") or {}
    for name, md5 in records.items():
        file = data / "Res/Assets" / name
        assert file.exists(), f"{name} is recorded but missing"
        assert digest(file) == md5, f"{name} is recorded with another digest than its bytes"
    lost = set(before) - set(records)
    assert not lost, f"records lost: {sorted(lost)[:5]}"
    preferences = data / "preferences.json"
    if preferences.exists():
        json.loads(preferences.read_text(encoding="utf-8"))
    return records


def slow_downloads(http_port):
    rule = {"path": "/res/Assets_*", "action": "stall", "seconds": FILE_SECONDS}
    request = urllib.request.Request(f"http://127.0.0.1:{http_port}/_control/rules", method="POST",
                                     data=json.dumps(rule).encode(), headers={"Content-Type": "application/json"})
    urllib.request.urlopen(request, timeout=10).read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build/dev")
    parser.add_argument("--seed", type=int, default=random.SystemRandom().randrange(1 << 30))
    options = parser.parse_args()
    print(f"update_kill: seed {options.seed}", flush=True)
    chance = random.Random(options.seed)
    build = options.build.resolve()
    client = build / "bin/client"
    with tempfile.TemporaryDirectory(prefix="update-kill-") as folder:
        work = pathlib.Path(folder)
        data = work / "data"
        server, http_port, game_port = run.start_server(work, build, 0, None)
        try:
            run.pack(work, build, http_port, game_port, False)
            slow_downloads(http_port)
            # What the start-up downloads: the server's files that the package lacks in that form.
            packaged = listed(work / "package/assets/Res.xml") or {}
            server_list = {name: md5 for name, md5 in
                           listed(work / "server-content/res/Res.xml", start_up_only=True).items()
                           if packaged.get(name) != md5}
            assert server_list, "the server lists no files to download"
            command = [str(client), "--package", str(work / "package"), "--settings", str(work / "settings.json"),
                       "--data", str(data), "--headless"]
            # The whole update takes about a held file's time for each file.
            span = FILE_SECONDS * len(server_list) + 1.0
            records = {}
            for kill in range(KILLS):
                at = chance.uniform(0.2, span)
                process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(at)
                process.send_signal(signal.SIGKILL)
                process.wait()
                records = check_records(data, records)
                done = len(set(records) & set(server_list))
                print(f"update_kill: killed after {at:.2f} s, {done} of {len(server_list)} files recorded", flush=True)

            # The last start runs the update to its end.
            log = open(work / "client.log", "w")
            process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
            started = time.monotonic()
            while time.monotonic() < started + FINISH_SECONDS and process.poll() is None:
                current = check_records(data, records)
                # At least a moment of running, so the stop below is the client's to handle.
                if set(current) >= set(server_list) and time.monotonic() > started + 2:
                    break
                time.sleep(0.2)
            final = check_records(data, records)
            process.send_signal(signal.SIGTERM)
            code = process.wait(timeout=30)
            log.close()
            missing = set(server_list) - set(final)
            assert not missing, f"after the last start {sorted(missing)} are still not recorded"
            for name, md5 in server_list.items():
                assert final[name] == md5, f"{name} is recorded with another digest than the server's"
            errors = [line for line in (work / "client.log").read_text(encoding="utf-8").splitlines()
                      if line.startswith("E ")]
            assert code == 0, f"the last start ended with exit code {code}"
            assert not errors, "error lines: " + "; ".join(errors[:5])
            print(f"update_kill: {len(server_list)} files downloaded and recorded after {KILLS} kills", flush=True)
        except AssertionError as failure:
            print(f"update_kill: {failure}")
            return 1
        finally:
            server.terminate()
            server.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
