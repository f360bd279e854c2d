/*
 * Moves a hero between a slot and a parking parent; both ways end in ResetPos, which puts the node
 * at its new parent's origin.
 */
#include "presentation/preview/line_up_hero.h"

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "presentation/preview/formation_grid.h"

void LineUpHero::SetParentGrid(eng::Handle<FormationGrid> grid) {
    if (!grid) return;
    CurPosIndex = grid->PosIndex;
    transform()->SetParent(grid->transform(), true);
    grid->CurHero = eng::Handle<LineUpHero>(this);
    ResetPos();
}

void LineUpHero::ResetPos() {
    auto node = transform();
    node->localPosition({0, 0, 0});
    node->localScale({1, 1, 1});
    // Read after the local values are set, so it holds the parent's world origin.
    lastPos = node->position();
}

void LineUpHero::Reset(eng::Handle<eng::Transform> parent) {
    CurPosIndex = -1;
    if (parent) transform()->SetParent(parent, true);
    ResetPos();
}
