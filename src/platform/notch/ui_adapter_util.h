#pragma once
/// The notch insets of the left and right screen edges and the full-screen UI size,
/// computed once from the table "NotchAdapter" or the notch height the phone reports.
/// While the notch simulator is on (CFG::notchDebug) the insets follow the simulated model
/// and are computed again on every request.

#include <optional>
#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

class REFLECTED UIAdapterUtil {
public:
    /// x: the inset from the left edge in UI units; negative until computed.
    static inline eng::Vec2 adapterLeftSize{-1, 0};
    /// x: the inset of the right edge, stored negated.
    static inline eng::Vec2 adapterRightSize{-1, 0};
    static inline bool isInitSpecialDevice = false;
    static inline bool isSpecialDevice = false;
    static inline std::optional<std::string> deviceMode;
    static inline eng::Vec2 adapterFullSize{-1, 0};
    static inline eng::Vec2 adapterFullSizeIPhoneX{-1, 0};

    static void InitAdapterSize();
    static std::optional<std::string> GetDeviceModel();
    static bool IsSpecialDevice();
    /// (reference height × screen width ÷ screen height, reference height), whole numbers.
    static eng::Vec2 GetFullScreenSize();
    /// The full-screen width less both insets.
    static eng::Vec2 GetFullScreenSizeIPhoneX();

    /// Back to the values of a fresh process (tests).
    HIDDEN static void ResetForTest();
};
