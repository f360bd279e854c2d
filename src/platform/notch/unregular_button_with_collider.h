#pragma once
/// Click areas of irregular shape: a UI element's 2D polygon collider, and the click test
/// that the scripts call with a point in the element's world plane.

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

/// A closed polygon in the object's plane, its points relative to the object's position.
class REFLECTED PolygonCollider2D : public eng::Component {
public:
    std::vector<eng::Vec2> points;
};

class REFLECTED UnregularButtonWithCollider : public eng::Behaviour {
public:
    /// Whether pos lies inside the collider's polygon placed at the element's world position;
    /// false without a collider.
    bool CheckClickPoint(eng::Vec2 pos);
    /// Even-odd test of a horizontal ray towards +x against the polygon's closed edges, each
    /// point moved by the element's world position; fewer than two points contain nothing.
    bool ContainsPoint(const std::vector<eng::Vec2> &polyPoints, eng::Vec2 p) const;

protected:
    void Start() override { collider_ = GetComponent<PolygonCollider2D>(); }

private:
    eng::Handle<PolygonCollider2D> collider_;
};
