#pragma once
/// The face of a head model: its animations swap textures on the flat head renderers
/// (blinks, expressions) in step with the body animation, either timed by seconds or by
/// the body animation's frames. `ActorHead` sits on the head template and plays the
/// current one; `ActorHeadAnim` and `ActorHeadNode` are the data of one animation.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Object;
class Renderer;
class Transform;
}  // namespace eng

enum class REFLECTED HeadAnimType : std::int32_t { FaceAnim = 0, HeadAnim = 1, SpecialFaceAnim = 2 };

/// One frame of a texture swap.
struct REFLECTED AnimTexture {
    std::shared_ptr<eng::Texture> texture;
    /// How many 1/30 s frames it lasts.
    std::int32_t frame = 0;
    bool isMirror = false;

    float GetAnimLength() const { return float(frame) / 30.0f; }
};

/// One head renderer's frames.
struct REFLECTED ActorHeadNode {
    /// The head piece whose renderer gets the textures.
    std::string nodeName;
    std::vector<AnimTexture> animTexture;
};

class ActorHeadAnim;
using HeadMirrorFunc = std::function<float(eng::Handle<eng::Transform>, bool)>;

/// One face animation; the first node's frames set the timing.
class REFLECTED ActorHeadAnim {
public:
    /// Matched against body animation names.
    std::string anim;
    /// Timed by seconds rather than by the body animation's frames.
    bool isLoop = false;
    HeadAnimType animType = HeadAnimType::FaceAnim;
    /// Body-animation frame at which it starts.
    std::int32_t startFrame = 0;
    std::vector<ActorHeadNode> headNode;
    bool isPlaying = false;
    /// Loop mode: seconds left on the current frame.
    float duration = 0;
    /// Frame mode: body frame (from startFrame) at which the next texture shows.
    std::int32_t nextFrame = 0;
    std::int32_t curIndex = 0;
    HIDDEN eng::MaterialPropertyBlock materialBlock;
    HIDDEN std::function<void(ActorHeadAnim &)> onAnimEnd;
    HIDDEN HeadMirrorFunc setHeadMirrorFunc;
    HIDDEN std::map<std::string, eng::Handle<eng::Renderer>> headRendererDict;

    void OnUpdate(float deltaTime, std::int32_t frame);
    void StopAnim() {
        isPlaying = false;
        curIndex = 0;
    }
    HIDDEN void InitRendererNode(const std::map<std::string, eng::Handle<eng::Renderer>> &renderers);
    HIDDEN void Play(std::function<void(ActorHeadAnim &)> animEnd, HeadMirrorFunc mirrorFunc);
    void SetMatTexture();
    void UpdateLoopAnim(float deltaTime);
    void UpdateFrameAnim(std::int32_t frame);
    void AnimEnd();
    bool IsPlaying() const { return isPlaying; }

private:
    /// The first node's frame count; 0 without nodes.
    std::size_t FrameCount() const { return headNode.empty() ? 0 : headNode.front().animTexture.size(); }
};

/// A named set of objects shown and hidden together.
class REFLECTED ActorHeadAnimNode {
public:
    std::string anim;
    std::vector<eng::Handle<eng::Object>> objs;
    void SetVisible(bool visible);
};

class REFLECTED ActorHead : public eng::Behaviour {
public:
    eng::Handle<eng::Transform> headRoot;
    eng::Handle<eng::Transform> headDummy001;
    std::vector<ActorHeadAnim> headAnimArr;
    /// Index into headAnimArr; -1 for none.
    std::int32_t curHeadAnimIndex = -1;
    std::int32_t curFrame = 0;
    /// Frames left before the current animation starts.
    std::int32_t delayPlayAnimFrame = 0;
    HIDDEN std::map<std::string, eng::Handle<eng::Renderer>> headObjDict;
    HIDDEN std::function<void(HeadAnimType, const std::string &)> onSwitchHeadAction;
    HIDDEN HeadMirrorFunc SetHeadNodeMirror;

    HIDDEN void SetSwitchHeadAction(std::function<void(HeadAnimType, const std::string &)> action) {
        onSwitchHeadAction = std::move(action);
    }
    void SetHeadTransform(eng::Handle<eng::Transform> root, eng::Handle<eng::Transform> dummy) {
        headRoot = root;
        headDummy001 = dummy;
    }
    HIDDEN void SetMirrorCtrlFunc(HeadMirrorFunc func) { SetHeadNodeMirror = std::move(func); }
    HIDDEN void SetHeadObjNode(const std::string &name, eng::Handle<eng::Renderer> renderer);
    void OnUpdate(std::int32_t frame);
    void StartHeadAnim();
    void ShowHeadAnim(const std::string &name);
    void ShowHeadAnim(const std::string &name, Actor::MoveType direction);
    bool HasHeadAnim(const std::string &name) const;
    void SetCurHeadAnim(const std::string &name);
    void OnHeadAnimEnd(ActorHeadAnim &anim);
    float SetHeadMirror(eng::Handle<eng::Transform> node, bool isMirror);
    HIDDEN const std::map<std::string, eng::Handle<eng::Renderer>> &GetHeadObjDict() const {
        return headObjDict;
    }
    std::string GetCurAnim() const;
    void ResetHead();
    /// The current face animation, or none.
    HIDDEN ActorHeadAnim *curHeadAnim();
};
