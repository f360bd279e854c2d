#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/skill_hit_config.h"
#include "core/pools/game_object_pool.h"
#include "core/ports.h"
#include "engine/app/frame_loop.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_assets.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "platform/ports.h"
#include "presentation/effects/effect_fade.h"
#include "presentation/effects/scroll_uv.h"
#include "presentation/sound/anim_sound_config.h"
#include "resources/loader/res_manager.h"
#include "shell/wiring.h"
#include "support/test_env.h"
#include "world/effects/effect_unscale_time_util.h"

namespace {

/// A package with a template and a two-pixel texture, red above green.
std::filesystem::path Package() {
    auto package = support::DataDir() / "ports-package";
    auto resources = package / "resources";
    std::filesystem::create_directories(resources / "LogView");
    std::filesystem::create_directories(resources / "UI");
    std::ofstream(resources / "LogView" / "Reporter.prefab")
        << R"({"objects": [{"name": "Reporter", "id": 1}]})";
    eng::Image pixels;
    pixels.width = 1;
    pixels.height = 2;
    pixels.rgba = {0, 255, 0, 255, 255, 0, 0, 255};  // rows from the bottom
    EXPECT_TRUE(pixels.SavePng((resources / "UI" / "Two.png").string()));
    std::filesystem::create_directories(resources / "Effect" / "SkillHitConfig" / "Hero");
    std::ofstream(resources / "Effect" / "SkillHitConfig" / "Hero" / "Hero_Slash_HitConfig.asset")
        << R"({"type": "Battle.SkillHitConfig", "hitData": [{"triggerTime": 0.25}]})";
    std::filesystem::create_directories(resources / "Sound" / "SoundConfig" / "Hero");
    std::ofstream(resources / "Sound" / "SoundConfig" / "Hero" / "Hero_run.asset")
        << R"({"type": "Sound.AnimSoundConfig", "skillName": "run"})";
    return package;
}

TEST(WiredPorts, TheCoreAndPlatformPortsReachTheLayersAbove) {
    shell::ClientOptions options;
    options.package = Package();
    options.data = support::DataDir() / "ports-data";
    ASSERT_EQ(shell::WireServices(options), "");
    eng::InstallRenderAssetTypes();

    auto &core = CorePorts::Installed();
    EXPECT_TRUE(core.script && core.pools && core.resources && core.localization);
    EXPECT_TRUE(core.script->Call("Absent.Function", {}).is_null()) << "no script host yet: nothing runs";

    auto &platform = PlatformPorts::Installed();
    ASSERT_TRUE(platform.script && platform.screen && platform.resources);
    auto texture = platform.resources->LoadTexture("UI/Two");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 1);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}))
        << "rows from the top";
    EXPECT_FALSE(platform.resources->LoadTexture("UI/Missing"));

    auto console = platform.resources->CreatePersistentObject("LogView/Reporter", "LogView_Reporter");
    ASSERT_TRUE(console);
    EXPECT_EQ(console->name, "LogView_Reporter");
    EXPECT_TRUE(eng::Object::Find("LogView_Reporter"));
    EXPECT_FALSE(platform.resources->CreatePersistentObject("LogView/Missing", "X"));
    EXPECT_EQ(platform.screen->referenceHeight(), 0) << "no UI root yet";

    auto pooled = core.pools->InstantiateTemplate("LogView/Reporter");
    EXPECT_TRUE(pooled);
}

TEST(WiredPorts, ConfigurationAssetsLoadByTheirType) {
    shell::ClientOptions options;
    options.package = Package();
    options.data = support::DataDir() / "ports-data";
    ASSERT_EQ(shell::WireServices(options), "");
    support::LogCapture log;
    auto hits =
        ResManager::ResLoad<Battle::SkillHitConfig>("Effect/SkillHitConfig/Hero/Hero_Slash_HitConfig");
    ASSERT_TRUE(hits);
    ASSERT_EQ(hits->hitData.size(), 1u);
    EXPECT_EQ(hits->hitData[0].triggerTime, 0.25f);
    auto sounds = ResManager::ResLoad<Sound::AnimSoundConfig>("Sound/SoundConfig/Hero/Hero_run");
    ASSERT_TRUE(sounds);
    EXPECT_EQ(sounds->skillName, "run");
    EXPECT_FALSE(log.Contains("GetExtByType"));
    EXPECT_FALSE(ResManager::ResLoad<Sound::AnimSoundConfig>("Sound/SoundConfig/Hero/Hero_idle"))
        << "most animations have none";
}

TEST(WiredPorts, PooledEffectsFadeAndRunOnRealTimeThroughTheEffectComponents) {
    shell::ClientOptions options;
    options.package = Package();
    options.data = support::DataDir() / "ports-data";
    ASSERT_EQ(shell::WireServices(options), "");
    auto effect = eng::Object::Create("Effect");
    auto part = eng::Object::Create("Part", effect);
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
    EXPECT_EQ(effect->GetComponents<EffectUnscaleTimeUtil>().size(), 1u);

    // The fader runs on real time: it fades while the game's time stands still.
    eng::FrameLoop::fixedFrameDelta(0.02f);
    eng::FrameLoop::RunFrame();
    eng::Time::timeScale(0);
    pooled->SetOpacity(0.2f, 0.5f);
    auto fade = effect->GetComponent<EffectFade>();
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->useUnscaledTime);
    for (int i = 0; i < 15; ++i) eng::FrameLoop::RunFrame();
    eng::MaterialPropertyBlock block;
    quad->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_EffectOpacity"), 0.5f);
    pooled->SetOpacity(0.2f, 1);
    EXPECT_EQ(effect->GetComponents<EffectFade>().size(), 1u) << "added on first demand only";
    eng::Time::timeScale(1);
}

}  // namespace
