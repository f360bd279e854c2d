#pragma once
/// Small helpers used across the UI: the ping value for the scripts, a pivot change that
/// keeps a rectangle in place, rectangle lookup and range remapping, and property setters
/// that tell whether a value changed.

#include <memory>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

class REFLECTED UILuaInterface {
public:
    /// The one instance, made on first use.
    static std::shared_ptr<UILuaInterface> Inst();
    /// The game manager's last ping, -1000 before the first measurement.
    int GetPing() const;
};

class REFLECTED RectTranformExtension {
public:
    /// Changes the pivot and moves the local position so that the rectangle stays put.
    static void SetPivot(eng::Handle<eng::RectTransform> rect, eng::Vec2 pivot);
};

class REFLECTED ComponentExtensions {
public:
    static eng::Handle<eng::RectTransform> GetRectTransform(eng::Handle<eng::Component> component);
    /// value from the range from1-to1 mapped linearly onto from2-to2.
    static float Remap(float value, float from1, float to1, float from2, float to2) {
        return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
    }
};

/// Each stores the new value and answers true when it differs from the stored one;
/// otherwise it stores nothing and answers false.
class REFLECTED SetPropertyUtilityExt {
public:
    HIDDEN static bool SetColor(eng::Color &slot, eng::Color value) {
        if (slot.r == value.r && slot.g == value.g && slot.b == value.b && slot.a == value.a) return false;
        slot = value;
        return true;
    }
    /// References compare by identity; two empty ones are equal.
    template <class T>
    HIDDEN static bool SetClass(T &slot, T value) {
        if (slot == value) return false;
        slot = std::move(value);
        return true;
    }
    template <class T>
    HIDDEN static bool SetStruct(T &slot, T value) {
        if (slot == value) return false;
        slot = std::move(value);
        return true;
    }
};
