#!/usr/bin/python3
"""Plays the sample game: starts the local server on free loopback ports, packs the sample
content for those ports, runs the client in a window and stops the server when the client
ends. Arguments after the options go to the client; a --package or --settings of the
user's takes the place of the packed sample's. Without a display the client draws offscreen
for a while and writes its last frame to a picture.

Each run holds its work folder (the packed sample, the server's files and store, the
client's data folder) for as long as it lasts: a second run at the same time takes the
next free folder beside the first and says so, so two clients play side by side."""
import argparse
import fcntl
import os
import pathlib
import signal
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PYTHON = "/usr/bin/python3"
# Frames that an offscreen run draws when no display is at hand: at the client's frame rate
# (60 a second, 30 from the title scene on), long enough for the update to reach the login screen.
OFFSCREEN_FRAMES = 600
# Default work folders: run/ in the build folder, then run-2/ ... while others are in use.
WORK_FOLDERS = 20
LOCK_NAME = ".run.lock"  # held by the run that works in the folder


def lock_folder(folder):
    """The folder's lock file, held, or None while another run holds it. The lock goes with
    the process: a run that is killed leaves no stale lock behind."""
    folder.mkdir(parents=True, exist_ok=True)
    lock = open(folder / LOCK_NAME, "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        lock.close()
        return None
    return lock


def take_work_folder(build, chosen):
    """The run's work folder and its held lock: the chosen one, else the first free one of
    run/, run-2/ ... in the build folder; (None, None) when none is free."""
    folders = [chosen] if chosen else [build / "run"] + [build / f"run-{n}" for n in range(2, WORK_FOLDERS + 1)]
    for folder in folders:
        lock = lock_folder(folder)
        if lock:
            return folder, lock
    return None, None


def has_display():
    # SDL's offscreen driver draws without a display server (screenshots, say).
    return bool(os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")
                or os.environ.get("SDL_VIDEODRIVER") == "offscreen")


def client_command(client, work, options, client_args, display):
    """The client's command line: the packed sample's package and settings unless the user
    gave their own, the data folder in the work folder unless the user chose one (what one
    run's client downloads and keeps is signed for its own pack), then the user's arguments.
    Without a display and a --headless, the client
    draws offscreen for a fixed number of frames and writes the last one (unless the user
    chose the frames or the picture); the second value says where that picture goes."""
    command = [str(client), "--package", str(options.package or work / "package"),
               "--settings", str(options.settings or work / "settings.json")]
    if not any(arg == "--data" or arg.startswith("--data=") for arg in client_args):
        command += ["--data", str(work / "data")]
    command += client_args
    if display or "--headless" in client_args:
        return command, None
    if not any(arg == "--frames" or arg.startswith("--frames=") for arg in client_args):
        command += ["--frames", str(OFFSCREEN_FRAMES)]
    picture = next((client_args[i + 1] for i, arg in enumerate(client_args[:-1]) if arg == "--screenshot"), None)
    picture = picture or next((arg.split("=", 1)[1] for arg in client_args if arg.startswith("--screenshot=")), None)
    if not picture:
        picture = str(work / "screen.png")
        command += ["--screenshot", picture]
    return command, picture


def descriptors(build):
    return build / "generated/protocol/descriptors"


def start_server(work, build, queue, record, ports=(0, 0)):
    """The content server and the game server beside it, each on a free port that it picks
    itself (a port probed here and handed over could be taken by another program meanwhile)
    unless `ports` (HTTP, game) names them; the game server's public key goes into the
    client's settings before the client starts, and it keeps its players in the work
    folder's store. Returns the server process, the HTTP port and the game port."""
    content = work / "server-content"
    content.mkdir(parents=True, exist_ok=True)
    port_file = work / "http.port"
    game_port_file = work / "game.port"
    port_file.unlink(missing_ok=True)
    game_port_file.unlink(missing_ok=True)
    script = ROOT / "sample/server/server.py"
    command = [PYTHON, str(script), "--content", str(content), "--http-port", str(ports[0]),
               "--port-file", str(port_file), "--game-port", str(ports[1]), "--game-port-file", str(game_port_file),
               "--descriptors", str(descriptors(build)), "--settings", str(work / "settings.json"),
               "--queue", str(queue), "--store", str(work / "server.sqlite")]
    if record:
        command += ["--record", str(record)]
    server = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    # The server writes its port files, then prints its addresses.
    if not server.stdout.readline():
        server.wait()
        raise RuntimeError("the local server did not start")
    return server, int(port_file.read_text().strip()), int(game_port_file.read_text().strip())


def pack(work, build, http_port, game_port, loose, content=ROOT / "sample/content"):
    command = [PYTHON, str(ROOT / "tools/pack/pack.py"), str(content),
               "--package", str(work / "package"), "--server", str(work / "server-content"),
               "--settings", str(work / "settings.json"), "--descriptors", str(descriptors(build)),
               # Its own publisher key, kept in the work folder apart from what the client reads.
               "--signing-key", str(work / "publisher" / "content-signing-key.pem"),
               "--base-url", f"http://127.0.0.1:{http_port}/", "--game-port", str(game_port)]
    # A client that reads no bundles finds the content as plain files of the package.
    if loose:
        command.append("--loose")
    subprocess.run(command, check=True)


class Stopped(Exception):
    """SIGTERM: ends the client and the server as an interrupt does."""


def on_stop_signal(number, frame):
    raise Stopped()


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build/dev", help="the build folder")
    parser.add_argument("--queue", type=int, default=0, help="places ahead in the login queue of every login")
    parser.add_argument("--work", type=pathlib.Path, help="the folder for the packed sample, the server's "
                        "files and the client's data (default: run/ in the build folder, or the next free "
                        "run-N/ while another run holds it)")
    parser.add_argument("--record", type=pathlib.Path,
                        help="the game server writes each frame of the client here, one JSON line a frame")
    parser.add_argument("--content", type=pathlib.Path, default=ROOT / "sample/content",
                        help="the content folder to pack and serve (default: the sample's)")
    parser.add_argument("--package", type=pathlib.Path,
                        help="the client's package instead of the packed sample's (the server still serves the sample)")
    parser.add_argument("--settings", type=pathlib.Path,
                        help="the client's settings file instead of the one the local server writes")
    options, client_args = parser.parse_known_args(argv)
    client = options.build / "bin/client"
    if not client.exists():
        print(f"run: no client at {client}; build it first (make build)", file=sys.stderr)
        return 1
    work, lock = take_work_folder(options.build, options.work)
    if work is None:
        if options.work:
            print(f"run: {options.work} is in use by another run; give this one another --work", file=sys.stderr)
        else:
            print(f"run: all {WORK_FOLDERS} work folders in {options.build} are in use by other runs", file=sys.stderr)
        return 1
    if not options.work and work.name != "run":
        print(f"run: {options.build / 'run'} is in use by another run; this one works in {work}", flush=True)
    with lock:  # held until the server has stopped
        return play(options, client_args, client, work)


def play(options, client_args, client, work):
    """Starts the server, packs the sample for it and runs the client; the client's exit code."""
    signal.signal(signal.SIGTERM, on_stop_signal)
    server, http_port, game_port = start_server(work, options.build, options.queue, options.record)
    try:
        pack(work, options.build, http_port, game_port, "--no-bundles" in client_args, options.content)
        print(f"run: content on http://127.0.0.1:{http_port}/, game server on 127.0.0.1:{game_port}", flush=True)
        command, picture = client_command(client, work, options, client_args, has_display())
        if picture:
            print(f"run: no display: the client draws offscreen and writes its last frame to {picture}", flush=True)
        run = subprocess.Popen(command)
        try:
            code = run.wait()
        except (KeyboardInterrupt, Stopped):
            run.send_signal(signal.SIGINT)
            code = run.wait()
        if picture and code == 0:
            print(f"run: the last frame is in {picture}", flush=True)
        return code
    finally:
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


if __name__ == "__main__":
    sys.exit(main())
