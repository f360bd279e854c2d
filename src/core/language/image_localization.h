#pragma once
/// UI components that set their picture again when they start, so that the sprite or
/// texture of the current language replaces the default one: a plain image, a raw image
/// (a texture path or an atlas sprite) and the circular image widget, which derives from
/// the engine's image and is reached through it.

#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/image.h"

class REFLECTED ImageLocalization : public eng::Behaviour {
public:
    /// The image on the object; found there when not set.
    eng::Handle<eng::UIImage> image;
    std::string atlas;

protected:
    void Awake() override;
};

class REFLECTED RawImageLocalization : public eng::Behaviour {
public:
    eng::Handle<eng::RawImage> image;
    /// The atlas name, or the texture path when isUITexture is set.
    std::string atlas;
    bool isUITexture = true;

protected:
    void Awake() override;
};

class REFLECTED CircleImageLocalization : public eng::Behaviour {
public:
    /// The circular image on the object; found there when not set.
    eng::Handle<eng::UIImage> circleImage;
    std::string atlas;

protected:
    void Awake() override;
};
