/*
 * Answers the ping, moves a rectangle to offset a pivot change and looks up rectangles, each with
 * a quiet way out when its port or handle is empty.
 */
#include "ui/widgets/ui_extensions.h"

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "ui/ports.h"

namespace {
constexpr int kNoPing = -1000;
}

std::shared_ptr<UILuaInterface> UILuaInterface::Inst() {
    static const std::shared_ptr<UILuaInterface> instance = std::make_shared<UILuaInterface>();
    return instance;
}

int UILuaInterface::GetPing() const {
    auto &game = UIPorts::Installed().game;
    return game ? game->LastPingValue() : kNoPing;
}

void RectTranformExtension::SetPivot(eng::Handle<eng::RectTransform> rect, eng::Vec2 pivot) {
    if (!rect) return;
    const eng::Vec2 old = rect->pivot();
    const eng::Vec2 size = rect->rect().size();
    auto node = rect->transform();
    const eng::Vec3 s = node->localScale();
    // Unrotated, at scale 1 and width 100, a pivot x going from 0 to 0.5 gives d.x = -50;
    // subtracting it below moves the node right by 50, which cancels the shift.
    const eng::Vec3 d =
        node->rotation() * eng::Vec3{s.x * size.x * (old.x - pivot.x), s.y * size.y * (old.y - pivot.y), 0};
    rect->pivot(pivot);
    node->localPosition(node->localPosition() - d);
}

eng::Handle<eng::RectTransform> ComponentExtensions::GetRectTransform(eng::Handle<eng::Component> component) {
    return component ? component->object()->GetComponent<eng::RectTransform>()
                     : eng::Handle<eng::RectTransform>();
}
