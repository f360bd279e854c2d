#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/ports.h"
#include "engine/render/render_assets.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "platform/ports.h"
#include "shell/wiring.h"
#include "support/test_env.h"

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

}  // namespace
