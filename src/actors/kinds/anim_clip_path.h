#pragma once
/// The clip list of a model (looked up by animation name), and the names that tie a model
/// template to its folder, clip list, skill hit data and sounds.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class REFLECTED AnimClipPath : public eng::Behaviour {
public:
    std::vector<std::shared_ptr<eng::AnimationClip>> anims;

    /// The first clip of that name, or null.
    std::shared_ptr<eng::AnimationClip> GetAnimClip(const std::string &name) const {
        for (const auto &clip : anims)
            if (clip && clip->name() == name) return clip;
        return nullptr;
    }
};

class REFLECTED BindAnimation : public eng::Behaviour {
public:
    std::string modelFolder;
    std::string baseModelName;
    std::string baseSkillHitName;
    std::string baseAudioName;
};
