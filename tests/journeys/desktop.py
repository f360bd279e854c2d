"""A desktop under Xvfb for the whole-program journeys: the virtual screen, the client's
window, real mouse and key events through xdotool, pictures of the screen, and the window
manager's close request."""
import ctypes
import os
import pathlib
import shutil
import subprocess
import time

SCREEN = (1920, 1080)  # the screen's size unless a journey asks for another
LAYOUT = (1920, 1080)  # the UI's reference layout
CLIENT_MESSAGE = 33  # the X event type


def missing_tools():
    """The programs a desktop journey needs and this machine lacks."""
    return [tool for tool in ("Xvfb", "xdotool", "import") if not shutil.which(tool)]


class Desktop:
    """An Xvfb screen of its own, of `size` (width, height); `env` is the environment that
    draws on it."""

    def __init__(self, size=SCREEN):
        self.size = size
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size[0]}x{size[1]}x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.server.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("SDL_VIDEODRIVER", None)
        self.window = None

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                              timeout=30).stdout

    def find_window(self, title, seconds):
        """Waits for the window of that title; it stays where the client put it."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--name", f"^{title}$").split()
            if found:
                self.window = found[0]
                return True
            time.sleep(0.2)
        return False

    def geometry(self):
        """The window's position and size on the screen."""
        lines = dict(line.strip().split(": ", 1) for line in self.xdotool("getwindowgeometry", self.window)
                     .splitlines()[1:] if ": " in line)
        x, y = (int(v) for v in lines["Position"].split(" ")[0].split(","))
        w, h = (int(v) for v in lines["Geometry"].split("x"))
        return x, y, w, h

    def within_screen(self):
        """Whether all of the window lies on the screen."""
        x, y, w, h = self.geometry()
        return x >= 0 and y >= 0 and x + w <= self.size[0] and y + h <= self.size[1]

    def layout_scale(self, w, h):
        """Screen pixels per layout unit in a window of w x h: the UI roots match the layout's
        width on screens narrower than it (by more than a hundredth of its aspect), else its
        height."""
        narrower = w / h - LAYOUT[0] / LAYOUT[1] < -0.01
        return w / LAYOUT[0] if narrower else h / LAYOUT[1]

    def layout_size(self):
        """The UI layout's size in units as the window shows it."""
        _, _, w, h = self.geometry()
        scale = self.layout_scale(w, h)
        return w / scale, h / scale

    def at(self, x, y):
        """The screen point of a point of the UI layout, from its centre with y upwards."""
        left, top, w, h = self.geometry()
        scale = self.layout_scale(w, h)
        return round(left + w / 2 + x * scale), round(top + h / 2 - y * scale)

    def from_top_right(self, dx, dy):
        """The layout point (from its centre) of an offset from the layout's top right corner."""
        w, h = self.layout_size()
        return w / 2 + dx, h / 2 + dy

    def click(self, x, y):
        self.xdotool("mousemove", *self.at(x, y))
        time.sleep(0.1)
        self.xdotool("click", 1)
        time.sleep(0.2)

    def type(self, text):
        self.xdotool("type", "--delay", 40, text)
        time.sleep(0.2)

    def key(self, name):
        self.xdotool("key", name)
        time.sleep(0.2)

    def drag(self, start, end, hold_seconds, steps=20):
        """Presses at the layout point `start`, slides to `end` and holds there."""
        sx, sy = self.at(*start)
        ex, ey = self.at(*end)
        self.xdotool("mousemove", sx, sy)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            self.xdotool("mousemove", sx + (ex - sx) * i // steps, sy + (ey - sy) * i // steps)
            time.sleep(0.03)
        time.sleep(hold_seconds)
        self.xdotool("mouseup", 1)

    def picture(self, path):
        """The whole screen as a PNG file."""
        pathlib.Path(path).parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(path)], env=self.env, check=True, timeout=30)
        return pathlib.Path(path)

    def touch_screen(self, x, y, hold_seconds=0.15):
        """A finger's touch at a point of the screen, as a picture of it shows it: pressed,
        held for a moment (a click's press and release can fall into one frame) and lifted."""
        self.xdotool("mousemove", x, y)
        time.sleep(0.1)
        self.xdotool("mousedown", 1)
        time.sleep(hold_seconds)
        self.xdotool("mouseup", 1)
        time.sleep(0.2)

    def layout_box(self, centre, size):
        """The screen box (left, top, right, bottom) of a UI element of the layout."""
        (x, y), (w, h) = centre, size
        left, top = self.at(x - w / 2, y + h / 2)
        right, bottom = self.at(x + w / 2, y - h / 2)
        return left, top, right, bottom

    def request_close(self):
        """What a window manager sends when the user closes the window: WM_DELETE_WINDOW."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                        ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError("cannot open " + self.display)
        event = ClientMessage()
        event.type = CLIENT_MESSAGE
        event.window = int(self.window)
        event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, int(self.window), 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        x11.XCloseDisplay(display)


def colours(picture, box):
    """The number of different colours in a box (left, top, right, bottom) of a PNG."""
    left, top, right, bottom = box
    out = subprocess.run(["convert", str(picture), "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                          "-format", "%k", "info:"], capture_output=True, text=True, check=True, timeout=60)
    return int(out.stdout.strip() or 0)


def pixel(picture, point):
    """The RGB colour of one point of a PNG."""
    from PIL import Image  # Debian's imaging package

    with Image.open(picture) as image:
        return image.convert("RGB").getpixel(point)


def clusters(picture, is_colour, box, count, step=4):
    """The centres of `count` groups of the pixels for which is_colour(r, g, b) holds within
    a box (left, top, right, bottom) of a PNG, sampled every `step` pixels and grouped by
    nearness (k-means from the points furthest apart); fewer when fewer pixels pass."""
    from PIL import Image

    with Image.open(picture) as image:
        rgb = image.convert("RGB")
        left, top = max(box[0], 0), max(box[1], 0)
        right, bottom = min(box[2], rgb.width), min(box[3], rgb.height)
        points = [(x, y) for y in range(top, bottom, step) for x in range(left, right, step)
                  if is_colour(*rgb.getpixel((x, y)))]
    if len(points) < count:
        return []

    def distance(a, b):
        return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2

    centres = [points[0]]
    while len(centres) < count:
        centres.append(max(points, key=lambda p: min(distance(p, c) for c in centres)))
    for _ in range(20):
        groups = [[] for _ in centres]
        for point in points:
            groups[min(range(count), key=lambda i: distance(point, centres[i]))].append(point)
        centres = [(sum(x for x, _ in g) // len(g), sum(y for _, y in g) // len(g)) if g else c
                   for g, c in zip(groups, centres)]
    return centres
