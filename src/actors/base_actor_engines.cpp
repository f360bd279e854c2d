// The character base's timelines: the animation, effect and delayed-action engines, the
// effects and animations queued on them, the floating numbers, and clip lengths.

#include "actors/base_actor.h"
#include "actors/hud/damage_effect.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/timeline/anim_engine.h"
#include "actors/timeline/anim_info.h"
#include "actors/timeline/base_anim.h"
#include "actors/timeline/base_delay_action.h"
#include "actors/timeline/base_effect.h"
#include "actors/timeline/delay_action_engine.h"
#include "actors/timeline/effect_engine.h"
#include "core/log/log_util.h"
#include "core/settings/setting_config.h"
#include "engine/animation/animation_clip.h"
#include "engine/scene/object.h"

namespace {

/// The pet's active skill plays no animation on the character.
constexpr const char *kPetSkill = "pet_skill";

/// Effects are hidden while the screen is darkened and the user asks for it.
bool EffectsHiddenByDarkening() { return SettingConfig::IsDarken && SettingConfig::DarkenEffectHiden(); }

}  // namespace

// Looks the component up, or adds it, on the first call and caches it in damageEffect.
// ProcessEngine tests the cached member and not this method, so ticking a character that has never
// shown a number does not create the component.
eng::Handle<Engine::DamageEffect> BaseActor::DamageEffect() {
    if (!damageEffect) {
        damageEffect = object()->GetComponent<Engine::DamageEffect>();
        if (!damageEffect) damageEffect = object()->AddComponent<Engine::DamageEffect>();
    }
    return damageEffect;
}

// Until this has run, every AddEffectDelay variant returns null and RemoveEff does nothing,
// because each of them tests mEffEngine first.
void BaseActor::InitEffEngine() {
    mEffEngine = std::make_shared<Engine::EffectEngine>();
    mEffEngine->SetCaster(eng::Handle<BaseActor>(this));
    mEffEngine->Init();
}

void BaseActor::InitAnimEngine() {
    mAnimEngine = std::make_shared<Engine::AnimEngine>();
    mAnimEngine->Init();
    mAnimEngine->SetCaster(eng::Handle<BaseActor>(this));
}

void BaseActor::InitDelayActionEngine() {
    mDelayActionEngine = std::make_shared<Engine::DelayActionEngine>();
    mDelayActionEngine->Init();
    mDelayActionEngine->SetCaster(eng::Handle<BaseActor>(this));
}

// Skips the darkening test that AddEffectDelay makes, so an effect that must show on a darkened
// screen comes through here. Null means that there is no engine or that the factory gave no
// effect; callers have to test the result before using it.
std::shared_ptr<Engine::BaseEffect> BaseActor::AddEffectDelayNotIsDarken(std::int32_t id, float delay,
                                                                         bool isUseUnscale) {
    if (!mEffEngine) return nullptr;
    auto effect = Engine::EffectFactory::GetEffect();
    if (!effect) return nullptr;
    effect->DynamicDelay = delay;
    effect->Init(id);
    effect->Caster = eng::Handle<BaseActor>(this);
    mEffEngine->AddEff(effect, isUseUnscale);
    return effect;
}

std::shared_ptr<Engine::BaseEffect> BaseActor::AddEffectDelay(std::int32_t id, float delay,
                                                              bool isUseUnscale) {
    if (EffectsHiddenByDarkening()) return nullptr;
    return AddEffectDelayNotIsDarken(id, delay, isUseUnscale);
}

// Repeats the steps of the id version instead of forwarding to it, since the effect is initialised
// from a name here. A change to how effects are queued has to be made in both places.
std::shared_ptr<Engine::BaseEffect> BaseActor::AddEffectDelay(const std::string &name, float delay,
                                                              bool isUseUnscale) {
    if (EffectsHiddenByDarkening() || !mEffEngine) return nullptr;
    auto effect = Engine::EffectFactory::GetEffect();
    if (!effect) return nullptr;
    effect->DynamicDelay = delay;
    effect->Init(name);
    effect->Caster = eng::Handle<BaseActor>(this);
    mEffEngine->AddEff(effect, isUseUnscale);
    return effect;
}

// The action is returned even when there is no engine to queue it on, so a non-null result does
// not prove that the callback will run.
std::shared_ptr<Engine::BaseDelayAction> BaseActor::AddDelayAction(float delayTime,
                                                                   std::function<void()> callback) {
    auto action = std::make_shared<Engine::BaseDelayAction>();
    action->callback = std::move(callback);
    action->delay = delayTime;
    if (mDelayActionEngine) mDelayActionEngine->AddAction(action);
    return action;
}

void BaseActor::RemoveEff(std::int32_t id) {
    if (mEffEngine) mEffEngine->Remove(id);
}

void BaseActor::RemoveEff(const std::string &name) {
    if (mEffEngine) mEffEngine->Remove(name);
}

// Each part is tested on its own, so a character with only some engines set up can still be
// ticked. Within a frame effects advance first, then animations, delayed actions and floating
// numbers.
void BaseActor::ProcessEngine(float delta) {
    if (mEffEngine) mEffEngine->Process(delta);
    if (mAnimEngine) mAnimEngine->Process(delta);
    if (mDelayActionEngine) mDelayActionEngine->Process(delta);
    if (damageEffect) damageEffect->Process(delta);
}

void BaseActor::StopAllEngineAnim() {
    if (mAnimEngine) mAnimEngine->StopAll();
}

// The pet skill returns before any clip is looked up, so it ends silently: no error is logged and
// none of the three callbacks is called.
void BaseActor::PlayAnimDelay(const std::string &name, float delay, Engine::AnimStart start,
                              Engine::AnimDone done, Engine::AnimDone breakDone) {
    if (name == kPetSkill) return;
    const std::string model = GetBaseModelName();
    auto anim = std::make_shared<Engine::BaseAnim>(eng::Handle<BaseActor>(this), model, name, true, delay);
    // Info is tested before its ID is read, and ID 0 counts as not found. A missing engine ends in
    // the same log line, so that message does not always mean a wrong clip name.
    if (!anim->Info || anim->Info->ID == 0 || !mAnimEngine) {
        BrenicLog::LogUtil::ErrorFormat("BaseActor", "PlayAnimDelay", "创建动画失败! 模型名：{0}  动画：{1}",
                                        {model, name});
        return;
    }
    // The callbacks are attached before AddAnim, so they are already in place whenever the engine
    // starts the animation.
    anim->OnAnimStart = std::move(start);
    anim->OnCasterAnimDone = std::move(done);
    anim->OnBreakDone = std::move(breakDone);
    mAnimEngine->AddAnim(anim);
}

// Unlike the version by name, this one does not check the clip information and logs nothing. The
// animation is handed back even if no engine was there to queue it.
std::shared_ptr<Engine::BaseAnim> BaseActor::PlayAnimDelay(std::int32_t id, float delay,
                                                           Engine::AnimStart start, Engine::AnimDone done,
                                                           Engine::AnimDone breakDone) {
    auto anim = std::make_shared<Engine::BaseAnim>(eng::Handle<BaseActor>(this), id, true, delay);
    anim->OnAnimStart = std::move(start);
    anim->OnCasterAnimDone = std::move(done);
    anim->OnBreakDone = std::move(breakDone);
    if (mAnimEngine) mAnimEngine->AddAnim(anim);
    return anim;
}

// Zero stands for an empty name, a character without clips and an unknown clip alike, so callers
// should not divide by the result untested.
float BaseActor::GetAnimLen(const std::string &animID) {
    if (animID.empty() || !animClips) return 0;
    auto clip = animClips->GetAnimClip(animID);
    return clip ? clip->length() : 0;
}
