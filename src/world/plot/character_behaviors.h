#pragma once
/// The cutscene clips that drive characters: facing, walking or placing, animations and
/// showing or hiding the local player and NPCs.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/animation/timeline.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "world/plot/plot_base_behavior.h"

/// Turns the character to an angle, then it stands idle.
class REFLECTED ActorRotationBehavior : public eng::PlayableBehaviour {
public:
    eng::Handle<eng::PlayableDirector> playableDirector;
    bool isPlayer = false;
    std::int32_t npcId = 0;
    /// Degrees.
    float angle = 0;

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<ActorRotationBehavior>(*this);
    }
    void OnPlayableCreate(const eng::PlayableFrame &frame) override { playableDirector = frame.director; }
    void OnBehaviourPlay(const eng::PlayableFrame &frame) override;
};

/// Walks or places the character at a ground point; the player's end point may be
/// reported to the server when the clip stops.
class REFLECTED ActorToPosBehavior : public PlotBaseBehavior {
public:
    bool isPlayer = false;
    /// Ground x and z.
    eng::Vec2 endPos;
    bool isMove = false;
    bool isSyncPos = false;
    std::int32_t npcId = 0;
    float speed = 4;

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<ActorToPosBehavior>(*this);
    }
    void OnBehaviourPlay(const eng::PlayableFrame &frame) override;
    void OnBehaviourPause(const eng::PlayableFrame &frame) override;
};

/// Plays an animation on the character (or its idle one); may show an NPC at its start
/// or its end.
class REFLECTED PlayAnimBehavior : public eng::PlayableBehaviour {
public:
    bool isPlayer = false;
    std::int32_t npcId = 0;
    std::string animName;
    bool isSetNpcActive = false;
    bool isDoneSetNpcActive = false;
    bool isPlayIdle = false;

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<PlayAnimBehavior>(*this);
    }
    void OnBehaviourPlay(const eng::PlayableFrame &frame) override;
};

/// Shows or hides the local player's character.
class REFLECTED PlayerActiveBehavior : public eng::PlayableBehaviour {
public:
    bool isVisible = true;

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<PlayerActiveBehavior>(*this);
    }
    void OnBehaviourPlay(const eng::PlayableFrame &frame) override;
};

/// Shows or hides an NPC, creating it from its configuration row when it is absent.
class REFLECTED SetNpcActiveBehavior : public eng::PlayableBehaviour {
public:
    bool isVisible = true;
    std::int32_t npcId = 0;

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<SetNpcActiveBehavior>(*this);
    }
    void OnBehaviourPlay(const eng::PlayableFrame &frame) override;
};
