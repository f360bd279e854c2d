"""Writes the sample's short movies from a few numbers: an AVI file of uncompressed
pictures and a 16-bit sound track, which FFmpeg reads as it reads any movie, so that no
movie file is kept in the tree. The pictures are a title card: a gradient with a bright
band that sweeps across it and a frame counter of blocks along the bottom."""
import math
import struct


def _chunk(fourcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fourcc.encode("ascii") + struct.pack("<I", len(data)) + data + pad


def _list(kind, *chunks):
    body = kind.encode("ascii") + b"".join(chunks)
    return b"LIST" + struct.pack("<I", len(body)) + body


def _stream_header(kind, handler, scale, rate, length, buffer_size, sample_size, width=0, height=0):
    return struct.pack("<4s4sIHHIIIIIIIIhhhh", kind.encode("ascii"), handler.encode("ascii"), 0, 0, 0, 0,
                       scale, rate, 0, length, buffer_size, 0xFFFFFFFF, sample_size, 0, 0, width, height)


def _picture(width, height, frame, frames, top, bottom, band):
    """The frame's rows, bottom row first, as 24-bit BGR padded to four bytes."""
    stride = (width * 3 + 3) & ~3
    centre = (frame + 0.5) / frames * (width + 2 * band) - band
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)  # 0 at the bottom
        base = [round(b + (a - b) * t) for a, b in zip(top, bottom)]
        row = bytearray()
        for x in range(width):
            glow = max(0.0, 1.0 - abs(x - centre) / band)
            r, g, b = (min(255, round(c + (255 - c) * glow * 0.8)) for c in base)
            # Frame counter: bit i of the frame number as the i-th block of the bottom row.
            if y < height // 8 and x // (width // 8) < 8 and (frame >> (x // (width // 8))) & 1:
                r, g, b = 250, 250, 250
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    return b"".join(rows)


def title_avi(size, args=None):
    """The bytes of a short title movie: size [width, height], and in args "seconds",
    "fps", "top" and "bottom" colours, "hz" of the tone (0 for silence) and "rate"."""
    args = args or {}
    width, height = int(size[0]), int(size[1])
    fps = int(args.get("fps", 10))
    frames = max(1, round(float(args.get("seconds", 2)) * fps))
    top = args.get("top", [40, 60, 120])
    bottom = args.get("bottom", [10, 12, 24])
    band = max(1, width // 6)
    rate = int(args.get("rate", 22050))
    hz = float(args.get("hz", 330))
    frame_bytes = ((width * 3 + 3) & ~3) * height
    per_frame = rate // fps

    movi, index = [], []
    offset = 4  # after the "movi" tag
    for n in range(frames):
        picture = _chunk("00db", _picture(width, height, n, frames, top, bottom, band))
        samples = bytearray()
        for i in range(per_frame):
            t = (n * per_frame + i) / rate
            fade = min(1.0, t * 8, (frames / fps - t) * 8)
            samples += struct.pack("<h", round(6000 * fade * math.sin(2 * math.pi * hz * t)) if hz else 0)
        sound = _chunk("01wb", bytes(samples))
        for tag, data, key in (("00db", picture, 0x10), ("01wb", sound, 0x10)):
            index.append(struct.pack("<4sIII", tag.encode("ascii"), key, offset, len(data) - 8 - len(data) % 2))
            movi.append(data)
            offset += len(data)

    microseconds = 1000000 // fps
    avih = struct.pack("<IIIIIIIIII4I", microseconds, (frame_bytes + per_frame * 2) * fps, 0, 0x10, frames, 0, 2,
                       frame_bytes, width, height, 0, 0, 0, 0)
    bitmap = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, frame_bytes, 0, 0, 0, 0)
    wave = struct.pack("<HHIIHHH", 1, 1, rate, rate * 2, 2, 16, 0)
    header = _list("hdrl", _chunk("avih", avih),
                   _list("strl", _chunk("strh", _stream_header("vids", "DIB ", 1, fps, frames, frame_bytes, 0,
                                                                width, height)),
                         _chunk("strf", bitmap)),
                   _list("strl", _chunk("strh", _stream_header("auds", "\0\0\0\0", 1, rate, frames * per_frame,
                                                                per_frame * 2, 2)),
                         _chunk("strf", wave)))
    body = b"AVI " + header + _list("movi", *movi) + _chunk("idx1", b"".join(index))
    return b"RIFF" + struct.pack("<I", len(body)) + body
