/*
 * Checks the battle rig's placement and blurs, and the camera helpers around it, by stepping
 * simulated frames of 0.02 s and reading the resulting positions, volumes and time scale. The
 * fixture attaches both post-processing volumes before the rig's InitAwake, then makes the rig
 * current, so that the rig tests start with their blurs connected. Timed effects are sampled on
 * either side of their switching points. The time scale is shared by everything, so a test that
 * changes it has to end with it back at 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/actor_shader_manager_base.h"
#include "camera_fixture.h"
#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "engine/space/collider.h"
#include "engine/time/time.h"
#include "world/cameras/camera_blur.h"
#include "world/cameras/camera_components.h"
#include "world/cameras/opa_camera_controller.h"
#include "world/cameras/post_processing.h"
#include "world/cameras/set_top_camera.h"

namespace {

using namespace cameratest;

/// The battle rig current, with its background blur volume and its speed blur.
class BattleCamera : public Cameras {
protected:
    eng::Handle<PostProcessVolume> background;
    eng::Handle<PostProcessVolume> speedVolume;
    eng::Handle<CameraSpeedBlur> speed;

    // The background volume has to exist before InitAwake: when it is destroyed and InitAwake runs
    // again, the rig reports a blur of 0 whatever is set.
    void SetUp() override {
        Cameras::SetUp();
        auto bg = eng::Object::Create("PostProcessing_BG", battle->mainCamera->object());
        background = bg->AddComponent<PostProcessVolume>();
        auto lines = eng::Object::Create("SpeedLines", battle->object());
        speedVolume = lines->AddComponent<PostProcessVolume>();
        {
            // Hooks are held back inside this scope so that the speed blur already has its volume
            // when they run.
            eng::DeferHooks defer;
            speed = battle->object()->AddComponent<CameraSpeedBlur>();
            speed->volume = speedVolume;
        }
        battle->InitAwake();
        controller->UsePVPCamera();
    }
    float Radius() const { return speedVolume->radialBlur.blurRadius; }
};

TEST_F(BattleCamera, KeepsAnAbsoluteHeightAndSlidesForTheUnitPanel) {
    auto target = eng::Object::Create("Hero")->transform();
    target->position({3, 5, 2});
    // Set to true beforehand so that the check after Init can see it being cleared.
    ActorShaderManagerBase::isUpdateRenderForward = true;
    battle->Init(target);
    EXPECT_FALSE(ActorShaderManagerBase::isUpdateRenderForward);
    // With the hero at (3, 5, 2) the camera takes x 3 from it but keeps y 12; a height added to
    // the hero's would give 17.
    Frames(2);
    EXPECT_NEAR(battle->mainCamera->transform()->position().y, 12, 1e-4) << "not relative to the target";
    EXPECT_NEAR(battle->mainCamera->transform()->position().x, 3, 1e-4);

    battle->camera2D->enabled(false);
    battle->OnOpenActorInfo(false);
    eng::Time::timeScale(0);  // the slide runs on unscaled time
    Frames(8);
    // The slide moves the rig's own transform from x 0 to -1 and back, whereas the checks above
    // read the main camera's.
    EXPECT_NEAR(battle->transform()->position().x, -1, 1e-4);
    battle->OnCloseActorInfo();
    Frames(8);
    EXPECT_NEAR(battle->transform()->position().x, 0, 1e-4);
    eng::Time::timeScale(1);
}

TEST_F(BattleCamera, TheMapBackgroundBlurKeepsItsDefaultApart) {
    // Setting a default also applies it: the current blur reads 3 and the volume's iteration 4
    // without a further call.
    battle->SetDefaultMapBgBlur(3);
    battle->SetDefaultIteration(4);
    battle->SetDefaultRtDownScaling(2);
    EXPECT_EQ(battle->GetMapBgBlur(), 3);
    EXPECT_EQ(background->dualKawaseBlur.iteration, 4);
    battle->SetMapBgBlur(1);
    EXPECT_EQ(battle->GetMapBgBlur(), 1);
    EXPECT_EQ(battle->DefaultMapBgBlur(), 3) << "a camera animation's change keeps the map's default";

    eng::Object::DestroyImmediate(background->object());
    battle->InitAwake();
    battle->SetMapBgBlur(5);
    EXPECT_EQ(battle->GetMapBgBlur(), 0) << "no setting: nothing to blur";
}

TEST_F(BattleCamera, TheBattleEntrySpeedBlurRampsTwiceAndSwitchesOff) {
    battle->StartEnterBattleSpeedBlur();
    EXPECT_TRUE(speedVolume->radialBlur.active);
    Frames(20);  // 0.4 s of the first ramp toward -0.6 over 1 s
    // After 0.4 s of a 1 s ramp to -0.6 the radius is 0.4 * -0.6 = -0.24.
    EXPECT_NEAR(Radius(), -0.24f, 0.02f);
    Frames(23);  // past 0.8 s: the second ramp starts from the peak value
    EXPECT_LT(Radius(), -0.5f);
    // These frames bring the run to 93, or 1.86 s: the radius is back at 0 but the volume stays
    // active until 1.9 s, which frame 99 passes at 1.98 s.
    Frames(50);
    EXPECT_NEAR(Radius(), 0, 1e-4);
    EXPECT_TRUE(speedVolume->radialBlur.active);
    Frames(6);  // 1.9 s after the start
    EXPECT_FALSE(speedVolume->radialBlur.active);

    // Stopped during the run, the pending second ramp switches it on again.
    battle->StartEnterBattleSpeedBlur();
    // Five frames stop the run at 0.1 s; forty more reach 0.9 s, past the 0.8 s at which the
    // second ramp starts.
    Frames(5);
    battle->StopSpeedBlur();
    EXPECT_FALSE(speedVolume->radialBlur.active);
    Frames(40);
    EXPECT_TRUE(speedVolume->radialBlur.active);
}

TEST_F(BattleCamera, AnglesOnTheGroundAreSignedTowardX) {
    // Height plays no part: (-1, 5, 0) still gives -90, and a point straight above, with no
    // direction on the ground, gives 0.
    const struct {
        eng::Vec3 to;
        float degrees;
    } cases[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 90}, {{-1, 5, 0}, -90}, {{0, 3, 0}, 0}, {{1, 0, 1}, 45}};
    for (auto [to, degrees] : cases)
        EXPECT_NEAR(BattleCameraController::CalcAngle({0, 0, 0}, to), degrees, 1e-3) << to.x << " " << to.z;
}

TEST_F(BattleCamera, TheOverlayFadesFromTheSceneBrightnessWithinItsShortestTime) {
    auto object = eng::Object::Create("OpaCamera");
    eng::Handle<OpaCameraController> overlay = object->AddComponent<OpaCameraController>();
    // The mean is compared with 0.2 in double precision: the float 0.2 lies just above it.
    EXPECT_EQ(OpaCameraController::Brightness({0.1f, 0.2f, 0.2999f, 1}), 0) << "at most 0.2 counts as none";
    // Alpha is left out of the mean: the colour above averages 0.19997 over its three channels,
    // but would pass 0.2 if its alpha of 1 counted.
    EXPECT_GT(OpaCameraController::Brightness({0.2f, 0.2f, 0.2f, 1}), 0.19f);
    // The requested time of 0 is raised to 0.01 s, and the opacity runs from 1 for white to 0.5
    // for this grey.
    overlay->SetOpaMaterialColor(0, {0.5f, 0.5f, 0.5f, 1});
    EXPECT_FLOAT_EQ(overlay->changeTime, 0.01f);
    EXPECT_FLOAT_EQ(overlay->startOpecity, 1) << "from the white scene colour";
    EXPECT_FLOAT_EQ(overlay->endOpecity, 0.5f);
    overlay->UpdateOpaMaterial();
    EXPECT_FALSE(overlay->isInLerp) << "a 0.02 s frame passes the 0.01 s fade";
}

TEST_F(BattleCamera, GroundBoundsComeFromTheActiveGroundCollidersOnly) {
    eng::Layers::Define(10, "Tok");
    auto root = eng::Object::Create("mapPrefab_Test");
    auto top = root->AddComponent<SetTopCamera>();
    EXPECT_FALSE(top->SetBound()) << "no mesh collider";

    auto wall = eng::Object::Create("Wall", root);
    wall->AddComponent<eng::MeshCollider>();
    top->OnEnterZone();
    // The initial corners are crossed, start x 10000 lying beyond end x -10000, so finding them
    // unchanged shows that the wall's collider was not taken in.
    EXPECT_EQ(top->mapstart, eng::Vec2(10000, -10000)) << "only other layers: the initial bounds";
    EXPECT_EQ(top->mapend, eng::Vec2(-10000, 10000));
}

TEST_F(BattleCamera, ADelayedTimeScaleHoldsForItsDurationAndComesBack) {
    auto holder = eng::Object::Create("Playback")->AddComponent<SetTimeScaleDelay>();
    int done = 0;
    // The scale drops to 0.25 after 0.1 s and returns about 0.2 s later, near frame 15 of 20.
    // Counted on scaled time, the hold would last about 40 frames and the final sample would still
    // be 0.25.
    holder->Begin(0.1f, 0.25f, 0.2f, [&] { ++done; });
    std::vector<float> scales;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        scales.push_back(eng::Time::timeScale());
    }
    EXPECT_EQ(scales[0], 1);
    EXPECT_EQ(scales[6], 0.25f);
    EXPECT_EQ(scales.back(), 1);
    EXPECT_EQ(done, 1);

    // With neither delay nor duration, the change and its restoration fall into one frame, and the
    // callback still runs.
    holder->Begin(0, 0.5f, 0, [&] { ++done; });
    Frames(1);
    EXPECT_EQ(eng::Time::timeScale(), 1) << "duration 0 restores on the same frame";
    EXPECT_EQ(done, 2);
    // The tolerance lies near 0.001: a difference of 0.0011 counts as a change and 0.0009 does
    // not.
    EXPECT_TRUE(SetTimeScaleDelay::IsChangeValue(1, 1.0011f));
    EXPECT_FALSE(SetTimeScaleDelay::IsChangeValue(1, 1.0009f));
}

}  // namespace
