/*
 * Runs the client's real wiring over small packages written to disk and checks that calls made
 * through the installed ports reach the layers that do the work: resources, pools, effects,
 * characters, cameras and scripts. A case first writes or is given a package folder, then wires
 * the services over it, and goes through the ports or the classes behind them. The wired services,
 * the scene, the clock and the player's state are shared by the whole process, so the cases set
 * the values they depend on. Wiring has to come first, since the ports are read straight after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "actors/kinds.h"
#include "actors/player.h"
#include "battle/skill_hit_config.h"
#include "core/pools/game_object_pool.h"
#include "core/ports.h"
#include "core/settings/cfg.h"
#include "core/settings/res_ext.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/frame_loop.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_assets.h"
#include "engine/render/texture.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/time.h"
#include "gameplay/camera_fixture.h"
#include "gameplay/own_character.h"
#include "platform/ports.h"
#include "presentation/effects/effect_fade.h"
#include "presentation/effects/scroll_uv.h"
#include "presentation/shaders/shader_variant_collection.h"
#include "presentation/sound/anim_sound_config.h"
#include "resources/loader/res_manager.h"
#include "resources/update/res_service_in_game_handler.h"
#include "script/script_fixture.h"
#include "shell/ports.h"
#include "shell/wiring.h"
#include "support/test_env.h"
#include "world/backdrop/ui_scene_controller.h"
#include "world/effects/effect_unscale_time_util.h"

namespace {

/// A package with a template and a two-pixel texture, red above green.
std::filesystem::path Package() {
    auto package = support::DataDir() / "ports-package";
    // Load paths in the cases are relative to this folder and carry no extension: "UI/Two" finds
    // resources/UI/Two.png.
    auto resources = package / "resources";
    std::filesystem::create_directories(resources / "LogView");
    std::filesystem::create_directories(resources / "UI");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the wiring or a load reads it.
    std::ofstream(resources / "LogView" / "Reporter.prefab")
        << R"({"objects": [{"name": "Reporter", "id": 1}]})";
    eng::Image pixels;
    pixels.width = 1;
    pixels.height = 2;
    // Two RGBA pixels: the first four bytes are the green bottom row, the last four the red top
    // row.
    pixels.rgba = {0, 255, 0, 255, 255, 0, 0, 255};  // rows from the bottom
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this function
    // has to return a path.
    EXPECT_TRUE(pixels.SavePng((resources / "UI" / "Two.png").string()));
    std::filesystem::create_directories(resources / "Effect" / "SkillHitConfig" / "Hero");
    std::ofstream(resources / "Effect" / "SkillHitConfig" / "Hero" / "Hero_Slash_HitConfig.asset")
        << R"({"type": "Battle.SkillHitConfig", "hitData": [{"triggerTime": 0.25}]})";
    std::filesystem::create_directories(resources / "Sound" / "SoundConfig" / "Hero");
    std::ofstream(resources / "Sound" / "SoundConfig" / "Hero" / "Hero_run.asset")
        << R"({"type": "Sound.AnimSoundConfig", "skillName": "run"})";
    return package;
}

/// The client's wiring over the package, as the start of a run sets it up; the one-line
/// problem, or "".
std::string Wire(const std::filesystem::path &package, const char *data = "ports-data") {
    shell::ClientOptions options;
    options.package = package;
    options.data = support::DataDir() / data;
    return shell::WireServices(options);
}

/// A case of the client's wiring without a scene: the objects it made, the own character,
/// the tables, the layer names, the clock's frames and the services go when it ends.
class WiredPorts : public testing::Test {
protected:
    // gtest runs this even when an ASSERT ended the case early. The services are released last, so
    // the steps before it still run with the wiring in place.
    void TearDown() override {
        owncharacter::ForgetOwnCharacter();
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
        DataProperty::DataListManager::Inst().ClearAllData();
        eng::Layers::Reset();
        shell::ReleaseServices();
    }
};

// Goes through the core and platform ports as lower layers would, with both resources that exist
// and resources that don't.
TEST_F(WiredPorts, TheCoreAndPlatformPortsReachTheLayersAbove) {
    ASSERT_EQ(Wire(Package()), "");
    eng::InstallRenderAssetTypes();

    auto &core = CorePorts::Installed();
    EXPECT_TRUE(core.script && core.pools && core.resources && core.localization);
    EXPECT_TRUE(core.script->Call("Absent.Function", {}).is_null()) << "no script host yet: nothing runs";

    auto &platform = PlatformPorts::Installed();
    // Fatal on purpose: the lines below dereference these pointers.
    ASSERT_TRUE(platform.script && platform.screen && platform.resources);
    auto texture = platform.resources->LoadTexture("UI/Two");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 1);
    EXPECT_EQ(texture->height, 2);
    // The port hands rows over from the top, the reverse of the image written above: red (255, 0,
    // 0) now comes before green (0, 255, 0).
    EXPECT_EQ(texture->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}))
        << "rows from the top";
    EXPECT_FALSE(platform.resources->LoadTexture("UI/Missing"));

    // The second argument names the new object, replacing the template's own name "Reporter"; a
    // missing template gives an empty handle.
    auto console = platform.resources->CreatePersistentObject("LogView/Reporter", "LogView_Reporter");
    ASSERT_TRUE(console);
    EXPECT_EQ(console->name, "LogView_Reporter");
    EXPECT_TRUE(eng::Object::Find("LogView_Reporter"));
    EXPECT_FALSE(platform.resources->CreatePersistentObject("LogView/Missing", "X"));
    EXPECT_EQ(platform.screen->referenceHeight(), 0) << "no UI root yet";

    auto pooled = core.pools->InstantiateTemplate("LogView/Reporter");
    EXPECT_TRUE(pooled);
}

TEST_F(WiredPorts, ConfigurationAssetsLoadByTheirType) {
    ASSERT_EQ(Wire(Package()), "");
    // Has to exist before the first load, so that a message about an unknown asset type would be
    // caught.
    support::LogCapture log;
    auto hits =
        ResManager::ResLoad<Battle::SkillHitConfig>("Effect/SkillHitConfig/Hero/Hero_Slash_HitConfig");
    ASSERT_TRUE(hits);
    ASSERT_EQ(hits->hitData.size(), 1u);
    // 0.25 has an exact binary form, so the parsed number can be compared without a tolerance.
    EXPECT_EQ(hits->hitData[0].triggerTime, 0.25f);
    auto sounds = ResManager::ResLoad<Sound::AnimSoundConfig>("Sound/SoundConfig/Hero/Hero_run");
    ASSERT_TRUE(sounds);
    EXPECT_EQ(sounds->skillName, "run");
    EXPECT_FALSE(log.Contains("GetExtByType"));
    EXPECT_EQ(ResExt::GetExtByType(typeid(ShaderVariantCollection)), ".shadervariants");
    EXPECT_FALSE(ResManager::ResLoad<Sound::AnimSoundConfig>("Sound/SoundConfig/Hero/Hero_idle"))
        << "most animations have none";
}

TEST_F(WiredPorts, PooledEffectsFadeAndRunOnRealTimeThroughTheEffectComponents) {
    ASSERT_EQ(Wire(Package()), "");
    auto effect = eng::Object::Create("Effect");
    auto part = eng::Object::Create("Part", effect);
    // The particles and the scroller sit on a child while the pooled component is on the root, so
    // the checks below show that the switch reaches down the hierarchy.
    auto particles = part->AddComponent<eng::ParticleSystem>();
    auto scroll = part->AddComponent<ScrollUV>();
    auto quad = eng::Object::Create("Quad", effect)->AddComponent<eng::MeshRenderer>();
    auto pooled = effect->AddComponent<Common::GameObjectPool::EffectRecycleObject>();

    pooled->SetUnscaleTime(false);
    EXPECT_FALSE(effect->GetComponent<EffectUnscaleTimeUtil>()) << "switching off adds nothing";
    pooled->SetUnscaleTime(true);
    ASSERT_TRUE(effect->GetComponent<EffectUnscaleTimeUtil>());
    EXPECT_TRUE(particles->useUnscaledTime && scroll->useUnscaleTime);
    EXPECT_TRUE(pooled->GetUseUnscaled());
    pooled->SetUnscaleTime(false);
    EXPECT_FALSE(particles->useUnscaledTime || scroll->useUnscaleTime);
    // Off, on and off again leave a single component: it is reused, not added anew for each
    // switch.
    EXPECT_EQ(effect->GetComponents<EffectUnscaleTimeUtil>().size(), 1u);

    // The fader runs on real time: it fades while the game's time stands still.
    eng::FrameLoop::fixedFrameDelta(0.02f);
    eng::FrameLoop::RunFrame();
    eng::Time::timeScale(0);
    pooled->SetOpacity(0.2f, 0.5f);
    auto fade = effect->GetComponent<EffectFade>();
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->useUnscaledTime);
    // Fifteen frames of 0.02 make 0.3 seconds of real time, more than the 0.2 the fade was given,
    // so it has arrived at its target of 0.5.
    for (int i = 0; i < 15; ++i) eng::FrameLoop::RunFrame();
    // The opacity is read from the property block of the child's renderer, where the fade puts it.
    eng::MaterialPropertyBlock block;
    quad->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_EffectOpacity"), 0.5f);
    pooled->SetOpacity(0.2f, 1);
    EXPECT_EQ(effect->GetComponents<EffectFade>().size(), 1u) << "added on first demand only";
    eng::Time::timeScale(1);
}

TEST_F(WiredPorts, TheEndOfALoadingTurnsTheOwnCharacterToTheTransferDoorsFacing) {
    const std::filesystem::path package = Package();
    ASSERT_EQ(Wire(package), "");
    CFG::assetBundleMode = false;
    eng::Object::Create("Managers", eng::Object::Create("GameManager"));
    owncharacter::PrepareCharacters(package);
    eng::Handle<PCActor> own = owncharacter::BuildOwnCharacter({1, 1});
    ASSERT_TRUE(own);
    // Starts from a facing other than 180, so the later 180 must come from the finished transfer.
    own->SetForward(0.0f);

    PLAYER::mapTransforming = true;
    PLAYER::tempLookAngle = 180;
    ShellPorts::Game().FinishMapTransform();
    EXPECT_FALSE(PLAYER::mapTransforming);
    EXPECT_EQ(own->lookAngle, 180);
    EXPECT_EQ(PLAYER::tempLookAngle, 0) << "the facing applies to one arrival";

    // Without a stored facing the character keeps the one it has.
    ShellPorts::Game().FinishMapTransform();
    // The second call finds a stored angle of 0 and leaves the character at 180; taking that 0 as
    // a facing would have turned it back to 0.
    EXPECT_EQ(own->lookAngle, 180);
}

/// The camera rigs as the start-up scene places them, under the client's wiring, with the
/// zone rig current.
class WiredCameras : public cameratest::Cameras {
protected:
    void SetUp() override {
        Cameras::SetUp();
        ASSERT_EQ(Wire(package, "data"), "");
        // Set after the wiring, so that the fixture's own screen size is the one in place when the
        // cameras run.
        WorldPorts::Installed().shell = size;
        controller->UsePVECamera();
        Frames(1);
    }
};

TEST_F(WiredCameras, ATapCastsThroughTheCurrentRigAndGivesThePlayerTheCharacterUnderIt) {
    const eng::Vec3 screen{40, 30, 0};
    auto ray = ShellPorts::Game().TapRay(screen);
    ASSERT_TRUE(ray);
    // The tap's ray comes from the rig's UI reference camera, whereas the aspect below is that of
    // its main camera.
    const eng::Ray expected = zone->mainUICameraRef->ScreenPointToRay(screen);
    EXPECT_EQ(ray->origin, expected.origin);
    EXPECT_EQ(ray->direction, expected.direction);
    EXPECT_EQ(ShellPorts::Game().CurrentCameraAspect(), std::optional<float>(zone->mainCamera->aspect()));

    auto monster = eng::Object::Create("Monster");
    eng::Handle<Actor> actor = monster->AddComponent<MonsterActor>();
    // The port returns a plain component handle, hence the conversion before comparing; an object
    // without an actor gives an empty one.
    EXPECT_EQ(ShellPorts::Game().ActorOn(monster), eng::Handle<eng::Component>(actor));
    EXPECT_FALSE(ShellPorts::Game().ActorOn(eng::Object::Create("Rock")));
    // Cleared first, so that the true value below can only come from the call under test.
    PLAYER::IsPlayerInput = false;
    ShellPorts::Game().SetPlayerInput(actor);
    EXPECT_EQ(PLAYER::inputTargetActor, actor);
    EXPECT_TRUE(PLAYER::IsPlayerInput && PLAYER::InputIsUp);

    // The frameworks switch the current rig's cameras off and on; with no rig there is
    // no ray to cast.
    ShellPorts::Game().SetActiveCameras(false);
    EXPECT_FALSE(zone->object()->activeSelf());
    ShellPorts::Game().SetActiveCameras(true);
    EXPECT_TRUE(zone->object()->activeSelf());
    controller->NoCameraMode();
    EXPECT_FALSE(ShellPorts::Game().TapRay(screen));
    EXPECT_FALSE(ShellPorts::Game().CurrentCameraAspect());
}

TEST_F(WiredCameras, RestartingTheLoginForgetsTheBackdropScenesBeingLoaded) {
    UISceneController::AddAsyncLoadingScene("UI_Camp");
    ShellPorts::Game().ClearUIScenes();
    EXPECT_FALSE(UISceneController::IsAsyncLoadingScene("UI_Camp"));
}

/// The client's wiring over a running script host whose tips window records its calls.
class WiredScripts : public scripttest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(Wire(package, "data"), "");
        // The scripts must be in the folder before the host starts. The window assigns "shown"
        // without "local", which makes it a global the case can read afterwards, and it confirms
        // at once, while the handler's call is still running.
        UseFolder({{"start.lua", "return ''"}, {"Main.lua", R"(
CShapeInterface = {}
function CShapeInterface.ShowTipsWindow(tip, confirm, cancel, onConfirm, onCancel)
    shown = tip .. '|' .. confirm .. '|' .. cancel
    onConfirm()
end
function Main() end
)"}});
        ASSERT_TRUE(Start());
    }
};

// The error goes from the download handler through the wired port into the script function; its
// text arrives unchanged as the tip, followed by the two button captions.
TEST_F(WiredScripts, AFailedInGameDownloadAsksThePlayerThroughTheScriptsTipsWindow) {
    auto downloads = ResService::ResServiceInGameHandler::Inst();
    ASSERT_TRUE(downloads);
    downloads->OnHandlerError("GetFileError");
    EXPECT_EQ(Global("shown"), "GetFileError|retry|cancel");
}

}  // namespace
