#pragma once
/// The clip list of a model (its "_AnimationList" template), looked up by animation name.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "actors/kinds/bind_animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class REFLECTED AnimClipPath : public eng::Behaviour {
public:
    /// Set in the template.
    std::vector<std::shared_ptr<eng::AnimationClip>> anims;

    /// The clip of that name, or none; of two clips of one name the first.
    std::shared_ptr<eng::AnimationClip> GetAnimClip(const std::string &name) const;
    /// The name hash the lookup keys by (FNV-1a over the UTF-8 bytes).
    static std::int32_t NameHash(const std::string &name);

private:
    // Built on the first lookup.
    mutable bool built_ = false;
    mutable std::unordered_map<std::int32_t, std::shared_ptr<eng::AnimationClip>> dict_;
};
