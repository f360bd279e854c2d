#!/usr/bin/python3
"""The local server of the sample game: content over HTTP (and, beside it, the game
server over TCP). Runs until it is stopped with SIGINT or SIGTERM."""
import argparse
import ipaddress
import pathlib
import signal
import sys
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from content_http import ContentServer  # noqa: E402


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", type=pathlib.Path, required=True,
                        help="the content server's folder that the packer wrote")
    parser.add_argument("--host", default="127.0.0.1", help="loopback address to listen on")
    parser.add_argument("--http-port", type=int, default=8480, help="HTTP port (0: any free one)")
    parser.add_argument("--port-file", type=pathlib.Path,
                        help="write the HTTP port here once the server listens")
    return parser.parse_args(argv)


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
    content = ContentServer(options.content, options.host, options.http_port).start()
    # The game server's TCP half starts here beside the HTTP half.
    if options.port_file:
        temporary = options.port_file.with_suffix(".tmp")
        temporary.write_text(f"{content.port}\n", encoding="utf-8")
        temporary.replace(options.port_file)
    print(f"content: {content.base_url}", flush=True)
    while not stop.wait(1.0):
        pass
    content.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
