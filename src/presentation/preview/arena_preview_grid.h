#pragma once
/// One numbered stand of the arena preview and the model standing on it.

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Transform;
}
class ActorPreview;

namespace ArenaPreview {

class REFLECTED ArenaPreviewGrid : public eng::Behaviour {
public:
    std::int32_t PosIndex = 0;
    eng::Handle<ActorPreview> CurActor;

    void SetPosIndex(std::int32_t index) { PosIndex = index; }
    /// The model stands here: under this stand's node, at its origin.
    void SetActorPreview(eng::Handle<ActorPreview> actor);
    void Reset(eng::Handle<eng::Transform> parent);
    void ResetPos();
    void RemoveHero() { CurActor = {}; }
    bool IsEmpty() const { return !CurActor; }
};

}  // namespace ArenaPreview
