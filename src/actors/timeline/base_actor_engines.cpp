// The character base's side of its timelines: creating them, adding and removing effects,
// queueing table animations, scheduling delayed actions, clip lengths, and the per-tick
// step of all of them with the floating numbers last.

#include "actors/base_actor.h"
#include "actors/timeline/anim_engine.h"
#include "actors/timeline/anim_info.h"
#include "actors/timeline/base_anim.h"
#include "actors/timeline/base_delay_action.h"
#include "actors/timeline/base_effect.h"
#include "actors/timeline/damage_effect.h"
#include "actors/timeline/delay_action_engine.h"
#include "actors/timeline/effect_engine.h"
#include "core/log/log_util.h"
#include "core/settings/setting_config.h"
#include "engine/scene/object.h"

void BaseActor::InitEffEngine() {
    mEffEngine = std::make_shared<Engine::EffectEngine>();
    mEffEngine->SetCaster(eng::Handle<BaseActor>(this));
    mEffEngine->Init();
}

void BaseActor::InitAnimEngine() {
    mAnimEngine = std::make_shared<Engine::AnimEngine>();
    mAnimEngine->Init();
    // SetCaster also zeroes the timeline and sets mWork; until then AnimEngine::Process returns at
    // once.
    mAnimEngine->SetCaster(eng::Handle<BaseActor>(this));
}

void BaseActor::InitDelayActionEngine() {
    mDelayActionEngine = std::make_shared<Engine::DelayActionEngine>();
    mDelayActionEngine->Init();
    mDelayActionEngine->SetCaster(eng::Handle<BaseActor>(this));
}

namespace {

// Both must hold: darkening is on now, and the setting asks for effects to be hidden during it.
bool EffectsHiddenByDarkening() { return SettingConfig::IsDarken && SettingConfig::DarkenEffectHiden(); }

// Key is a row id or an effect name and picks the matching Init overload. The effect is returned
// even when the character has no effect timeline; then nothing has queued it.
template <class Key>
std::shared_ptr<Engine::BaseEffect> AddEffect(BaseActor &caster, const Key &key, float delay,
                                              bool isUseUnscale) {
    auto effect = Engine::EffectFactory::GetEffect();
    // Set before AddEff, so the timeline has the caller's delay at hand when it takes the effect.
    effect->DynamicDelay = delay;
    effect->Init(key);
    effect->SetCaster(eng::Handle<BaseActor>(&caster));
    if (caster.mEffEngine) caster.mEffEngine->AddEff(effect, isUseUnscale);
    return effect;
}

}  // namespace

// Skips the darkening test that both AddEffectDelay overloads make, so the effect is queued even
// while others are hidden.
std::shared_ptr<Engine::BaseEffect> BaseActor::AddEffectDelayNotIsDarken(std::int32_t id, float delay,
                                                                         bool isUseUnscale) {
    return AddEffect(*this, id, delay, isUseUnscale);
}

std::shared_ptr<Engine::BaseEffect> BaseActor::AddEffectDelay(std::int32_t id, float delay,
                                                              bool isUseUnscale) {
    // Callers get null here while effects are hidden, so the result needs a test before use.
    if (EffectsHiddenByDarkening()) return nullptr;
    return AddEffect(*this, id, delay, isUseUnscale);
}

std::shared_ptr<Engine::BaseEffect> BaseActor::AddEffectDelay(const std::string &name, float delay,
                                                              bool isUseUnscale) {
    if (EffectsHiddenByDarkening()) return nullptr;
    return AddEffect(*this, name, delay, isUseUnscale);
}

std::shared_ptr<Engine::BaseDelayAction> BaseActor::AddDelayAction(float delayTime,
                                                                   std::function<void()> callback) {
    auto action = std::make_shared<Engine::BaseDelayAction>();
    action->callback = std::move(callback);
    action->delay = delayTime;
    // Without a delayed-action timeline the action is still returned, but nothing here will run
    // its callback.
    if (mDelayActionEngine) mDelayActionEngine->AddAction(action);
    return action;
}

void BaseActor::RemoveEff(std::int32_t id) {
    if (mEffEngine) mEffEngine->Remove(id);
}

void BaseActor::RemoveEff(const std::string &name) {
    if (mEffEngine) mEffEngine->Remove(name);
}

void BaseActor::ProcessEngine(float delta) {
    // Each step may destroy the character; hold the timelines across the calls.
    auto effects = mEffEngine;
    auto anims = mAnimEngine;
    auto delays = mDelayActionEngine;
    // Animations step before delayed actions, so an action that a starting animation schedules is
    // handed over before the delayed actions take their step.
    if (effects) effects->Process(delta);
    if (anims) anims->Process(delta);
    if (delays) delays->Process(delta);
    if (damageEffect_) damageEffect_->Process(delta);
}

void BaseActor::StopAllEngineAnim() {
    // StopAll runs the current animation's break callback and drops the queued ones without any
    // callback.
    if (mAnimEngine) mAnimEngine->StopAll();
}

eng::Handle<Engine::DamageEffect> BaseActor::DamageEffect() {
    // Found or added on first request and then kept. ProcessEngine only steps the stored component
    // and never creates one, so a character that never asked for it pays nothing.
    if (!damageEffect_) {
        damageEffect_ = object()->GetComponent<Engine::DamageEffect>();
        if (!damageEffect_) damageEffect_ = object()->AddComponent<Engine::DamageEffect>();
    }
    return damageEffect_;
}

void BaseActor::PlayAnimDelay(const std::string &name, float delay, Engine::AnimStart start,
                              Engine::AnimDone done, Engine::AnimDone breakDone) {
    // This name is dropped silently: no log, and none of the three callbacks runs.
    if (name == "pet_skill") return;
    std::string model = GetBaseModelName();
    auto anim = std::make_shared<Engine::BaseAnim>(eng::Handle<BaseActor>(this), model, name, true, delay);
    // A row with id 0 counts as missing as well. On this path neither done nor breakDone is
    // called, so a caller must not wait for them.
    if (!anim->Info || anim->Info->ID == 0) {
        BrenicLog::LogUtil::ErrorFormat("BaseActor", "PlayAnimDelay", "创建动画失败! 模型名：{0}  动画：{1}",
                                        {model, name});
        return;
    }
    // The callbacks must be in place before AddAnim: with a delay of 0 the timeline starts the
    // animation inside that call, and OnAnimStart runs there.
    anim->OnAnimStart = std::move(start);
    anim->OnCasterAnimDone = std::move(done);
    anim->OnBreakDone = std::move(breakDone);
    if (mAnimEngine) mAnimEngine->AddAnim(anim);
}

std::shared_ptr<Engine::BaseAnim> BaseActor::PlayAnimDelay(std::int32_t id, float delay,
                                                           Engine::AnimStart start, Engine::AnimDone done,
                                                           Engine::AnimDone breakDone) {
    auto anim = std::make_shared<Engine::BaseAnim>(eng::Handle<BaseActor>(this), id, true, delay);
    anim->OnAnimStart = std::move(start);
    anim->OnCasterAnimDone = std::move(done);
    anim->OnBreakDone = std::move(breakDone);
    // A row the table does not have is ignored by the timeline.
    if (mAnimEngine) mAnimEngine->AddAnim(anim);
    // Returned even when the id has no row, so it is never null; test Info to learn whether the
    // timeline could take it.
    return anim;
}
