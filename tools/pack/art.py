"""Draws the sample's pictures and sounds from a few numbers, so no image or sound file is
kept in the tree."""
import io
import math
import struct
import wave

from PIL import Image, ImageDraw


def _rgba(value):
    value = list(value)
    return tuple(value + [255] * (4 - len(value)))


def _solid(size, args):
    return Image.new("RGBA", size, _rgba(args.get("color", [255, 255, 255])))


def _gradient(size, top, bottom):
    width, height = size
    image = Image.new("RGBA", size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        color = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (width - 1, y)], fill=color)
    return image


def _panel(size, args):
    """A rounded frame with a vertical gradient: buttons and panel backs."""
    top = _rgba(args.get("top", [90, 140, 200]))
    bottom = _rgba(args.get("bottom", [40, 70, 120]))
    radius = int(args.get("radius", 8))
    image = _gradient(size, top, bottom)
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius=radius, fill=255)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    out.paste(image, (0, 0), mask)
    ImageDraw.Draw(out).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius=radius,
                                          outline=_rgba(args.get("border", [230, 230, 240])), width=2)
    return out


def _banner(size, args):
    """Diagonal stripes under a sun: the title backdrop."""
    width, height = size
    image = _gradient(size, _rgba(args.get("top", [250, 200, 120])), _rgba(args.get("bottom", [120, 60, 90])))
    draw = ImageDraw.Draw(image)
    step = int(args.get("stripe", 24))
    for x in range(-height, width, step * 2):
        draw.polygon([(x, height), (x + step, height), (x + step + height, 0), (x + height, 0)],
                     fill=(255, 255, 255, 40))
    r = min(width, height) // 4
    cx, cy = width * 2 // 3, height // 3
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=_rgba(args.get("sun", [255, 240, 200])))
    return image


def _checker(size, args):
    """A two-colour checker board: ground and grid textures."""
    cell = int(args.get("cell", 8))
    a = _rgba(args.get("a", [70, 120, 60]))
    b = _rgba(args.get("b", [90, 150, 80]))
    image = Image.new("RGBA", size, a)
    draw = ImageDraw.Draw(image)
    for y in range(0, size[1], cell):
        for x in range(0, size[0], cell):
            if (x // cell + y // cell) % 2:
                draw.rectangle([x, y, x + cell - 1, y + cell - 1], fill=b)
    return image


DRAWINGS = {"solid": _solid, "panel": _panel, "banner": _banner, "checker": _checker}


def tone_wav(hz, seconds, volume=0.3):
    """The bytes of a mono 16-bit WAV of a sine tone that fades out; the same arguments
    give the same bytes."""
    hz, seconds, volume = float(hz), float(seconds), float(volume)
    if not (20 <= hz <= 20000 and 0 < seconds <= 10 and 0 < volume <= 1):
        raise ValueError(f"tone {hz} Hz, {seconds} s, volume {volume} is out of range")
    rate = 22050
    count = int(rate * seconds)
    samples = bytearray()
    for i in range(count):
        fade = 1 - i / count
        value = int(32767 * volume * fade * math.sin(2 * math.pi * hz * i / rate))
        samples += struct.pack("<h", value)
    out = io.BytesIO()
    with wave.open(out, "wb") as writer:
        writer.setnchannels(1)
        writer.setsampwidth(2)
        writer.setframerate(rate)
        writer.writeframes(bytes(samples))
    return out.getvalue()


def draw_png(kind, size, args=None):
    """The PNG bytes of one drawing; the same arguments give the same bytes."""
    if kind not in DRAWINGS:
        raise ValueError(f"no drawing named {kind!r}")
    width, height = (int(v) for v in size)
    if not (0 < width <= 4096 and 0 < height <= 4096):
        raise ValueError(f"drawing size {width}x{height} is out of range")
    image = DRAWINGS[kind]((width, height), args or {})
    out = io.BytesIO()
    image.save(out, format="PNG", optimize=False, compress_level=9)
    return out.getvalue()
