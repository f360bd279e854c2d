/*
 * Compares sprite pointers first and marks the graphic dirty only after a change.
 */
#include "ui/services/base_image.h"

void BaseImage::sprite(std::shared_ptr<eng::Sprite> value) {
    if (value == eng::UIImage::sprite()) return;
    eng::UIImage::sprite(std::move(value));
    SetAllDirty();
}
