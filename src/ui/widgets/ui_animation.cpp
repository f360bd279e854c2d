/*
 * Moves panels, labels and widgets in two ways. The controller's static functions build tweens,
 * hand them to the engine's tween manager and return at once, so what follows a motion, such as
 * hiding a panel or sending the close event, happens in completion callbacks. Scale-out and
 * scale-in share a table of closing panels, through which an opening cancels a close still under
 * way. UIAnimation, ImageAnim and UIShake instead keep their own clocks: a Play call sets the
 * state and Update advances it.
 */
#include "ui/widgets/ui_animation.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/constants.h"
#include "engine/animation/tween.h"
#include "engine/math/quat.h"
#include "engine/math/random.h"
#include "engine/text/text_generator.h"
#include "engine/time/time.h"
#include "ui/panel_lua.h"
#include "ui/ports.h"

namespace {

constexpr float kOpenStartFactor = 0.95f;
constexpr float kOpenOvershoot = 1.05f;
constexpr float kOpenStepSeconds = 0.1f;
constexpr float kCloseScale = 0.85f;
constexpr float kCloseSeconds = 0.15f;
constexpr float kRollSeconds = 0.5f;
constexpr float kShakeSeconds = 0.5f;
constexpr int kShakeVibrato = 25;

/// Keeps the mask's size on screen while the panel scales: its scale is the inverse of
/// the panel's.
void CompensateMask(eng::Handle<eng::Transform> panel, eng::Handle<eng::Transform> mask) {
    if (!panel || !mask) return;
    const float s = panel->localScale().x;
    // Zero has no inverse; the mask then keeps its last scale. At a panel scale of 0.85 the mask
    // gets 1 / 0.85, about 1.18, and the product is 1 again.
    if (s == 0) return;
    mask->localScale({1 / s, 1 / s, 1});
}

/// A running scale-out and the scale it puts back.
struct CloseScale {
    std::weak_ptr<eng::Tween> tween;
    eng::Vec3 scale;
};
// Keyed by panel object id. ScaleOut adds an entry; its completion or StopCloseScale takes it out.
std::unordered_map<std::int32_t, CloseScale> &Closing() {
    static std::unordered_map<std::int32_t, CloseScale> closing;
    return closing;
}

/// The end text typed in: tags whole and at once, the visible characters one by one, the
/// ones not yet reached as random digits.
class RichTextTween final : public eng::Tween {
public:
    // Splits the text once, up front. Decoding to code points keeps a multi-byte character in one
    // token. An opening bracket that is never closed counts as a visible character.
    RichTextTween(eng::Handle<eng::TextMeshLabel> text, const std::string &end, float duration)
        : eng::Tween(duration), text_(text) {
        target = text;
        ease_ = eng::Ease::Linear;
        const std::u32string all = eng::DecodeUtf8(end);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == U'<') {
                std::size_t close = all.find(U'>', i);
                if (close != std::u32string::npos) {
                    tokens_.push_back({eng::EncodeUtf8(all.substr(i, close - i + 1)), true});
                    i = close;
                    continue;
                }
            }
            tokens_.push_back({eng::EncodeUtf8(all.substr(i, 1)), false});
            ++visible_;
        }
    }

protected:
    bool Begin() override { return bool(text_); }
    // Rebuilds the whole text on each call. With two visible characters and half the time gone,
    // lround(0.5 * 2) is 1: the first stands and the second is a digit drawn anew. Tags do not
    // advance seen, so they take no share of the time.
    void Apply(float eased, int) override {
        const auto shown = std::size_t(std::lround(std::clamp(eased, 0.0f, 1.0f) * float(visible_)));
        std::string out;
        std::size_t seen = 0;
        for (const Token &token : tokens_) {
            if (token.tag) {
                out += token.text;
            } else if (seen++ < shown) {
                out += token.text;
            } else {
                out += char('0' + eng::Random::Range(0, 10));
            }
        }
        text_->text(out);
    }

private:
    struct Token {
        std::string text;
        bool tag;
    };
    eng::Handle<eng::TextMeshLabel> text_;
    std::vector<Token> tokens_;
    std::size_t visible_ = 0;
};

/// Turns the local rotation by random angles up to the strength, vibrato times a second,
/// at full strength to the end, then puts the rotation back.
class RotationShakeTween final : public eng::Tween {
public:
    RotationShakeTween(eng::Handle<eng::Transform> node, float duration, eng::Vec3 strength, int vibrato)
        : eng::Tween(duration), node_(node), strength_(strength), vibrato_(std::max(1, vibrato)) {
        target = node;
        ease_ = eng::Ease::Linear;
    }

protected:
    // Reads the rotation here and not in the constructor, because in a sequence an earlier shake
    // may turn the node between the two.
    bool Begin() override {
        if (!node_) return false;
        origin_ = node_->localRotation();
        return true;
    }
    void Apply(float eased, int) override {
        if (eased >= 1) {
            node_->localRotation(origin_);
            return;
        }
        // A new offset is drawn only when the step number changes. 0.5 s at 25 a second gives
        // 12.5, so steps 0 to 12 and at most 13 offsets. step_ starts at -1 so that step 0 draws
        // one too.
        const int step = int(eased * duration_ * float(vibrato_));
        if (step != step_) {
            step_ = step;
            offset_ = {eng::Random::Range(-1.0f, 1.0f) * strength_.x,
                       eng::Random::Range(-1.0f, 1.0f) * strength_.y,
                       eng::Random::Range(-1.0f, 1.0f) * strength_.z};
        }
        node_->localRotation(origin_ * eng::Quat::Euler(offset_));
    }

private:
    eng::Handle<eng::Transform> node_;
    eng::Vec3 strength_;
    int vibrato_;
    eng::Quat origin_;
    eng::Vec3 offset_;
    int step_ = -1;
};

/// A Catmull-Rom path through fixed points in the parent's space.
class LocalPathTween final : public eng::Tween {
public:
    LocalPathTween(eng::Handle<eng::Transform> node, std::vector<eng::Vec3> points, float duration)
        : eng::Tween(duration), node_(node), points_(std::move(points)) {
        target = node;
    }

protected:
    // With a single point segments would be 0, and segments - 1 in Apply would wrap around.
    bool Begin() override { return bool(node_) && points_.size() >= 2; }
    // Gives each segment the same share of the progress, whatever its length. Three points make
    // two segments: at 0.75, along is 1.5, so i is 1 and u is 0.5, halfway through the second. At
    // 1 the cap on i keeps segment 1 with u at 1, the last point.
    void Apply(float eased, int) override {
        const std::size_t segments = points_.size() - 1;
        const float along = std::clamp(eased, 0.0f, 1.0f) * float(segments);
        const std::size_t i = std::min(std::size_t(along), segments - 1);
        const float u = along - float(i);
        // Beyond either end the end point is used again, so the outer segments also have four
        // points.
        auto at = [this](std::ptrdiff_t k) {
            k = std::clamp<std::ptrdiff_t>(k, 0, std::ptrdiff_t(points_.size()) - 1);
            return points_[std::size_t(k)];
        };
        const auto k = std::ptrdiff_t(i);
        const eng::Vec3 p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
        const float u2 = u * u, u3 = u2 * u;
        node_->localPosition((p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
                              (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
                             0.5f);
    }

private:
    eng::Handle<eng::Transform> node_;
    std::vector<eng::Vec3> points_;
};

// Rounds towards minus infinity: 13.5 gives 13, -1.5 gives -2. Infinity and NaN give 0, and the
// clamp keeps the cast within the range of long long.
std::string FloorText(float value) {
    const double floored = std::floor(double(value));
    if (!std::isfinite(floored)) return "0";
    return std::to_string(static_cast<long long>(std::clamp(floored, -9.0e18, 9.0e18)));
}

// Shrinks the tip to 0.3 and only then asks by event for the named panel to be closed. The object
// is not deactivated here.
void CloseTipPanel(eng::Handle<eng::Object> object, std::string_view panelName) {
    if (!object) return;
    auto node = object->transform();
    // An owned copy, because the completion callback may outlive the characters behind the
    // string_view.
    std::string name(panelName);
    eng::Tweens::Scale(node, {0.3f, 0.3f, 0.3f}, 0.2f)->SetEase(eng::Ease::OutQuad)->OnComplete([node, name] {
        if (node) node->localScale({1, 1, 1});
        CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::CLOSE_UI, eng::Value(name));
    });
}

}  // namespace

// ---- UIAnimationController ----

void UIAnimationController::OpenUI(::UIAnimationMode mode, eng::Handle<Panel_Lua> panel,
                                   const std::string &maskName) {
    if (mode == ::UIAnimationMode::Customize) OpenPanelWithAnim(panel);
    if (mode == ::UIAnimationMode::PanelScale) OpenPanelScale(panel, maskName);
}

void UIAnimationController::CloseUI(::UIAnimationMode mode, eng::Handle<Panel_Lua> panel,
                                    const std::string &maskName) {
    if (mode == ::UIAnimationMode::Customize) ClosePanelWithAnim(panel);
    if (mode == ::UIAnimationMode::PanelScale) ClosePanelScale(panel, maskName);
}

void UIAnimationController::OpenPanelScale(eng::Handle<Panel_Lua> panel, const std::string &) {
    if (panel) ScaleIn(panel->object(), panel->maskNode);
}

void UIAnimationController::ClosePanelScale(eng::Handle<Panel_Lua> panel, const std::string &) {
    if (panel) ScaleOut(panel->object(), panel->maskNode);
}

void UIAnimationController::OpenPanelWithAnim(eng::Handle<Panel_Lua> panel) {
    if (auto player = panel ? panel->GetComponent<eng::Animation>() : eng::Handle<eng::Animation>())
        player->Play("Opened");
}

void UIAnimationController::ClosePanelWithAnim(eng::Handle<Panel_Lua> panel) {
    if (auto player = panel ? panel->GetComponent<eng::Animation>() : eng::Handle<eng::Animation>())
        player->Play("Closed");
}

void UIAnimationController::StopCloseScale(eng::Handle<eng::Object> panel,
                                           eng::Handle<eng::Transform> maskNode) {
    if (!panel) return;
    auto found = Closing().find(panel->id());
    if (found == Closing().end()) return;
    CloseScale closing = found->second;
    Closing().erase(found);
    auto tween = closing.tween.lock();
    // A tween that has already ended needs no undoing, and putting back the old scale then could
    // overwrite a newer one.
    if (!tween || !tween->IsActive()) return;
    tween->Kill();
    panel->transform()->localScale(closing.scale);
    if (maskNode) maskNode->localScale({1, 1, 1});
}

void UIAnimationController::ScaleIn(eng::Handle<eng::Object> panel, eng::Handle<eng::Transform> maskNode) {
    if (!panel) return;
    // Comes before the start scale is taken: it stops a close that would deactivate the panel at
    // its end, and puts back the earlier scale, so the factor below does not apply to a
    // half-shrunk panel.
    StopCloseScale(panel, maskNode);
    auto node = panel->transform();
    // From a scale of 1 the panel starts at 0.95, grows to 1.05 in 0.1 s and settles in another
    // 0.1 s. The tween targets are absolute, so it ends at 1 whatever it started from.
    node->localScale(node->localScale() * kOpenStartFactor);
    auto sequence = eng::Tweens::NewSequence();
    sequence->Append(
        eng::Tweens::Scale(node, {kOpenOvershoot, kOpenOvershoot, kOpenOvershoot}, kOpenStepSeconds));
    sequence->Append(eng::Tweens::Scale(node, {1, 1, 1}, kOpenStepSeconds));
    sequence->OnUpdate([node, maskNode] { CompensateMask(node, maskNode); });
}

void UIAnimationController::ScaleOut(eng::Handle<eng::Object> panel, eng::Handle<eng::Transform> maskNode) {
    if (!panel) return;
    auto node = panel->transform();
    const eng::Vec3 remembered = node->localScale();
    const std::int32_t id = panel->id();
    auto tween = eng::Tweens::Scale(node, {kCloseScale, kCloseScale, kCloseScale}, kCloseSeconds)
                     ->SetEase(eng::Ease::InQuad)
                     ->OnUpdate([node, maskNode] { CompensateMask(node, maskNode); })
                     ->OnComplete([panel, node, maskNode, remembered, id] {
                         // The entry goes first, so StopCloseScale finds no close to undo from
                         // here on. Hiding comes before the scale is put back, so the panel does
                         // not flash at its old size.
                         Closing().erase(id);
                         if (panel) panel->SetActive(false);
                         if (node) node->localScale(remembered);
                         if (maskNode) maskNode->localScale({1, 1, 1});
                     });
    Closing()[id] = {tween, remembered};
}

void UIAnimationController::SetMask(eng::Handle<eng::Object> panel, const std::string &childName,
                                    float factor) {
    if (childName.empty() || !panel) return;
    // Works on the current scale, so calls multiply: two with 0.5 leave a quarter.
    if (auto child = panel->FindChild(childName))
        child->transform()->localScale(child->transform()->localScale() * factor);
}

void UIAnimationController::OpenTipsScale(eng::Handle<eng::Object> object) {
    if (!object) return;
    auto node = object->transform();
    // Ends tweens still running on the node, such as a closing shrink, which would otherwise
    // compete for its scale.
    eng::Tweens::KillTarget(node);
    // Shrunk before it is activated, so it does not appear at full size first.
    node->localScale({0.01f, 0.01f, 0.01f});
    object->SetActive(true);
    eng::Tweens::Scale(node, {1, 1, 1}, 0.3f)->SetEase(eng::Ease::OutQuad);
}

void UIAnimationController::CloseTipsScale(eng::Handle<eng::Object> object) {
    CloseTipPanel(object, UIPanelName::PANEL_ITEMTIPS);
}

void UIAnimationController::CloseSkillTipScale(eng::Handle<eng::Object> object) {
    CloseTipPanel(object, UIPanelName::PANEL_SKILLTIP);
}

void UIAnimationController::GameObjectScale(eng::Handle<eng::Object> object) {
    if (!object) return;
    auto node = object->transform();
    auto sequence = eng::Tweens::NewSequence();
    sequence->Append(eng::Tweens::Scale(node, {1.35f, 1.35f, 1.35f}, 0.2f));
    sequence->Append(eng::Tweens::Scale(node, {1, 1, 1}, 0.1f));
}

void UIAnimationController::RollText(eng::Handle<eng::Text> text, float startValue, float endValue) {
    if (!text) return;
    auto roll = eng::Tweens::Float(
        startValue, endValue, kRollSeconds,
        [text](float value) {
            if (text) text->text(FloorText(value));
        },
        text);
    eng::Tweens::NewSequence()->Append(roll)->SetAutoKill(false);
}

void UIAnimationController::RollTMPU(eng::Handle<eng::TextMeshLabel> text, float duration,
                                     const std::string &endText) {
    if (!text) return;
    eng::Tweens::Add(std::make_shared<RichTextTween>(text, endText, duration));
}

void UIAnimationController::StartObjectShake(eng::Handle<eng::Object> object, eng::Vec3 strength) {
    if (!object) return;
    auto node = object->transform();
    auto first = std::make_shared<RotationShakeTween>(node, kShakeSeconds, strength, kShakeVibrato);
    auto second = std::make_shared<RotationShakeTween>(node, kShakeSeconds, strength * -1.0f, kShakeVibrato);
    auto sequence = eng::Tweens::NewSequence();
    sequence->Append(first)->Append(second);
}

void UIAnimationController::SetTextOutlineColor(eng::Handle<eng::TextMeshLabel> text, eng::Color color,
                                                float width) {
    if (!text) return;
    // Limits a channel to 0..1 and snaps it to one of 256 levels: 0.5 gives 127.5, rounded to 128,
    // so 128 / 255 or about 0.502.
    auto byte = [](float channel) { return std::round(std::clamp(channel, 0.0f, 1.0f) * 255) / 255; };
    text->outlineColor({byte(color.r), byte(color.g), byte(color.b), byte(color.a)});
    text->outlineWidth(width);
    // Off and on again, so that the change shows at once.
    text->enabled(false);
    text->enabled(true);
}

// x is the share of the target's x added to the start's, y the extra height as a share of the
// target's y. From the origin to (100, 200) with both at 0.5 the point is (50, 300). With a target
// at y = -200 the sum is -300, and -200 + 300 gives 100, so the flight still rises first.
eng::Vec3 UIAnimationController::ParabolaMiddle(eng::Vec3 p, eng::Vec3 t, float x, float y) {
    eng::Vec3 middle{t.x * x + p.x, t.y * (y + 1) + p.y, p.z};
    if (t.y < 0) middle.y = t.y - (t.y * (y + 1) + p.y);
    return middle;
}

std::shared_ptr<eng::Tween> UIAnimationController::ParabolaMove(eng::Handle<eng::Transform> transform,
                                                                eng::Vec3 target, float time, float x,
                                                                float y) {
    // Callers get a null pointer for a missing transform and must test for it before adding
    // callbacks.
    if (!transform) return nullptr;
    const eng::Vec3 from = transform->localPosition();
    auto tween = std::make_shared<LocalPathTween>(
        transform, std::vector<eng::Vec3>{from, ParabolaMiddle(from, target, x, y), target}, time);
    eng::Tweens::Add(tween);
    return tween;
}

// ---- UIAnimation ----

eng::Handle<eng::Animation> UIAnimation::clipPlayer() {
    if (!clipPlayer_) clipPlayer_ = object()->GetComponent<eng::Animation>();
    return clipPlayer_;
}

// An end callback still waiting from the previous clip is replaced without being called. Without a
// player the new one still comes, at the next Update, because clipTime stays 0.
void UIAnimation::Play(const std::string &clipName, eng::Callback<void()> start, eng::Callback<void()> end) {
    OnPlayStart = std::move(start);
    OnPlayEnd = std::move(end);
    auto player = clipPlayer();
    if (player) player->Play(clipName);
    clipTime = 0;
    timer = 0;
    if (OnPlayStart) OnPlayStart();
    if (OnPlayEnd) clipTime = player ? player->GetClipLength(clipName) : 0;
}

void UIAnimation::Stop(bool callEnd) {
    if (auto player = clipPlayer()) player->Stop();
    // Taken out before the resets and called last: it may start the next clip, whose callback and
    // times the resets would otherwise wipe.
    auto end = std::move(OnPlayEnd);
    OnPlayEnd = {};
    clipTime = timer = 0;
    if (callEnd && end) end();
}

void UIAnimation::Update() {
    if (!OnPlayEnd) return;
    timer += eng::Time::deltaTime();
    if (clipTime > timer) return;
    // Cleared before the call: an end callback that plays the next clip keeps that
    // clip's own end callback.
    auto end = std::move(OnPlayEnd);
    OnPlayEnd = {};
    clipTime = timer = 0;
    end();
}

void UIAnimation::OnDisable() {
    // A clip cut short by disabling does not report its end, then or after being enabled again.
    OnPlayEnd = {};
    clipTime = timer = 0;
}

// ---- ImageAnim ----

bool ImageAnim::CheckIsHaveAni(const std::string &name) const {
    return std::any_of(list.begin(), list.end(), [&name](const SpriteData &d) { return d.name == name; });
}

void ImageAnim::AddAnim(const std::string &name, std::vector<std::shared_ptr<eng::Sprite>> sprites,
                        float speed, int frameRate, const std::string &effectName) {
    if (CheckIsHaveAni(name)) {
        BrenicLog::LogUtil::Error("ImageAnim", "AddAnim", "动画已存在，无法添加 animName:" + name);
        return;
    }
    list.push_back({name, std::move(sprites), speed, frameRate, effectName});
}

void ImageAnim::PlayAnim(const std::string &name, bool loop) {
    timer = 0;
    frame = 0;
    auto found =
        std::find_if(list.begin(), list.end(), [&name](const SpriteData &d) { return d.name == name; });
    if (found != list.end()) {
        // A copy, so later changes to list do not touch the playing animation. A name not found
        // leaves the last chosen entry in temp, which then plays again from its first frame.
        temp = *found;
        hasTemp = true;
        timer = aniSpeed = temp.aniSpeed;
        aniTime = aniSpeed * float(temp.sprite.size());
        // Turns a count meant for 30 frames a second into one for the target rate: 3 at a target
        // of 60 becomes 6 rendered frames.
        animRefreshFrame = temp.aninFrameRate * (eng::Time::targetFrameRate() / 30);
    }
    // Nothing was ever chosen: there is nothing to show.
    if (!hasTemp) return;
    index = 0;
    isPlay = true;
    isLoop = loop;
    UpdateAnim();
}

void ImageAnim::Update() {
    timer += eng::Time::deltaTime();
    frame += 1;
    // Back in the picture: the frame it reached while hidden.
    if (pendingFrame >= 0 && ImageShown()) ShowFrame(pendingFrame);
    if (!isPlay) return;
    // The frame count is looked at only when no timed step is due. The timer restarts at 0 and not
    // at the remainder, so a long frame makes one step and nothing is caught up.
    if (aniSpeed > 0 && timer > aniSpeed) {
        UpdateAnim();
        timer = 0;
    } else if (animRefreshFrame > 0 && std::fmod(frame, float(animRefreshFrame)) == 0) {
        UpdateAnim();
    }
}

// index is the next frame to show. With three sprites the calls show 0, 1 and 2; the fourth either
// stops, leaving 2 on the image, or in a loop shows 0 again and leaves index at 1. The effect is
// added at the start of each round, even while the image is hidden.
void ImageAnim::UpdateAnim() {
    if (index < int(temp.sprite.size())) {
        if (index == 0) AddEffect();
        ShowFrame(index);
    } else {
        index = 0;
        if (!isLoop) {
            frame = 0;
            isPlay = false;
            return;
        }
        ShowFrame(0);
        AddEffect();
    }
    index += 1;
}

bool ImageAnim::ImageShown() const { return image && image->isActiveAndEnabled() && !image->culled(); }

void ImageAnim::ShowFrame(int at) {
    if (!image || at < 0 || at >= int(temp.sprite.size())) return;
    // A hidden image keeps its sprite, so that its canvas is not built again for a frame
    // that nobody sees; the animation's count goes on.
    if (!ImageShown()) {
        pendingFrame = at;
        return;
    }
    // Drops an older waiting frame, which Update would otherwise put over this one.
    pendingFrame = -1;
    image->sprite(temp.sprite[std::size_t(at)]);
    if (isUpdateImangSize) image->SetNativeSize();
}

void ImageAnim::AddEffect() {
    if (temp.effectName.empty() || !image) return;
    if (auto &ui = UIPorts::Installed().effects) ui->AddEffect(image->transform(), temp.effectName);
}

// ---- UIShake ----

void UIShake::Start() {
    originalPos = transform()->localPosition();
    shakePos = {};
}

void UIShake::PlayShake(float time, eng::Vec3 strength) {
    // The amplitude divides by the time: without one there is no shake.
    if (!(time > 0) || !std::isfinite(time)) return;
    maxOffset = strength;
    trauma = duration = time;
    isInShake = true;
}

void UIShake::Update() {
    if (!isInShake) return;
    // The Update after trauma drops below 0 sets it to exactly 0; that makes k 0, so this last
    // step puts the node back at originalPos.
    if (trauma < 0) {
        trauma = 0;
        isInShake = false;
    } else {
        trauma -= 1.5f * eng::Time::deltaTime();
    }
    // The reach falls with the square of what is left. For a time of 0.6, after 0.2 s trauma is
    // 0.6 - 0.3 = 0.3, share 0.5 and k 0.25, so a strength of 10 moves it by at most 2.5.
    const float share = trauma / duration;
    const float k = share * share;
    const float r1 = eng::Random::Range(-1.0f, 1.0f);
    const float r2 = eng::Random::Range(-1.0f, 1.0f);
    shakePos.x = r1 * maxOffset.x * k;
    shakePos.y = r2 * maxOffset.y * k;
    shakePos.z = 0;
    transform()->localPosition(originalPos + shakePos);
}

void UIShake::StopShake() {
    isInShake = false;
    ResetShanke();
}

void UIShake::ResetShanke() {
    duration = 1;
    maxOffset = {0.05f, 0, 0};
}
