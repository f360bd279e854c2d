#pragma once
/// Both camera rigs, the raw image under a UI root and the camera controller, as the
/// start-up scene places them, with the quality settings' texture size.

#include <gtest/gtest.h>

#include <string>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/settings/constants.h"
#include "engine/render/camera.h"
#include "engine/render/screen_effects.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/camera_follow_2d.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "script/script_fixture.h"
#include "ui/ugui_root.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/main_camera_controller.h"
#include "world/world_ports.h"

namespace cameratest {

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;

constexpr int kCharacterEffectLayer = 12;
constexpr int kSceneEffectLayer = 13;

/// The quality settings' texture size, as the shell would give it.
struct TextureSize : WorldPorts::ShellPort {
    int width = 320, height = 180;
    int MapTextureWidth() override { return width; }
    int MapTextureHeight() override { return height; }
    void LoadUISceneAsync(const std::string &, std::function<void(eng::Handle<UISceneController>)>) override {
    }
};

/// Both rigs, the raw image under a UI root and the controller, as the start-up scene
/// places them.
class Cameras : public scripttest::HostTest {
protected:
    std::shared_ptr<TextureSize> size = std::make_shared<TextureSize>();
    eng::Handle<MainCameraController> zone;
    eng::Handle<BattleCameraController> battle;
    eng::Handle<eng::RawImage> rawImage;
    eng::Handle<CameraController> controller;

    void SetUp() override {
        HostTest::SetUp();
        WorldPorts::Installed().shell = size;
        eng::Layers::Define(kCharacterEffectLayer, "CharacterEffect");
        eng::Layers::Define(kSceneEffectLayer, "SceneEffect");
        zone = Rig<MainCameraController>("ZoneCamera");
        battle = Rig<BattleCameraController>("BattleCamera");
        auto uiRoot = eng::Object::Create("UI Root");
        auto image = eng::Object::Create("Camera_RawImage", uiRoot);
        rawImage = image->AddComponent<eng::RawImage>();
        auto root = uiRoot->AddComponent<UGUIRoot>();
        root->CameraRawImage = image->AddComponent<eng::RectTransform>();
        {
            eng::DeferHooks defer;
            controller = eng::Object::Find(core::kManagersPath)->AddComponent<CameraController>();
            controller->zoneCamera = zone;
            controller->battleCamera = battle;
            controller->cameraRawImage = rawImage;
        }
        Frames(1);
    }
    void TearDown() override {
        WorldPorts::Installed().shell = nullptr;
        CameraController::graphicsDeviceName.clear();
        HostTest::TearDown();
    }

    /// A rig with its main camera, the UI reference camera and the follow component.
    template <class T>
    eng::Handle<T> Rig(const std::string &name) {
        auto rig = eng::Object::Create(name);
        auto main = eng::Object::Create("Main Camera", rig);
        auto reference = eng::Object::Create("MainUICameraRef", rig);
        reference->AddComponent<eng::Camera>();
        eng::DeferHooks defer;
        auto camera = rig->AddComponent<T>();
        camera->mainCamera = main->AddComponent<eng::Camera>();
        main->AddComponent<eng::DepthOfFieldEffect>();
        camera->camera2D = rig->AddComponent<eng::CameraFollow2D>();
        camera->cameraPosOffset = {0, 12, -8};
        camera->cameraRatateOffset = {45, 0, 0};
        return camera;
    }
    void RefreshResolution() { EventManager::Dispatch(EventConst::SCENE_CAMERA_RESOLUTION_REFRESH); }
    bool RawImageShown() const { return rawImage->object()->activeSelf(); }
};

}  // namespace cameratest
