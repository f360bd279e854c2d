/*
 * Sets up a shadow camera and a projector once, then redraws the shadow picture each frame and
 * hands it to the projector's material. Start finds the scene objects, gives the camera its
 * texture and computes matVP; Update only passes that matrix on, so a shadow camera moved later
 * needs CreateCameraProjecterMatrix called again. The two matrix builders at the end use no member
 * state and write into the caller's matrix.
 */
#include "presentation/shading/shadow_manager.h"

#include <string>

#include "core/log/log_util.h"
#include "engine/input/input.h"
#include "engine/io/folders.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"

using BrenicLog::LogUtil;

namespace {

constexpr const char *kClass = "ShadowManager";

/// The projection for drawing into a texture. Our render targets keep the window's
/// conventions (origin lower left, depth -1..1), so it is the camera's own projection.
eng::Mat4 TextureProjection(const eng::Mat4 &projection) { return projection; }

// A near-zero vector becomes zero here, so the later code never sees the result of dividing by a
// tiny length.
eng::Vec3 Direction(eng::Vec3 v) { return v.magnitude() <= 1e-5f ? eng::Vec3{} : v.normalized(); }

}  // namespace

void ShadowManager::Start() {
    depthShader = eng::Shader::Find("depthShader");
    if (auto obj = eng::Object::Find("Camera/Main Camera/Character Camera"))
        camera = obj->GetComponent<eng::Camera>();
    if (auto obj = eng::Object::Find("ShadowCamera")) camera1 = obj->GetComponent<eng::Camera>();
    if (auto obj = eng::Object::Find("F_Tuw_Forest_01_01")) proj = obj->GetComponent<eng::Projector>();
    // A scene without the three named objects gets no shadow, and says which is missing.
    if (!camera) LogUtil::Error(kClass, "Start", "no camera at Camera/Main Camera/Character Camera");
    if (!camera1) LogUtil::Error(kClass, "Start", "no camera at ShadowCamera");
    if (!proj) LogUtil::Error(kClass, "Start", "no projector at F_Tuw_Forest_01_01");
    // Without the shadow camera there is neither texture nor matrix. Without the projector the
    // texture is still made, but matVP is not computed here.
    if (!camera1) return;
    camera1->enabled(false);
    shadowTexture = std::make_shared<eng::RenderTexture>(kShadowSize, kShadowSize, 0);
    shadowTexture->set_name("shadowTexture" + std::to_string(id()));
    camera1->targetTexture(shadowTexture);
    if (!proj) return;
    // The character camera is optional: when it is missing, the projector keeps its own clip
    // planes and field of view.
    if (camera) {
        proj->nearClipPlane = camera->nearClipPlane;
        proj->farClipPlane = camera->farClipPlane;
        proj->fieldOfView = camera->fieldOfView;
    }
    CreateCameraProjecterMatrix();
    if (proj->material) proj->material->SetMatrix("ShadowMatrix", matVP);
}

void ShadowManager::Update() {
    if (!camera1 || !proj || !proj->material) return;
    proj->material->SetMatrix("ShadowMatrix", matVP);
    camera1->Render();
    proj->material->SetTexture("_ShadowTex", shadowTexture);
    if (eng::Input::GetKey(eng::KeyCode::A)) CaptureShadow();
}

void ShadowManager::CaptureShadow() {
    // A developer capture: a failed write is logged and the frame goes on.
    std::string path = (eng::Folders::streaming() / "11.png").string();
    if (!shadowTexture->SavePng(path)) LogUtil::Warning(kClass, "Update", "could not write " + path);
}

void ShadowManager::CreateCameraProjecterMatrix() {
    if (!camera1) return;
    // Applied from right to left: a world point goes into the camera's view space first and is
    // projected second.
    matVP = TextureProjection(camera1->projectionMatrix()) * camera1->worldToCameraMatrix();
}

// The directions are normalised but not made perpendicular, so the caller must pass three
// perpendicular ones to get a view without skew.
void ShadowManager::CreateViewMatrix(eng::Mat4 &viewMatrix, eng::Vec3 look, eng::Vec3 up, eng::Vec3 right,
                                     eng::Vec3 pos) {
    look = Direction(look);
    up = Direction(up);
    right = Direction(right);
    const eng::Vec3 rows[3] = {right, up, look};
    viewMatrix = eng::Mat4{};
    for (int r = 0; r < 3; ++r) {
        viewMatrix.at(r, 0) = rows[r].x;
        viewMatrix.at(r, 1) = rows[r].y;
        viewMatrix.at(r, 2) = rows[r].z;
        // This offset puts pos at the view origin: with right (1, 0, 0) and pos (3, 0, 0) it is
        // -3, so x = 3 maps to 0.
        viewMatrix.at(r, 3) = -eng::Vec3::Dot(rows[r], pos);
    }
    viewMatrix.at(3, 0) = viewMatrix.at(3, 1) = viewMatrix.at(3, 2) = 0;
    viewMatrix.at(3, 3) = 1;
}

// The corners must differ on each axis, or the divisions below have a zero divisor. For x from -2
// to 6 the scale is 2 / 8 = 0.25 and the offset -4 / 8 = -0.5, so -2 maps to -1 and 6 to 1.
void ShadowManager::CreateOrthogonalProjectMatrix(eng::Mat4 &projectMatrix, eng::Vec3 max, eng::Vec3 min) {
    projectMatrix = eng::Mat4{};
    for (float &v : projectMatrix.m) v = 0;
    projectMatrix.at(0, 0) = 2 / (max.x - min.x);
    projectMatrix.at(1, 1) = 2 / (max.y - min.y);
    projectMatrix.at(2, 2) = 1 / (max.z - min.z);
    projectMatrix.at(0, 3) = -(max.x + min.x) / (max.x - min.x);
    projectMatrix.at(1, 3) = -(max.y + min.y) / (max.y - min.y);
    projectMatrix.at(2, 3) = -min.z / (max.z - min.z);
    projectMatrix.at(3, 3) = 1;
}
