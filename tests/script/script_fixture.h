#pragma once
/// A fixture for the script host: a managers object, the host's ports (a script bundle
/// file and the package's built-in texts), the binding registry over every marked type,
/// and script folders or bundles written fresh for each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/frame_loop.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/zip.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/time.h"
#include "script/lua_const.h"
#include "script/lua_event_manager.h"
#include "script/lua_manager.h"
#include "script/ports.h"
#include "support/test_env.h"

namespace scripttest {

using Files = std::vector<std::pair<std::string, std::string>>;

class TestResources : public ScriptPorts::ResourcePort {
public:
    std::map<std::string, std::string> bundles;  ///< Name to file.
    std::map<std::string, std::string> builtin;  ///< Path without extension to text.

    std::string GetAssetBundlePath(const std::string &name) override {
        auto found = bundles.find(name);
        return found == bundles.end() ? "" : found->second;
    }
    std::uint64_t ABOffset() override { return 100; }
    std::optional<std::string> LoadBuiltinText(const std::string &path) override {
        auto found = builtin.find(path);
        if (found == builtin.end()) return std::nullopt;
        return found->second;
    }
};

class TestBinder : public ScriptPorts::BinderPort {
public:
    void Bind(eng::LuaState &state) override {
        eng::LuaClasses::Install(state, eng::reflect::TypeRegistry::Get()).RegisterAll();
    }
};

class HostTest : public testing::Test {
protected:
    std::shared_ptr<TestResources> resources = std::make_shared<TestResources>();
    std::filesystem::path package;

    void SetUp() override {
        eng::FrameLoop::fixedFrameDelta(0.02f);
        package = support::DataDir() / "package";
        std::filesystem::remove_all(package);
        std::filesystem::create_directories(package / "resources");
        eng::Folders::Configure({.package = package, .data = support::DataDir() / "data", .cache = {}});
        ScriptPorts::Install({resources, std::make_shared<TestBinder>(), nullptr});
        auto root = eng::Object::Create("GameManager");
        eng::Object::Create("Managers", root);
    }
    void TearDown() override {
        LuaFramework::LuaEventManager::ClearAllEventListener();
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
        // Layers that the test or its content named, and the tables it read, go with its
        // objects.
        eng::Layers::Reset();
        DataProperty::DataListManager::Inst().ClearAllData();
        ScriptPorts::Install({});
        CFG::assetBundleMode = true;
        CFG::debugMode = false;
    }

    /// Scripts in the folder that the host searches without bundles.
    void UseFolder(const Files &files) {
        for (const auto &[name, text] : files)
            eng::WriteFileAtomically(package / "resources" / "Lua" / name, text);
        CFG::assetBundleMode = false;
        LuaConst::Reset();
    }
    /// Scripts in the script bundle, under the bundle's asset names.
    void UseBundle(const Files &entries) {
        eng::ZipWriter writer;
        for (const auto &[name, content] : entries) writer.Add(name, content);
        eng::Bytes bytes(100, 0xAB);
        eng::Bytes archive = writer.Finish();
        bytes.insert(bytes.end(), archive.begin(), archive.end());
        std::filesystem::path file = package / "bundles" / "lua.ab";
        eng::WriteFileAtomically(file, bytes);
        resources->bundles["lua/lua.ab"] = file.string();
        CFG::assetBundleMode = true;
        LuaConst::Reset();
    }

    static eng::Handle<LuaFramework::LuaManager> Start() { return LuaFramework::LuaManager::Inst(); }
    static eng::LuaState &Lua() { return *LuaFramework::LuaManager::GetMainState(); }
    static std::string Global(const std::string &name) {
        eng::Value value = Lua().GetGlobal(name);
        return value.is_null() ? "nil" : value.ToString();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }
};

}  // namespace scripttest
