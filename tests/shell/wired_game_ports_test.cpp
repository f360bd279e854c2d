// The client's own wiring of the calls that cross layers upwards: the shell's calls into the
// characters, the cameras and the backdrop scenes, the platform's reads of the local player,
// and the in-game download's tips window, each reaching the real thing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "actors/character_manager.h"
#include "actors/joystick/joystick.h"
#include "actors/kinds/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/settings/cfg.h"
#include "core/settings/constants.h"
#include "engine/app/frame_loop.h"
#include "engine/device/desktop_device.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/lua/lua_state.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/space/collider.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_camera.h"
#include "net/ports.h"
#include "online/server_manager.h"
#include "platform/ports.h"
#include "platform/sdk/brenic_sdk_util.h"
#include "platform/sdk/sdk_util.h"
#include "resources/ports.h"
#include "resources/update/res_service_in_game_handler.h"
#include "script/lua_const.h"
#include "script/lua_manager.h"
#include "shell/frameworks/frame_work.h"
#include "shell/input/input_manager.h"
#include "shell/launch/launcher.h"
#include "shell/ports.h"
#include "shell/settings/quality_manager.h"
#include "shell/wiring.h"
#include "support/test_env.h"
#include "world/backdrop/ui_scene_controller.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"

namespace {

/// A wired client with a managers object, a scene rig whose UI reference camera looks down
/// +z from the origin, and one player character standing 6 units in front of it.
class WiredGamePorts : public testing::Test {
protected:
    void SetUp() override {
        auto root = support::NewClientFolders();
        auto device = std::make_unique<eng::DesktopDevice>();
        phone = device.get();
        eng::SetDevice(std::move(device));
        shell::ClientOptions options;
        options.package = root / "package";
        options.data = root / "data";
        ASSERT_EQ(shell::WireServices(options), "");
        eng::FrameLoop::fixedFrameDelta(0.02f);
        eng::Display::SetResolution(800, 600);
        eng::UIScreen::size({800, 600});

        managers = eng::Object::Create("GameManager");
        eng::Object::Create("Managers", managers);
        eng::Object::KeepAcrossLoads(managers);

        auto rig = eng::Object::Create("Rig");
        rigCamera = rig->AddComponent<BaseCamera>();
        rigCamera->mainCamera = eng::Object::Create("Main", rig)->AddComponent<eng::Camera>();
        rigCamera->mainCamera->aspect(2);
        rigCamera->mainUICameraRef = eng::Object::Create("UIRef", rig)->AddComponent<eng::Camera>();
        managers->AddComponent<CameraController>()->curCamera = rigCamera;

        auto record = std::make_shared<PlayerInfo>();
        record->id = 7;
        record->uid = 90001;
        record->name = "Ayla";
        record->level = 42;
        record->guildName = "Lanterns";
        PLAYER::CurrentActorInfo(record);
        auto character = eng::Object::Create("Player");
        own = character->AddComponent<PCActor>();
        own->mInfo = record;
        own->isCreatedActor = true;
        registry = CharacterManager::Inst();
        ASSERT_TRUE(registry);
        registry->mActorList[record->id] = own;
        body = eng::Object::Create("Body", character);
        body->layer(CameraLayer::ACTOR_LAYER());
        body->transform()->position({0, 0, 6});
        body->AddComponent<eng::BoxCollider>();
    }
    void TearDown() override {
        PLAYER::CurrentActorInfo(nullptr);
        PLAYER::ClearCurActor();
        PLAYER::inputTargetActor = {};
        PLAYER::IsPlayerInput = false;
        eng::Input::isMobile(false);
        eng::SceneWorld::DestroyEverything();
        // The frames this case ran and the services it wired go with it.
        eng::Time::Reset();
        shell::ReleaseServices();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }

    eng::DesktopDevice *phone = nullptr;
    eng::Handle<eng::Object> managers;
    eng::Handle<BaseCamera> rigCamera;
    eng::Handle<CharacterManager> registry;
    eng::Handle<PCActor> own;
    eng::Handle<eng::Object> body;
};

TEST_F(WiredGamePorts, ATapOnACharacterBecomesTheLocalPlayersPendingInput) {
    eng::Object::Create("EventSystem")->AddComponent<eng::EventSystem>();
    eng::Input::isMobile(true);
    managers->AddComponent<InputManager>();
    Frames(1);
    // The controller starts without a rig; the zone's loading makes one current.
    CameraController::Inst()->curCamera = rigCamera;
    const eng::Vec3 onBody = rigCamera->mainUICameraRef->WorldToScreenPoint(body->transform()->position());
    const eng::Vec2 at{onBody.x, onBody.y};
    eng::Input::InjectTouch(3, eng::TouchPhase::Began, at);
    Frames(1);
    eng::Input::InjectTouch(3, eng::TouchPhase::Ended, at);
    Frames(1);
    ASSERT_TRUE(PLAYER::IsPlayerInput) << "the tap reached the local player";
    EXPECT_TRUE(PLAYER::InputIsUp);
    EXPECT_EQ(PLAYER::inputTargetActor, eng::Handle<Actor>(own));

    // Without a UI reference camera a tap casts no ray and stores nothing.
    PLAYER::IsPlayerInput = false;
    rigCamera->mainUICameraRef = {};
    eng::Input::InjectTouch(4, eng::TouchPhase::Began, at);
    Frames(1);
    eng::Input::InjectTouch(4, eng::TouchPhase::Ended, at);
    Frames(1);
    EXPECT_FALSE(PLAYER::IsPlayerInput);
}

TEST_F(WiredGamePorts, TheShellsCallsReachTheCamerasTheRegistryTheStickAndTheBackdrops) {
    ShellPorts::GamePort &game = ShellPorts::Game();

    // A framework switches the current rig off at its begin and on at its first step.
    struct Framework : IFrameWork {
        void BeginScene() override {}
        void EndScene() override {}
        void Process(float) override {}
    } framework;
    framework.OnBeginScene();
    EXPECT_FALSE(rigCamera->object()->activeSelf());
    framework.OnProcess(0.02f);
    EXPECT_TRUE(rigCamera->object()->activeSelf());

    // The render size follows the rig's camera when the engine has no main camera.
    EXPECT_EQ(game.CurrentCameraAspect(), std::optional<float>(2.0f));

    auto stick = eng::Object::Create("Joystick")->AddComponent<Joystick>();
    PLAYER::SetJoystick(stick);
    game.SetJoyStickEnable(false);
    EXPECT_FALSE(stick->object()->activeSelf());
    game.SetJoyStickEnable(true);
    EXPECT_TRUE(stick->object()->activeSelf());

    // The restart of the login drops the pending spawns and the backdrop scenes.
    registry->queuePC.push_back(11);
    registry->queueNPC.push_back(12);
    UISceneController::AddAsyncLoadingScene("C_bar_01");
    game.ClearCharacterQueue();
    game.ClearUIScenes();
    EXPECT_TRUE(registry->queuePC.empty() && registry->queueNPC.empty());
    EXPECT_FALSE(UISceneController::IsAsyncLoadingScene("C_bar_01"));
}

TEST_F(WiredGamePorts, ThePaymentAndTheGuildNoticesReadTheLocalPlayersRecord) {
    ServerManager::Instance()->curServerItem = std::make_shared<ServerItem>(
        3, "127.0.0.1", 9000, "Three", "", "https://pay.example/notify", 0, 0, "", false);
    SDKUtil::Inst().PayForProduct("Gems", "60 gems", "r1", "6.00", "", "", "60", 1);
    auto pays = phone->CallsOf(BrenicSDKUtil::jc, "pay");
    ASSERT_EQ(pays.size(), 1u) << "a role in the world pays";
    auto json = nlohmann::json::parse(pays[0].args.at(0).AsText());
    EXPECT_EQ(json["roleId"], "90001");
    EXPECT_EQ(json["roleName"], "Ayla");
    EXPECT_EQ(json["level"], "42");
    EXPECT_EQ(json["serverId"], "3");
    EXPECT_EQ(json["payNotifyUrl"], "https://pay.example/notify");

    auto &player = *PlatformPorts::Installed().player;
    EXPECT_EQ(player.guildName(), "Lanterns");
    PLAYER::CurrentActorInfo(nullptr);
    PLAYER::ClearCurActor();
    EXPECT_EQ(player.guildName(), "");
    EXPECT_FALSE(player.CurrentActor()) << "no record, no character";
    ServerManager::Instance()->curServerItem.reset();
}

TEST_F(WiredGamePorts, AWrittenMoveReportIsKnownToTheOwnCharacterAsItsEcho) {
    ASSERT_EQ(PLAYER::CurrentActor(), own);
    auto &movement = *NetPorts::Installed().movement;
    movement.OnMoveWritten(3.5f, 4.25f);
    EXPECT_TRUE(own->IsSentPoint(3.5f, 4.25f));
    EXPECT_FALSE(own->IsSentPoint(4.25f, 3.5f));
    EXPECT_EQ(PLAYER::sendMovePos.x, 3.5f);
    EXPECT_EQ(PLAYER::sendMovePos.y, 4.25f);
}

TEST_F(WiredGamePorts, TheLauncherOpensTheSdksOwnAgreementPage) {
    // An inactive object keeps the launcher from starting the whole launch.
    auto main = eng::Object::Create("Main");
    main->SetActive(false);
    main->AddComponent<GameEntry::Launcher>()->ShowSDKProtocol();
    EXPECT_EQ(phone->CallsOf(BrenicSDKUtil::jc, "showProtocol").size(), 1u);
    EXPECT_TRUE(phone->CallsOf(BrenicSDKUtil::jc, "sdkPreInit").empty());
}

TEST_F(WiredGamePorts, AnInGameDownloadFailureOpensTheScriptsTipsWindow) {
    CFG::assetBundleMode = false;
    LuaConst::Reset();
    // The host's start scripts are absent; the tips window is defined once it runs.
    ASSERT_TRUE(LuaFramework::LuaManager::Inst());
    eng::LuaState *state = LuaFramework::LuaManager::GetMainState();
    ASSERT_TRUE(state);
    state->DoString(R"(
        CShapeInterface = {}
        shown = ""
        function CShapeInterface.ShowTipsWindow(tip, confirm, cancel, onConfirm, onCancel)
            shown = shown .. tip .. "|" .. confirm .. "|" .. cancel
            onConfirm()
            onCancel()
        end
    )");
    ResService::ResServiceInGameHandler::Inst()->OnHandlerError("GetFileError");
    EXPECT_EQ(state->GetGlobal("shown").AsText(), "GetFileError|retry|cancel");
}

}  // namespace
