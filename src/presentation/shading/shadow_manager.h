#pragma once
/// Real-time character shadows by projection: a shadow camera, kept disabled, draws the
/// characters into a 2048 x 2048 target once a frame, and a projector throws that picture
/// onto the ground through the shadow camera's view-projection ("ShadowMatrix", with the
/// picture as "_ShadowTex"). It finds its cameras and projector by their scene names.

#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"

namespace eng {
class RenderTexture;
class Shader;
class Transform;
}  // namespace eng

class REFLECTED ShadowManager : public eng::Behaviour {
public:
    HIDDEN std::shared_ptr<eng::RenderTexture> shadowTexture;
    eng::Handle<eng::Camera> camera;   ///< The character camera.
    eng::Handle<eng::Camera> camera1;  ///< The shadow camera, rendered by hand.
    HIDDEN std::shared_ptr<eng::Shader> depthShader;
    eng::Handle<eng::Projector> proj;
    eng::Mat4 matVP;
    eng::Mat4 m_projMatrix;  ///< Authored; not used.
    HIDDEN std::vector<eng::Handle<eng::Transform>> CharactorList;

    static constexpr int kShadowSize = 2048;

    /// matVP = the shadow camera's projection for drawing into a texture x its
    /// world-to-camera matrix.
    void CreateCameraProjecterMatrix();
    /// A view matrix of the rows (right, -right.pos), (up, -up.pos), (look, -look.pos),
    /// (0, 0, 0, 1), each direction normalised (one of length 1e-5 or less becomes zero).
    void CreateViewMatrix(eng::Mat4 &viewMatrix, eng::Vec3 look, eng::Vec3 up, eng::Vec3 right,
                          eng::Vec3 pos);
    /// An orthographic projection of the view-space box between the two corners, depth
    /// mapped to 0..1.
    void CreateOrthogonalProjectMatrix(eng::Mat4 &projectMatrix, eng::Vec3 v3MaxInViewSpace,
                                       eng::Vec3 v3MinInViewSpace);

protected:
    void Start() override;
    void Update() override;

private:
    void CaptureShadow();
};
