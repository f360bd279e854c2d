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
    """One colour over the picture, or over the disc inside it with "round"."""
    color = _rgba(args.get("color", [255, 255, 255]))
    if not args.get("round"):
        return Image.new("RGBA", size, color)
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(image).ellipse([0, 0, size[0] - 1, size[1] - 1], fill=color)
    return image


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


def _badge(size, args):
    """A round or diamond badge with a simple mark on it: head-up icons."""
    width, height = size
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    fill = _rgba(args.get("color", [240, 200, 60]))
    edge = _rgba(args.get("border", [255, 255, 255]))
    ink = _rgba(args.get("ink", [60, 40, 20]))
    box = [1, 1, width - 2, height - 2]
    if args.get("shape") == "diamond":
        cx, cy = width / 2, height / 2
        outline = [(cx, 1), (width - 2, cy), (cx, height - 2), (1, cy)]
        draw.polygon(outline, fill=fill, outline=edge)
    elif args.get("shape") == "square":
        draw.rounded_rectangle(box, radius=max(2, width // 6), fill=fill, outline=edge, width=2)
    else:
        draw.ellipse(box, fill=fill, outline=edge, width=2)
    u = min(width, height) / 16
    cx, cy = width / 2, height / 2
    mark = args.get("mark")
    if mark == "!":
        draw.rounded_rectangle([cx - u, cy - 5 * u, cx + u, cy + 1.5 * u], radius=u, fill=ink)
        draw.ellipse([cx - u, cy + 3 * u, cx + u, cy + 5 * u], fill=ink)
    elif mark == "?":
        draw.arc([cx - 3 * u, cy - 5.5 * u, cx + 3 * u, cy + 0.5 * u], 180, 90, fill=ink, width=int(2 * u))
        draw.line([(cx, cy + 0.5 * u), (cx, cy + 2 * u)], fill=ink, width=int(2 * u))
        draw.ellipse([cx - u, cy + 3 * u, cx + u, cy + 5 * u], fill=ink)
    elif mark in ("up", "down"):
        sign = -1 if mark == "up" else 1
        draw.polygon([(cx, cy + sign * 5 * u), (cx - 4 * u, cy), (cx + 4 * u, cy)], fill=ink)
        draw.rectangle([cx - 1.5 * u, min(cy, cy - sign * 4 * u), cx + 1.5 * u, max(cy, cy - sign * 4 * u)],
                       fill=ink)
    elif mark == "star":
        points = []
        for i in range(10):
            r = 5.5 * u if i % 2 == 0 else 2.3 * u
            a = math.pi / 2 + i * math.pi / 5
            points.append((cx + r * math.cos(a), cy - r * math.sin(a)))
        draw.polygon(points, fill=ink)
    elif mark == "cross":
        draw.line([(cx - 4 * u, cy - 4 * u), (cx + 4 * u, cy + 4 * u)], fill=ink, width=int(2 * u))
        draw.line([(cx - 4 * u, cy + 4 * u), (cx + 4 * u, cy - 4 * u)], fill=ink, width=int(2 * u))
    elif mark == "ring":
        draw.ellipse([cx - 4 * u, cy - 4 * u, cx + 4 * u, cy + 4 * u], outline=ink, width=int(1.5 * u))
        draw.ellipse([cx - u, cy - u, cx + u, cy + u], fill=ink)
    elif mark == "bolt":
        draw.polygon([(cx + u, cy - 6 * u), (cx - 3 * u, cy + u), (cx, cy + u), (cx - u, cy + 6 * u),
                      (cx + 3 * u, cy - u), (cx, cy - u)], fill=ink)
    return image


def _face(size, args):
    """A round face, one frame of an emoticon: "mouth" from -1 (frown) to 1 (smile), "eyes"
    open, shut or glasses, "tilt" shifts the features sideways."""
    width, height = size
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([1, 1, width - 2, height - 2], fill=_rgba(args.get("color", [250, 210, 70])),
                 outline=(120, 80, 20, 255), width=2)
    u = min(width, height) / 16
    cx = width / 2 + float(args.get("tilt", 0)) * u
    cy = height / 2
    ink = (70, 40, 20, 255)
    eyes = args.get("eyes", "open")
    for side in (-1, 1):
        ex, ey = cx + side * 3 * u, cy - 2 * u
        if eyes == "shut":
            draw.line([(ex - 1.5 * u, ey), (ex + 1.5 * u, ey)], fill=ink, width=max(1, int(u)))
        elif eyes == "glasses":
            draw.ellipse([ex - 2.5 * u, ey - 2 * u, ex + 2.5 * u, ey + 2 * u], fill=(30, 30, 40, 255))
        else:
            draw.ellipse([ex - u, ey - 1.5 * u, ex + u, ey + 1.5 * u], fill=ink)
    if eyes == "glasses":
        draw.line([(cx - 0.5 * u, cy - 2 * u), (cx + 0.5 * u, cy - 2 * u)], fill=(30, 30, 40, 255),
                  width=max(1, int(u)))
    mouth = float(args.get("mouth", 1))
    bend = 3 * u * abs(mouth)
    top, bottom = (cy + 2 * u, cy + 2 * u + bend) if mouth >= 0 else (cy + 3 * u, cy + 3 * u + bend)
    box = [cx - 4 * u, top - (bend if mouth < 0 else 0), cx + 4 * u, bottom + 0.01]
    if bend < u:
        draw.line([(cx - 3 * u, cy + 3.5 * u), (cx + 3 * u, cy + 3.5 * u)], fill=ink, width=max(1, int(u)))
    else:
        draw.arc(box, 0 if mouth >= 0 else 180, 180 if mouth >= 0 else 360, fill=ink, width=max(1, int(u)))
    return image


def _sheet(size, args):
    """Several drawings on one picture, the texture of a sprite atlas. Each cell gives the
    sprite's "name", its "rect" [x, y, width, height] in pixels from the lower-left corner as
    the atlas lists it, the kind it is drawn with ("draw") and that drawing's "args"."""
    width, height = size
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    for cell in args.get("cells", []):
        x, y, w, h = (int(v) for v in cell["rect"])
        kind = cell.get("draw", "panel")
        if kind == "sheet" or kind not in DRAWINGS:
            raise ValueError(f"sheet cell {cell.get('name')!r}: no drawing named {kind!r}")
        if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > width or y + h > height:
            raise ValueError(f"sheet cell {cell.get('name')!r} lies outside the {width}x{height} sheet")
        image.paste(DRAWINGS[kind]((w, h), cell.get("args", {})), (x, height - y - h))
    return image


DRAWINGS = {"solid": _solid, "panel": _panel, "banner": _banner, "checker": _checker,
            "badge": _badge, "face": _face, "sheet": _sheet}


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
