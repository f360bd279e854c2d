#pragma once
/// An image drawn as a disc: a fan of triangles inscribed in its rectangle (an ellipse
/// when the rectangle is not square), with the sprite mapped across it, and hits taken
/// only inside the disc.

#include "ui/services/base_image.h"

class REFLECTED CircleImage : public BaseImage {
public:
    /// Triangles round the rim; fewer than 3 draws 3.
    int segments = 36;

    HIDDEN bool Raycast(eng::Vec2 screen, const eng::UICamera *camera) const override;

protected:
    void OnPopulateMesh(eng::VertexHelper &vh) override;
};
