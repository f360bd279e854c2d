#pragma once
/// The screen as the game sees it: its size in pixels, a requested resolution, its
/// orientation and whether it may dim and sleep while the game runs. On the desktop the
/// screen is the window: it stays a window when asked for full screen (a phone always is),
/// and its orientation follows its shape.

#include "engine/core/reflect_marks.h"

namespace eng {

enum class REFLECTED ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

/// Values of Screen::sleepTimeout other than a number of seconds.
class REFLECTED SleepTimeout {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class REFLECTED Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height, bool fullScreen);
    /// Landscape when the screen is at least as wide as high, portrait otherwise; unknown
    /// without a screen.
    static ScreenOrientation orientation();
    /// SleepTimeout::NeverSleep keeps the screen from dimming and sleeping; anything else
    /// leaves that to the system's settings.
    static int sleepTimeout();
    static void sleepTimeout(int value);
};

}  // namespace eng
