/*
 * Plays timed camera animations: a player on the camera rig advances one animation per call and
 * copies the resulting offsets to the rig. The animation works through its segments and blur
 * changes in list order, keeping an index and a pointer to the running entry; the skill kind does
 * the same for shakes and slow motions. Those pointers refer into the asset's own vectors, so the
 * lists must not be resized during play. InitCameraAnim has to run before Process. At the end
 * AnimEnd calls the player's end step, which calls the starter's callback.
 */
#include "world/camera_anim/camera_animation_data.h"

#include <algorithm>
#include <cmath>

#include "engine/time/time.h"
#include "resources/loader/res_manager.h"
#include "world/camera_anim/camera_animation_ctrl.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/camera_controller.h"
#include "world/map/map_manager.h"
#include "world/world_ports.h"

namespace CameraAnim {
namespace {

constexpr const char *kBattleFolder = "Camera/CameraAnim/Battle/";
/// Camera animations are stored data assets.
constexpr const char *kAssetExtension = ".asset";
// Both limits are seconds relative to a slow motion's begin time, negative meaning early. Up to
// 0.015 s early it may start; from 0.006 s early onwards it counts as on time, and in between its
// first frame is blended.
constexpr float kSlowEarly = -0.015f;
constexpr float kSlowOnTime = -0.006f;

// Gives an empty handle when there is no camera controller, so callers test the result before use.
eng::Handle<BattleCameraController> BattleRig() {
    eng::Handle<CameraController> cameras = CameraController::Inst();
    return cameras ? cameras->BattleCamera() : eng::Handle<BattleCameraController>();
}

eng::Handle<BaseCamera> CurrentRig() {
    eng::Handle<CameraController> cameras = CameraController::Inst();
    return cameras ? cameras->CurCamera() : eng::Handle<BaseCamera>();
}

/// Only these play on a dungeon map while the battle camera is fixed.
bool PlaysWithFixedCamera(const std::string &name) {
    return name == CameraAnimConst::BATTLE_DEFAULT_CAMERA_ANIM ||
           name == CameraAnimConst::ENTER_BATTLE_CAMERA_ANIM || name == CameraAnimConst::BATTLE_DEFEAT_POS ||
           name == CameraAnimConst::BATTLE_VICTORY_POS;
}

// The result becomes isNormalPlay. Where it is false, the animation's clock still runs, but
// Process starts no segment, blur change or shake.
bool PlaysNormally(const std::string &name) {
    eng::Handle<MapManager> map = MapManager::Inst();
    if (map && map->IsDungeonMap() && WorldPorts::Battle().IsFixedCamera()) return PlaysWithFixedCamera(name);
    return true;
}

}  // namespace

// ---- Camera animation ----

void CameraAnimationData::Play() {
    // Only an asset held by a shared owner (as loaded) can be played.
    std::shared_ptr<CameraAnimationData> self = weak_from_this().lock();
    if (eng::Handle<BaseCamera> rig = CurrentRig(); rig && self) rig->PlayCameraAnim(self, false, nullptr);
}

void CameraAnimationData::Stop() {
    if (eng::Handle<BaseCamera> rig = CurrentRig()) rig->StopCameraAnim();
    AnimEnd();
}

// Clears what an earlier run left in the asset. The closing Process(0) lets a segment with trigger
// time 0 set its offsets at once, before the first timed update.
void CameraAnimationData::InitCameraAnim(CameraAnimationCtrl *ctrl, std::function<void()> animEnd) {
    cameraCtrl = ctrl;
    onAnimEnd = std::move(animEnd);
    isInitStartPos = false;
    animStartTime = 0;
    configStartTime = 0;
    curConfigIndex = 0;
    curCameraBlurIndex = 0;
    curConfigData = nullptr;
    curCameraBlurConfig = nullptr;
    Process(0);
}

// The working copies are taken afresh from the authored values on each call, so mirroring twice
// does not flip back. They are needed unmirrored too, as segments read only the copies. With turn
// set, x 3 becomes -3, and a y rotation from 0 to 30 becomes 360 to 330, the same sweep in the
// other direction.
void CameraAnimationData::SetIsTurn(bool turn) {
    isTurn = turn;
    for (CameraAnimationBaseConfig &s : cameraAnims) {
        s.useCameraStartPosOffset = s.cameraStartPosOffset;
        s.useCameraStartRotateOffset = s.cameraStartRotateOffset;
        s.useCameraEndPosOffset = s.cameraEndPosOffset;
        s.uesCameraEndRatateOffset = s.cameraEndRatateOffset;
        if (!turn) continue;
        s.useCameraStartPosOffset.x = -s.useCameraStartPosOffset.x;
        s.useCameraEndPosOffset.x = -s.useCameraEndPosOffset.x;
        s.useCameraStartRotateOffset.y = 360 - s.useCameraStartRotateOffset.y;
        s.uesCameraEndRatateOffset.y = 360 - s.uesCameraEndRatateOffset.y;
    }
}

void CameraAnimationData::SetIsNormalPlay(bool normal) { isNormalPlay = normal; }

void CameraAnimationData::Process(float deltaTime) {
    animStartTime += deltaTime;
    if (!isNormalPlay) return;
    if (curConfigData) {
        configStartTime += deltaTime;
        ProcessConfig(*curConfigData);
    } else {
        FindNextConfig();
    }
    if (!cameraBlurList.empty()) UpdateBlur(deltaTime);
    // The end needs both the clock past the total time and no segment running. A segment that
    // overruns the total time delays the end, and a looping one holds it off until the animation
    // is stopped or replaced.
    if (!curConfigData && animStartTime > time) AnimEnd();
}

// Only the entry at the current index is considered. A later entry with an earlier trigger time
// therefore waits for those before it.
void CameraAnimationData::FindNextConfig() {
    if (curConfigIndex < 0 || curConfigIndex >= int(cameraAnims.size())) return;
    CameraAnimationBaseConfig &s = cameraAnims[std::size_t(curConfigIndex)];
    if (!CompareFloat(animStartTime, s.triggerTime)) return;
    curConfigData = &s;
    eng::Handle<BaseCamera> camera = cameraCtrl ? cameraCtrl->CurCamera() : eng::Handle<BaseCamera>();
    if (s.animType == CameraAnimationType::CURRENT_TO_END) {
        if (camera) {
            // The rig's offsets are captured once, as the segment starts, so the movement
            // continues from where the camera is and does not jump to an authored start.
            s.cameraStartPosOffsetTemp = camera->cameraPosOffset;
            s.cameraStartRotateOffsetTemp = camera->cameraRatateOffset;
        }
        curCameraPosOffset = s.cameraStartPosOffsetTemp;
        curCameraRotateOffset = s.cameraStartRotateOffsetTemp;
    } else {
        curCameraPosOffset = s.useCameraStartPosOffset;
        curCameraRotateOffset = s.useCameraStartRotateOffset;
    }
    isInitStartPos = true;
    // Time already past the trigger is credited to the segment: a trigger at 1.0 found at clock
    // 1.02 starts 0.02 s in. CompareFloat may also let it start up to 0.006 s early; the value is
    // then negative and the first evaluation waits for the next update.
    configStartTime = animStartTime - s.triggerTime;
    if (configStartTime >= 0 && s.triggerTime >= 0) ProcessConfig(s);
}

void CameraAnimationData::ProcessConfig(CameraAnimationBaseConfig &s) {
    // A segment of no length is at its end at once.
    float at = s.time > 0 ? configStartTime / s.time : 1.0f;
    float p = 0, q = 0;
    // The common kind drives position and rotation with one curve; the skill kind has a separate
    // curve for rotation.
    if (s.dataType == CameraDataType::COMMON) {
        p = q = s.curve.Evaluate(at);
    } else if (s.dataType == CameraDataType::SKILL) {
        p = s.curve.Evaluate(at);
        q = s.rotateCurve.Evaluate(at);
    }
    eng::Vec3 startPos, startRotate;
    if (s.animType == CameraAnimationType::CURRENT_TO_END) {
        startPos = s.cameraStartPosOffsetTemp;
        startRotate = s.cameraStartRotateOffsetTemp;
    } else if (s.animType == CameraAnimationType::START_TO_END) {
        startPos = s.useCameraStartPosOffset;
        startRotate = s.useCameraStartRotateOffset;
    } else {
        return;
    }
    // With a start of 2, an end of 6 and a curve value of 0.25, the offset is 3.
    curCameraPosOffset = startPos + (s.useCameraEndPosOffset - startPos) * p;
    curCameraRotateOffset = startRotate + (s.uesCameraEndRatateOffset - startRotate) * q;
    // The end is judged by the value of the position curve, not by elapsed time, and the rotation
    // curve has no say. A curve that reaches 1 half way finishes the segment there. The next
    // segment is tried at once, so one that is already due starts in the same update.
    if (p >= 1 && !s.isLoop) {
        curConfigData = nullptr;
        ++curConfigIndex;
        FindNextConfig();
    }
}

void CameraAnimationData::InitBlur(CameraBlurConfig &blur) {
    eng::Handle<BattleCameraController> battle = BattleRig();
    blur.startTime = 0;
    // The change starts from the blur in effect now, so it joins on without a jump.
    blur.startValue = battle ? battle->GetMapBgBlur() : 0;
    blur.endValue = blur.blurSize != 0 ? blur.blurSize : (battle ? battle->DefaultMapBgBlur() : 0);
}

void CameraAnimationData::ProcessBlur(CameraBlurConfig &blur, float deltaTime) {
    blur.startTime += deltaTime;
    // A change of no length sets its end value at once.
    float t = blur.transitionTime > 0 ? std::clamp(blur.startTime / blur.transitionTime, 0.0f, 1.0f) : 1.0f;
    if (eng::Handle<BattleCameraController> battle = BattleRig())
        battle->SetMapBgBlur(blur.startValue + (blur.endValue - blur.startValue) * t);
}

void CameraAnimationData::UpdateBlur(float deltaTime) {
    // A change lasts until the animation's clock passes its trigger plus its transition.
    if (curCameraBlurConfig) {
        CameraBlurConfig &blur = *curCameraBlurConfig;
        ProcessBlur(blur, deltaTime);
        if (animStartTime > blur.triggerTime + blur.transitionTime) curCameraBlurConfig = nullptr;
        return;
    }
    // One change runs at a time. If a trigger passes while another change is running, the later
    // change starts on an update after that one has finished.
    if (curCameraBlurIndex < 0 || curCameraBlurIndex >= int(cameraBlurList.size())) return;
    CameraBlurConfig &next = cameraBlurList[std::size_t(curCameraBlurIndex)];
    if (animStartTime < next.triggerTime) return;
    curCameraBlurConfig = &next;
    InitBlur(next);
    ProcessBlur(next, deltaTime);
    ++curCameraBlurIndex;
}

void CameraAnimationData::AnimEnd() {
    curConfigData = nullptr;
    isInitStartPos = false;
    animStartTime = 0;
    configStartTime = 0;
    // The callback is moved out before it is called, because it may start this same asset again
    // and store a new callback, which clearing afterwards would wipe out. It also means that a
    // second AnimEnd does not call it twice.
    if (auto end = std::move(onAnimEnd)) {
        onAnimEnd = nullptr;
        end();
    }
}

void CameraAnimationData::AddCurCameraPosOffset(float x, float y, float z) {
    curCameraPosOffset = curCameraPosOffset + eng::Vec3(x, y, z);
}

void CameraAnimationData::AddCurCameraRotateOffset(float x, float y, float z) {
    curCameraRotateOffset = curCameraRotateOffset + eng::Vec3(x, y, z);
}

// ---- Skill camera animation ----

void SkillCameraAnimationData::Play() {
    auto self = std::static_pointer_cast<SkillCameraAnimationData>(weak_from_this().lock());
    if (eng::Handle<BaseCamera> rig = CurrentRig(); rig && self)
        rig->SkillCameraAnimationData(self, isTurn, nullptr);
}

void SkillCameraAnimationData::InitCameraAnim(CameraAnimationCtrl *ctrl, std::function<void()> animEnd) {
    // The skill state is cleared before the base call, because the base ends with Process(0),
    // which is virtual and already runs shakes and slow motions from these fields.
    curShakeIndex = 0;
    curSlowMotionIndex = 0;
    curShakeData = nullptr;
    curSlowMotionConfig = nullptr;
    slowMotionTime = 0;
    CameraAnimationData::InitCameraAnim(ctrl, std::move(animEnd));
}

void SkillCameraAnimationData::Process(float deltaTime) {
    CameraAnimationData::Process(deltaTime);
    if (isNormalPlay && useShakeCamera && !shakeList.empty()) ProcessShakes(deltaTime);
    // Slow motions do not depend on isNormalPlay, so they run even where segments and shakes are
    // held back. The base call comes first so that they see the advanced clock.
    if (useSlowMotion && !slowMotionList.empty()) ProcessSlowMotions();
}

void SkillCameraAnimationData::AnimEnd() {
    // The time scale is restored before the base runs the end callback; a new animation started by
    // that callback thus keeps any slow motion it sets.
    StopSlowMotion();
    CameraAnimationData::AnimEnd();
}

void SkillCameraAnimationData::SetSlowMotion(SlowMotionConfig *slowMotion) {
    if (slowMotion) slowMotionTime = 0;
}

void SkillCameraAnimationData::ProcessShakes(float deltaTime) {
    if (curShakeData) {
        curShakeData->ShakeUpdate(deltaTime);
        if (curShakeData->IsEnd()) {
            curShakeData = nullptr;
            ++curShakeIndex;
            // The next shake is tried in the same update in which the last one ended; if its
            // trigger is not yet reached, later updates try again.
            if (curShakeIndex < int(shakeList.size())) StartShake();
        }
        return;
    }
    if (curShakeIndex < int(shakeList.size())) StartShake();
}

void SkillCameraAnimationData::StartShake() {
    ShakeConfig &e = shakeList[std::size_t(curShakeIndex)];
    if (animStartTime < e.triggerTime) return;
    ShakeBaseData *shake = nullptr;
    if (e.shakeType == ShakeCameraType::FIXED_SHAKE) shake = &e.fixedShakeData;
    if (e.shakeType == ShakeCameraType::RANDOM_SHAKE) shake = &e.randomShakeData;
    // An entry of no kind holds the list at itself.
    if (!shake) return;
    curShakeData = shake;
    shake->InitCameraAnim(this);
    shake->CameraShake(false);
}

void SkillCameraAnimationData::ProcessSlowMotions() {
    if (curSlowMotionConfig) {
        SlowMotionConfig &c = *curSlowMotionConfig;
        // Counted in unscaled time, because the slow motion itself lowers the time scale: at a
        // scale of 0.2, a length of 0.5 s measured in scaled time would last 2.5 s.
        slowMotionTime += eng::Time::unscaledDeltaTime();
        if (slowMotionTime - c.slowMotionTime >= kSlowOnTime) {
            ++curSlowMotionIndex;
            if (curSlowMotionIndex >= int(slowMotionList.size()))
                StopSlowMotion();
            else
                TryStartSlowMotion();
        } else if (isSlowMotionLerp) {
            // Follows a blended start: the blend covers a single frame, after which the full slow
            // value applies and the clock is set again from the begin time.
            isSlowMotionLerp = false;
            eng::Time::timeScale(c.slowValue);
            slowMotionTime = animStartTime - c.beginTime;
        }
        return;
    }
    if (curSlowMotionIndex < int(slowMotionList.size())) TryStartSlowMotion();
}

void SkillCameraAnimationData::TryStartSlowMotion() {
    SlowMotionConfig &c = slowMotionList[std::size_t(curSlowMotionIndex)];
    float early = animStartTime - c.beginTime;
    if (early < kSlowEarly) return;
    // An index of 0 means no link to a hit. Otherwise the slow motion needs a current action and a
    // hit that did not miss.
    if (c.linkHitIndex != 0) {
        WorldPorts::BattlePort &battle = WorldPorts::Battle();
        if (!battle.HasCurrentAction() || battle.IsHitMiss(c.linkHitIndex)) return;
    }
    curSlowMotionConfig = &c;
    if (early >= kSlowOnTime) {
        eng::Time::timeScale(c.slowValue);
    } else {
        isSlowMotionLerp = true;
        int fps = eng::Time::targetFrameRate();
        float frame = fps > 0 ? 1.0f / float(fps) : 1.0f / 60.0f;
        // The part of the coming frame that lies before the begin time keeps the old speed. At 60
        // frames per second, 0.01 s early is a share of 0.6, so going from scale 1 to 0.2 gives
        // 0.68 for this frame. Without a positive target rate, 60 is assumed.
        float share = std::clamp(std::fabs(early) / frame, 0.0f, 1.0f);
        eng::Time::timeScale(c.slowValue + (eng::Time::timeScale() - c.slowValue) * share);
    }
    // An early start leaves this negative, so the lead is not taken off the slow motion's length.
    slowMotionTime = early;
}

void SkillCameraAnimationData::StopSlowMotion() {
    // With no slow motion running the time scale is left alone, so an ordinary end does not
    // overwrite a scale set elsewhere. Otherwise it returns to the battle's own speed, which need
    // not be 1.
    if (!curSlowMotionConfig) return;
    slowMotionTime = 0;
    curSlowMotionConfig = nullptr;
    isSlowMotionLerp = false;
    eng::Time::timeScale(WorldPorts::Battle().BattleSpeed());
}

// ---- Player ----

void CameraAnimationCtrl::Play(const std::string &name, bool isTurn, std::function<void()> endCallback) {
    auto anim = ResManager::ResLoad<CameraAnimationData>(kBattleFolder + name, kAssetExtension);
    // If loading fails, the current animation plays on and the new callback is not called.
    if (anim) Play(anim, isTurn, std::move(endCallback));
}

void CameraAnimationCtrl::Play(std::shared_ptr<CameraAnimationData> anim, bool isTurn,
                               std::function<void()> endCallback) {
    if (!anim) return;
    if (curAnimData) {
        // The replaced animation ends first, so its caller hears of it.
        auto old = std::move(curAnimData);
        curAnimData = nullptr;
        old->AnimEnd();
    }
    curAnimData = anim;
    onAnimEnd = std::move(endCallback);
    // Mirroring, the play mode and the end callback are set before InitCameraAnim, because that
    // call already processes time 0 with them.
    anim->SetIsTurn(isTurn);
    anim->SetIsNormalPlay(PlaysNormally(anim->name()));
    // The asset holds this callback and may outlive the player, so the handle is tested before
    // use.
    eng::Handle<CameraAnimationCtrl> self(this);
    anim->InitCameraAnim(this, [self] {
        if (self) self->OnAnimEnd();
    });
    isPlaying = true;
}

void CameraAnimationCtrl::Play(std::shared_ptr<SkillCameraAnimationData> anim, bool isTurn,
                               std::function<void()> endCallback) {
    // Only the pointer type changes; the virtual calls still reach the skill versions of
    // InitCameraAnim, Process and AnimEnd.
    Play(std::static_pointer_cast<CameraAnimationData>(anim), isTurn, std::move(endCallback));
}

std::shared_ptr<SkillCameraAnimationData> CameraAnimationCtrl::GetSkillAnim(const std::string &path) {
    return ResManager::ResLoad<SkillCameraAnimationData>(path, kAssetExtension);
}

void CameraAnimationCtrl::StopAnim() {
    if (!curAnimData) return;
    auto anim = std::move(curAnimData);
    curAnimData = nullptr;
    isPlaying = false;
    onAnimEnd = nullptr;
    // The animation is dropped without its callbacks, but a slow motion it runs ends so
    // that the time scale does not stay low.
    anim->onAnimEnd = nullptr;
    if (auto skill = std::dynamic_pointer_cast<SkillCameraAnimationData>(anim)) skill->AnimEnd();
}

bool CameraAnimationCtrl::IsCurAnim(const std::string &name) const {
    return curAnimData && curAnimData->name() == name;
}

void CameraAnimationCtrl::Process(float deltaTime) {
    if (!isPlaying || !curAnimData) {
        isPlaying = false;
        return;
    }
    // This copy keeps the animation alive during Process, whose end callback may stop or replace
    // the current one.
    std::shared_ptr<CameraAnimationData> anim = curAnimData;
    anim->Process(deltaTime);
    // The current animation is read again, as the callback may have changed it. Offsets are copied
    // only once a segment has started, so before that and after the end the rig keeps its last
    // ones.
    if (curAnimData && curAnimData->GetIsInitStartPos() && cameraCtrl)
        cameraCtrl->SetCameraOffset(curAnimData->curCameraPosOffset, curAnimData->curCameraRotateOffset);
}

void CameraAnimationCtrl::OnAnimEnd() {
    // Cleared before the callback, so that a Play made from within it leaves the flag true. The
    // finished animation stays in curAnimData, and IsCurAnim still matches its name.
    isPlaying = false;
    if (auto end = std::move(onAnimEnd)) {
        onAnimEnd = nullptr;
        end();
    }
}

}  // namespace CameraAnim
