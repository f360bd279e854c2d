#pragma once
/// Names that tie a model template to its folder, clip list, skill hit data and sounds.

#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class REFLECTED BindAnimation : public eng::Behaviour {
public:
    std::string modelFolder;
    std::string baseModelName;
    std::string baseSkillHitName;
    std::string baseAudioName;
};
