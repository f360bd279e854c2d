#pragma once
/// One table animation queued on a character's animation timeline: its row, its times on
/// the owner's timeline, its stages and the callbacks of its start, near end, end and break.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/value.h"

class BaseActor;

namespace Engine {

class AnimInfo;
using AnimStart = std::function<void()>;
using AnimDone = std::function<void()>;

class BaseAnim {
public:
    BaseAnim(eng::Handle<BaseActor> caster, const std::string &modelName, const std::string &animName,
             bool force, float delay);
    BaseAnim(eng::Handle<BaseActor> caster, std::int32_t id, bool force, float delay);

    std::shared_ptr<AnimInfo> Info;
    bool Done = false;
    bool PreStageDone = false;
    bool PostStageStart = false;
    /// Seconds on the owner's timeline.
    float StartTime = 0, PreStageTime = 0, PostStageTime = 0, EndTime = 0;
    bool ForcePlay = false;
    float Delay = 0;  ///< Seconds between queueing and start.
    eng::Handle<BaseActor> Caster;
    AnimStart OnAnimStart;
    AnimDone OnCasterAnimDone;
    AnimDone OnCasterAnimBeforeDone;
    AnimDone OnBreakDone;
    eng::Value Param;
    float timeLine = 0;  ///< Seconds since the start.
    std::int32_t startShakeIndex = 0;
    std::int32_t startLightIndex = 0;

    /// Plays the clip, starts the row's effects and schedules its shakes.
    void Start();
    void DOShake();
    void Stop();
    void ClearAnimEffect();
    void OnAnimDone();
    void OnAnimBeforeDone();
    void OnAnimBreakDone();
    void Process(float deltaTime) { timeLine += deltaTime; }
    void AddDelayShake(std::int32_t id) { (void)id; }
};

}  // namespace Engine
