/*
 * Drives a panel through opening, closing and destruction. SetVisible is the one place where
 * visibility changes and the open and close hooks run. A blurred panel gets there by a detour:
 * RefershUIBlurOpen requests a screenshot and sets isDelayVisible, and SetRawBlur later stores the
 * texture and calls SetVisible. isDelayVisible is also the cancel signal, since a screenshot that
 * arrives after it was cleared is thrown away. The texture in rtBlur is temporary and goes back
 * through ReleaseBlur on closing, replacement or destruction.
 */
#include "ui/ipanel.h"

#include "core/log/log_util.h"
#include "engine/animation/tween.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "resources/loader/res_manager.h"
#include "ui/blur_effect_manager.h"
#include "ui/ui_depth.h"
#include "ui/ui_manager.h"

namespace {

/// 0001-01-01 00:00, the earliest date the close time can hold.
const std::int64_t kMinDateMilliseconds = LocalTimestamp::ToMilliseconds(LocalDateTime{1, 1, 1});
constexpr float kBlurFadeSeconds = 0.3f;
constexpr const char *kBlurImageName = "Raw_UIBlur";

// Shifts the wall clock by the UTC offset that holds at that same instant. An offset of 7200
// seconds adds 7,200,000 ms. The result is therefore comparable with other local stamps, not with
// UTC ones.
std::int64_t LocalNowMilliseconds() {
    eng::Clock &clock = eng::CurrentClock();
    std::int64_t wall = clock.WallMilliseconds();
    return wall + std::int64_t(clock.UtcOffsetSeconds(wall)) * 1000;
}

}  // namespace

IPanel::IPanel() : last_close_ms_(kMinDateMilliseconds) {}
IPanel::~IPanel() = default;

LocalDateTime IPanel::LastCloseTime() const { return LocalTimestamp::FromMilliseconds(last_close_ms_); }
void IPanel::LastCloseTime(const LocalDateTime &time) {
    last_close_ms_ = LocalTimestamp::ToMilliseconds(time);
}

void IPanel::Awake() {
    if (isOpenUIBlur) BuildBlurMask();
    OnAwake();
}

void IPanel::BuildBlurMask() {
    eng::Handle<eng::Object> mask = OBJ::CreateUIObject(kBlurMaskPath, transform(), false);
    eng::Handle<eng::Object> image = mask ? mask->FindChild(kBlurImageName) : eng::Handle<eng::Object>();
    if (!image) {
        // Without the image the panel works as a plain one; SetRawBlur still shows it.
        BrenicLog::LogUtil::Error("IPanel", "Awake", "!!! NotFind: Raw_UIBlur !!!");
        return;
    }
    mask->transform()->SetAsFirstSibling();
    rawUIBlur = image->GetComponent<eng::RawImage>();
    blurCanvasGroup = image->GetComponent<eng::CanvasGroup>();
    // Stays transparent until SetRawBlur has a picture to show, so an empty image never covers the
    // screen.
    if (blurCanvasGroup) blurCanvasGroup->alpha(0);
}

void IPanel::SetVisible(bool visible) { SetVisible(visible, false); }

void IPanel::SetVisible(bool visible, bool isForced) {
    if (visible != isVisible || isForced) {
        isVisible = visible;
        if (visible) {
            // Activation precedes OnOpen, so the hook works on an object that is already switched
            // on.
            SetHide(false);
            OnOpen(openUIParam);
            // The open hook may have destroyed the panel (a close-all that destroys).
            if (!alive()) return;
            transform()->SetAsLastSibling();
            CheckPanelOpen();
        } else {
            // Stamped before OnClose, so the hook already reads the new close time.
            last_close_ms_ = LocalNowMilliseconds();
            if (HideDeactivates()) SetHide(true);
            OnClose();
            // Comes after OnClose, so the hook can still use the screenshot.
            if (isOpenUIBlur) ReleaseBlur();
        }
    }
    // Runs even when the state did not change. Hiding a panel that still waits for its screenshot
    // skips the block above, because isVisible is already false, but clearing the flag here makes
    // SetRawBlur discard the late texture.
    isDelayVisible = false;
}

void IPanel::SetHide(bool isHide) { object()->SetActive(!isHide); }

void IPanel::CheckPanelOpen() {
    // The panel's own object may be on while a parent is off; no check is started then.
    if (!object()->activeInHierarchy()) return;
    StartRoutine(CheckOpenAtEndOfFrame());
}

eng::Routine IPanel::CheckOpenAtEndOfFrame() {
    co_await waitCheckOpen;
    UIManager::Inst().CheckPanelOpen(eng::Handle<IPanel>(this));
}

void IPanel::RefershUIBlurOpen() {
    if (blurCanvasGroup) blurCanvasGroup->alpha(0);
    bool asked = false;
    if (eng::Handle<BlurEffectManager> blur = BlurEffectManager::Instance()) {
        eng::Handle<IPanel> self(this);
        // The lambda holds a handle instead of a bare pointer, so it can tell that the panel was
        // destroyed meanwhile. In that case nobody else would take the texture, and it is released
        // on the spot.
        asked = blur->EnableBlurScreenshot(self, [self](std::shared_ptr<eng::RenderTexture> texture) {
            if (self) {
                self->SetRawBlur(std::move(texture));
            } else if (texture) {
                eng::RenderTexture::ReleaseTemporary(texture);
            }
        });
    }
    isDelayVisible = true;
    // With nothing to make the screenshot the panel would wait for good: it shows at
    // once, without a blurred backdrop.
    if (!asked) {
        if (eng::Handle<BlurEffectManager> blur = BlurEffectManager::Instance())
            blur->ClearCurPanel(eng::Handle<IPanel>(this));
        SetVisible(true);
    }
}

void IPanel::SetRawBlur(std::shared_ptr<eng::RenderTexture> texture) {
    if (!alive()) {
        if (texture) eng::RenderTexture::ReleaseTemporary(texture);
        return;
    }
    if (eng::Handle<BlurEffectManager> blur = BlurEffectManager::Instance())
        blur->ClearCurPanel(eng::Handle<IPanel>(this));
    // One capture reaches every waiting request, so a panel opened twice while waiting
    // gets the texture it already shows a second time; that one stays held.
    const bool held = texture && texture == rtBlur;
    // A panel closed while its screenshot was being made stays closed.
    if (!isDelayVisible) {
        if (texture && !held) eng::RenderTexture::ReleaseTemporary(texture);
        return;
    }
    if (!held) {
        // The previous screenshot is given back before rtBlur is overwritten, otherwise its last
        // reference here would be lost without a release. A held texture skips this step, because
        // releasing it would give away the picture still on display.
        ReleaseBlur();
        rtBlur = std::move(texture);
        if (rtBlur) rtBlur->set_name("UIBlurMask_" + object()->name);
        if (rawUIBlur && rtBlur)
            rawUIBlur->texture(rtBlur, eng::Vec2{float(rtBlur->width()), float(rtBlur->height())});
    }
    if (blurCanvasGroup) blurCanvasGroup->alpha(1);
    SetVisible(true);
}

void IPanel::ReleaseBlur() {
    if (!rtBlur) return;
    // Detached only while the image still shows this very texture, and before the release, so the
    // image never points at a texture that has been given back.
    if (rawUIBlur && rawUIBlur->texture() == rtBlur) rawUIBlur->texture(nullptr, eng::Vec2{});
    eng::RenderTexture::ReleaseTemporary(rtBlur);
    rtBlur.reset();
}

void IPanel::OnBlurAni(bool isShow) {
    if (!rtBlur || !blurCanvasGroup) return;
    // Stops a fade still running on the group, so that two tweens do not write its alpha at once;
    // the new fade then starts from its full opposite value.
    eng::Tweens::KillTarget(blurCanvasGroup);
    blurCanvasGroup->alpha(isShow ? 0 : 1);
    eng::Tweens::Fade(blurCanvasGroup, isShow ? 1 : 0, kBlurFadeSeconds);
}

void IPanel::SetPanelDepth(std::int32_t depth) {
    if (!uiDepth) {
        // Reuses a depth component already on the object and adds one only when there is none.
        // Later calls skip this block through the stored handle.
        uiDepth = GetComponent<UIDepth>();
        if (!uiDepth) uiDepth = object()->AddComponent<UIDepth>();
        uiDepth->isUI = true;
    }
    uiDepth->order = depth;
    uiDepth->RefreshDepth();
    RefreshAllChildrenDepth();
    OnSetDepth();
}

std::int32_t IPanel::GetPanelDepth() const { return uiDepth ? uiDepth->order : 0; }

void IPanel::RefreshAllChildrenDepth() {
    const std::string &own = object()->name;
    for (eng::Handle<UIDepth> depth : object()->GetComponentsInChildren<UIDepth>(true)) {
        if (!depth || depth->object()->name == own) continue;
        depth->RefreshStartOrder();
        depth->RefreshDepth();
    }
}

void IPanel::OnDestroy() { DestroyPanel(); }

void IPanel::DestroyPanel() {
    // The object's id goes along with the key, so the registry is told which instance is going,
    // not just its name.
    if (!panelKey.empty()) UIManager::Inst().ClearPanel(panelKey, object()->id());
    if (isOpenUIBlur) {
        if (eng::Handle<BlurEffectManager> blur = BlurEffectManager::Instance())
            blur->ClearCallBack(eng::Handle<IPanel>(this));
    }
    ReleaseBlur();
}
