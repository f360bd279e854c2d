/*
 * Connects a preview panel's camera and image through one render texture, and provides the
 * scaling, loading and character helpers around it. A panel loads the texture first, attaches it
 * and then compensates the stage's scale; each helper tolerates an empty handle by skipping that
 * part.
 */
#include "presentation/preview/preview_stage.h"

#include "core/log/log_util.h"
#include "engine/content/template.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "presentation/preview/actor_preview.h"
#include "resources/loader/res_manager.h"

namespace preview {

void AttachTexture(eng::Handle<eng::Camera> camera, eng::Handle<eng::RawImage> image,
                   const std::shared_ptr<eng::RenderTexture> &texture) {
    if (camera) {
        camera->targetTexture(nullptr);
        camera->targetTexture(texture);
        // The quality settings choose 0, 2 or 4, so the stage cameras never multi-sample.
        camera->allowMSAA = eng::Display::antiAliasing() == 1;
    }
    // Camera and image are handled separately, so a panel lacking one still gets the other set up.
    // A null texture goes to the image with a zero size.
    if (image) {
        const eng::Vec2 size =
            texture ? eng::Vec2{float(texture->width()), float(texture->height())} : eng::Vec2{};
        image->texture(texture, size);
    }
}

void ClearTexture(eng::Handle<eng::Camera> camera, eng::Handle<eng::RawImage> image) {
    if (camera) camera->targetTexture(nullptr);
    if (image) image->texture(nullptr, {});
}

void CompensateScale(eng::Handle<eng::Transform> node) {
    if (!node) return;
    // World scale is the local scale times what the parents contribute, so local divided by world
    // cancels the parents. Under a parent scaled 0.5, local 1 reads as world 0.5 and becomes 2,
    // which gives world 1. A second call then changes nothing.
    const eng::Vec3 local = node->localScale(), world = node->lossyScale();
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    node->localScale({divide(local.x, world.x), divide(local.y, world.y), divide(local.z, world.z)});
}

void CompensateStage(eng::Handle<eng::Transform> stage, eng::Handle<eng::Camera> camera) {
    CompensateScale(stage);
    if (!camera || !stage) return;
    auto node = camera->transform()->parent();
    // A camera parent inside the stage already inherits the stage's correction, so it is left out
    // here.
    if (node && node != stage && !node->IsChildOf(stage)) CompensateScale(node);
}

void RetireLater(eng::Handle<eng::Object> object) {
    if (!object) return;
    // Deactivating first keeps the old character from showing beside its replacement during the
    // delay.
    object->SetActive(false);
    eng::Object::Destroy(object, kReplacedLife);
}

std::shared_ptr<eng::RenderTexture> LoadTexture(const char *path) {
    auto texture = ResManager::ResLoad<eng::RenderTexture>(path);
    // The stage then draws nowhere and its image stays empty.
    if (!texture)
        BrenicLog::LogUtil::Error("PreviewStage", "LoadTexture", std::string("no render texture ") + path);
    return texture;
}

eng::Handle<ActorPreview> CreatePreviewActor(const std::string &name, const char *caller) {
    constexpr const char *kTemplate = "Character/BasePrefab/ActorPreview";
    auto tree = ResManager::ResLoad<eng::ObjectTree>(kTemplate);
    if (!tree) {
        BrenicLog::LogUtil::Error(caller, "CreateHero", std::string("no template ") + kTemplate);
        return {};
    }
    auto obj = eng::Instantiate(*tree);
    obj->name = name;
    auto actor = obj->GetComponent<ActorPreview>();
    return actor ? actor : obj->AddComponent<ActorPreview>();
}

}  // namespace preview
