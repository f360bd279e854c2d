/*
 * When each component awakes, it finds its image and hands it to the installed UI port, along with
 * the atlas name and the name of the sprite or texture shown now. That current name is the key for
 * the localised picture. A missing image component is logged as an error, while a missing UI port
 * leaves the picture as it is.
 */
#include "core/language/image_localization.h"

#include "core/log/log_util.h"
#include "core/ports.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"

namespace {

void MissingComponent(const char *cls, const std::string &objectName, const char *format) {
    BrenicLog::LogUtil::ErrorFormat(cls, "Awake", format, {eng::Value(objectName)});
}

/// The image set on the component, else the first one on its object.
template <class T>
eng::Handle<T> OwnOrFound(eng::Handle<T> &field, const eng::Behaviour &self) {
    // The component found is written back to the field, so later readers of the field see it too.
    if (!field) field = self.GetComponent<T>();
    return field;
}

CorePorts::UIPort *UI() { return CorePorts::Installed().ui.get(); }

}  // namespace

void ImageLocalization::Awake() {
    auto target = OwnOrFound(image, *this);
    if (!target) return MissingComponent("ImageLocalization", name(), "gameObject:{0} 找不到Image组件");
    // An image without a sprite has nothing to localise.
    if (!target->sprite()) return;
    if (auto *ui = UI()) ui->UpdateSpriteImage(target, atlas, target->sprite()->name());
}

void CircleImageLocalization::Awake() {
    auto target = OwnOrFound(circleImage, *this);
    if (!target)
        return MissingComponent("CircleImageLocalization", name(), "gameObject:{0} 找不到CircleImage组件");
    if (!target->sprite()) return;
    if (auto *ui = UI()) ui->UpdateCircleSpriteImage(target, atlas, target->sprite()->name());
}

void RawImageLocalization::Awake() {
    auto target = OwnOrFound(image, *this);
    if (!target) return MissingComponent("RawImageLocalization", name(), "gameObject:{0} 找不到RawImage组件");
    // Fetched before the texture check, so without a port no missing texture is reported.
    auto *ui = UI();
    if (!ui) return;
    // In this mode atlas is a whole path, so the image needs no texture of its own yet.
    if (isUITexture) return ui->UpdateRawImageTexture(target, atlas);
    // Without a texture there is no sprite name to look for.
    if (!target->texture()) {
        BrenicLog::LogUtil::ErrorFormat("RawImageLocalization", "Awake", "gameObject:{0} RawImage没有贴图",
                                        {eng::Value(name())});
        return;
    }
    ui->UpdateRawImageImage(target, atlas, target->texture()->name());
}
