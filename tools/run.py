#!/usr/bin/python3
"""Plays the sample game: starts the local server on free loopback ports, packs the sample
content for those ports, runs the client in a window and stops the server when the client
ends. Arguments after the options go to the client; a --package or --settings of the
user's takes the place of the packed sample's. Without a display the client draws offscreen
for a while and writes its last frame to a picture."""
import argparse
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


def has_display():
    # SDL's offscreen driver draws without a display server (screenshots, say).
    return bool(os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")
                or os.environ.get("SDL_VIDEODRIVER") == "offscreen")


def client_command(client, work, options, client_args, display):
    """The client's command line: the packed sample's package and settings unless the user
    gave their own, then the user's arguments. Without a display and a --headless, the client
    draws offscreen for a fixed number of frames and writes the last one (unless the user
    chose the frames or the picture); the second value says where that picture goes."""
    command = [str(client), "--package", str(options.package or work / "package"),
               "--settings", str(options.settings or work / "settings.json"), *client_args]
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


def start_server(work, build, queue, record):
    """The content server and the game server beside it, each on a free port that it picks
    itself (a port probed here and handed over could be taken by another program meanwhile);
    the game server's public key goes into the client's settings before the client starts.
    Returns the server process, the HTTP port and the game port."""
    content = work / "server-content"
    content.mkdir(parents=True, exist_ok=True)
    port_file = work / "http.port"
    game_port_file = work / "game.port"
    port_file.unlink(missing_ok=True)
    game_port_file.unlink(missing_ok=True)
    script = ROOT / "sample/server/server.py"
    command = [PYTHON, str(script), "--content", str(content), "--http-port", "0", "--port-file", str(port_file),
               "--game-port", "0", "--game-port-file", str(game_port_file), "--descriptors", str(descriptors(build)),
               "--settings", str(work / "settings.json"), "--queue", str(queue)]
    if record:
        command += ["--record", str(record)]
    server = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    # The server writes its port files, then prints its addresses.
    if not server.stdout.readline():
        server.wait()
        raise RuntimeError("the local server did not start")
    return server, int(port_file.read_text().strip()), int(game_port_file.read_text().strip())


def pack(work, build, http_port, game_port, loose):
    command = [PYTHON, str(ROOT / "tools/pack/pack.py"), str(ROOT / "sample/content"),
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
    parser.add_argument("--work", type=pathlib.Path, help="the folder for the packed sample and the server's "
                        "content (default: run/ in the build folder)")
    parser.add_argument("--record", type=pathlib.Path,
                        help="the game server writes each frame of the client here, one JSON line a frame")
    parser.add_argument("--package", type=pathlib.Path,
                        help="the client's package instead of the packed sample's (the server still serves the sample)")
    parser.add_argument("--settings", type=pathlib.Path,
                        help="the client's settings file instead of the one the local server writes")
    options, client_args = parser.parse_known_args(argv)
    client = options.build / "bin/client"
    if not client.exists():
        print(f"run: no client at {client}; build it first (make build)", file=sys.stderr)
        return 1
    work = options.work or options.build / "run"
    work.mkdir(parents=True, exist_ok=True)
    signal.signal(signal.SIGTERM, on_stop_signal)
    server, http_port, game_port = start_server(work, options.build, options.queue, options.record)
    try:
        pack(work, options.build, http_port, game_port, "--no-bundles" in client_args)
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
