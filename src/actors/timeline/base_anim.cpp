/*
 * Carries out what the animation timeline asks of one queued animation. The constructors look up
 * the row, Start plays the clip and hands the row's effects and shakes to the caster's other
 * timelines, and the end, near-end and break methods forward to whichever callbacks were set.
 */
#include "actors/timeline/base_anim.h"

#include "actors/base_actor.h"
#include "actors/timeline/anim_dic.h"

namespace Engine {

namespace {
/// The shake entries' action: shakes come from the camera rigs' own animations, so a
/// table shake only marks its moment.
void ShakeAction() {}
}  // namespace

BaseAnim::BaseAnim(eng::Handle<BaseActor> caster, const std::string &modelName, const std::string &animName,
                   bool force, float delay)
    : Info(AnimDic::GetAnimInfo(modelName, animName)), ForcePlay(force), Delay(delay), Caster(caster) {}

BaseAnim::BaseAnim(eng::Handle<BaseActor> caster, std::int32_t id, bool force, float delay)
    : Info(AnimDic::GetAnimInfo(id)), ForcePlay(force), Delay(delay), Caster(caster) {}

void BaseAnim::Start() {
    timeLine = 0;
    startShakeIndex = 0;
    if (OnAnimStart) OnAnimStart();
    // Tested after OnAnimStart, because that callback may have removed the caster.
    if (!Caster || !Info) return;
    Caster->PlayAnim(Info->Name, ForcePlay);
    if (Info->Effect)
        for (std::int32_t id : *Info->Effect) {
            if (!Caster) return;
            Caster->AddEffectDelay(id, 0, Caster->UseUnscaleTime());
        }
    DOShake();
}

void BaseAnim::DOShake() {
    if (!Caster || !Info) return;
    // Each entry with a type becomes its own delayed action: delays of 0.2 and 0.5 give two, both
    // counted from this start.
    for (const SkillShakeCameraData &shake : Info->Shakes)
        if (shake.type != CameraShakeType::NONE) Caster->AddDelayAction(shake.delay, ShakeAction);
}

void BaseAnim::Stop() {
    if (Caster) Caster->StopAnim();
}

void BaseAnim::ClearAnimEffect() {
    if (!Caster || !Info || !Info->Effect) return;
    // Removal goes by row id, not by the effect objects this animation started.
    for (std::int32_t id : *Info->Effect) Caster->RemoveEff(id);
}

void BaseAnim::OnAnimDone() {
    if (OnCasterAnimDone) OnCasterAnimDone();
}

void BaseAnim::OnAnimBeforeDone() {
    if (OnCasterAnimBeforeDone) OnCasterAnimBeforeDone();
}

void BaseAnim::OnAnimBreakDone() {
    if (OnBreakDone) OnBreakDone();
}

}  // namespace Engine
