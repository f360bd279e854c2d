// The character's behaviour: record accessors, showing and hiding, destruction, head-up
// titles and emoji, animation play on the body and its pieces, animation sounds, the
// head-up target tracker, and the per-frame step with its state-machine step and turn.

#include <algorithm>
#include <cmath>

#include "actors/actor.h"
#include "actors/hud/hub_target_controller.h"
#include "actors/hud/life_bar.h"
#include "actors/hud/title_manager.h"
#include "actors/kinds/actor_head_controller.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/shading/actor_shader_manager.h"
#include "core/log/log_util.h"
#include "core/settings/anim_id.h"
#include "core/settings/res_ext.h"
#include "core/tables/data.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "engine/time/time.h"
#include "presentation/sound/anim_sound_config.h"
#include "resources/loader/res_manager.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"

namespace {

using FsmStateType = BattleClientLib::FsmStateType;

/// The share of the remaining turn made each second.
constexpr float kTurnRate = 8;
// In degrees. ProcessForward closes only a share of the gap each frame, so the yaw creeps towards
// its goal without a clear last step. Below this gap it stops writing the transform and the
// record.
constexpr float kTurnDeadZone = 0.001f;
/// The name plate is hidden this long while a changed name or rank is shown.
constexpr float kTitleRefreshSeconds = 1;
/// Degrees the collider leans back from facing the camera.
constexpr float kColliderTilt = 36;

// A null handle counts as inactive, and so does an animator whose own object is on but sits under
// a hidden parent.
bool ActiveInHierarchy(const eng::Handle<eng::Animator> &animator) {
    return animator && animator->object()->activeInHierarchy();
}

}  // namespace

// ---- Record accessors ----

std::int32_t Actor::GetId() { return mInfo ? mInfo->id : 0; }

// False also covers a character without a record, so it does not prove that the character is
// alive.
bool Actor::IsDead() const { return mInfo && mInfo->IsDead(); }

// Characters that are not PCs are ruled out before any uid is compared. The same record object
// matches at once; otherwise equal uids are enough, so a second record object for the same role is
// still recognised.
bool Actor::IsMyActor() const {
    if (!mInfo || !mInfo->IsPC()) return false;
    if (PLAYER::currentActorInfo == mInfo) return true;
    return mInfo->uid == PLAYER::uid;
}

bool Actor::IsGodActor() { return mInfo && mInfo->skinId > 0; }

// The pointer leads into the shader manager's own list, so it must not be kept beyond that
// manager's life. Callers must handle null, which is returned while there is no manager.
std::vector<eng::Handle<eng::Renderer>> *Actor::GetActorRendererList() {
    return sm ? &sm->GetRendererList() : nullptr;
}

void Actor::UpdateRendererInmmdiate() {
    if (sm) sm->UpdateRendererImmdiate();
}

// The value is kept in curModelAlpha even without a shader manager, so the wanted opacity is not
// lost.
void Actor::SetActorOpacity(float opacity) {
    curModelAlpha = opacity;
    if (sm) sm->SetActorOpacity(opacity);
}

void Actor::RemoveRender(const std::string &renderName) {
    if (sm) sm->RemoveRender(renderName);
}

// ---- Showing and destruction ----

void Actor::SetActorActive(bool active) {
    // Only requests to show can be refused: while the player limit hides the character, or while
    // the own character's record is marked not visible. Requests to hide go through.
    if (active && (IsActorHideByLimit || (IsMyActor() && mInfo && !mInfo->isVisable))) return;
    if (object()->activeSelf() != active) object()->SetActive(active);
    // The sound stops on showing as well as on hiding, even if the active state did not change.
    // The cast gives null when mAudio holds something other than an AudioSource, and the stop is
    // then skipped.
    if (auto source = eng::Handle<eng::AudioSource>(dynamic_cast<eng::AudioSource *>(mAudio.Get())))
        source->Stop();
}

void Actor::SetActorActiveByLimit(bool active) {
    // The flag is stored inverted and outlives this call: until the limit is lifted,
    // SetActorActive and SetActorObjectActive refuse to show the character.
    IsActorHideByLimit = !active;
    if (object()->activeSelf() != active) object()->SetActive(active);
}

// Switches the model root instead of the whole scene object, so the character's own object keeps
// its active state. Standard exceptions raised on the way are logged with both objects' states and
// do not reach the caller.
void Actor::SetActorObjectActive(bool active) {
    if (active && IsActorHideByLimit) return;
    auto root = mObject;
    try {
        if (root && root->activeSelf() != active) {
            SetModelRootVisible(active);
            if (sm) sm->isNoShadow = active;
        }
    } catch (const std::exception &error) {
        BrenicLog::LogUtil::ErrorFormat(
            "Actor", "SetActorObjectActive", "{0} {1} {2} {3} {4} {5}",
            {object()->name, root ? root->name : std::string("Null"),
             root ? std::string(root->activeSelf() ? "True" : "False") : std::string("Null"),
             std::string(object()->activeSelf() ? "True" : "False"), std::string(active ? "True" : "False"),
             std::string(error.what())});
    }
}

void Actor::SetModelRootVisible(bool visible) {
    if (!mObject) return;
    mObject->SetActive(visible);
    // The back dummy is switched explicitly so that it follows the model root in both directions.
    if (mBackDummyRef) mBackDummyRef->object()->SetActive(visible);
}

bool Actor::IsModelRootVisible() { return mObject && mObject->activeInHierarchy(); }

// The cue and the title are ended first, while the scene object still exists. Clearing the title
// handle makes later title calls on this character do nothing.
void Actor::OnDestroyActor() {
    StopActorCue();
    if (mTitleManager) mTitleManager->DestroyTitle();
    mTitleManager = {};
    eng::Object::Destroy(object());
}

// ---- Titles ----

void Actor::UpdateTitlePosition() {
    // Read once, so that the title and the life bar are placed from the same point.
    const eng::Vec3 position = NodePosition();
    if (mTitleManager) mTitleManager->BindPosition(position);
    if (lifeBar) lifeBar->BindPosition(position);
}

void Actor::ShowWorldEmoji(std::int32_t emojiId, bool isVanish) {
    if (!mTitleManager) return;
    // The emoji title is requested before ShowEmoji, which fills it.
    mTitleManager->CreateTitle(TitleType::Title_WorldEmoji);
    mTitleManager->ShowEmoji(emojiId, isVanish);
}

void Actor::HideWorldEmoji() {
    if (mTitleManager) mTitleManager->HideEmoji();
}

void Actor::ShowWorldTitle() {
    if (mTitleManager) mTitleManager->CreateTitle(TitleType::Title_PCTitle);
}

// Unlike the rank and the title id, the name is not compared with the old one, so each call
// refreshes the plate.
void Actor::UpdatePCActorName(const std::string &name) {
    if (mInfo) mInfo->name = name;
    if (mTitleManager) mTitleManager->RefreshName(kTitleRefreshSeconds);
}

void Actor::UpdatePCActorMilitaryRank(std::int32_t militaryRank) {
    // An unchanged rank returns early; otherwise each repeated update would hide the name plate
    // again for kTitleRefreshSeconds.
    if (!mInfo || mInfo->militaryRank == militaryRank) return;
    mInfo->militaryRank = militaryRank;
    if (mTitleManager) mTitleManager->RefreshMilitaryRank(kTitleRefreshSeconds);
}

void Actor::UpdateTitleId(std::int32_t titleId) {
    if (!mInfo || mInfo->titleId == titleId) return;
    // The new id is in the record before the title is requested again, so the record is already up
    // to date at that point.
    mInfo->titleId = titleId;
    if (mTitleManager) mTitleManager->CreateTitle(TitleType::Title_PCTitle);
}

void Actor::IsShowTitleMySelfSign(bool isShow) {
    if (mTitleManager) mTitleManager->IsShowMySelfSign(isShow);
}

void Actor::CheckTargetDis(const std::string &eventType, const std::vector<std::string> &args) {
    // Events are handled only by the character that is the current head-up target. The tracker
    // component is added on its first event and reused for later ones.
    if (PLAYER::hudTargetActor.Get() != this) return;
    if (!hubController) hubController = object()->AddComponent<HubTargetController>();
    // SetEnable runs only on the change from disabled to enabled, whereas Init runs for every
    // event that gets this far.
    if (!hubController->enabled) {
        hubController->enabled = true;
        hubController->SetEnable();
    }
    hubController->Init(eng::Handle<Actor>(this), eventType, args);
}

// ---- Animation ----

float Actor::PlayAnim(const std::string &anim, bool isForced) {
    // The result is the clip's length, and 0 when nothing was started. A started animation without
    // a clip also gives 0, so 0 alone does not mean a refusal.
    if (!object()->activeInHierarchy()) return 0;
    // Before the model is built there is nothing to play, so the name is remembered. Only the
    // latest request survives.
    if (!isCreatedActor) {
        mSavedAnim = anim;
        return 0;
    }
    // Asking again for the running animation is ignored unless forced, so callers may repeat a
    // request each frame.
    if ((anim == mCurrentAnim && !isForced) || !mOverrideController) return 0;
    auto clip = mOverrideController->GetClip(anim);
    const float length = clip ? clip->length() : 0;
    if (ActiveInHierarchy(mAnimator)) {
        // StopAnim switches the animator off, so it has to be switched on again before it gets a
        // new number.
        if (!mAnimator->enabled()) mAnimator->enabled(true);
        int id = AnimID::GetAnimID(anim);
        // The facing stands that have no number of their own play as the plain stand, as the
        // back's do: a number the animator does not know leaves it in its state, and a walk
        // would go on playing in place after the character stopped.
        if (id == AnimID::kNotFound && (anim == AnimID::STDF || anim == AnimID::STDR))
            id = AnimID::GetAnimID(std::string(AnimID::STD));
        mAnimator->SetInteger("AnimID", id);
        PlayWeaponAnim(id);
        PlayBackAnim(id);
        PlayMountAnim(id);
        PlayPetAnim(id);
        PlayActorCue(anim);
        if (headCtrl) headCtrl->OnPlayAnim(anim);
        // Set only once the animator has been driven. If the body was inactive the old name stays,
        // and the same request can succeed later.
        mCurrentAnim = anim;
        return length;
    }
    return 0;
}

void Actor::PlayWeaponAnim(int animId) {
    if (ActiveInHierarchy(mWeaponAnimtor_L)) mWeaponAnimtor_L->SetInteger("AnimID", animId);
    if (ActiveInHierarchy(mWeaponAnimtor_R)) mWeaponAnimtor_R->SetInteger("AnimID", animId);
}

// The facing stands, flying or not, become the plain stand and the flying walk becomes the plain
// walk: "stdR_fly" plays as "std". Other numbers pass unchanged.
void Actor::PlayBackAnim(int animId) {
    if (!ActiveInHierarchy(mBackAnimtor)) return;
    int id = animId;
    if (id == AnimID::GetAnimID("stdF") || id == AnimID::GetAnimID("stdR") ||
        id == AnimID::GetAnimID("stdF_fly") || id == AnimID::GetAnimID("stdR_fly"))
        id = AnimID::GetAnimID("std");
    else if (id == AnimID::GetAnimID("walk_fly"))
        id = AnimID::GetAnimID("walk");
    mBackAnimtor->SetInteger("AnimID", id);
}

// Unlike the back piece, the mount keeps its flying stand: "stdF_fly" becomes "std_fly", not
// "std". The other numbers are passed on as they are.
void Actor::PlayMountAnim(int animId) {
    if (!ActiveInHierarchy(mMountAnimtor)) return;
    int id = animId;
    if (id == AnimID::GetAnimID("stdF_fly") || id == AnimID::GetAnimID("stdR_fly"))
        id = AnimID::GetAnimID("std_fly");
    mMountAnimtor->SetInteger("AnimID", id);
}

void Actor::PlayPetAnim(int animId) {
    (void)animId;
    // The pet does not follow the body: whatever animation is asked for, it gets the number of
    // "astd".
    if (ActiveInHierarchy(mPetAnimtor)) mPetAnimtor->SetInteger("AnimID", AnimID::GetAnimID("astd"));
}

void Actor::PlayIdleAnim() { PlayAnim("std", false); }

void Actor::StopAnim() {
    if (mAnimator) mAnimator->enabled(false);
}

// StopAnim leaves mCurrentAnim as it is, so an unforced request for the same animation would be
// ignored afterwards. Clearing the name lets it start again.
void Actor::ResetCurAnim() { mCurrentAnim = "NONE"; }

bool Actor::HasAnim(const std::string &anim) const {
    return animClips && animClips->GetAnimClip(anim) != nullptr;
}

void Actor::PlayAnimDelay(const std::string &name, float delay, Engine::AnimStart start,
                          Engine::AnimDone done, Engine::AnimDone breakDone) {
    BaseActor::PlayAnimDelay(name, delay, std::move(start), std::move(done), std::move(breakDone));
    PlayAnimSoundConfig(name);
}

void Actor::PlayAnimDelayNoSyncSoul(const std::string &name, float delay, Engine::AnimStart start,
                                    Engine::AnimDone done, Engine::AnimDone breakDone) {
    BaseActor::PlayAnimDelay(name, delay, std::move(start), std::move(done), std::move(breakDone));
}

void Actor::PlayAnimSoundConfig(const std::string &animName) {
    const std::string model = GetAudioModelNmae();
    // A stored data asset; most animations have none, and a missing one is no error.
    auto config = ResManager::ResLoad<Sound::AnimSoundConfig>(
        "Sound/SoundConfig/" + model + "/" + model + "_" + animName, std::string(ResExt::SERILIZER_OBJECT));
    // Stored even when null, so that PlayHitSound cannot play the sounds of the previous animation
    // during one that has none.
    mAnimSoundConfig = config;
    if (config) config->InitSoundConfig(eng::Handle<BaseActor>(this));
}

void Actor::PlayHitSound(std::int32_t hitIndex, bool isLastHit) {
    if (!mAnimSoundConfig) return;
    // Hits are counted from 1 and clips from 0, so hit 1 plays clip 0. After the last hit the
    // configuration is dropped, and further hits are silent until another one is loaded.
    mAnimSoundConfig->PlayHitClip(hitIndex - 1);
    if (isLastHit) mAnimSoundConfig.reset();
}

// ---- Per-frame step ----

void Actor::Process(float deltaTime) {
    // The unscaled time replaces the caller's value for each step below that takes deltaTime.
    // ProcessForward takes none and reads the engine clock itself.
    if (UseUnscaleTime()) deltaTime = eng::Time::unscaledDeltaTime();
    BindPosition(false, false);
    ProcessModelRefNode();
    ProcessSkillConfig(deltaTime);
    FsmUpdate(deltaTime);
    ProcessDirectMove(deltaTime);
    // The turn comes after the state machine and the direct move, so a lookAngle changed by either
    // is already followed in the same frame.
    ProcessForward();
    ProcessEngine(deltaTime);
    ProcessCustomComponent(deltaTime);
    ProcessFollow();
}

void Actor::FsmUpdate(float deltaTime) {
    if (!fsmManager) return;
    // The kind's own behaviour runs only while the next state is BASE, and before Update, so a
    // state it asks for is in place when the machine steps.
    if (fsmManager->nextStateType == FsmStateType::BASE) FsmAIUpdate();
    // The kind's step may have ended the character.
    if (fsmManager) fsmManager->Update(deltaTime);
}

void Actor::ProcessForward() {
    const float y = forward.y;
    const float t = lookAngle;
    if (std::fabs(y - t) < kTurnDeadZone) return;
    // The share is capped at 1, so a slow frame cannot turn past the goal: from 0.125 seconds on,
    // the whole remaining turn is made at once.
    const float f = std::clamp(eng::Time::deltaTime() * kTurnRate, 0.0f, 1.0f);
    // Wraps the gap into one circle and then picks the shorter way round. From yaw 170 to -130 the
    // gap is -300, which wraps to 60, so the turn goes forward by 60. A wanted yaw of 90 from 0
    // stays 90, while 270 becomes -90.
    float d = (t - y) - std::floor((t - y) / 360.0f) * 360.0f;
    d = std::clamp(d, 0.0f, 360.0f);
    if (d > 180) d -= 360;
    forward.y = y + f * d;
    transform()->eulerAngles(forward);
    // The record keeps whole degrees with the fraction cut towards zero: 177.68 is stored as 177
    // and -50.7 as -50.
    if (mInfo) mInfo->lookAngle = std::int32_t(forward.y);
}

void Actor::UpdateColliderForward() {
    // Battle characters, gates and hidden characters keep their collider as it is, as do those
    // without a record.
    if (!actorCollider || !mInfo || mInfo->isBattleMode || !object()->activeInHierarchy() || mInfo->IsGate())
        return;
    auto controller = CameraController::Inst();
    if (!controller || !controller->curCamera || !controller->curCamera->mainCamera) return;
    auto camera = controller->curCamera->mainCamera->transform();
    const eng::Vec3 back = camera->forward() * -1.0f;
    // The tilt turns about the character's own right axis, so the lean depends on its current
    // facing as well as on the camera.
    const eng::Quat tilt = eng::Quat::AngleAxis(kColliderTilt, transform()->right());
    actorCollider->transform()->forward(tilt * back);
}
