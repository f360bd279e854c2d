#pragma once
/// Shows the overdraw of the current view on a small panel of its own (the two measures
/// marked against their advice, a reset button and a mode button) and switches its camera
/// to an overdraw view in which every fragment adds a little light, with the bloom off
/// while it is shown.

#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Button;
class Object;
class OverdrawMonitor;
class Text;
}  // namespace eng

namespace EffectProfiler {

/// The look of the tool's texts.
struct REFLECTED TextStyle {
    int fontSize = 0;
    eng::Color normalTextColor = eng::Color::black();
};

class REFLECTED EffectOverdrawTool : public eng::Behaviour {
public:
    TextStyle textStyle;
    bool isOverdrawMode = false;

    static constexpr float kMaxAdvice = 1.0f;
    static constexpr float kAverageAdvice = 0.3f;

    /// The value marked red with the tip, or green.
    static std::string ColorFarmat(const std::string &value, bool isRed, const std::string &redTips);
    /// The two measured lines as shown.
    std::string MaxOverdrawLine() const;
    std::string AverageOverdrawLine() const;
    /// The "重置" button: new sampling and extremes.
    void ResetMeasure();
    /// The "Overdraw模式" button.
    void ChangeOverdrawMode();
    eng::Handle<eng::OverdrawMonitor> monitor() const { return monitor_; }
    /// The panel's parts, made when the tool starts.
    HIDDEN eng::Handle<eng::Text> maxLabel, averageLabel;
    HIDDEN eng::Handle<eng::Button> resetButton, modeButton;
    /// The panel's own root canvas; it goes with the tool.
    HIDDEN eng::Handle<eng::Object> panel;
    std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

protected:
    void Start() override;
    void OnEnable() override;
    /// The panel's pass: the measures are written again each frame.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void BuildPanel();
    eng::Handle<eng::OverdrawMonitor> monitor_;
};

}  // namespace EffectProfiler
