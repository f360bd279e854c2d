/*
 * Plays face animations by swapping textures on head renderers. ActorHead picks an animation by
 * name, waits for its start frame, hands it the renderer map and starts it; ActorHeadAnim then
 * steps through its pictures by seconds or by body frames. Renderers have to be registered before
 * an animation starts, because StartHeadAnim copies the map. When a frame-timed animation ends,
 * its callback lets ActorHead choose what follows.
 */
#include "actors/kinds/actor_head.h"

#include <algorithm>

#include "core/log/log_util.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace {
constexpr float kFrameSeconds = 1.0f / 30.0f;
}  // namespace

// ---- One face animation ----

void ActorHeadAnim::InitRendererNode(const std::map<std::string, eng::Handle<eng::Renderer>> &renderers) {
    headRendererDict = renderers;
    materialBlock = eng::MaterialPropertyBlock();
}

// InitRendererNode has to come first, since the last step here already looks up renderers in the
// copied map. With no pictures it returns without setting isPlaying.
void ActorHeadAnim::Play(std::function<void(ActorHeadAnim &)> animEnd, HeadMirrorFunc mirrorFunc) {
    onAnimEnd = std::move(animEnd);
    setHeadMirrorFunc = std::move(mirrorFunc);
    curIndex = 0;
    if (FrameCount() == 0) return;
    isPlaying = true;
    const std::int32_t first = headNode.front().animTexture.front().frame;
    if (isLoop)
        duration = float(first) * kFrameSeconds;
    else
        nextFrame = first;
    SetMatTexture();
}

void ActorHeadAnim::OnUpdate(float deltaTime, std::int32_t frame) {
    if (!isPlaying) return;
    if (isLoop)
        UpdateLoopAnim(deltaTime);
    else
        UpdateFrameAnim(frame - startFrame);
}

// Moves on by at most one picture a call. With 0.01 s left and a step of 0.03 s, duration falls to
// -0.02, and a next picture of 3 frames leaves 0.08 s.
void ActorHeadAnim::UpdateLoopAnim(float deltaTime) {
    duration -= deltaTime;
    if (duration > 0) return;
    const std::size_t count = FrameCount();
    if (count == 0) return;
    curIndex = std::int32_t((std::size_t(curIndex) + 1) % count);
    // The overshoot carries over.
    duration += float(headNode.front().animTexture[std::size_t(curIndex)].frame) * kFrameSeconds;
    SetMatTexture();
}

void ActorHeadAnim::UpdateFrameAnim(std::int32_t frame) {
    // When the body animation wraps to a low frame, the count falls below nextFrame and the
    // picture holds until the count catches up.
    if (frame < nextFrame) return;
    ++curIndex;
    if (std::size_t(curIndex) >= FrameCount()) {
        AnimEnd();
        return;
    }
    // Counted from the frame that arrived, not the one planned: if the change was due at 3 but
    // came at 4, a picture of 2 frames lasts until 6.
    nextFrame = frame + headNode.front().animTexture[std::size_t(curIndex)].frame;
    SetMatTexture();
}

void ActorHeadAnim::AnimEnd() {
    isPlaying = false;
    curIndex = 0;
    // Moved out before the call, because the callback can reach Play on this same animation and
    // set a new onAnimEnd, which clearing afterwards would wipe.
    auto callback = std::move(onAnimEnd);
    onAnimEnd = nullptr;
    if (callback) callback(*this);
}

void ActorHeadAnim::SetMatTexture() {
    float shift = 0;
    for (const ActorHeadNode &node : headNode) {
        if (node.nodeName.empty()) {
            BrenicLog::LogUtil::Error("ActorHeadNode", "SetMatTexture", "头部贴图替换失败，未配置节点");
            continue;
        }
        auto found = headRendererDict.find(node.nodeName);
        // A piece that is not shown stops the pass.
        if (found == headRendererDict.end() || !found->second) return;
        // Later nodes may have fewer frames than the first: they keep their last texture.
        if (std::size_t(curIndex) >= node.animTexture.size()) continue;
        const AnimTexture &frame = node.animTexture[std::size_t(curIndex)];
        eng::Handle<eng::Renderer> renderer = found->second;
        // The shift goes with the flip that _Scale makes on a mirrored picture; without a mirror
        // function it stays 0.
        if (setHeadMirrorFunc) shift = setHeadMirrorFunc(renderer->transform(), frame.isMirror);
        renderer->GetPropertyBlock(materialBlock);
        materialBlock.SetTexture("_MainTex", frame.texture);
        materialBlock.SetVector("_Translational", {shift, 0, 0, 0});
        materialBlock.SetVector("_Scale", {frame.isMirror ? -1.0f : 1.0f, 1, 1, 1});
        renderer->SetPropertyBlock(materialBlock);
    }
}

void ActorHeadAnimNode::SetVisible(bool visible) {
    for (auto &obj : objs)
        if (obj) obj->SetActive(visible);
}

// ---- The head ----

ActorHeadAnim *ActorHead::curHeadAnim() {
    // The pointer leads into headAnimArr, so it must not be kept across a change to that vector.
    if (curHeadAnimIndex < 0 || std::size_t(curHeadAnimIndex) >= headAnimArr.size()) return nullptr;
    return &headAnimArr[std::size_t(curHeadAnimIndex)];
}

void ActorHead::SetHeadObjNode(const std::string &name, eng::Handle<eng::Renderer> renderer) {
    // try_emplace keeps the first renderer filed under a name; replacing one takes a ResetHead
    // first.
    headObjDict.try_emplace(name, renderer);
}

void ActorHead::ResetHead() {
    headAnimArr.clear();
    curHeadAnimIndex = -1;
    curFrame = 0;
    delayPlayAnimFrame = 0;
    headObjDict.clear();
}

bool ActorHead::HasHeadAnim(const std::string &name) const {
    return std::any_of(headAnimArr.begin(), headAnimArr.end(),
                       [&](const ActorHeadAnim &anim) { return anim.anim == name; });
}

std::string ActorHead::GetCurAnim() const {
    if (curHeadAnimIndex < 0 || std::size_t(curHeadAnimIndex) >= headAnimArr.size()) return "";
    return headAnimArr[std::size_t(curHeadAnimIndex)].anim;
}

void ActorHead::ShowHeadAnim(const std::string &name) {
    if (ActorHeadAnim *current = curHeadAnim()) current->StopAnim();
    curHeadAnimIndex = -1;
    // If "astd" is missing too, the index stays -1 and OnUpdate does nothing.
    SetCurHeadAnim(HasHeadAnim(name) ? name : "astd");
}

void ActorHead::ShowHeadAnim(const std::string &name, Actor::MoveType direction) {
    if (ActorHeadAnim *current = curHeadAnim()) current->StopAnim();
    curHeadAnimIndex = -1;
    std::string chosen = name;
    if (!HasHeadAnim(chosen)) {
        if (direction == Actor::MoveType::Down) {
            chosen = "default_F";
        } else {
            chosen = "default_F";
            // The first match wins: a head with "astd" and "default" but no "stdF" gets "astd".
            for (const char *fallback : {"stdF", "astd", "default"})
                if (HasHeadAnim(fallback)) {
                    chosen = fallback;
                    break;
                }
        }
    }
    SetCurHeadAnim(chosen);
}

void ActorHead::SetCurHeadAnim(const std::string &name) {
    curHeadAnimIndex = -1;
    for (std::size_t i = 0; i < headAnimArr.size(); ++i)
        if (headAnimArr[i].anim == name) {
            curHeadAnimIndex = std::int32_t(i);
            break;
        }
    ActorHeadAnim *current = curHeadAnim();
    if (!current) return;
    curFrame = 0;
    if (current->startFrame <= 0) {
        delayPlayAnimFrame = 0;
        StartHeadAnim();
    } else {
        delayPlayAnimFrame = current->startFrame;
    }
}

void ActorHead::StartHeadAnim() {
    ActorHeadAnim *current = curHeadAnim();
    if (!current) return;
    // Runs before the map is copied, so a renderer that the action registers is in the copy.
    if (onSwitchHeadAction) onSwitchHeadAction(current->animType, current->anim);
    current->InitRendererNode(headObjDict);
    current->Play(
        [this](ActorHeadAnim &anim) { OnHeadAnimEnd(anim); },
        [this](eng::Handle<eng::Transform> node, bool mirror) { return SetHeadMirror(node, mirror); });
}

void ActorHead::OnHeadAnimEnd(ActorHeadAnim &anim) {
    // Expressions return to the standing face; a face animation starts again.
    if (anim.animType == HeadAnimType::HeadAnim || anim.animType == HeadAnimType::SpecialFaceAnim)
        ShowHeadAnim("astd");
}

float ActorHead::SetHeadMirror(eng::Handle<eng::Transform> node, bool isMirror) {
    return SetHeadNodeMirror ? SetHeadNodeMirror(node, isMirror) : 0.0f;
}

void ActorHead::OnUpdate(std::int32_t frame) {
    if (!curHeadAnim()) return;
    // With a start frame of 5, frame 3 leaves 2 to wait; frame 6 then takes the count to -1 and
    // the animation starts.
    if (delayPlayAnimFrame > 0) {
        const std::int32_t previous = curFrame;
        curFrame = frame;
        // A step back (the body animation wrapping) counts nothing.
        if (frame > previous) delayPlayAnimFrame -= frame - previous;
        if (delayPlayAnimFrame > 0) return;
    } else {
        curFrame = frame;
    }
    delayPlayAnimFrame = 0;
    // This also restarts a face animation that has ended. The current one is looked up again
    // afterwards, since the switch action can change it.
    if (!curHeadAnim()->IsPlaying()) StartHeadAnim();
    if (ActorHeadAnim *current = curHeadAnim()) current->OnUpdate(eng::Time::deltaTime(), frame);
}
