#pragma once
/// What the panel previews share about their small 3D stage: the render texture that the
/// stage camera draws into and the panel's raw image shows, the scale compensation that
/// puts the stage at world scale 1 under any canvas, and the hidden, later destroyed
/// character that a new one replaces.

#include <memory>
#include <string>

#include "engine/core/handle.h"

namespace eng {
class Camera;
class Object;
class RawImage;
class RenderTexture;
class Transform;
}  // namespace eng
class ActorPreview;

namespace preview {

/// Seconds a replaced character lives on, hidden, before it is destroyed.
constexpr float kReplacedLife = 0.5f;

/// Clears the camera's target, then gives camera and image the texture (none when it is
/// missing); the camera may use multi-sampling only at the engine's anti-aliasing level 1.
void AttachTexture(eng::Handle<eng::Camera> camera, eng::Handle<eng::RawImage> image,
                   const std::shared_ptr<eng::RenderTexture> &texture);
/// Clears both the camera's target and the image's texture.
void ClearTexture(eng::Handle<eng::Camera> camera, eng::Handle<eng::RawImage> image);
/// Divides the node's local scale by its world scale, axis by axis (a zero axis stays).
void CompensateScale(eng::Handle<eng::Transform> node);
/// CompensateScale for the stage and, when the camera does not stand inside the stage, for
/// the camera's own parent too, so that the camera sees the stage at the distance its
/// template gives whatever the canvas scale.
void CompensateStage(eng::Handle<eng::Transform> stage, eng::Handle<eng::Camera> camera);
/// Hides the object now and destroys it kReplacedLife seconds later.
void RetireLater(eng::Handle<eng::Object> object);
/// A new previewed character from the template "Character/BasePrefab/ActorPreview", made
/// without a parent under the name, with an ActorPreview added when the template has none;
/// none (and an error line naming the caller's class) when the template is missing.
eng::Handle<ActorPreview> CreatePreviewActor(const std::string &name, const char *caller);
/// The render texture resource, none when it is missing.
std::shared_ptr<eng::RenderTexture> LoadTexture(const char *path);

}  // namespace preview
