#pragma once
/// Marked components for the scene tests: reached by name through the type registry, as
/// delayed calls, posted messages and content do.

#include <string>

#include "engine/core/error.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace scenefixture {

class REFLECTED Greeter : public eng::Behaviour {
public:
    std::string heard;
    int ticks = 0;

    void Greet(std::string text) { heard += text + ";"; }
    void Tick() { ++ticks; }
    void Fail(std::string why) { throw eng::Error("greeter failed: " + why); }
};

class REFLECTED LoudGreeter : public Greeter {};

}  // namespace scenefixture
