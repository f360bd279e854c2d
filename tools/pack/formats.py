"""The byte-level formats the client reads: digests, the configuration byte scrambler,
bundle files, resource lists and the signed channel configuration."""
import hashlib
import io
import zipfile

# Each 8-byte block of a configuration text has the bits of these positions inverted;
# the client restores the text with the same operation.
SCRAMBLE_MASK = bytes([0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF])
BLOCK = 8

# What stands in front of the zip archive of every bundle file; the client skips it.
BUNDLE_OFFSET = 100
BUNDLE_PREFIX = b"bundle 1\n".ljust(BUNDLE_OFFSET, b"\0")

# Every zip entry gets this stamp, so the same content gives the same archive.
ZIP_STAMP = (1980, 1, 1, 0, 0, 0)


def text_md5(text):
    """Lower-case hex MD5 of a text's UTF-8 bytes: names and proofs."""
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def file_md5(data):
    """Upper-case hex MD5 of a file's bytes: what the lists and patch lists carry."""
    return hashlib.md5(data).hexdigest().upper()


def bundle_file_name(bundle_path):
    return text_md5(bundle_path) + ".ab"


def scramble(data):
    """Scrambles or restores a configuration text; applying it twice gives the input."""
    out = bytearray(data)
    start = 0
    # A block is transformed by the pattern only while at least one byte follows it.
    while start + BLOCK < len(out):
        for i in range(BLOCK):
            out[start + i] ^= SCRAMBLE_MASK[i]
        start += BLOCK
    for i in range(start, len(out)):
        out[i] ^= 0xFF
    return bytes(out)


def zip_archive(entries):
    """A zip archive of (name, bytes) pairs in the given order, byte for byte repeatable."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=ZIP_STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = 0o644 << 16
            archive.writestr(info, data, compresslevel=9)
    return buffer.getvalue()


def bundle_bytes(entries):
    return BUNDLE_PREFIX + zip_archive(entries)


def xml_attr(value):
    """Escapes a text for a double-quoted XML attribute."""
    return (str(value).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def res_list(version, label, rows):
    """A resource list ("Res.xml", "Res_Pkg.xml"). rows: (name, size, md5, delay)."""
    lines = []
    if label is not None:
        lines.append(f'<!-- ResVer="{xml_attr(label)}" -->')
    lines.append(f'<idspace id="Res" Version="{xml_attr(version)}">')
    for name, size, digest, delay in rows:
        lines.append(f'\t<class name="{xml_attr(name)}" size="{size}" md5="{digest}" delay="{delay}"/>')
    lines.append("</idspace>")
    return ("\n".join(lines) + "\n").encode("utf-8")


_SHORT_ESCAPES = {'"': '\\"', "\\": "\\\\", "\b": "\\b", "\t": "\\t", "\n": "\\n", "\f": "\\f", "\r": "\\r"}


def _json_text(text):
    out = ['"']
    for ch in text:
        if ch in _SHORT_ESCAPES:
            out.append(_SHORT_ESCAPES[ch])
        elif 32 <= ord(ch) <= 126:
            out.append(ch)
        else:
            # One escape per UTF-16 code unit, upper-case digits.
            units = ch.encode("utf-16-be")
            for i in range(0, len(units), 2):
                out.append("\\u%04X" % int.from_bytes(units[i:i + 2], "big"))
    out.append('"')
    return "".join(out)


def compact_json(value):
    """JSON without white space, members in their own order, every character outside
    printable ASCII escaped: the text the channel configuration's proof is taken over."""
    if isinstance(value, dict):
        return "{" + ",".join(_json_text(k) + ":" + compact_json(v) for k, v in value.items()) + "}"
    if isinstance(value, list):
        return "[" + ",".join(compact_json(v) for v in value) + "]"
    if isinstance(value, str):
        return _json_text(value)
    if value is True:
        return "true"
    if value is False:
        return "false"
    if value is None:
        return "null"
    if isinstance(value, int):
        return str(value)
    raise ValueError(f"the channel configuration holds no {type(value).__name__} values")


def lossy_utf8(data):
    """Decodes UTF-8, each maximal ill-formed part becoming one U+FFFD."""
    return data.decode("utf-8", errors="replace")


def channel_key(config, salt):
    """The proof of a channel configuration: the members in their order with "time"
    and "key" emptied in place (added at the end when missing, "time" first)."""
    time = config.get("time", "")
    blank = dict(config)
    blank["time"] = ""
    blank["key"] = ""
    restored = lossy_utf8(scramble(compact_json(blank).encode("utf-8")))
    return text_md5(restored + salt + str(time))


def signed_channel_config(members, time, salt):
    """The channel configuration text: "time", "key" and then the given members."""
    config = {"time": time, "key": ""}
    config.update(members)
    config["key"] = channel_key(config, salt)
    return compact_json(config).encode("utf-8")
