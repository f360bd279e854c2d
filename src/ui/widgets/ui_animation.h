#pragma once
/// Small fixed motions of panels and widgets: the scale-in and scale-out of script-driven
/// panels, the pop of tip panels, a bounce, numbers rolling up to a value, a rotation
/// shake, a curved flight, frame-by-frame sprites on an image and a decaying positional
/// shake. Tweens run on the engine's tween manager.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/callback.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/sprite.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui_animation_mode.h"

class Panel_Lua;

/// A display label for the template editor; nothing at run time.
class REFLECTED EnumLabelAttribute {
public:
    std::string label;
};

class REFLECTED UIAnimationController {
public:
    /// The mask name is passed on; the scale animations use the panel's mask node.
    static void OpenUI(::UIAnimationMode mode, eng::Handle<Panel_Lua> panel, const std::string &maskName);
    static void CloseUI(::UIAnimationMode mode, eng::Handle<Panel_Lua> panel, const std::string &maskName);
    HIDDEN static void OpenPanelScale(eng::Handle<Panel_Lua> panel, const std::string &maskName);
    HIDDEN static void ClosePanelScale(eng::Handle<Panel_Lua> panel, const std::string &maskName);
    HIDDEN static void OpenPanelWithAnim(eng::Handle<Panel_Lua> panel);
    HIDDEN static void ClosePanelWithAnim(eng::Handle<Panel_Lua> panel);
    /// The scale in and out of a panel object with its full-screen mask child (none when
    /// it has none), which keeps its size on screen.
    HIDDEN static void ScaleIn(eng::Handle<eng::Object> panel, eng::Handle<eng::Transform> maskNode);
    HIDDEN static void ScaleOut(eng::Handle<eng::Object> panel, eng::Handle<eng::Transform> maskNode);
    /// Multiplies the local scale of the panel's child of that name by factor.
    HIDDEN static void SetMask(eng::Handle<eng::Object> panel, const std::string &childName, float factor);
    /// Ends a running scale-out of the panel without completing it and puts its scale
    /// back, so a panel opened again while it closes stays open. Opening calls it.
    HIDDEN static void StopCloseScale(eng::Handle<eng::Object> panel, eng::Handle<eng::Transform> maskNode);

    static void OpenTipsScale(eng::Handle<eng::Object> object);
    static void CloseTipsScale(eng::Handle<eng::Object> object);
    static void CloseSkillTipScale(eng::Handle<eng::Object> object);
    static void GameObjectScale(eng::Handle<eng::Object> object);
    /// Rolls the number shown from start to end in 0.5 s, rounded down.
    static void RollText(eng::Handle<eng::Text> text, float startValue, float endValue);
    /// Types the end text in, rich text kept, characters still to come as random digits.
    static void RollTMPU(eng::Handle<eng::TextMeshLabel> text, float duration, const std::string &endText);
    /// Two rotation shakes of 0.5 s, the second with the strength negated.
    static void StartObjectShake(eng::Handle<eng::Object> object, eng::Vec3 strength);
    static void SetTextOutlineColor(eng::Handle<eng::TextMeshLabel> text, eng::Color color, float width);
    /// A curved flight to a local target through a raised middle point; the tween is
    /// returned for callbacks and starts by itself.
    static std::shared_ptr<eng::Tween> ParabolaMove(eng::Handle<eng::Transform> transform, eng::Vec3 target,
                                                    float time, float x, float y);
    /// The middle point of that flight.
    HIDDEN static eng::Vec3 ParabolaMiddle(eng::Vec3 from, eng::Vec3 target, float x, float y);
};

/// Plays named clips of the animation player on its object and calls back at a clip's end.
class REFLECTED UIAnimation : public eng::Behaviour {
public:
    eng::Callback<void()> OnPlayStart, OnPlayEnd;

    PROPERTY eng::Handle<eng::Animation> clipPlayer();
    void Play(const std::string &clipName, eng::Callback<void()> start, eng::Callback<void()> end);
    /// Stops the clip; with callEnd the waiting end callback runs first.
    void Stop(bool callEnd);

protected:
    void Update() override;
    void OnDisable() override;

private:
    eng::Handle<eng::Animation> clipPlayer_;
    float clipTime = 0;
    float timer = 0;
};

/// A sprite-frame animation on a UI image.
class REFLECTED ImageAnim : public eng::Behaviour {
public:
    class REFLECTED SpriteData {
    public:
        std::string name;
        std::vector<std::shared_ptr<eng::Sprite>> sprite;
        /// Seconds a frame; 0 or less is not timed.
        float aniSpeed = 0;
        /// Rendered frames a swap at 30 frames a second; 0 or less is not counted.
        int aninFrameRate = 0;
        /// A UI effect added when the first frame shows; empty for none.
        std::string effectName;
    };

    eng::Handle<eng::UIImage> image;
    /// The playing entry's seconds a frame times its frame count.
    float aniTime = 0;
    /// The image takes the sprite's native size after each swap.
    bool isUpdateImangSize = false;
    std::vector<SpriteData> list;

    void PlayAnim(const std::string &name, bool loop);
    void SetSpeed(float speed) { aniSpeed = speed; }
    /// Stops, leaving the current frame shown.
    void StopAnim() { isPlay = false; }
    bool CheckIsHaveAni(const std::string &name) const;
    void AddAnim(const std::string &name, std::vector<std::shared_ptr<eng::Sprite>> sprites, float speed,
                 int frameRate, const std::string &effectName);

    HIDDEN bool playing() const { return isPlay; }
    HIDDEN int nextFrame() const { return index; }

protected:
    void Update() override;

private:
    void UpdateAnim();
    void ShowFrame(int frame);
    void AddEffect();
    /// The image is drawn: active, enabled and in the picture.
    bool ImageShown() const;

    int index = 0;
    float timer = 0;
    float frame = 0;
    float aniSpeed = 0;
    int animRefreshFrame = 0;
    SpriteData temp;
    bool hasTemp = false;
    bool isPlay = false;
    bool isLoop = true;
    /// The frame to show once the image is drawn again; -1 for none.
    int pendingFrame = -1;
};

/// A decaying random offset of its own local position.
class REFLECTED UIShake : public eng::Behaviour {
public:
    float duration = 1;
    eng::Vec3 maxOffset{0.05f, 0, 0};

    /// Shakes for time ÷ 1.5 seconds by up to strength in x and y; a time that is not
    /// positive does not shake.
    void PlayShake(float time, eng::Vec3 strength);
    /// Stops where the last frame put it and resets duration and strength.
    void StopShake();
    HIDDEN void ResetShanke();

    HIDDEN bool shaking() const { return isInShake; }

protected:
    void Start() override;
    void Update() override;

private:
    float trauma = 0;
    eng::Vec3 originalPos;
    eng::Vec3 shakePos;
    bool isInShake = false;
};
