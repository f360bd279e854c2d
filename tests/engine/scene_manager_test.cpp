/*
 * Checks how scenes are loaded, activated and unloaded, using a fake source in place of real
 * content. The source answers a name with a build, which the manager polls over the frames until
 * it reports 1 and then asks to fill the new scene. The roots built carry recorders, whose
 * callbacks reach the journal that the tests read and empty with Take. The source is installed for
 * the whole SceneManager, so the fixture sets it before each test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine_fixture.h"
#include "support/test_env.h"

namespace {

using enginetest::EngineTest;
using enginetest::Recorder;

/// A scene made of named roots, each with a recorder, ready after a given number of polls.
class FakeBuild : public eng::SceneBuild {
public:
    FakeBuild(std::string name, int index, int polls, std::vector<std::string> roots)
        : name_(std::move(name)), index_(index), polls_(polls), roots_(std::move(roots)) {}
    // With three polls it gives 1/3, 2/3 and then 1. With zero polls the first call already
    // satisfies 1 >= 0, so the division by zero is never reached.
    float Poll() override { return ++done_ >= polls_ ? 1.0f : float(done_) / float(polls_); }
    std::string sceneName() const override { return name_; }
    int buildIndex() const override { return index_; }
    void Build(eng::Handle<eng::Scene> scene) override {
        // Roots are made in the order given, and the expected root and callback orders depend on
        // it.
        for (auto &root : roots_) eng::Object::CreateInScene(root, scene)->AddComponent<Recorder>();
    }

private:
    std::string name_;
    int index_, polls_, done_ = 0;
    std::vector<std::string> roots_;
};

// "Town" takes three polls and so can be caught half loaded, while the bag is ready at its first.
// The bag is asked for by a path, but its scene is called "Bag" and has the build index -1.
class FakeSource : public eng::SceneSource {
public:
    std::unique_ptr<eng::SceneBuild> Begin(const std::string &name) override {
        if (name == "Town")
            return std::make_unique<FakeBuild>("Town", 2, 3, std::vector<std::string>{"Gate", "Well"});
        if (name == "ui/Bag.scene")
            return std::make_unique<FakeBuild>("Bag", -1, 0, std::vector<std::string>{"Panel"});
        // An unknown name gives no build, which the manager has to turn into a failed load.
        return nullptr;
    }
};

class Scenes : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::SceneManager::InstallSource(std::make_shared<FakeSource>());
    }
    void TearDown() override {
        eng::SceneManager::InstallSource(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(Scenes, LoadAsynchronouslyWithProgressAndANotice) {
    auto title = eng::SceneManager::CreateScene("Title");
    auto kept = eng::Object::Create("GameManager");
    eng::Object::KeepAcrossLoads(kept);
    auto dropped = eng::Object::Create("Splash");
    std::vector<std::string> notices;
    // Held in an optional so that the test can end the listening at a chosen point with reset.
    std::optional<enginetest::SceneLoadedWhileAlive> listener;
    listener.emplace([&](eng::Handle<eng::Scene> scene, eng::LoadSceneMode) {
        notices.push_back(scene->name() + "#" + std::to_string(scene->buildIndex()));
    });
    auto load = eng::SceneManager::LoadSceneAsync("Town");
    // Keeps the finished scene waiting: progress stops at 0.9 and the load is not done until this
    // is set to true.
    load->allowSceneActivation = false;
    bool completed = false;
    load->OnCompleted([&](eng::AsyncOperation &) { completed = true; });
    Frames(1);
    EXPECT_GT(load->progress(), 0);
    EXPECT_LT(load->progress(), 0.9f);
    // More frames than the three polls need, so only the withheld activation can still be holding
    // the load back.
    Frames(5);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    // Empties the journal, so that the later Take shows the activating frame alone.
    Take();
    load->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(completed);
    ASSERT_TRUE(load->scene);
    EXPECT_EQ(eng::SceneManager::GetActiveScene(), load->scene);
    EXPECT_EQ(notices, std::vector<std::string>{"Town#2"});
    listener.reset();
    // The load replaces what was there: the old scene and "Splash" are gone, and only the object
    // marked as kept survives.
    EXPECT_FALSE(title);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(kept);
    auto roots = load->scene->GetRootObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name, "Gate");
    // Awake and OnEnable run root by root while the scene is built. Start, Update and LateUpdate
    // then each pass over both roots, all in the one frame that activated the scene.
    EXPECT_EQ(
        Take(),
        "Gate:Awake Gate:OnEnable Well:Awake Well:OnEnable Gate:Start Well:Start Gate:Update Well:Update "
        "Gate:LateUpdate Well:LateUpdate");
}

TEST_F(Scenes, ALoadAskedBeforeTheWorldEndsDoesNotArriveInTheNextOne) {
    auto load = eng::SceneManager::LoadSceneAsync("Town");
    Frames(1);
    ASSERT_FALSE(load->isDone());
    // One of the three polls is done, so the load is still pending when the world ends. The ten
    // frames afterwards would be enough to complete it if it had lived on.
    eng::SceneWorld::DestroyEverything();
    auto next = eng::Object::Create("NextWorld");
    Frames(10);
    EXPECT_FALSE(load->scene);
    EXPECT_FALSE(eng::SceneManager::GetSceneByName("Town"));
    EXPECT_TRUE(next) << "the next world's objects stay";
}

TEST_F(Scenes, AdditiveLoadsUnloadAndMoves) {
    auto base = eng::SceneManager::CreateScene("Base");
    auto bag = eng::SceneManager::LoadSceneAsync("ui/Bag.scene", eng::LoadSceneMode::Additive);
    Frames(1);
    ASSERT_TRUE(bag->isDone());
    EXPECT_EQ(eng::SceneManager::sceneCount(), 2);
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(eng::SceneManager::GetActiveScene(), base);
    EXPECT_EQ(eng::SceneManager::GetSceneByName("Bag"), bag->scene);
    auto wanderer = eng::Object::Create("wanderer");
    // Moved so that it belongs to the bag's scene and must be destroyed with it, although the
    // build did not make it.
    eng::SceneManager::MoveObjectToScene(wanderer, bag->scene);
    EXPECT_EQ(wanderer->scene(), bag->scene);
    EXPECT_TRUE(eng::Object::Find("Panel"));
    Take();
    // The objects are destroyed during this call, before any frame runs; the operation is checked
    // as done only after the next frame.
    auto unload = eng::SceneManager::UnloadSceneAsync(bag->scene);
    EXPECT_EQ(Take(), "Panel:OnDisable Panel:OnDestroy");
    EXPECT_FALSE(wanderer);
    Frames(1);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(eng::SceneManager::sceneCount(), 1);
}

TEST_F(Scenes, AnUnknownSceneFailsWithAnErrorThatNamesIt) {
    support::LogCapture log;
    auto load = eng::SceneManager::LoadSceneAsync("Nowhere");
    Frames(1);
    // A failed load still completes, so whoever waits for it is not left hanging; the empty scene
    // handle and the error text tell the failure apart.
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->scene);
    EXPECT_FALSE(load->error.empty());
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(Scenes, KeepingANonRootDoesNoHarm) {
    auto root = eng::Object::Create("root");
    auto child = eng::Object::Create("child", root);
    // Only the child is marked here: it must stay under its parent, and no further scene may
    // appear to hold it.
    eng::Object::KeepAcrossLoads(child);
    EXPECT_EQ(child->parent(), root);
    EXPECT_EQ(eng::SceneManager::sceneCount(), 1);
}

}  // namespace
