#pragma once
/// The window and its GL context, or none when headless. Holds the resolution, quality
/// level, MSAA, vsync and the present step; window events feed eng::Input, and
/// minimising pauses the application. Without a window nothing draws and the rest of the
/// frame runs as usual.

#include <string>

#include "engine/core/reflect_marks.h"

namespace eng {

struct DisplayOptions {
    int width = 1280;
    int height = 720;
    bool headless = false;  ///< No window and no GL context.
    bool hidden = false;    ///< A window that is never shown (tests, screenshots).
    int msaa = 0;           ///< 0, 2 or 4 samples on the back buffer.
    bool vsync = false;
    std::string title = "client";
    bool offscreen = false;  ///< Draw on an offscreen surface even where a display server runs.
};

/// A size in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
};

class REFLECTED Display {
public:
    /// Opens the window and a GLES 3.0 context. Returns false, with an error logged, when
    /// no context can be made; the client then runs without drawing.
    HIDDEN static bool Open(const DisplayOptions &options);
    HIDDEN static void Close();
    /// True while a GL context is current.
    static bool hasContext();

    /// The drawable size in pixels.
    static int width();
    static int height();
    /// Resizes the window (or the offscreen surface). The window never grows past the
    /// desktop's usable room: a larger size is shrunk to the largest of its shape that fits,
    /// or to the whole room where the room has another shape, and width() and height() then
    /// give what the window shows.
    static void SetResolution(int width, int height);
    /// The size itself where it fits the room; else the largest of its shape that does where
    /// the room has about its shape (within 0.01 of its aspect), else the room itself.
    HIDDEN static PixelSize FitWithin(PixelSize wanted, PixelSize room);

    /// 0 (lowest) to 5; effects read it to choose their cost.
    static int qualityLevel();
    static void qualityLevel(int level);
    /// Samples of the anti-aliasing asked for cameras that allow it: 0, 2 or 4.
    static int antiAliasing();
    static void antiAliasing(int samples);
    static bool vSync();
    static void vSync(bool on);

    /// Reads window events into eng::Input and the pause state; the frame loop's Input
    /// phase calls it.
    HIDDEN static void PollEvents();
    /// Shows the frame drawn into the back buffer.
    HIDDEN static void Present();
    /// True once after the window was opened, resized or uncovered: its picture must be
    /// drawn again.
    HIDDEN static bool TakeRedraw();
};

}  // namespace eng
