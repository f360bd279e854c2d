#pragma once
/// One hero of the formation panel: the preview it shows and the slot it stands on (-1
/// while it is parked under the pool node).

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Transform;
}
class ActorPreview;
class FormationGrid;

class REFLECTED LineUpHero : public eng::Behaviour {
public:
    std::int32_t CurPosIndex = -1;
    eng::Handle<ActorPreview> CurActor;
    eng::Vec3 lastPos;  ///< World position when last placed.

    void SetCurPosIndex(std::int32_t index) { CurPosIndex = index; }
    void SetActorPreview(eng::Handle<ActorPreview> actor) { CurActor = actor; }
    /// Stands on the slot: its index, under its node, as its hero, placed at its origin.
    void SetParentGrid(eng::Handle<FormationGrid> grid);
    /// Local position zero and scale one; lastPos follows.
    void ResetPos();
    /// Parked: no slot, under parent, placed at its origin.
    void Reset(eng::Handle<eng::Transform> parent);
};
