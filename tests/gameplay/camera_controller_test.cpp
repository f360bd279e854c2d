/*
 * Drives the camera controller and the two rigs of the shared fixture through their public calls
 * and checks what ends up on the engine objects: the active rig, the main camera's target texture,
 * culling masks, follow targets and offsets. The tests start from the fixture's state after one
 * frame, with no rig current and a texture size of 320 by 180 in the shell port. The texture is
 * built in answer to the resolution refresh event, so a test that changes the size dispatches that
 * event before it looks at the result.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "camera_fixture.h"
#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/settings/constants.h"
#include "core/tables/data_list_manager.h"
#include "engine/render/camera.h"
#include "engine/render/screen_effects.h"
#include "engine/render/texture.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/camera_follow_2d.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "script/script_fixture.h"
#include "support/test_env.h"
#include "ui/ugui_root.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/main_camera_controller.h"
#include "world/world_ports.h"

namespace {

using namespace cameratest;

// Goes from no rig to the zone rig, the battle rig and back to none, so that each later switch
// also has to turn the previous rig's object off. The raw image follows the mode and not the
// texture: it is shown here although no texture exists yet.
TEST_F(Cameras, TheFirstFrameHasNoRigAndEachModeMakesOneRigCurrent) {
    EXPECT_FALSE(controller->CurCamera());
    EXPECT_FALSE(zone->object()->activeSelf());
    EXPECT_FALSE(battle->object()->activeSelf());
    EXPECT_FALSE(RawImageShown());

    controller->UsePVECamera();
    EXPECT_EQ(controller->CurCamera(), eng::Handle<BaseCamera>(zone));
    EXPECT_TRUE(zone->object()->activeSelf());
    EXPECT_FALSE(battle->object()->activeSelf());
    EXPECT_TRUE(RawImageShown());
    EXPECT_FALSE(zone->mainCamera->targetTexture()) << "no texture before the first resolution";

    controller->UsePVPCamera();
    EXPECT_EQ(controller->CurCamera(), eng::Handle<BaseCamera>(battle));
    EXPECT_FALSE(zone->object()->activeSelf());
    EXPECT_TRUE(battle->object()->activeSelf());

    controller->NoCameraMode();
    EXPECT_FALSE(controller->CurCamera());
    EXPECT_FALSE(battle->object()->activeSelf());
    EXPECT_FALSE(RawImageShown());
}

// The texture is named after its size, width first, so 320 by 180 gives "320 180". The refresh
// comes before any mode is chosen, which shows that building does not depend on a current rig and
// that a rig picks the texture up when it becomes current.
TEST_F(Cameras, TheSharedTextureIsBuiltAtTheQualitySizeAndHandedToTheCurrentRig) {
    RefreshResolution();
    std::shared_ptr<eng::RenderTexture> first = controller->CameraTexture();
    ASSERT_TRUE(first) << "built while no rig is current";
    EXPECT_EQ(first->width(), 320);
    EXPECT_EQ(first->height(), 180);
    EXPECT_EQ(first->name(), "320 180");
    EXPECT_EQ(rawImage->texture(), first);
    EXPECT_FALSE(RawImageShown()) << "the image stays hidden";
    EXPECT_FALSE(zone->mainCamera->targetTexture());

    controller->UsePVECamera();
    EXPECT_EQ(zone->mainCamera->targetTexture(), first);

    // The new size gives a new texture object instead of resizing the old one. Whatever held the
    // first has to be handed the second, so the current rig's camera and the raw image are both
    // compared with it.
    size->width = 640;
    size->height = 360;
    RefreshResolution();
    std::shared_ptr<eng::RenderTexture> second = controller->CameraTexture();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->name(), "640 360");
    EXPECT_EQ(zone->mainCamera->targetTexture(), second);
    EXPECT_EQ(rawImage->texture(), second);

    // The rig switched off keeps its texture; only the current one is given it again.
    controller->UsePVPCamera();
    EXPECT_EQ(battle->mainCamera->targetTexture(), second);
    EXPECT_EQ(zone->mainCamera->targetTexture(), second);
}

TEST_F(Cameras, ListedDevicesGoWithoutTheEffectsTheirRowDenies) {
    DataProperty::DataListManager::Inst().ParseCSV(
        "",
        ",LowCompatibilityDevices,devices\nID,Name,IsUseBokeh,IsUseMSAA\nint,string,bool,bool\n"
        "1,Weak GPU,0,0\n2,Fair GPU,1,1\n");
    // The expected value is "asked and allowed by the row", and a device without a row counts as
    // allowed. Weak GPU asks for true but its row holds 0, so the result is false; the last case
    // shows that a request for false stays false without a row.
    const struct {
        const char *device;
        bool asked, msaa;
    } cases[] = {{"Weak GPU", true, false},
                 {"Fair GPU", true, true},
                 {"Unlisted", true, true},
                 {"Unlisted", false, false}};
    // Both rigs are checked although neither is current. Fair GPU runs after Weak GPU, so a
    // refusal must not stick once the device allows the effect.
    for (auto [device, asked, msaa] : cases) {
        CameraController::graphicsDeviceName = device;
        controller->UseCameraMSAA(asked);
        EXPECT_EQ(zone->mainCamera->allowMSAA, msaa) << device;
        EXPECT_EQ(battle->mainCamera->allowMSAA, msaa) << device;
    }

    // Depth of field is decided when a rig wakes up, so the name has to be set before the new rig
    // is created. The zone rig woke up in SetUp, before this name was set, and keeps the effect.
    CameraController::graphicsDeviceName = "Weak GPU";
    auto weak = Rig<MainCameraController>("WeakRig");
    EXPECT_FALSE(weak->bokehComponent->enabled()) << "depth of field off at wake-up";
    EXPECT_TRUE(zone->bokehComponent->enabled());
}

TEST_F(Cameras, BindingATargetFollowsItWithTheCurrentOffsetAndReplacesTheOldOne) {
    auto first = eng::Object::Create("Player")->transform();
    auto second = eng::Object::Create("Other")->transform();
    zone->Init(first);
    zone->Init(second);
    EXPECT_EQ(zone->camera2D->targetCount(), 1) << "the old target left at once";
    // Of the three position offsets only x and z reach the flat follow target: (1, 10, -6) becomes
    // (1, -6). The target is bound again after the change, and it is this new binding whose offset
    // is checked.
    zone->SetCameraOffset(1, 10, -6);
    zone->Init(second);
    ASSERT_EQ(zone->camera2D->targetCount(), 1);
    eng::CameraTarget *target = zone->camera2D->GetCameraTarget(second);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->TargetOffset, eng::Vec2(1, -6));
    EXPECT_EQ(zone->TargetTransform(), second);
    EXPECT_EQ(zone->bokehComponent->focusTarget, second);
    zone->RemoveCameraTargetTransform();
    EXPECT_EQ(zone->camera2D->targetCount(), 0);
    EXPECT_EQ(zone->TargetTransform(), second) << "the field keeps the target";
}

// The first three numbers of SetCameraOffset are the position and the last three the rotation. The
// reset brings both back to what the fixture had put in the fields when the rig woke up.
TEST_F(Cameras, OffsetsResetToTheDefaultsTakenAtWakeUp) {
    EXPECT_EQ(zone->cameraOriginPosOffset, eng::Vec3(0, 12, -8));
    zone->SetCameraOffset(1, 2, 3, 10, 20, 30);
    zone->ResetCameraState();
    EXPECT_EQ(zone->cameraPosOffset, eng::Vec3(0, 12, -8));
    EXPECT_EQ(zone->cameraRatateOffset, eng::Vec3(45, 0, 0));
    zone->SetCameraRotateOffset(5, 6, 7);
    // Takes the current offsets as the new defaults. The rotation is then zeroed so that the reset
    // has something to undo: (5, 6, 7) can only come back from the stored defaults.
    zone->InitDefaultCameraOffset();
    zone->SetCameraRotateOffset(0, 0, 0);
    zone->ResetDefaultCameraOffset();
    EXPECT_EQ(zone->cameraRatateOffset, eng::Vec3(5, 6, 7));
}

// The mask has one bit per layer, so layers 12 and 13 together give 4096 + 8192 = 12288. After the
// return the masked value is compared with the whole pair, because a test for non-zero would pass
// with just one layer back.
TEST_F(Cameras, EffectLayersLeaveAndReturnToBothRigsCullingMasks) {
    const int effects = (1 << kCharacterEffectLayer) | (1 << kSceneEffectLayer);
    controller->CullingMaskHidenEffect(true);
    EXPECT_EQ(zone->mainCamera->cullingMask & effects, 0);
    EXPECT_EQ(battle->mainCamera->cullingMask & effects, 0);
    EXPECT_NE(zone->mainCamera->cullingMask & 1, 0) << "other layers stay";
    controller->CullingMaskHidenEffect(false);
    EXPECT_EQ(zone->mainCamera->cullingMask & effects, effects);
}

TEST_F(Cameras, NumericBoundariesAreAddedOnDemandAndTakeTheFourSides) {
    zone->IsEnabledNumericBoundaries(false);
    EXPECT_FALSE(zone->numericBoundariesCamera) << "nothing is added to switch off";
    zone->IsEnabledNumericBoundaries(true);
    ASSERT_TRUE(zone->numericBoundariesCamera);
    EXPECT_TRUE(zone->numericBoundariesCamera->enabled());
    // Each side is a pair of a use flag and a value, looked up by its key. The lower side's key is
    // spelled "bottm", and under that spelling its values reach UseBottomBoundary and
    // BottomBoundary.
    zone->SetNumericBoundaries(
        {{"top", {true, 9}}, {"bottm", {true, -3}}, {"left", {false, -5}}, {"right", {true, 7}}});
    const eng::CameraNumericBoundaries &bounds = *zone->numericBoundariesCamera;
    EXPECT_TRUE(bounds.UseTopBoundary);
    EXPECT_EQ(bounds.TopBoundary, 9);
    EXPECT_TRUE(bounds.UseBottomBoundary);
    EXPECT_EQ(bounds.BottomBoundary, -3);
    EXPECT_FALSE(bounds.UseLeftBoundary);
    EXPECT_EQ(bounds.RightBoundary, 7);
    zone->IsEnabledNumericBoundaries(false);
    EXPECT_FALSE(zone->numericBoundariesCamera->enabled());
}

// The pose and field of view are set on the main camera before UpdateMainUICameraRef, which copies
// them at the time of the call. The angle is compared with a small tolerance for rounding, the
// position and field of view exactly.
TEST_F(Cameras, TheReferenceCameraCopiesTheMainCamera) {
    zone->mainCamera->transform()->position({3, 9, -4});
    zone->mainCamera->transform()->localEulerAngles({40, 10, 0});
    zone->SetMainCameraFOV(35);
    zone->UpdateMainUICameraRef();
    eng::Handle<eng::Camera> reference = zone->mainUICameraRef;
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->transform()->position(), eng::Vec3(3, 9, -4));
    EXPECT_NEAR(reference->transform()->localEulerAngles().x, 40, 1e-3f);
    EXPECT_EQ(reference->fieldOfView, 35);
    EXPECT_EQ(zone->GetMainCameraFOV(), 35);
}

}  // namespace
