#pragma once
/// The tutorial's dimming mask: it covers its rectangle (usually the whole screen) except
/// a hole over the target, and takes the taps outside the hole, so that only the target
/// can be pressed. It follows the target when the target moves.

#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

class REFLECTED GuideMask : public eng::Graphic {
public:
    /// The rectangle left open; none covers everything.
    eng::Handle<eng::RectTransform> target;

    void SetTarget(eng::Handle<eng::RectTransform> rect);
    void ClearTarget() { SetTarget({}); }

    HIDDEN bool Raycast(eng::Vec2 screen, const eng::UICamera *camera) const override;
    /// The hole in the mask's local space; false without a target.
    HIDDEN bool Hole(eng::Vec2 &min, eng::Vec2 &max) const;

protected:
    void OnPopulateMesh(eng::VertexHelper &vh) override;
    void LateUpdate() override;

private:
    std::vector<eng::Vec3> last_corners_;
};
