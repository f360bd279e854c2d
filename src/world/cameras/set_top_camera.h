#pragma once
/// Measures the ground bounds of a zone's map when the zone is entered; it sits on the
/// map root.

#include <memory>

#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"
#include "engine/scene/behaviour.h"

class REFLECTED SetTopCamera : public eng::Behaviour {
public:
    /// Corners of the ground on x-z: (min x, max z) and (max x, min z).
    eng::Vec2 mapstart;
    eng::Vec2 mapend;
    eng::Vec3 max;
    eng::Vec3 min;
    std::shared_ptr<eng::RenderTexture> m_rt;

    std::shared_ptr<eng::RenderTexture> LightMapTexture() const { return m_rt; }
    /// Measures the ground and sets the corners; a root without mesh colliders keeps them.
    void OnEnterZone();
    /// The bounds of the active mesh colliders on "Tok"; false when the root has no active
    /// mesh collider at all.
    bool SetBound();
    /// The corners from the stored bounds.
    void Render();
};
