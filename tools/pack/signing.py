"""The content publisher's signatures over the texts the client trusts first.

Each signed file gets a detached signature beside it, "<file>.sig": the Base64 of the
Ed25519 signature over the file's name, a NUL byte and the file's bytes. The private key
stays with whoever packs, in a PEM file readable only by its owner; the client holds the
public key as the settings value "content.publicKey" (Base64 of its 32 raw bytes)."""
import base64
import os
import pathlib

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import ed25519

PUBLIC_KEY_SETTING = "content.publicKey"
SUFFIX = ".sig"
# What the client proves before it reads it; the channel configuration keeps its own proof.
SIGNED_NAMES = frozenset({"route.txt", "patch_route.txt", "AndroidPatch.txt", "Res_Pkg.xml", "Res.xml",
                          "ServerList.xml"})


class SigningError(Exception):
    pass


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


def signature(key, name, data):
    """The text of the signature file of a file called `name` holding `data`."""
    return base64.b64encode(key.sign(name.encode("utf-8") + b"\0" + data)) + b"\n"


def sign_files(key, files):
    """Adds the signature of every signed file of a relative-path-to-bytes map."""
    for relative, data in list(files.items()):
        name = relative.rsplit("/", 1)[-1]
        if name in SIGNED_NAMES:
            files[relative + SUFFIX] = signature(key, name, data)
    return files
