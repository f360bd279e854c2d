#pragma once
/// A fixture for engine tests: frames of a fixed 0.02 s, and a clean world afterwards, so
/// the tests also pass when one process runs them all.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_world.h"
#include "engine/time/time.h"

namespace enginetest {

inline std::vector<std::string> &Journal() {
    static std::vector<std::string> journal;
    return journal;
}

/// Writes "name:Hook" for every hook it receives.
class Recorder : public eng::Behaviour {
public:
    std::string tag;

protected:
    void Note(const char *hook) { Journal().push_back((tag.empty() ? name() : tag) + ":" + hook); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

/// A scene-loaded listener that is taken off when this goes, also when a failed assertion
/// leaves the case early: the listener usually writes to the case's own locals.
class SceneLoadedWhileAlive {
public:
    explicit SceneLoadedWhileAlive(eng::SceneManager::LoadedListener listener)
        : listener_(std::move(listener)) {
        eng::SceneManager::AddSceneLoaded(listener_);
    }
    ~SceneLoadedWhileAlive() { eng::SceneManager::RemoveSceneLoaded(listener_); }
    SceneLoadedWhileAlive(const SceneLoadedWhileAlive &) = delete;
    SceneLoadedWhileAlive &operator=(const SceneLoadedWhileAlive &) = delete;

private:
    eng::SceneManager::LoadedListener listener_;
};

class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        eng::FrameLoop::fixedFrameDelta(0.02f);
    }
    void TearDown() override {
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
        eng::Layers::Reset();
        Journal().clear();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }
    /// The journal as one line, then cleared.
    static std::string Take() {
        std::string out;
        for (auto &entry : Journal()) out += (out.empty() ? "" : " ") + entry;
        Journal().clear();
        return out;
    }
};

}  // namespace enginetest
