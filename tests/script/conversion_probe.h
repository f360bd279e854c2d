#pragma once
/// A marked class whose members take what the generator converts beyond plain values:
/// std::function callbacks that native code keeps for later, value pointers (null, in and
/// in-out) and protocol messages, which cross as their wire bytes.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "protocol/share_model.h"

class REFLECTED ConversionProbe {
public:
    HIDDEN static inline std::function<void(int)> kept;
    HIDDEN static inline std::function<std::string(const std::string &)> shaper;

    static void Keep(std::function<void(int)> callback) { kept = std::move(callback); }
    static void Drop() { kept = nullptr; }
    /// Calls the kept callback; false when there is none.
    static bool Fire(int value) {
        if (!kept) return false;
        kept(value);
        return true;
    }
    static void KeepShaper(std::function<std::string(const std::string &)> fn) { shaper = std::move(fn); }
    static std::string Shape(const std::string &text) { return shaper ? shaper(text) : "none"; }

    /// -1 for null.
    static float Length(const eng::Vec2 *v) { return v ? v->magnitude() : -1.0f; }
    /// Doubles the vector in place; false for null.
    static bool Double(eng::Vec2 *v) {
        if (!v) return false;
        v->x *= 2;
        v->y *= 2;
        return true;
    }
    static const std::vector<int> *Numbers(bool present) {
        static const std::vector<int> numbers{1, 2, 3};
        return present ? &numbers : nullptr;
    }

    static std::string NameOf(const Message::Model::UnitInfo &info) { return info.Name(); }
    static Message::Model::UnitInfo Named(const std::string &name, int id) {
        Message::Model::UnitInfo info;
        info.Name(name);
        info.Id(id);
        return info;
    }
};
