/*
 * Builds a screen overlay that shows the overdraw figures of a monitor component and toggles the
 * camera's overdraw view. OnEnable finds or adds the monitor and starts measuring; Start sets the
 * text style and builds the panel from it, and LateUpdate rewrites the two figure lines from the
 * monitor's current values. The buttons call back into the tool through a handle, because the
 * panel is a separate root object with a lifetime of its own, which OnDestroy ends.
 */
#include "presentation/tools/effect_overdraw_tool.h"

#include <fmt/format.h>

#include "engine/render/camera.h"
#include "engine/render/overdraw_monitor.h"
#include "engine/render/shader.h"
#include "engine/scene/object.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "presentation/shading/fast_mobile_bloom.h"

namespace EffectProfiler {
namespace {

constexpr int kPanelOrder = 30000;  ///< Above every game panel.
constexpr float kButtonWidth = 200, kButtonHeight = 50, kGap = 20;
constexpr float kLineWidth = 900;
constexpr eng::Color kButtonColor{0.25f, 0.25f, 0.3f, 0.9f};

// Returns the rect the object already has, so calling it again on the same object yields the same
// component instead of adding a second.
eng::Handle<eng::RectTransform> Rect(eng::Handle<eng::Object> object) {
    auto rect = object->GetComponent<eng::RectTransform>();
    return rect ? rect : object->AddComponent<eng::RectTransform>();
}

/// A fixed-size child of a layout group.
void Size(eng::Handle<eng::Object> object, float width, float height) {
    // Equal minimum and preferred sizes leave a layout group no range to shrink the child in, and
    // without a flexible size it claims none of the spare space.
    auto element = object->AddComponent<eng::LayoutElement>();
    element->minWidth(width);
    element->preferredWidth(width);
    element->minHeight(height);
    element->preferredHeight(height);
}

template <class Group>
eng::Handle<Group> Group_(eng::Handle<eng::Object> object) {
    auto group = object->AddComponent<Group>();
    // With forced expansion on, the group would spread spare space over all its children; off, the
    // space goes to those that set a flexible size.
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    return group;
}

}  // namespace

void EffectOverdrawTool::Start() {
    textStyle.fontSize = 26;
    textStyle.normalTextColor = eng::Color::white();
    BuildPanel();
}

void EffectOverdrawTool::BuildPanel() {
    auto font = eng::Font::Load(fontPath);
    auto label = [&](eng::Handle<eng::Object> parent, const std::string &name, const std::string &text,
                     float width, float height) {
        auto object = eng::Object::Create(name, parent);
        Rect(object);
        Size(object, width, height);
        auto graphic = object->AddComponent<eng::Text>();
        graphic->font(font);
        graphic->fontSize(textStyle.fontSize);
        graphic->color(textStyle.normalTextColor);
        // Needed for the colour tags that ColorFarmat puts into the figure lines; without it they
        // would show as plain text.
        graphic->supportRichText(true);
        graphic->horizontalOverflow(eng::HorizontalWrapMode::Overflow);
        graphic->text(text);
        return graphic;
    };
    auto button = [&](eng::Handle<eng::Object> parent, const std::string &name, const std::string &text) {
        auto object = eng::Object::Create(name, parent);
        Rect(object);
        Size(object, kButtonWidth, kButtonHeight);
        object->AddComponent<eng::UIImage>()->color(kButtonColor);
        auto clicked = object->AddComponent<eng::Button>();
        auto caption = label(object, "Text", text, kButtonWidth, kButtonHeight);
        caption->alignment(eng::TextAnchor::MiddleCenter);
        // This is the rect that label() added. The button has no layout group, so the caption's
        // layout sizes go unused; anchors from 0 to 1 with no size difference make it fill the
        // button.
        auto rect = Rect(caption->object());
        rect->anchorMin({0, 0});
        rect->anchorMax({1, 1});
        rect->sizeDelta({0, 0});
        return clicked;
    };

    // A root canvas of its own: an overlay nested under the camera's object is not drawn.
    panel = eng::Object::Create("OverdrawPanel");
    Rect(panel);
    auto canvas = panel->AddComponent<eng::Canvas>();
    canvas->renderMode(eng::RenderMode::ScreenSpaceOverlay);
    canvas->sortingOrder(kPanelOrder);
    // Without a raycaster on the canvas the two buttons would receive no clicks.
    panel->AddComponent<eng::GraphicRaycaster>();
    auto across = eng::Object::Create("Horizontal", panel);
    auto acrossRect = Rect(across);
    acrossRect->anchorMin({0, 0});
    acrossRect->anchorMax({1, 1});
    acrossRect->sizeDelta({0, 0});
    Group_<eng::HorizontalLayoutGroup>(across);
    auto down = eng::Object::Create("Vertical", across);
    Rect(down);
    auto element = down->AddComponent<eng::LayoutElement>();
    element->flexibleHeight(1);
    element->preferredWidth(kLineWidth);
    Group_<eng::VerticalLayoutGroup>(down);

    const float line = float(textStyle.fontSize) * 1.5f;
    label(down, "Title", "  使用1920x1080分辨率进行测试：", kLineWidth, line);
    maxLabel = label(down, "Max", MaxOverdrawLine(), kLineWidth, line);
    auto flexible = eng::Object::Create("FlexibleSpace", down);
    Rect(flexible);
    // Takes the column's spare height like a spring: the title and maximum stay at the top, while
    // the average and the buttons are pushed to the bottom.
    flexible->AddComponent<eng::LayoutElement>()->flexibleHeight(1);
    averageLabel = label(down, "Average", AverageOverdrawLine(), kLineWidth, line);
    auto space = eng::Object::Create("Space", down);
    Rect(space);
    Size(space, kLineWidth, kGap);
    auto row = eng::Object::Create("Buttons", down);
    Rect(row);
    Size(row, kLineWidth, kButtonHeight);
    Group_<eng::HorizontalLayoutGroup>(row);
    resetButton = button(row, "Reset", "重置");
    modeButton = button(row, "Mode", "Overdraw模式");
    // The listeners hold a handle rather than the bare pointer, so a click that arrives after the
    // tool is gone finds it empty and does nothing.
    eng::Handle<EffectOverdrawTool> self(this);
    resetButton->onClick.AddListener([self] {
        if (self) self->ResetMeasure();
    });
    modeButton->onClick.AddListener([self] {
        if (self) self->ChangeOverdrawMode();
    });
}

void EffectOverdrawTool::OnDestroy() {
    if (panel) eng::Object::Destroy(panel);
}

void EffectOverdrawTool::LateUpdate() {
    // The labels are empty until Start has built the panel, hence the tests.
    if (maxLabel) maxLabel->text(MaxOverdrawLine());
    if (averageLabel) averageLabel->text(AverageOverdrawLine());
}

void EffectOverdrawTool::OnEnable() {
    // An existing monitor is reused, so enabling the tool again does not add another; the figures
    // start afresh each time.
    monitor_ = object()->GetComponent<eng::OverdrawMonitor>();
    if (!monitor_) monitor_ = object()->AddComponent<eng::OverdrawMonitor>();
    monitor_->StartMeasurement();
    ResetMeasure();
}

void EffectOverdrawTool::ResetMeasure() {
    if (!monitor_) return;
    monitor_->ResetSampling();
    monitor_->ResetExtremes();
}

std::string EffectOverdrawTool::ColorFarmat(const std::string &value, bool isRed,
                                            const std::string &redTips) {
    // The tip stands outside the colour tag and so keeps the label's own colour; a green value
    // drops it.
    return isRed ? "<color=#FF0000>" + value + "</color>" + redTips : "<color=#00FF00>" + value + "</color>";
}

std::string EffectOverdrawTool::MaxOverdrawLine() const {
    float value = monitor_ ? monitor_->maxOverdraw() : 0;
    // The unrounded value is compared, and strictly: exactly 1.0 stays green, while 1.0004 is
    // shown as 1.000 but in red with the tip. Without a monitor the line shows a green 0.000.
    return "  最大Overdraw填充数：" +
           ColorFarmat(fmt::format("{:.3f}", value), value > kMaxAdvice, "(建议最大值小于1.0)");
}

std::string EffectOverdrawTool::AverageOverdrawLine() const {
    float value = monitor_ ? monitor_->accumulatedAverageOverdraw() : 0;
    return "  平均Overdraw填充数：" +
           ColorFarmat(fmt::format("{:.3f}", value), value > kAverageAdvice, "(建议平均值小于0.3)");
}

void EffectOverdrawTool::ChangeOverdrawMode() {
    bool wasOn = isOverdrawMode;
    isOverdrawMode = !isOverdrawMode;
    auto camera = object()->GetComponent<eng::Camera>();
    auto bloom = object()->GetComponent<FastMobileBloom>();
    // The flag flips even if the camera or the bloom is absent; each is handled on its own. Bloom
    // is off during the overdraw view because it would spread the added light beyond the fragments
    // that produced it.
    if (wasOn) {
        if (camera) camera->ResetReplacementShader();
        if (bloom) bloom->enabled(true);
    } else {
        if (camera) camera->SetReplacementShader(eng::Shader::Find("EffectProfiler/OverDraw"));
        if (bloom) bloom->enabled(false);
    }
}

}  // namespace EffectProfiler
