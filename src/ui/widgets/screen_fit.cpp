/*
 * Fits UI rectangles and the canvas scale to the screen. FullScreen scales its rectangle to the
 * root's height and keeps its proportions, UIBGScale enlarges the reference size until it covers
 * the screen's shape, and MibUIScale chooses which side the canvas scaler matches. The last two
 * remember the raw screen size they worked from and compute again when Update sees a different
 * one. Before login the root is found by the name in kLaunchRoot, afterwards through RootViews.
 */
#include "ui/widgets/screen_fit.h"

#include <cmath>

#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"
#include "platform/notch/ui_adapter_util.h"
#include "ui/widgets/root_views.h"

namespace {

constexpr const char *kLaunchRoot = "UI Root";

eng::Handle<eng::RectTransform> LaunchRoot() {
    auto root = eng::Object::Find(kLaunchRoot);
    return root ? root->GetComponent<eng::RectTransform>() : eng::Handle<eng::RectTransform>();
}

}  // namespace

// ---- FullScreen ----

eng::Vec2 FullScreen::FittedSize(eng::Vec2 own, float rootHeight) {
    // Multiplying before dividing keeps the ratio from being cut to a whole number: 1920 x 1080
    // under a root 750 high gives 1920 * 750 / 1080 = 1333, returned as 1335 x 750. A zero height
    // keeps the width as it is.
    const long long w = static_cast<long long>(own.x), h = static_cast<long long>(own.y);
    const long long H = static_cast<long long>(rootHeight);
    // Whole-number division, as the sizes are whole units.
    const long long width = h != 0 ? w * H / h : w;
    return {float(width + 2), float(H)};
}

eng::Routine FullScreen::FitAtEndOfFrame() {
    co_await eng::EndOfFrame();
    eng::Handle<eng::RectTransform> root;
    if (IsBeforeLogin) {
        root = LaunchRoot();
    } else {
        root = RootViews::MainRoot();
    }
    auto own = object()->GetComponent<eng::RectTransform>();
    if (!root || !own) co_return;
    own->sizeDelta(FittedSize(own->rect().size(), root->rect().height));
}

// ---- UIBGScale ----

eng::Vec2 UIBGScale::CoverSize(eng::Vec2 screen, eng::Vec2 reference) {
    // Each step stays in 32-bit floats: a wider type rounds some screens a unit larger.
    const float rx = std::trunc(reference.x), ry = std::trunc(reference.y);
    // A missing root or scaler leaves the reference at zero, which must not reach the divisions
    // below.
    if (screen.y == 0 || rx == 0 || ry == 0) return {rx + 2, ry};
    const float f = screen.x / screen.y;
    const float refAspect = rx / ry;
    float width = rx, height = ry;
    // The side that falls short grows first and the other follows at the reference's aspect. A
    // 2000 x 1000 screen against 1280 x 720 gives width 2 * 720 = 1440 and height 1440 / 1280 *
    // 720 = 810, returned as 1442 x 810.
    if (refAspect < f) {
        width = std::ceil(f * ry);
        height = std::ceil(width / rx * ry);
    } else if (refAspect > f && f != 0) {
        height = std::ceil(rx / f);
        width = std::ceil(height / ry * rx);
    }
    return {width + 2, height};
}

void UIBGScale::Start() { Fit(); }

void UIBGScale::Update() {
    // A desktop window can be resized at any time; the background keeps covering it.
    if (!(eng::UIScreen::size() == fittedScreen_)) Fit();
}

void UIBGScale::Fit() {
    // Holds the raw size, not the adapted one chosen below, because Update compares it with the
    // raw size every frame.
    fittedScreen_ = eng::UIScreen::size();
    eng::Vec2 screen = fittedScreen_;
    if (!IsIPhoneXFullScreen && !IsBeforeLogin) {
        const eng::Vec2 full = UIAdapterUtil::GetFullScreenSizeIPhoneX();
        screen = {std::ceil(full.x), std::ceil(full.y)};
    }
    eng::Vec2 reference;
    if (IsBeforeLogin) {
        auto root = eng::Object::Find(kLaunchRoot);
        auto scaler = root ? root->GetComponent<eng::CanvasScaler>() : eng::Handle<eng::CanvasScaler>();
        if (scaler) reference = scaler->referenceResolution();
    } else {
        reference = RootViews::ReferenceResolution();
    }
    if (auto rect = object()->GetComponent<eng::RectTransform>())
        rect->sizeDelta(CoverSize(screen, reference));
}

// ---- MibUIScale ----

float MibUIScale::MatchFor(eng::Vec2 reference, eng::Vec2 screen) {
    if (reference.y == 0 || screen.y == 0) return 1;
    const float r = reference.x / reference.y, s = screen.x / screen.y;
    // Gives 0 (match width) only when the screen is narrower than the reference by more than 0.01.
    // Against 1280 x 720 (1.778), 1024 x 768 (1.333) gives 0, while 1360 x 768 (1.771) is within
    // the tolerance and gives 1.
    return s - r < -0.01f && s != 0 && r / s != 0 ? 0.0f : 1.0f;
}

void MibUIScale::Awake() { Choose(); }

void MibUIScale::Update() {
    // A desktop window can change shape at any time; the canvas chooses again for the new one.
    if (!(eng::UIScreen::size() == chosenScreen_)) Choose();
}

void MibUIScale::Choose() {
    chosenScreen_ = eng::UIScreen::size();
    if (auto scaler = object()->GetComponent<eng::CanvasScaler>())
        scaler->matchWidthOrHeight(MatchFor(scaler->referenceResolution(), chosenScreen_));
}
