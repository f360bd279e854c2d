/*
 * Exercises the two singleton bases on scene components. Inst looks for a component the scene
 * already holds; the Singleton base may create one under GameManager/Managers if there is none,
 * while SingletonCustom just reports that nothing was found. The result is remembered until the
 * component is destroyed, and a quitting application blocks creation. The awakened counters show
 * how often set-up ran, so a case can tell a found component from a new one.
 */
#include <gtest/gtest.h>

#include "core/settings/cfg.h"
#include "core/singleton/singleton.h"
#include "engine/app/frame_loop.h"
#include "engine/engine_fixture.h"
#include "engine/scene/object.h"

namespace {

struct Manager : core::Singleton<Manager> {
    static inline int awakened = 0;
    void InitAwake() override { ++awakened; }
};

struct SceneOwned : core::SingletonCustom<SceneOwned> {
    static inline int awakened = 0;
    void InitAwake() override { ++awakened; }
};

/// Each case starts without managers and counts its own set-ups; its objects go with it.
class Singleton : public enginetest::EngineTest {
protected:
    // The counters are static and outlive a case, so they are zeroed after the engine's own
    // set-up.
    void SetUp() override {
        EngineTest::SetUp();
        Manager::awakened = SceneOwned::awakened = 0;
    }
};
using SingletonCustom = Singleton;

// Builds the parent that Inst needs. The cases call it themselves because some of them need it
// missing at first.
eng::Handle<eng::Object> MakeManagersObject() {
    auto root = eng::Object::Create("GameManager");
    return eng::Object::Create("Managers", root);
}

TEST_F(Singleton, CreatesOneManagerUnderTheManagersObject) {
    auto managers = MakeManagersObject();
    auto first = Manager::Inst();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->object(), managers);
    EXPECT_EQ(Manager::awakened, 1);
    EXPECT_EQ(Manager::Inst(), first);
    EXPECT_EQ(managers->GetComponents<Manager>().size(), 1u);
    // Still 1: the second Inst returned the stored component and set nothing up.
    EXPECT_EQ(Manager::awakened, 1);
}

TEST_F(Singleton, WithoutTheManagersObjectNothingIsMade) {
    EXPECT_FALSE(Manager::Inst());
    EXPECT_EQ(Manager::awakened, 0);
    // A later call tries again.
    MakeManagersObject();
    EXPECT_TRUE(Manager::Inst());
}

TEST_F(Singleton, FindsAManagerTheSceneHolds) {
    MakeManagersObject();
    auto holder = eng::Object::Create("Holder");
    // Adding the component already runs its set-up, so Inst has to find this one instead of making
    // another under Managers.
    auto own = holder->AddComponent<Manager>();
    EXPECT_EQ(Manager::Inst(), own);
    // A second component keeps the first stored, but still sets itself up.
    auto second = eng::Object::Create("Other")->AddComponent<Manager>();
    EXPECT_EQ(Manager::awakened, 2);
    EXPECT_EQ(Manager::Inst(), own);
    EXPECT_NE(second, own);
}

TEST_F(Singleton, DestroyedManagerIsMadeAgain) {
    MakeManagersObject();
    auto first = Manager::Inst();
    // Destroys just the component, not its object. The handle turns false at once, and the next
    // Inst must not return the dead component.
    eng::Object::DestroyImmediate(eng::Handle<eng::Component>(first));
    EXPECT_FALSE(first);
    auto again = Manager::Inst();
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
}

TEST_F(Singleton, QuittingCreatesNothingButKeepsTheStoredOne) {
    MakeManagersObject();
    // The flag is process-wide. It is set back to false before the case ends, since later cases
    // could not create managers otherwise.
    CFG::IsApplicationQuit = true;
    EXPECT_FALSE(Manager::Inst());
    CFG::IsApplicationQuit = false;
    auto made = Manager::Inst();
    CFG::IsApplicationQuit = true;
    // Quitting blocks creation but not lookup, so shutdown code can still reach a manager that
    // exists.
    EXPECT_EQ(Manager::Inst(), made);
    CFG::IsApplicationQuit = false;
}

TEST_F(SingletonCustom, OnlyFindsWhatTheSceneHolds) {
    MakeManagersObject();
    EXPECT_FALSE(SceneOwned::Inst());
    // The failed lookup must not have added a component to the managers object as a side effect.
    EXPECT_EQ(eng::Object::Find("GameManager/Managers")->GetComponents<SceneOwned>().size(), 0u);
    auto own = eng::Object::Create("Map")->AddComponent<SceneOwned>();
    EXPECT_EQ(SceneOwned::awakened, 1);
    EXPECT_EQ(SceneOwned::Inst(), own);
}

}  // namespace
