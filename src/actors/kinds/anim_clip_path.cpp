/*
 * Finds a clip by the hash of its name in a map filled from the template list on the first lookup;
 * clips added to the list after that are not found.
 */
#include "actors/kinds/anim_clip_path.h"

#include "engine/animation/animation_clip.h"

std::int32_t AnimClipPath::NameHash(const std::string &name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return std::int32_t(hash);
}

std::shared_ptr<eng::AnimationClip> AnimClipPath::GetAnimClip(const std::string &name) const {
    if (!built_) {
        built_ = true;
        for (const auto &clip : anims)
            if (clip && !clip->name().empty()) dict_.try_emplace(NameHash(clip->name()), clip);
    }
    auto found = dict_.find(NameHash(name));
    return found != dict_.end() ? found->second : nullptr;
}
