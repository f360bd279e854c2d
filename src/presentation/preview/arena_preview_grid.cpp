/*
 * Puts a model on a stand and leaves placing and position resets to the shared stand helpers,
 * passing itself as the stand.
 */
#include "presentation/preview/arena_preview_grid.h"

#include "presentation/preview/stand_preview.h"

namespace ArenaPreview {

void ArenaPreviewGrid::SetActorPreview(eng::Handle<ActorPreview> actor) {
    CurActor = actor;
    Reset(transform());
}

void ArenaPreviewGrid::Reset(eng::Handle<eng::Transform> parent) { preview::stands::Place(*this, parent); }

void ArenaPreviewGrid::ResetPos() { preview::stands::ResetPos(*this); }

}  // namespace ArenaPreview
