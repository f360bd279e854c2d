"""The content publisher's signatures over the texts the client trusts first.

Each signed file gets a detached signature beside it, "<file>.sig", of three lines:

    <Base64 of the Ed25519 signature over the file's name, a NUL byte and the file's bytes>
    -
    <version> <Base64 of the Ed25519 signature over "content-v2", NUL, the name, NUL, the version, NUL, the bytes>

The first line is what clients from before versions read (their Base64 reader stops at the
"-"); the third binds the file to its version, which the client only lets go forward. The
private key stays with whoever packs, in a PEM file readable only by its owner and kept out
of everything that ships; the client holds the public key as the settings value
"content.publicKey" (Base64 of its 32 raw bytes).

Run as a program, it signs files that the packer does not write, such as a video list:

    signing.py --signing-key KEY --version N FILE...
"""
import argparse
import base64
import os
import pathlib
import sys

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import ed25519

PUBLIC_KEY_SETTING = "content.publicKey"
SUFFIX = ".sig"
# What the client proves before it reads it; the channel configuration keeps its own proof.
SIGNED_NAMES = frozenset({"route.txt", "patch_route.txt", "AndroidPatch.txt", "Res_Pkg.xml", "Res.xml",
                          "ServerList.xml", "DiskVideo_Res.xml"})
VERSIONED_DOMAIN = b"content-v2"
# The client keeps versions as JSON numbers, exact up to 2^53.
MAX_VERSION = 2 ** 53 - 1
KEY_FILE_NAME = "content-signing-key.pem"


class SigningError(Exception):
    pass


def default_key_path():
    """Where a publisher's key lives unless told otherwise: their own configuration
    folder, which nothing that ships is packed from."""
    config = os.environ.get("XDG_CONFIG_HOME")
    if not config:
        home = os.environ.get("HOME")
        if not home:
            raise SigningError("no HOME or XDG_CONFIG_HOME to keep the signing key in; give --signing-key FILE")
        config = os.path.join(home, ".config")
    return pathlib.Path(config) / "client-pack" / KEY_FILE_NAME


def check_version(version):
    if isinstance(version, bool) or not isinstance(version, int) or not 0 <= version <= MAX_VERSION:
        raise SigningError(f"the content version must be a whole number from 0 to {MAX_VERSION}, not {version!r}")
    return version


def load_or_make_key(path):
    """The private key in `path`; a missing file gets a fresh key, written with mode 0600."""
    path = pathlib.Path(path)
    if not path.exists():
        key = ed25519.Ed25519PrivateKey.generate()
        pem = key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                serialization.NoEncryption())
        path.parent.mkdir(parents=True, exist_ok=True)
        try:
            descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        except FileExistsError:
            # Another packer made it meanwhile: use that one.
            return load_or_make_key(path)
        with os.fdopen(descriptor, "wb") as out:
            out.write(pem)
        return key
    if path.stat().st_mode & 0o077:
        raise SigningError(f"{path}: the signing key may be read by others; make it readable by its owner only "
                           f"(chmod 600)")
    try:
        key = serialization.load_pem_private_key(path.read_bytes(), password=None)
    except ValueError as error:
        raise SigningError(f"{path}: not a private key: {error}") from error
    if not isinstance(key, ed25519.Ed25519PrivateKey):
        raise SigningError(f"{path}: not an Ed25519 private key")
    return key


def public_key_text(key):
    raw = key.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)
    return base64.b64encode(raw).decode("ascii")


def versioned_message(name, version, data):
    """What the versioned signature covers. The leading word keeps it apart from the older
    form, which starts with the file's name."""
    return b"\0".join((VERSIONED_DOMAIN, name.encode("utf-8"), str(check_version(version)).encode("ascii"), data))


def signature(key, name, data, version):
    """The text of the signature file of a file called `name` holding `data`."""
    older = base64.b64encode(key.sign(name.encode("utf-8") + b"\0" + data))
    versioned = base64.b64encode(key.sign(versioned_message(name, version, data)))
    return older + b"\n-\n" + str(version).encode("ascii") + b" " + versioned + b"\n"


def sign_files(key, files, version):
    """Adds the signature of every signed file of a relative-path-to-bytes map."""
    for relative, data in list(files.items()):
        name = relative.rsplit("/", 1)[-1]
        if name in SIGNED_NAMES:
            files[relative + SUFFIX] = signature(key, name, data, version)
    return files


def main(argv=None):
    parser = argparse.ArgumentParser(description="Signs files for the client under a content version.")
    parser.add_argument("--signing-key", type=pathlib.Path, help=f"the private key (default: {KEY_FILE_NAME} in "
                        "the publisher's configuration folder, $XDG_CONFIG_HOME/client-pack/)")
    parser.add_argument("--version", type=int, required=True, help="the content version the files carry")
    parser.add_argument("files", type=pathlib.Path, nargs="+", help="files to sign; FILE.sig is written beside each")
    options = parser.parse_args(argv)
    try:
        check_version(options.version)
        path = options.signing_key or default_key_path()
        if not path.exists():
            raise SigningError(f"{path}: no signing key there")
        key = load_or_make_key(path)
        for file in options.files:
            file.with_name(file.name + SUFFIX).write_bytes(
                signature(key, file.name, file.read_bytes(), options.version))
    except (SigningError, OSError) as error:
        print(f"signing: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
