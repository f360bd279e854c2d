#pragma once
/// Applies the player's display quality to the device: the screen resolution, the size of
/// the scene cameras' render texture, the engine's quality level, anti-aliasing, and the
/// target frame rate, which rises while the player runs in a zone and falls back after.

#include <cstdint>

#include "engine/core/reflect_marks.h"

class REFLECTED QualityManager {
public:
    static constexpr int kDefaultFps = 30;

    static inline std::int32_t screenWidth = 0;
    static inline std::int32_t screenHeight = 0;
    static inline std::int32_t mapTextureWidth = 0;
    static inline std::int32_t mapTextureHeight = 0;

    // Scripts get the members marked SCRIPTED alone.
    SCRIPTED static void Init();
    SCRIPTED static void SetDisplayQuality(int quality);
    static void SetRenderQuality(int quality);
    static void SetResolution(int quality);
    static void SetCameraResolution(int quality);
    SCRIPTED static void SetAntiAliasing(int quality);
    SCRIPTED static void SwitchToHighFps();
    SCRIPTED static void SwitchToDefaultFps();
    /// A window that the player gave another size: the UI lays out on it and the scene
    /// cameras' texture takes its shape at the current level's width. Init runs it once a
    /// frame from then on.
    static void FollowWindow();

    PROPERTY SCRIPTED static std::int32_t ScreenWidth() { return screenWidth; }
    PROPERTY SCRIPTED static std::int32_t ScreenHeight() { return screenHeight; }
    PROPERTY SCRIPTED static std::int32_t MapTextureWidth() { return mapTextureWidth; }
    PROPERTY SCRIPTED static std::int32_t MapTextureHeight() { return mapTextureHeight; }

    /// The width of a level: 960, 1080, 1280, 1920, and the screen's own width for 4 and 5.
    static int WidthOf(int quality);
    /// Anti-aliasing samples of a level: 0, 0, 2, 4, 4, 4.
    static int SamplesOf(int quality);
    /// The raised frame rate of a level: 60 for 3, 45 for 2, else 30.
    static int HighFpsOf(int quality);

    /// The screen's own size, taken at the first Init, before any level reduced it.
    static inline std::int32_t nativeWidth = 0;
    static inline std::int32_t nativeHeight = 0;

private:
    /// Width and height of a level at the camera's aspect.
    static void SizeOf(int quality, int &width, int &height);
};
