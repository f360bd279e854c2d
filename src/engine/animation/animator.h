#pragma once
/// Plays a controller's states on its object's hierarchy. The integer parameter "AnimID"
/// picks the state whose number it is: a change switches to that state, cross-fading
/// over the controller's transition time (at once while the bool "NoTransition" is set);
/// a number no state has keeps the current state. A clip that does not loop holds its
/// last pose; re-activation restarts the state. Root motion is stored only. Off screen (no
/// renderer below the animator was seen by a camera in the last drawn frame) an animator
/// that culls its transform updates keeps its time and events but writes no pose, and one
/// that culls completely stands still.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/animation/clip_playback.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/behaviour.h"

namespace eng {

class Renderer;

enum class REFLECTED AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };
enum class REFLECTED AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

struct REFLECTED AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  ///< Grows past 1 as the state repeats or holds.
    float length = 0;          ///< Seconds of the state's clip.
    bool loop = false;
    bool IsName(const std::string &stateName) const { return name == stateName; }
};

class REFLECTED Animator : public Behaviour {
public:
    static constexpr const char *kAnimIdParameter = "AnimID";
    static constexpr const char *kNoTransitionParameter = "NoTransition";

    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    bool applyRootMotion = false;  ///< Stored only.
    float speed = 1;

    std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController() const { return controller_; }
    /// Starts the default state, or the one "AnimID" picks.
    void runtimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller);

    void SetInteger(const std::string &parameter, int value);
    /// 0 for a parameter never set.
    int GetInteger(const std::string &parameter) const;
    void SetBool(const std::string &parameter, bool value);
    bool GetBool(const std::string &parameter) const;

    /// Layer 0 is the only layer.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    /// Blends into the named state over a share of its length; false (with a warning)
    /// for an unknown state.
    bool CrossFade(const std::string &stateName, float normalizedTransitionDuration, int layer = 0);
    /// Starts the named state at once.
    bool Play(const std::string &stateName, int layer = 0);

    HIDDEN void Tick();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Enter(const AnimatorState &state, float fadeSeconds);
    void FollowAnimId();
    /// The controller's state named state_, found once and kept until the state, the
    /// controller or an override's base changes; null when there is none.
    const AnimatorState *CurrentState();
    /// A renderer below the animator was seen in the last drawn frame.
    bool OnScreen();

    std::shared_ptr<RuntimeAnimatorController> controller_;
    OrderedMap<std::string, int> integers_;
    OrderedMap<std::string, bool> bools_;
    std::string state_;
    const AnimatorState *found_state_ = nullptr;
    bool state_found_ = false;
    std::uint64_t found_base_changes_ = 0;
    ClipPlayback current_;
    ClipPlayback previous_;  ///< The state faded out of.
    float fade_ = 0, fade_length_ = 0;
    std::optional<int> applied_anim_id_;
    /// "AnimID" as last set, kept apart from the table so that a frame reads it directly.
    std::optional<int> anim_id_;
    /// The renderers below the animator, found again when the hierarchy changes shape.
    std::vector<Handle<Renderer>> renderers_;
    std::uint64_t renderers_structure_ = 0;
    bool renderers_found_ = false;
    /// The last answer of OnScreen, and the counts of presented frames and draws it was
    /// given at.
    bool seen_ = false;
    std::uint64_t seen_frames_ = 0, seen_draws_ = 0;
};

}  // namespace eng
