/*
 * Renders the camera's view again with a counting shader and turns the pixels into an average
 * number of layers. LateUpdate calls Sample while measuring; Sample leaves the statistics
 * untouched when the camera, context or shader is missing.
 */
#include "engine/render/overdraw_monitor.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"

namespace eng {

// Clears only the average; the maximum survives until ResetExtremes.
void OverdrawMonitor::ResetSampling() {
    sum_ = 0;
    samples_ = 0;
}

void OverdrawMonitor::LateUpdate() {
    if (measuring_) Sample();
}

void OverdrawMonitor::Sample() {
    auto camera = object()->GetComponent<Camera>();
    if (!camera || !Display::hasContext()) return;
    int side = std::clamp(sampleSize, 8, 2048);
    // The target is square, so comparing the width is enough to notice a changed sampleSize.
    if (!target_ || target_->width() != side) target_ = std::make_shared<RenderTexture>(side, side, 0);
    static std::shared_ptr<Shader> counter = Shader::Find("Hidden/Overdraw");
    if (!counter) return;
    // The camera's clear is replaced by black so the count starts at zero.
    auto flags = camera->clearFlags;
    auto background = camera->backgroundColor;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::clear();
    camera->RenderWithShader(counter, target_);
    camera->clearFlags = flags;
    camera->backgroundColor = background;
    Image image = target_->ReadPixels();
    double layers = 0;
    // One step of a pixel's first channel counts as one layer: at side 128, a sum of 32768 over
    // 16384 pixels gives 2.0.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) layers += image.rgba[i];
    last_ = float(layers / double(std::size_t(side) * std::size_t(side)));
    max_ = std::max(max_, last_);
    sum_ += last_;
    ++samples_;
}

}  // namespace eng
