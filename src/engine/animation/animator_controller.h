#pragma once
/// Animator controllers: named states, each with a clip slot and the "AnimID" number
/// that selects it, read from JSON (".controller"). An override controller keeps a base
/// controller's states and replaces the clips of named slots.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/assets/asset.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"

namespace eng {

struct AnimatorState {
    std::string name;
    std::string clip;  ///< The slot: the name of the clip it plays.
    std::optional<int> animId;
    float speed = 1;
};

/// What an animator runs: a controller or an override of one.
class REFLECTED RuntimeAnimatorController : public Asset {
public:
    /// The states, by their order in the controller.
    HIDDEN virtual const std::vector<AnimatorState> &states() const = 0;
    HIDDEN virtual const std::string &defaultState() const = 0;
    /// The clip that fills a slot, or null.
    virtual std::shared_ptr<AnimationClip> GetClip(const std::string &slot) const = 0;
    /// Seconds to blend when "AnimID" switches states.
    HIDDEN virtual float transitionDuration() const = 0;
    HIDDEN const AnimatorState *FindState(const std::string &stateName) const;
    HIDDEN const AnimatorState *FindStateByAnimId(int animId) const;
    /// Grows whenever an override controller is given another base, which may change the
    /// states of every animator playing it: a state found by name holds until then.
    HIDDEN static std::uint64_t baseChanges() { return base_changes_; }

protected:
    static inline std::uint64_t base_changes_ = 0;
};

class REFLECTED AnimatorController : public RuntimeAnimatorController {
public:
    HIDDEN std::vector<AnimatorState> stateList;
    HIDDEN std::string defaultStateName;
    /// Slot name to clip; slots without a clip hold the pose.
    HIDDEN OrderedMap<std::string, std::shared_ptr<AnimationClip>> clips;
    float transition = 0.1f;

    HIDDEN const std::vector<AnimatorState> &states() const override { return stateList; }
    const std::string &defaultState() const override { return defaultStateName; }
    std::shared_ptr<AnimationClip> GetClip(const std::string &slot) const override;
    float transitionDuration() const override { return transition; }

    /// Throws eng::Error naming origin when the text is malformed.
    HIDDEN static std::shared_ptr<AnimatorController> FromJson(std::string_view text,
                                                               std::string_view origin);
    /// Registers ".controller".
    HIDDEN static void RegisterAssetTypes();
};

class REFLECTED AnimatorOverrideController : public RuntimeAnimatorController {
public:
    AnimatorOverrideController() = default;
    explicit AnimatorOverrideController(std::shared_ptr<RuntimeAnimatorController> base)
        : base_(std::move(base)) {}

    std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController() const { return base_; }
    void runtimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> base) {
        base_ = std::move(base);
        ++base_changes_;
    }
    /// Replaces the clip of the slot; a null clip restores the base's.
    void SetClip(const std::string &slot, std::shared_ptr<AnimationClip> clip);
    /// The override, else the base's clip.
    std::shared_ptr<AnimationClip> GetClip(const std::string &slot) const override;
    int overridesCount() const { return int(overrides_.size()); }

    HIDDEN const std::vector<AnimatorState> &states() const override;
    const std::string &defaultState() const override;
    float transitionDuration() const override { return base_ ? base_->transitionDuration() : 0; }

private:
    std::shared_ptr<RuntimeAnimatorController> base_;
    OrderedMap<std::string, std::shared_ptr<AnimationClip>> overrides_;
};

}  // namespace eng
