#!/usr/bin/python3
"""The local server of the sample game: content over HTTP and, given the schema files, the
game server over TCP beside it. Runs until it is stopped with SIGINT or SIGTERM.

With --settings the game server's public key (the text that unwraps its connection keys)
is written into the client's settings file, as the device value "server.publicKey". With
--store the game server keeps its accounts, roles, places and sessions in that SQLite file,
and a restart on the same ports lets a client that lost its link reconnect and play on."""
import argparse
import ipaddress
import json
import os
import pathlib
import signal
import sys
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from content_http import ContentServer  # noqa: E402

DEFAULT_DESCRIPTORS = pathlib.Path(__file__).resolve().parents[2] / "build/dev/generated/protocol/descriptors"
DEFAULT_GAME_PORT = 8481


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", type=pathlib.Path, required=True,
                        help="the content server's folder that the packer wrote")
    parser.add_argument("--host", default="127.0.0.1", help="loopback address to listen on")
    parser.add_argument("--http-port", type=int, default=8480, help="HTTP port (0: any free one)")
    parser.add_argument("--port-file", type=pathlib.Path,
                        help="write the HTTP port here once the server listens")
    parser.add_argument("--descriptors", type=pathlib.Path,
                        help="the serialised schema files (default: the dev build's); given this or "
                             "--game-port, the game server runs")
    parser.add_argument("--game-port", type=int, help="game server port (0: any free one; default 8481)")
    parser.add_argument("--game-port-file", type=pathlib.Path,
                        help="write the game server's port here once it listens")
    parser.add_argument("--keys", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent / "keys",
                        help="folder of the game server's key pair, made on the first run")
    parser.add_argument("--queue", type=int, default=0, help="places in the login queue of every login")
    parser.add_argument("--record", type=pathlib.Path,
                        help="write one JSON line per deciphered client frame here (tokens and keys blanked)")
    parser.add_argument("--settings", type=pathlib.Path,
                        help="the client's settings file, to receive the game server's public key")
    parser.add_argument("--store", type=pathlib.Path,
                        help="the SQLite file that keeps accounts, roles, places and sessions across restarts "
                             "(default: none, they last as long as the server)")
    return parser.parse_args(argv)


def write_atomically(path, text):
    temporary = path.with_suffix(path.suffix + ".tmp")
    temporary.write_text(text, encoding="utf-8")
    temporary.replace(path)


def publish_public_key(settings, public_key):
    """Sets device.values["server.publicKey"] in the settings file, keeping the rest."""
    data = json.loads(settings.read_text(encoding="utf-8")) if settings.exists() else {}
    data.setdefault("device", {}).setdefault("values", {})["server.publicKey"] = public_key
    write_atomically(settings, json.dumps(data, indent=2, ensure_ascii=False) + "\n")


def start_game_server(options, store):
    import battle
    import tcp_server
    import zone

    zone.install(tcp_server)
    battle.install(tcp_server.HANDLERS, tcp_server.Refused, zone)
    private_key, public_key = tcp_server.load_keys(options.keys)
    game = tcp_server.Server(options.game_port, tcp_server.load_messages(options.descriptors), private_key,
                             record=options.record, host=options.host, queue=options.queue, store=store)
    threading.Thread(target=game.serve_forever, daemon=True).start()
    if options.settings:
        publish_public_key(options.settings, public_key)
    if options.game_port_file:
        write_atomically(options.game_port_file, f"{game.server_address[1]}\n")
    return game


def main(argv=None):
    options = parse_args(argv)
    try:
        loopback = ipaddress.ip_address(options.host).is_loopback
    except ValueError:
        loopback = options.host == "localhost"
    if not loopback:
        print(f"server: {options.host} is not a loopback address; the server serves this machine only",
              file=sys.stderr)
        return 1
    if not options.content.is_dir():
        print(f"server: no content folder at {options.content}", file=sys.stderr)
        return 1
    stop = threading.Event()
    for number in (signal.SIGINT, signal.SIGTERM):
        signal.signal(number, lambda *_: stop.set())
    with_game = options.descriptors is not None or options.game_port is not None
    if with_game:
        options.descriptors = options.descriptors or DEFAULT_DESCRIPTORS
        options.game_port = DEFAULT_GAME_PORT if options.game_port is None else options.game_port
        if not options.descriptors.is_dir():
            print(f"server: no schema files at {options.descriptors}", file=sys.stderr)
            return 1
    store = None
    if with_game and options.store:
        from store import Store, StoreError
        try:
            store = Store(options.store)
        except StoreError as error:
            print(f"server: {error}", file=sys.stderr)
            return 1
    content = ContentServer(options.content, options.host, options.http_port).start()
    game = start_game_server(options, store) if with_game else None
    if options.port_file:
        write_atomically(options.port_file, f"{content.port}\n")
    # The addresses go out in one write: a starter that reads the first line and closes the
    # pipe must not leave a second line to break on. A closed pipe does not stop the server.
    announcement = f"content: {content.base_url}\n"
    if game:
        announcement += f"game: {options.host}:{game.server_address[1]}\n"
    try:
        sys.stdout.write(announcement)
        sys.stdout.flush()
    except BrokenPipeError:
        sys.stdout = open(os.devnull, "w")
    while not stop.wait(1.0):
        pass
    if game:
        game.shutdown()
        game.server_close()
        game.world.store.close()
    content.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
