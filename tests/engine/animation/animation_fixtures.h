#pragma once
/// Marked components that the animation tests drive through field paths and events.

#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace animfixture {

class REFLECTED Glow : public eng::Behaviour {
public:
    float alpha = 0;
    bool lit = false;
    std::string heard;

    void Mark(std::string text) { heard += text + ";"; }
};

}  // namespace animfixture
