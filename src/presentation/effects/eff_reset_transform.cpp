/*
 * Records world position, world rotation and local scale in Awake and writes them back in
 * OnDisable, undoing whatever moved the object between.
 */
#include "presentation/effects/eff_reset_transform.h"

#include "engine/scene/transform.h"

void EffResetTransform::Awake() {
    originPos = transform()->position();
    originQua = transform()->rotation();
    originScale = transform()->localScale();
}

void EffResetTransform::OnDisable() {
    transform()->position(originPos);
    transform()->rotation(originQua);
    transform()->localScale(originScale);
}
