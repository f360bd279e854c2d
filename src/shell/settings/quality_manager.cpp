/*
 * Turns a quality level into a drawing size, an engine quality level and anti-aliasing samples,
 * and raises or restores the frame rate. Init records the screen's own size before it applies the
 * saved level, because applying a level can shrink the display. It also registers FollowWindow,
 * which runs in the input phase and compares the window with the size last laid out on.
 * SetResolution updates that same record, so a size it has already laid out on is not handled a
 * second time.
 */
#include "shell/settings/quality_manager.h"

#include <cmath>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/settings/setting_config.h"
#include "engine/app/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/time/time.h"
#include "engine/ui/ui_camera.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/ports.h"

namespace {

/// The window's size as last laid out on; the window may be smaller than the level's
/// resolution, which then still sets the drawing size.
eng::PixelSize &LastShown() {
    static eng::PixelSize shown;
    return shown;
}

/// The UI lays its canvases out on what the window shows.
void LayOutOnWindow() {
    LastShown() = {eng::Display::width(), eng::Display::height()};
    eng::UIScreen::size({float(LastShown().width), float(LastShown().height)});
}

}  // namespace

void QualityManager::Init() {
    // The function-local static registers the step once, however often Init runs.
    static const int follow = eng::FrameLoop::AddStep(eng::FramePhase::Input, "window size", &FollowWindow);
    (void)follow;
    eng::Display::vSync(false);
    eng::Time::targetFrameRate(kDefaultFps);
    screenWidth = mapTextureWidth = eng::Display::width();
    screenHeight = mapTextureHeight = eng::Display::height();
    // Kept from the first Init: a later one would read a display that a level may already have
    // reduced.
    if (nativeWidth <= 0) {
        nativeWidth = screenWidth;
        nativeHeight = screenHeight;
    }
    SetDisplayQuality(SettingConfig::DisplayQuality());
    ShellPorts::Game().SetMovieQuality(SettingConfig::DisplayQuality());
}

void QualityManager::SetDisplayQuality(int quality) {
    SetResolution(quality);
    SetCameraResolution(quality);
    SetRenderQuality(quality);
}

void QualityManager::SetRenderQuality(int quality) {
    eng::Display::qualityLevel(quality);
    SetAntiAliasing(quality);
}

int QualityManager::WidthOf(int quality) {
    switch (quality) {
        case 0:
            return 960;
        case 1:
            return 1080;
        case 2:
            return 1280;
        case 3:
            return 1920;
        default:
            // The screen's own width: the current one stays reduced after a low level.
            return nativeWidth > 0 ? nativeWidth : eng::Display::width();
    }
}

int QualityManager::SamplesOf(int quality) {
    if (quality <= 1) return 0;
    return quality == 2 ? 2 : 4;
}

int QualityManager::HighFpsOf(int quality) {
    if (quality == 3) return 60;
    return quality == 2 ? 45 : kDefaultFps;
}

// Takes the shape from the main camera, else the game's current camera, else the window. Level 2
// at an aspect of 2 gives 1280 by 640; with no usable aspect the height equals the width.
void QualityManager::SizeOf(int quality, int &width, int &height) {
    float aspect = 0;
    if (auto camera = eng::Camera::main()) {
        aspect = camera->aspect();
    } else if (auto other = ShellPorts::Game().CurrentCameraAspect()) {
        aspect = *other;
    } else if (eng::Display::height() > 0) {
        aspect = float(eng::Display::width()) / float(eng::Display::height());
    }
    width = WidthOf(quality);
    const float h = aspect > 0 ? float(width) / aspect : float(width);
    // A tiny aspect can overflow the division to infinity, which has no defined conversion to int,
    // so the height becomes 0.
    height = std::isfinite(h) ? int(h) : 0;
}

void QualityManager::SetResolution(int quality) {
    int width = 0, height = 0;
    SizeOf(quality, width, height);
    screenWidth = width;
    screenHeight = height;
    // The window keeps within the desktop, so it may show the picture smaller than this.
    eng::Display::SetResolution(width, height);
    LayOutOnWindow();
}

void QualityManager::SetCameraResolution(int quality) {
    int width = 0, height = 0;
    SizeOf(quality, width, height);
    mapTextureWidth = width;
    mapTextureHeight = height;
    // Sent after both fields are set, so that listeners read the new size.
    CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::SCENE_CAMERA_RESOLUTION_REFRESH);
}

void QualityManager::SetAntiAliasing(int quality) {
    int samples = SamplesOf(quality);
    // A setting of 0 overrides whatever samples the level would give.
    if (SettingConfig::AntiAliasing() == 0) samples = 0;
    eng::Display::antiAliasing(samples);
    ShellPorts::Game().UseCameraMSAA(samples != 0);
}

void QualityManager::SwitchToHighFps() {
    auto frameworks = FrameworkManager::Inst();
    if (!frameworks || !frameworks->IsZoneFramework()) return;
    const int fps = HighFpsOf(SettingConfig::DisplayQuality());
    if (eng::Time::targetFrameRate() != fps) eng::Time::targetFrameRate(fps);
}

void QualityManager::SwitchToDefaultFps() {
    // A setting of 1 keeps the raised rate in place.
    if (SettingConfig::HighFps() == 1) return;
    if (eng::Time::targetFrameRate() != kDefaultFps) eng::Time::targetFrameRate(kDefaultFps);
}

void QualityManager::FollowWindow() {
    const int width = eng::Display::width(), height = eng::Display::height();
    // A zero width would break the division below, and an unchanged size needs no new layout.
    if (width <= 0 || height <= 0 || (width == LastShown().width && height == LastShown().height)) return;
    screenWidth = width;
    screenHeight = height;
    LayOutOnWindow();
    // The screen's own width for the levels that take it is now the window's.
    const int quality = SettingConfig::DisplayQuality();
    mapTextureWidth = quality >= 4 ? width : WidthOf(quality);
    // Level 2 in a 1600 by 1000 window gives a texture of 1280 by 800.
    mapTextureHeight = int(std::lround(double(mapTextureWidth) * height / width));
    CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::SCENE_CAMERA_RESOLUTION_REFRESH);
}
