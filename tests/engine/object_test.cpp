/*
 * Checks the life of engine objects: the order of behaviour hooks, destruction, lookup by path or
 * component type, layers, and application pause and quit. Behaviours append entries of the form
 * name:hook to one shared journal, and Take returns what has gathered since the last Take, joined
 * by spaces. A test therefore calls Take before the step it wants to examine, then runs Frames and
 * compares the whole text, so that a missing, extra or misplaced hook shows up. Handles turn false
 * once their target is destroyed, which is how the tests see that an object is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/app/application.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine_fixture.h"
#include "support/test_env.h"

namespace {

using enginetest::EngineTest;
using enginetest::Journal;
using enginetest::Recorder;

using ObjectHooks = EngineTest;

TEST_F(ObjectHooks, RunInOrderAcrossTheFirstFrames) {
    auto a = eng::Object::Create("a");
    a->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, before a frame has passed, while Start waits for
    // the next frame.
    EXPECT_EQ(Take(), "a:Awake a:OnEnable");
    Frames(1);
    EXPECT_EQ(Take(), "a:Start a:Update a:LateUpdate");
    Frames(1);
    EXPECT_EQ(Take(), "a:Update a:LateUpdate");
    a->SetActive(false);
    EXPECT_EQ(Take(), "a:OnDisable");
    Frames(1);
    EXPECT_EQ(Take(), "");
    eng::Object::Destroy(a);
    EXPECT_TRUE(a);  // still there until the frame ends
    Frames(1);
    // OnDisable already ran when the object was deactivated, so destruction adds OnDestroy alone.
    EXPECT_EQ(Take(), "a:OnDestroy");
    EXPECT_FALSE(a);
}

TEST_F(ObjectHooks, WaitForTheFirstActivationOfAnInactiveObject) {
    auto parent = eng::Object::Create("parent");
    parent->SetActive(false);
    auto child = eng::Object::Create("child", parent);
    auto recorder = child->AddComponent<Recorder>();
    // The object's own flag stays true under an inactive parent; only the combined state is false,
    // and that is what holds back Awake.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(Take(), "");
    parent->SetActive(true);
    EXPECT_EQ(Take(), "child:Awake child:OnEnable");
    // Disabling the behaviour while its object is active logs OnDisable at once. The parent's
    // switch off and on then finds it disabled and logs nothing more.
    recorder->enabled(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Take(), "child:OnDisable");  // a disabled behaviour gets no OnEnable
    Frames(1);
    EXPECT_EQ(Take(), "");  // nor a Start
    // Start was still owed from before, so it comes now, after OnEnable and ahead of the first
    // Update.
    recorder->enabled(true);
    Frames(1);
    EXPECT_EQ(Take(), "child:OnEnable child:Start child:Update child:LateUpdate");
}

TEST_F(ObjectHooks, DeferredUntilStoredFieldsAreSet) {
    eng::Handle<Recorder> recorder;
    {
        // Hooks are held until this guard leaves its scope. That lets the tag be set before Awake
        // reads it: the journal says loaded, not child.
        eng::DeferHooks hold;
        auto root = eng::Object::Create("root");
        auto child = eng::Object::Create("child", root);
        recorder = child->AddComponent<Recorder>();
        // The root's component is added after the child's, yet its hooks are expected first, so
        // the release follows the hierarchy and not the order of adding.
        root->AddComponent<Recorder>();
        recorder->tag = "loaded";
        EXPECT_EQ(Take(), "");
    }
    EXPECT_EQ(Take(), "root:Awake root:OnEnable loaded:Awake loaded:OnEnable");
}

/// Destroys, disables or deactivates its own object from a hook.
class SelfHarm : public eng::Behaviour {
public:
    enum class Act { DestroyObject, DestroyImmediate, Disable, Deactivate } act = Act::DestroyObject;
    int updates = 0;

protected:
    // Carries out the chosen act and then keeps running, so the journal entry at the end shows
    // that the call returned into a method whose own object was just destroyed or switched off.
    void Update() override {
        ++updates;
        switch (act) {
            case Act::DestroyObject:
                eng::Object::Destroy(object());
                break;
            case Act::DestroyImmediate:
                eng::Object::DestroyImmediate(object());
                break;
            case Act::Disable:
                enabled(false);
                break;
            case Act::Deactivate:
                object()->SetActive(false);
                break;
        }
        // The object's memory is still there, so this is safe after any of the above.
        Journal().push_back(name() + ":after");
    }
};

TEST_F(ObjectHooks, MayDestroyDisableOrDeactivateTheirOwnObject) {
    const SelfHarm::Act acts[] = {SelfHarm::Act::DestroyObject, SelfHarm::Act::DestroyImmediate,
                                  SelfHarm::Act::Disable, SelfHarm::Act::Deactivate};
    for (auto act : acts) {
        auto object = eng::Object::Create("o");
        auto harm = object->AddComponent<SelfHarm>();
        harm->act = act;
        // Two frames give the hook a second chance to run. A single entry in the journal shows
        // that each act stopped further updates.
        Frames(2);
        EXPECT_EQ(Take(), "o:after") << int(act);
        bool gone = act == SelfHarm::Act::DestroyObject || act == SelfHarm::Act::DestroyImmediate;
        EXPECT_EQ(bool(object), !gone) << int(act);
        // Disabling and deactivating leave the object alive, so it is removed here and the next
        // round starts without an old object of the same name.
        if (object) eng::Object::DestroyImmediate(object);
    }
}

class Thrower : public eng::Behaviour {
protected:
    void Update() override { throw eng::Error("boom"); }
};

// The thrower comes first, so the good object's hooks in the same frame show that one failing
// Update does not end the loop over the others.
TEST_F(ObjectHooks, AnExceptionIsLoggedWithItsPlaceAndTheFrameGoesOn) {
    support::LogCapture log;
    auto root = eng::Object::Create("root");
    auto bad = eng::Object::Create("bad", root);
    bad->AddComponent<Thrower>();
    auto good = eng::Object::Create("good");
    good->AddComponent<Recorder>();
    // Drops the entries of Awake and OnEnable, leaving the frame's own hooks for the next Take.
    Take();
    Frames(1);
    EXPECT_EQ(Take(), "good:Start good:Update good:LateUpdate");
    // The log names the hook, the class and the object's full path from its root, which tells
    // apart objects that share a name.
    EXPECT_TRUE(log.Contains("Update of Thrower on 'root/bad': boom"))
        << (log.lines().empty() ? "" : log.lines()[0]);
}

/// Classes that have only some of the per-frame hooks, one through a base class.
class OnlyFixed : public eng::Behaviour {
protected:
    void FixedUpdate() override { Journal().push_back(name() + ":Fixed"); }
};
class OnlyLate : public eng::Behaviour {
protected:
    void LateUpdate() override { Journal().push_back(name() + ":LateUpdate"); }
};
// Inherits LateUpdate from its base and adds Update, so it has to be called for both although it
// overrides just one itself.
class LateAndUpdate : public OnlyLate {
protected:
    void Update() override { Journal().push_back(name() + ":Update"); }
};
class NoFrameHooks : public eng::Behaviour {
public:
    // Counts starts instead of writing to the journal, so this class can take part without
    // changing the expected text.
    int starts = 0;

protected:
    void Start() override { ++starts; }
};

TEST_F(ObjectHooks, EachFrameHookReachesTheClassesThatHaveItInStartOrder) {
    eng::Object::Create("late")->AddComponent<OnlyLate>();
    eng::Object::Create("fixed")->AddComponent<OnlyFixed>();
    auto quiet = eng::Object::Create("quiet")->AddComponent<NoFrameHooks>();
    eng::Object::Create("both")->AddComponent<LateAndUpdate>();
    eng::Object::Create("all")->AddComponent<Recorder>();
    Take();
    Frames(1);  // a frame of 0.02 s holds one fixed step
    // The phases run one after another over the objects: starts, the fixed step, updates, late
    // updates. Within a phase the order is that of creation, so late leads the last group and all
    // ends it.
    EXPECT_EQ(Take(),
              "all:Start fixed:Fixed both:Update all:Update late:LateUpdate both:LateUpdate all:LateUpdate");
    EXPECT_EQ(quiet->starts, 1);
    // Disabled and enabled again, a behaviour comes after those that stayed.
    quiet->enabled(false);
    eng::Object::Find("late")->GetComponent<OnlyLate>()->enabled(false);
    eng::Object::Find("late")->GetComponent<OnlyLate>()->enabled(true);
    Frames(1);
    EXPECT_EQ(Take(), "fixed:Fixed both:Update all:Update both:LateUpdate all:LateUpdate late:LateUpdate");
    quiet->enabled(true);
    Frames(1);
    // Enabling a behaviour again does not repeat its Start, so the count stays at one.
    EXPECT_EQ(quiet->starts, 1);
    Take();
}

/// Runs what it is given in its Update, once.
class Director : public eng::Behaviour {
public:
    // Set by a test between frames; while it is empty, Update only writes its journal entry.
    std::function<void()> act;

protected:
    void Update() override {
        Journal().push_back(name() + ":Update");
        // The callable is moved into a local before it runs, so it stays alive for the whole call
        // and cannot run again in the next frame. A moved-from std::function has an unspecified
        // value, which is why act is cleared afterwards.
        if (auto once = std::move(act)) once();
        act = nullptr;
    }
};

TEST_F(ObjectHooks, BehavioursAddedEnabledDisabledOrDestroyedDuringUpdate) {
    auto early = eng::Object::Create("early")->AddComponent<Recorder>();
    auto director = eng::Object::Create("director")->AddComponent<Director>();
    auto disabled = eng::Object::Create("disabled")->AddComponent<Recorder>();
    auto destroyed = eng::Object::Create("destroyed")->AddComponent<Recorder>();
    auto destroyedLater = eng::Object::Create("destroyedLater")->AddComponent<Recorder>();
    Frames(1);
    Take();
    eng::Handle<eng::Object> added;
    // Captures the test's locals by reference, which holds because it runs within the Frames call
    // below, while they still exist.
    director->act = [&] {
        early->enabled(false);
        early->enabled(true);  // joins again after those that are in the lists now
        disabled->enabled(false);
        eng::Object::DestroyImmediate(destroyed->object());
        eng::Object::Destroy(destroyedLater->object());  // at the end of the frame
        added = eng::Object::Create("added");
        added->AddComponent<Recorder>();
    };
    Frames(1);
    // The early behaviour has had its update and rejoins at the end, so it gets no second Update
    // but a later LateUpdate. The disabled and the destroyed ones are skipped although their turn
    // was still to come. The added one wakes at once but gets neither Start nor Update in this
    // frame. The one marked for the end of the frame still runs both of its hooks first.
    EXPECT_EQ(Take(),
              "early:Update director:Update early:OnDisable early:OnEnable disabled:OnDisable "
              "destroyed:OnDisable destroyed:OnDestroy added:Awake added:OnEnable destroyedLater:Update "
              "destroyedLater:LateUpdate early:LateUpdate destroyedLater:OnDisable destroyedLater:OnDestroy");
    Frames(1);
    // Now the added behaviour gets its Start, and its updates follow early's because it joined
    // after early came back. The disabled one stays silent.
    EXPECT_EQ(Take(),
              "added:Start director:Update early:Update added:Update early:LateUpdate added:LateUpdate");
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(destroyedLater);
}

using ObjectDestroy = EngineTest;

TEST_F(ObjectDestroy, TakesChildrenThatAreStillChildrenAtTheEndOfTheFrame) {
    auto parent = eng::Object::Create("parent");
    auto stays = eng::Object::Create("stays", parent);
    auto leaves = eng::Object::Create("leaves", parent);
    eng::Object::Destroy(parent);
    // Destroy only marks the parent, so both children are still attached here.
    EXPECT_EQ(parent->childCount(), 2);
    // Moving to a null parent makes this object a root. Children are looked up when the frame
    // ends, so it escapes, and it is the one root counted below.
    leaves->transform()->SetParent(nullptr);
    Frames(1);
    EXPECT_FALSE(parent);
    EXPECT_FALSE(stays);
    EXPECT_TRUE(leaves);
    EXPECT_FALSE(eng::Object::Find("stays"));
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->rootCount(), 1);
}

TEST_F(ObjectDestroy, AfterADelayOrOfOneComponent) {
    auto object = eng::Object::Create("o");
    object->AddComponent<Recorder>();
    eng::Object::Destroy(object, 0.1f);
    Frames(4);  // 0.08 s
    EXPECT_TRUE(object);
    // Six frames make 0.12 s, which passes the delay of 0.1 s.
    Frames(2);
    EXPECT_FALSE(object);

    auto other = eng::Object::Create("other");
    auto component = other->AddComponent<Recorder>();
    Take();
    // Given a component's handle, the call destroys that component and leaves its object in place.
    eng::Object::DestroyImmediate(eng::Handle<eng::Component>(component));
    EXPECT_EQ(Take(), "other:OnDisable other:OnDestroy");
    EXPECT_FALSE(component);
    EXPECT_TRUE(other);
    EXPECT_FALSE(other->GetComponent<Recorder>());
}

// Uses no fixture, so it has to empty the world itself at the end.
TEST(ObjectIds, AreUniqueAndNeverZeroOrMinusOne) {
    std::set<std::int32_t> seen;
    for (int i = 0; i < 100; ++i) {
        auto object = eng::Object::Create("o");
        EXPECT_NE(object->id(), 0);
        EXPECT_NE(object->id(), -1);
        // Objects and transforms go into the same set, so an id may not repeat between the two
        // kinds either; insert reports false for a duplicate.
        EXPECT_TRUE(seen.insert(object->id()).second);
        EXPECT_TRUE(seen.insert(object->transform()->id()).second);
    }
    eng::SceneWorld::DestroyEverything();
}

using ObjectFind = EngineTest;

TEST_F(ObjectFind, GlobalSeesActiveObjectsOnlyChildFindSeesAll) {
    auto a = eng::Object::Create("A");
    auto b = eng::Object::Create("B", a);
    auto c = eng::Object::Create("C", b);
    EXPECT_EQ(eng::Object::Find("A/B/C"), c);
    // A path without a leading slash may begin at an object of any depth, whereas a leading slash
    // ties it to a root. B sits under A, so /B finds nothing.
    EXPECT_EQ(eng::Object::Find("B/C"), c);
    EXPECT_EQ(eng::Object::Find("/A/B"), b);
    EXPECT_FALSE(eng::Object::Find("/B"));
    // C's own flag is untouched, yet the inactive B above it hides it from the global search.
    b->SetActive(false);
    EXPECT_FALSE(eng::Object::Find("A/B/C"));
    EXPECT_FALSE(eng::Object::Find("C"));
    EXPECT_EQ(a->FindChild("B/C"), c);
    EXPECT_EQ(a->transform()->Find("B/C"), c->transform());
    // A child path starts at the direct children, and C is a grandchild, so its bare name does not
    // match.
    EXPECT_FALSE(a->FindChild("C"));
}

// Two empty types, so that a lookup can tell them apart by type alone.
class Marker : public eng::Behaviour {};
class OtherMarker : public eng::Behaviour {};

TEST_F(ObjectFind, ComponentsInSelfParentsAndChildren) {
    auto root = eng::Object::Create("root");
    auto mid = eng::Object::Create("mid", root);
    auto leaf = eng::Object::Create("leaf", mid);
    auto sibling = eng::Object::Create("sibling", root);
    auto on_leaf = leaf->AddComponent<Marker>();
    auto on_sibling = sibling->AddComponent<Marker>();
    auto on_root = root->AddComponent<OtherMarker>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), on_leaf);  // depth-first
    EXPECT_EQ(leaf->GetComponentInParent<OtherMarker>(), on_root);
    EXPECT_EQ(leaf->GetComponentInChildren<Marker>(), on_leaf);  // self first
    // The leaf is now inactive through its parent, so the plain search passes over it and reaches
    // the sibling. Passing true brings inactive objects back in.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), on_sibling);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), on_leaf);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(eng::Object::FindComponent<Marker>(), on_sibling);
    on_sibling->enabled(false);
    // The global search also skips a disabled component, even on an active object.
    EXPECT_FALSE(eng::Object::FindComponent<Marker>());
}

TEST(Layers, ByNameAndMinusOneWhenUnknown) {
    EXPECT_EQ(eng::Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(eng::Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(eng::Layers::NameToLayer("Nope"), -1);
    eng::Layers::Define(9, "Actor");
    EXPECT_EQ(eng::Layers::NameToLayer("Actor"), 9);
    EXPECT_EQ(eng::Layers::LayerToName(9), "Actor");
    // An unknown name adds no bit: layers 0 and 9 give 1 + 512 = 513.
    EXPECT_EQ(eng::Layers::GetMask({"Default", "Actor", "Nope"}), 1 | (1 << 9));
}

/// Notes pause and resume.
class PauseWatcher : public eng::Behaviour {
protected:
    void OnApplicationPause(bool paused) override {
        Journal().push_back(name() + (paused ? ":pause" : ":resume"));
    }
};

using ApplicationEvents = EngineTest;

TEST_F(ApplicationEvents, PauseResumeAndLowMemoryReachActiveListeners) {
    eng::Object::Create("awake")->AddComponent<PauseWatcher>();
    auto sleeping = eng::Object::Create("sleeping");
    sleeping->AddComponent<PauseWatcher>();
    sleeping->SetActive(false);
    eng::Application::Pause(true);
    // Pausing while already paused is no change, so listeners hear about it once. The inactive
    // object hears nothing.
    eng::Application::Pause(true);
    eng::Application::Pause(false);
    EXPECT_EQ(Take(), "awake:pause awake:resume");
    int low = 0;
    eng::Callback<void()> listener([&low] { ++low; });
    eng::Application::AddLowMemory(listener);
    eng::Application::LowMemory();
    // Removal is given the same callback that was added. The second low memory event then leaves
    // the count at one.
    eng::Application::RemoveLowMemory(listener);
    eng::Application::LowMemory();
    EXPECT_EQ(low, 1);
}

using ApplicationQuit = EngineTest;

TEST_F(ApplicationQuit, SendsQuitThenDisablesAndDestroysEverything) {
    auto object = eng::Object::Create("o");
    object->AddComponent<Recorder>();
    Take();
    eng::Application::RunOptions options;
    // One frame and then the quit, so Run returns and the journal holds both the frame's hooks and
    // the teardown. The object was made before Run and lives on into it.
    options.frames = 1;
    options.paceFrames = false;
    eng::Application::Run(options);
    EXPECT_EQ(Take(), "o:Start o:Update o:LateUpdate o:Quit o:OnDisable o:OnDestroy");
    EXPECT_FALSE(object);
}

TEST_F(ApplicationQuit, AStartAfterAShutdownQuitsAgain) {
    eng::Application::Shutdown();
    EXPECT_TRUE(eng::Application::isQuitting());
    // Begin clears the quitting state; without it the second Shutdown would find the application
    // already quitting.
    eng::Application::Begin();
    EXPECT_FALSE(eng::Application::isQuitting());
    // The second quit reaches the objects of the second start.
    auto object = eng::Object::Create("o");
    object->AddComponent<Recorder>();
    Take();
    eng::Application::Shutdown();
    EXPECT_EQ(Take(), "o:Quit o:OnDisable o:OnDestroy");
    EXPECT_FALSE(object);
    // Starts once more, so that the test does not leave the application in its quitting state.
    eng::Application::Begin();
}

}  // namespace
