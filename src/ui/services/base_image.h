#pragma once
/// The client's own image graphic, the base of the round image.

#include <memory>

#include "engine/ui/image.h"

/// The client's own image graphic: setting the sprite it already shows rebuilds nothing.
class REFLECTED BaseImage : public eng::UIImage {
public:
    std::shared_ptr<eng::Sprite> sprite() const { return eng::UIImage::sprite(); }
    void sprite(std::shared_ptr<eng::Sprite> value);
};
