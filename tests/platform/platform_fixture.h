/*
 * Stands in for the game side of the platform services, so that tests can run them without a game.
 * Each fake keeps its answers and its record of calls in public fields: a test writes the answers,
 * the code under test reads them through the port interface, and the test then checks what was
 * recorded. PlatformTest installs the fakes and a desktop device before a test and clears the
 * ports afterwards. PlatformFrameTest adds frame stepping and has to empty the scene before that
 * base cleanup runs.
 */
#pragma once
// Fakes of the game above the platform services, a scripted phone, and table texts.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/events/event_manager.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/frame_loop.h"
#include "engine/device/desktop_device.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/time.h"
#include "platform/ports.h"

namespace platform_test {

struct Player : PlatformPorts::PlayerPort {
    std::string account;
    // Zero stands for no role, so a test that needs a role has to set this first.
    std::int64_t roleUid = 0;
    int roles = 0;
    std::optional<ActorInfo> actor;
    std::string guild;
    std::string accountName() const override { return account; }
    void accountName(const std::string &name) override { account = name; }
    std::int64_t uid() const override { return roleUid; }
    int roleCount() const override { return roles; }
    std::optional<ActorInfo> CurrentActor() const override { return actor; }
    std::string guildName() const override { return guild; }
};

struct Server : PlatformPorts::ServerPort {
    std::optional<ServerItem> item;
    double now = 0;
    std::optional<ServerItem> curServerItem() const override { return item; }
    double GetServerTime() const override { return now; }
};

struct Scripts : PlatformPorts::ScriptPort {
    std::vector<std::pair<std::string, eng::Value::List>> calls;
    std::map<std::string, eng::Value> results;
    std::function<void()> confirm, cancel;
    std::vector<std::string> tips;
    eng::Value Call(const std::string &function, const eng::Value::List &args) override {
        // Recorded before the lookup, so a call with no scripted result still counts; its caller
        // gets a default Value.
        calls.emplace_back(function, args);
        auto it = results.find(function);
        return it == results.end() ? eng::Value() : it->second;
    }
    // Keeps only the first text and shows nothing. The two callbacks are held so that a test can
    // run either one itself as the user's choice; a second window replaces them, while tips keeps
    // growing.
    void ShowTipsWindow(const std::string &tip, const std::string &, const std::string &,
                        std::function<void()> onConfirm, std::function<void()> onCancel) override {
        tips.push_back(tip);
        confirm = std::move(onConfirm);
        cancel = std::move(onCancel);
    }
    int CountOf(const std::string &function) const {
        int n = 0;
        for (auto &call : calls) n += call.first == function;
        return n;
    }
};

struct Net : PlatformPorts::NetPort {
    bool barrack = false;
    bool IsConnectedToBarrack() const override { return barrack; }
};

struct Screen : PlatformPorts::ScreenPort {
    int width = 2340, height = 1080;
    float reference = 750;
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    float referenceHeight() const override { return reference; }
};

struct Resources : PlatformPorts::ResourcePort {
    std::map<std::string, PlatformPorts::Image> textures;
    std::vector<std::pair<std::string, std::string>> created;
    std::optional<PlatformPorts::Image> LoadTexture(const std::string &path) override {
        auto it = textures.find(path);
        if (it == textures.end()) return std::nullopt;
        return it->second;
    }
    eng::Handle<eng::Object> CreatePersistentObject(const std::string &templatePath,
                                                    const std::string &name) override {
        // The object is built from the name alone, so the template path can be checked only
        // through this record.
        created.emplace_back(templatePath, name);
        return eng::Object::Create(name);
    }
};

/// Records every dispatch of the named events while it lives.
struct Events {
    using Delegate = CustomEventSystem::EventManager::EventListenerDelegate;
    std::vector<std::pair<std::string, eng::Value>> seen;
    std::vector<std::pair<std::string, Delegate>> listeners;
    explicit Events(std::initializer_list<const char *> names) {
        for (const char *name : names) {
            std::string event = name;
            // The callback receives only the value, so each listener carries its own copy of the
            // event name. It also holds this, which ties it to the address of this recorder.
            Delegate listener([this, event](const eng::Value &v) { seen.emplace_back(event, v); });
            CustomEventSystem::EventManager::AddListener(event, listener);
            listeners.emplace_back(event, listener);
        }
    }
    // Listeners must be removed here, while seen still exists; one left behind would write into a
    // destroyed recorder at the next dispatch.
    ~Events() {
        for (auto &[event, listener] : listeners)
            CustomEventSystem::EventManager::RemoveListener(event, listener);
    }
    Events(const Events &) = delete;
    Events &operator=(const Events &) = delete;
    int Count(const std::string &name) const {
        int n = 0;
        for (auto &e : seen) n += e.first == name;
        return n;
    }
};

/// Installs fresh fakes and a scripted phone for one test.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<eng::DesktopDevice>();
        // Taken before the move, because the engine owns the device afterwards; phone is only a
        // borrowed pointer.
        phone = device.get();
        eng::SetDevice(std::move(device));
        // The fixture and the ports point at the same fakes, so a value that a test sets later is
        // seen at once.
        PlatformPorts::Install({player, server, scripts, net, screen, resources});
    }
    void TearDown() override { PlatformPorts::Install({}); }

    static void Table(const std::string &text) {
        // A failed ASSERT leaves only this helper; the calling test goes on with the table
        // missing.
        ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV("", text)) << text;
    }

    eng::DesktopDevice *phone = nullptr;
    std::shared_ptr<Player> player = std::make_shared<Player>();
    std::shared_ptr<Server> server = std::make_shared<Server>();
    std::shared_ptr<Scripts> scripts = std::make_shared<Scripts>();
    std::shared_ptr<Net> net = std::make_shared<Net>();
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::shared_ptr<Resources> resources = std::make_shared<Resources>();
};

/// A platform test that steps frames of a scene: the scene and the clock go with the test.
class PlatformFrameTest : public PlatformTest {
protected:
    void TearDown() override {
        // Objects go while the ports are still installed, so code that runs on their destruction
        // can still reach the fakes.
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
        PlatformTest::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }
};

}  // namespace platform_test
