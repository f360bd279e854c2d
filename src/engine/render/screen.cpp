/*
 * Answers size and orientation from Display, and keeps the sleep setting, which reaches SDL as
 * screen saver off or on.
 */
#include "engine/render/screen.h"

#include <SDL2/SDL.h>

#include "engine/render/display.h"

namespace eng {

namespace {

int &SleepSetting() {
    static int value = SleepTimeout::SystemSetting;
    return value;
}

}  // namespace

int Screen::width() { return Display::width(); }
int Screen::height() { return Display::height(); }

void Screen::SetResolution(int width, int height, bool fullScreen) {
    (void)fullScreen;  // the desktop window stays a window
    Display::SetResolution(width, height);
}

ScreenOrientation Screen::orientation() {
    if (!Display::hasContext() || width() <= 0 || height() <= 0) return ScreenOrientation::Unknown;
    // A square counts as landscape: 800 by 800 gives LandscapeLeft.
    return width() >= height() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

int Screen::sleepTimeout() { return SleepSetting(); }

void Screen::sleepTimeout(int value) {
    // Stored before the SDL check, so the getter returns the value even when video is not up.
    SleepSetting() = value;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (value == SleepTimeout::NeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace eng
