/*
 * Records the model on the stand before placing it, because the placement helpers receive only the
 * stand and the parent.
 */
#include "presentation/preview/tower_preview_grid.h"

#include "presentation/preview/stand_preview.h"

namespace TowerPreview {

void TowerPreviewGrid::SetActorPreview(eng::Handle<ActorPreview> actor) {
    CurActor = actor;
    Reset(transform());
}

void TowerPreviewGrid::Reset(eng::Handle<eng::Transform> parent) { preview::stands::Place(*this, parent); }

void TowerPreviewGrid::ResetPos() { preview::stands::ResetPos(*this); }

}  // namespace TowerPreview
