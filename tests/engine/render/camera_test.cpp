/*
 * Checks a camera's conversions between screen, viewport and world space, and the choice of the
 * main camera. The conversion tests share one helper, which fixes the pose and a 200 by 100 render
 * target, so the expected pixels follow from that target. The main camera test makes two cameras
 * of its own and changes them step by step, each expectation building on the state before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"

namespace {

using eng::Vec3;

class CameraMath : public enginetest::EngineTest {
protected:
    // The position off the origin and the tilt on two axes make a conversion that skips the view
    // transform miss its point.
    eng::Handle<eng::Camera> Make(bool orthographic) {
        auto object = eng::Object::Create("Camera");
        object->transform()->position({1, 2, -10});
        object->transform()->rotation(eng::Quat::Euler(10, 20, 0));
        auto camera = object->AddComponent<eng::Camera>();
        camera->orthographic = orthographic;
        camera->targetTexture(std::make_shared<eng::RenderTexture>(200, 100));
        // Matrices and conversions need no context and no enabled camera.
        camera->enabled(false);
        return camera;
    }
};

TEST_F(CameraMath, ScreenAndWorldPointsRoundTripInTheTargetsPixels) {
    for (bool ortho : {false, true}) {
        auto camera = Make(ortho);
        EXPECT_EQ(camera->pixelWidth(), 200);
        EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
        const Vec3 screens[] = {{100, 50, 5}, {0, 0, 1}, {199, 10, 30}};
        for (Vec3 s : screens) {
            Vec3 world = camera->ScreenToWorldPoint(s);
            Vec3 back = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, s.x, 1e-2f) << ortho;
            EXPECT_NEAR(back.y, s.y, 1e-2f) << ortho;
            EXPECT_NEAR(back.z, s.z, 1e-3f) << ortho;
            eng::Ray ray = camera->ScreenPointToRay(s);
            // The point lies on the ray through its screen point.
            Vec3 to = world - ray.origin;
            // Parallel vectors have a zero cross product, so the check holds wherever on the line
            // the ray starts.
            EXPECT_NEAR(Vec3::Cross(to, ray.direction).magnitude(), 0, 1e-3f) << ortho;
        }
    }
}

TEST_F(CameraMath, CentreOfTheScreenLooksAlongTheCamera) {
    auto camera = Make(false);
    Vec3 centre = camera->ScreenToWorldPoint({100, 50, 4});
    Vec3 expected = camera->transform()->position() + camera->transform()->forward() * 4;
    EXPECT_NEAR(Vec3::Distance(centre, expected), 0, 1e-4f);
    // The top edge at distance d is d * tan(fov / 2) above the axis.
    Vec3 top = camera->ViewportToWorldPoint({0.5f, 1, 4});
    // Half of a 60 degree field of view is 30, so the distance is 4 * 0.577 = 2.31.
    EXPECT_NEAR(Vec3::Distance(top, expected), 4 * std::tan(30 * 3.14159265f / 180), 1e-3f);
    auto vp = camera->WorldToViewportPoint(expected);
    EXPECT_NEAR(vp.x, 0.5f, 1e-5f);
    EXPECT_NEAR(vp.y, 0.5f, 1e-5f);
}

TEST_F(CameraMath, MainCameraIsTheMarkedOneElseTheLowestDepth) {
    auto a = eng::Object::Create("A")->AddComponent<eng::Camera>();
    auto b = eng::Object::Create("B")->AddComponent<eng::Camera>();
    a->depth = 3;
    b->depth = -1;
    EXPECT_EQ(eng::Camera::main().Get(), b.Get());
    a->isMainCamera = true;
    EXPECT_EQ(eng::Camera::main().Get(), a.Get());
    // The mark on a stays set, yet its inactive object takes it out of the choice and out of the
    // list below.
    a->object()->SetActive(false);
    EXPECT_EQ(eng::Camera::main().Get(), b.Get());
    auto all = eng::Camera::allCameras();
    ASSERT_EQ(all.size(), 1u);
}

}  // namespace
