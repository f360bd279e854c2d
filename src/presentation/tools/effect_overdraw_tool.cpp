#include "presentation/tools/effect_overdraw_tool.h"

#include <fmt/format.h>

#include "engine/render/camera.h"
#include "engine/render/overdraw_monitor.h"
#include "engine/render/shader.h"
#include "engine/scene/object.h"
#include "presentation/shading/fast_mobile_bloom.h"

namespace EffectProfiler {

void EffectOverdrawTool::Start() {
    textStyle.fontSize = 26;
    textStyle.normalTextColor = eng::Color::white();
}

void EffectOverdrawTool::OnEnable() {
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
    return isRed ? "<color=#FF0000>" + value + "</color>" + redTips : "<color=#00FF00>" + value + "</color>";
}

std::string EffectOverdrawTool::MaxOverdrawLine() const {
    float value = monitor_ ? monitor_->maxOverdraw() : 0;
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
    if (wasOn) {
        if (camera) camera->ResetReplacementShader();
        if (bloom) bloom->enabled(true);
    } else {
        if (camera) camera->SetReplacementShader(eng::Shader::Find("EffectProfiler/OverDraw"));
        if (bloom) bloom->enabled(false);
    }
}

}  // namespace EffectProfiler
