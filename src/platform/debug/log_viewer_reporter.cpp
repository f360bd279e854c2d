#include "platform/debug/log_viewer_reporter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Brenic::LogViewer {

namespace {

constexpr float kMargin = 8;
constexpr eng::Color kBacking{0, 0, 0, 0.75f};

const char *LevelTag(eng::LogLevel level) {
    switch (level) {
        case eng::LogLevel::Debug:
            return "D ";
        case eng::LogLevel::Info:
            return "I ";
        case eng::LogLevel::Warning:
            return "W ";
        case eng::LogLevel::Error:
            return "E ";
    }
    return "";
}

/// A child rectangle stretched over the parent's area between the anchors, inset by margin.
eng::Handle<eng::RectTransform> Stretched(eng::Handle<eng::Object> object, eng::Vec2 min, eng::Vec2 max,
                                          float margin) {
    auto rect = object->AddComponent<eng::RectTransform>();
    rect->anchorMin(min);
    rect->anchorMax(max);
    rect->sizeDelta({-2 * margin, -2 * margin});
    rect->anchoredPosition({0, 0});
    return rect;
}

}  // namespace

void LogViewerReporter::Awake() {
    auto canvas = object()->AddComponent<eng::Canvas>();
    canvas->renderMode(eng::RenderMode::ScreenSpaceOverlay);
    canvas->sortingOrder(sortingOrder);

    auto back = eng::Object::Create("Backing", object());
    Stretched(back, {0, 0}, {1, 0.5f}, 0);
    backing = back->AddComponent<eng::UIImage>();
    backing->color(kBacking);

    auto text = eng::Object::Create("Lines", back);
    Stretched(text, {0, 0}, {1, 1}, kMargin);
    label = text->AddComponent<eng::Text>();
    label->font(eng::Font::Load(fontPath));
    label->fontSize(fontSize);
    // Log lines are shown as they are, never read as markup.
    label->supportRichText(false);
    label->alignment(eng::TextAnchor::LowerLeft);
    label->horizontalOverflow(eng::HorizontalWrapMode::Overflow);
    label->color(eng::Color::white());

    // Cancelled in OnDestroy, before the component goes.
    sink_ = eng::AddLogSink([this](eng::LogLevel level, std::string_view line) {
        if (errorsOnly && level != eng::LogLevel::Error) return;
        // The game's own lines carry their level tag already.
        Add(line.starts_with("[") ? std::string(line) : LevelTag(level) + std::string(line));
    });
}

void LogViewerReporter::OnDestroy() {
    if (sink_) eng::RemoveLogSink(sink_);
    sink_ = 0;
}

void LogViewerReporter::Add(std::string line) {
    lines_.push_back(std::move(line));
    while (int(lines_.size()) > std::max(maxLines, 1)) lines_.pop_front();
    dirty_ = true;
}

std::string LogViewerReporter::Visible() const {
    auto font = label->font();
    float lineHeight = font ? font->LineHeight(fontSize) : float(fontSize);
    auto rect = label->GetComponent<eng::RectTransform>();
    float height = rect ? rect->rect().height : 0;
    auto fit = std::size_t(std::max(0.0f, std::floor(height / std::max(lineHeight, 1.0f))));
    std::size_t first = lines_.size() > fit ? lines_.size() - fit : 0;
    std::string text;
    for (std::size_t i = first; i < lines_.size(); ++i) text += (text.empty() ? "" : "\n") + lines_[i];
    return text;
}

void LogViewerReporter::LateUpdate() {
    const bool shown = !errorsOnly || !lines_.empty();
    if (backing && backing->object()->activeSelf() != shown) backing->object()->SetActive(shown);
    if (!dirty_ || !label) return;
    dirty_ = false;
    label->text(Visible());
}

}  // namespace Brenic::LogViewer
