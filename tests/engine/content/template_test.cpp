// Templates and scenes read from JSON: stored fields of every kind, references resolved
// and remapped, hooks after the fields, and load errors that name the file and the field.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/content/content_fixtures.h"
#include "engine/content/json_fields.h"
#include "engine/content/json_scene_source.h"
#include "engine/content/template.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "support/test_env.h"

namespace {

using contenttest::Bell;
using contenttest::Door;
using enginetest::EngineTest;

std::filesystem::path Data() { return support::SourceDir() / "tests/engine/content/data"; }

// Replaces the asset loader with one that makes keys in memory, so that templates with asset
// fields need no package on disk.
class Content : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Assets by path: "Keys/<cut>" gives a key, anything else is missing.
        eng::content::SetAssetLoader([](const std::string &path, const eng::reflect::TypeRef &type,
                                        std::string &error) -> std::shared_ptr<eng::Asset> {
            // The field's type is checked along with the path, so a field of another asset type
            // gets the error even for a path under "Keys/".
            if (path.rfind("Keys/", 0) != 0 || type.info != &eng::reflect::InfoOf<contenttest::Key>()) {
                error = "no asset " + path;
                return nullptr;
            }
            // Each request makes a new key, so two references to one path share no object under
            // this loader.
            auto key = std::make_shared<contenttest::Key>();
            key->cut = path.substr(5);
            return key;
        });
    }
    void TearDown() override {
        // The loader is shared by the whole program; left in place, it would serve later tests
        // too.
        eng::content::SetAssetLoader(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(Content, ATemplateSetsEveryKindOfStoredField) {
    auto tree = eng::ObjectTree::Load(Data() / "door.prefab");
    auto door = eng::Instantiate(*tree);
    ASSERT_TRUE(door);
    EXPECT_EQ(door->name, "Door(Clone)");
    EXPECT_EQ(door->layer(), 5);
    EXPECT_EQ(door->transform()->localPosition(), eng::Vec3(1, 2, 3));
    EXPECT_EQ(door->transform()->localScale(), eng::Vec3(2, 2, 2));

    auto d = door->GetComponent<Door>();
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->speed, 2.5f);
    EXPECT_EQ(d->steps, 4);
    EXPECT_TRUE(d->locked);
    EXPECT_EQ(d->label, "front");
    EXPECT_EQ(d->swing, contenttest::Swing::Outward);
    EXPECT_EQ(d->offset, eng::Vec3(0, 1, 0));
    EXPECT_TRUE(d->tint == eng::Color(1, 0.5f, 0.25f, 1));
    ASSERT_EQ(d->curve.keys.size(), 2u);
    EXPECT_FLOAT_EQ(d->curve.Evaluate(1), 10);
    EXPECT_EQ(d->curve.postWrapMode, eng::WrapMode::Loop);
    ASSERT_EQ(d->gradient.colorKeys.size(), 2u);
    EXPECT_TRUE(d->gradient.colorKeys[1].color == eng::Color(0, 0, 1, 1));
    EXPECT_EQ(d->tags, (std::vector<std::string>{"wood", "old"}));
    ASSERT_TRUE(d->key);
    EXPECT_EQ(d->key->cut, "brass");

    // References name nodes and components of the same copy.
    auto frame = door->FindChild("Frame");
    // Back is stored inactive, and FindChild finds it all the same.
    auto back = door->FindChild("Back");
    ASSERT_TRUE(frame && back);
    EXPECT_EQ(d->frame, frame);
    EXPECT_EQ(d->pivot, frame->transform()) << "an object id read as its transform";
    ASSERT_EQ(d->hinges.size(), 2u);
    EXPECT_EQ(d->hinges[0].target, frame);
    EXPECT_FLOAT_EQ(d->hinges[0].angle, 90);
    // A hinge without a target gets an empty handle, not an error.
    EXPECT_FALSE(d->hinges[1].target);
    auto backDoor = back->GetComponent<Door>();
    // The two doors refer to each other, so whichever is built first names one that does not exist
    // yet: references can be resolved only once the whole tree is there.
    EXPECT_EQ(d->twin, backDoor);
    EXPECT_EQ(backDoor->twin, d);
    EXPECT_EQ(backDoor->frame, door);

    // Event wiring calls the wired methods in order.
    d->onOpen.Invoke(3);
    // Ring takes no argument, so the event's 3 is dropped for it, while the door's counter goes
    // from 0 to 3.
    EXPECT_EQ(frame->GetComponent<Bell>()->rings, 1);
    EXPECT_EQ(d->opened, 3) << "a wire without an argument passes the event's own";
}

TEST_F(Content, HooksRunAfterTheFieldsInCreationOrderAndWaitOnInactiveObjects) {
    auto tree = eng::ObjectTree::Load(Data() / "door.prefab");
    auto door = eng::Instantiate(*tree);
    // Each object gets Awake and OnEnable together before the next one's turn. Back is inactive
    // and is missing from the list.
    EXPECT_EQ(Take(), "Door(Clone):Awake Door(Clone):OnEnable Frame:Awake Frame:OnEnable");
    // The field starts at -1 and Awake copies the speed into it. A hook run too early would have
    // left the default speed of 1 here.
    EXPECT_FLOAT_EQ(door->GetComponent<Door>()->speedAtAwake, 2.5f) << "stored fields are set before Awake";
    auto back = door->FindChild("Back");
    EXPECT_FALSE(back->activeSelf());
    back->SetActive(true);
    // Activation makes up for the held-back hooks at once, without waiting for a frame. Take also
    // empties the journal, so only the new entries appear.
    EXPECT_EQ(Take(), "Back:Awake Back:OnEnable");
    // Start waits for the first frame. The frame then goes phase by phase, with every object's
    // Update before the first LateUpdate.
    Frames(1);
    EXPECT_EQ(Take(),
              "Door(Clone):Start Frame:Start Back:Start Door(Clone):Update Frame:Update Back:Update "
              "Door(Clone):LateUpdate Frame:LateUpdate Back:LateUpdate");
}

TEST_F(Content, EachCopyOfATemplateRefersToItself) {
    auto tree = eng::ObjectTree::Load(Data() / "door.prefab");
    auto parent = eng::Object::Create("parent");
    auto first = eng::Instantiate(*tree, parent);
    // The position given here replaces the one stored in the template, (1, 2, 3).
    auto second = eng::Instantiate(*tree, eng::Vec3(5, 0, 0), eng::Quat(), parent);
    EXPECT_EQ(first->parent(), parent);
    EXPECT_EQ(second->transform()->position(), eng::Vec3(5, 0, 0));
    EXPECT_EQ(first->GetComponent<Door>()->frame, first->FindChild("Frame"));
    // Two copies are needed for this: references resolved once and kept in the template would lead
    // the second copy to the first one's frame.
    EXPECT_EQ(second->GetComponent<Door>()->frame, second->FindChild("Frame"));
    EXPECT_NE(first->GetComponent<Door>()->key, nullptr);
}

// Copies a tree built in code instead of one read from a file. References to objects inside the
// tree must lead to their copies, those to objects outside must stay, and the original must not
// change.
TEST_F(Content, ALiveCopyRemapsInnerReferencesAndKeepsOuterOnes) {
    auto outside = eng::Object::Create("outside");
    auto root = eng::Object::Create("root");
    root->transform()->localPosition(eng::Vec3(4, 0, 0));
    auto child = eng::Object::Create("child", root);
    auto hidden = eng::Object::Create("hidden", root);
    hidden->SetActive(false);
    auto door = root->AddComponent<Door>();
    auto bell = child->AddComponent<Bell>();
    door->speed = 7;
    door->label = "live";
    door->frame = child;
    door->outside = outside;
    door->pivot = child->transform();
    // One target inside the tree and one outside, so that remapping is tested within structs in a
    // list as well as in plain fields.
    door->hinges = {contenttest::Hinge{"h", child, 1}, contenttest::Hinge{"o", outside, 2}};
    // A stored call names its target and method, and the empty value means that no argument is
    // stored. The copied event must ring the copied bell.
    door->onOpen.calls.push_back({eng::Handle<eng::Entity>(bell.Get()), "Ring", eng::Value()});
    // Unlike the stored call above, a listener added in code is not part of what a copy takes
    // over.
    door->onOpen.AddListener([](int) {});
    door->enabled(false);
    bell->rings = 2;
    // Empties the journal of the hooks run while the tree was set up, so that the check below sees
    // only the copy's.
    Take();

    auto copy = eng::Instantiate(root);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "root(Clone)");
    EXPECT_EQ(copy->transform()->position(), eng::Vec3(4, 0, 0));
    auto copiedDoor = copy->GetComponent<Door>();
    auto copiedChild = copy->FindChild("child");
    ASSERT_TRUE(copiedDoor && copiedChild);
    EXPECT_NE(copiedDoor, door);
    EXPECT_FLOAT_EQ(copiedDoor->speed, 7);
    EXPECT_EQ(copiedDoor->label, "live");
    EXPECT_FALSE(copiedDoor->enabled());
    EXPECT_EQ(copiedDoor->frame, copiedChild);
    EXPECT_EQ(copiedDoor->pivot, copiedChild->transform());
    EXPECT_EQ(copiedDoor->outside, outside) << "a reference outside the copied tree stays";
    EXPECT_EQ(copiedDoor->hinges[0].target, copiedChild);
    EXPECT_EQ(copiedDoor->hinges[1].target, outside);
    EXPECT_EQ(copiedChild->GetComponent<Bell>()->rings, 2);
    EXPECT_FALSE(copy->FindChild("hidden")->activeSelf());
    EXPECT_EQ(copiedDoor->onOpen.listenerCount(), 0) << "listeners are not stored";
    // The bell's count of 2 was copied as a field; ringing through the copied event raises the
    // copy to 3 and leaves the original at 2.
    copiedDoor->onOpen.Invoke(1);
    EXPECT_EQ(copiedChild->GetComponent<Bell>()->rings, 3);
    EXPECT_EQ(bell->rings, 2);
    // Only the root's name gets "(Clone)"; the child keeps its own. Hidden has no recording
    // component, so it leaves no entry.
    EXPECT_EQ(Take(), "root(Clone):Awake child:Awake child:OnEnable") << "the disabled door gets no OnEnable";

    // Given a component, Instantiate copies the whole object it sits on and returns the matching
    // component of the copy.
    auto copiedBell = eng::Instantiate(bell);
    EXPECT_EQ(copiedBell->object()->name, "child(Clone)");
    EXPECT_NE(copiedBell, bell);
    eng::Object::DestroyImmediate(root);
    // The handle outlives the object it names, and copying through it is reported as an error.
    EXPECT_THROW(eng::Instantiate(root), eng::Error);
}

// Parses text that must fail under a made-up file name, then checks that the message begins with
// that name and contains every given part. The parts are looked up separately, so their order and
// the words between them are left open.
void ExpectLoadError(const std::string &text, const std::vector<std::string> &parts) {
    try {
        eng::ObjectTree::Parse(text, "bad.prefab");
        ADD_FAILURE() << "no error for " << text;
    } catch (const eng::Error &e) {
        std::string what = e.what();
        EXPECT_EQ(what.rfind("bad.prefab: ", 0), 0u) << what;
        for (const auto &part : parts)
            EXPECT_NE(what.find(part), std::string::npos) << what << " lacks " << part;
    }
}

TEST_F(Content, LoadErrorsNameTheFileAndTheField) {
    // A part such as "A: Door.hinges[0].angel" is the path to the fault: the object, the
    // component's type, the field, the index in the list and the field of the struct there. The
    // whole number given for steps is 2^64 - 1, far beyond an int.
    const struct {
        const char *text;
        // The two cases for twin differ in what the id names: an object may stand for its
        // component, as pivot does in door.prefab, but here it has no Door, and in the other case
        // the id belongs to a Bell.
        std::vector<std::string> parts;
    } cases[] = {
        {R"({"objects": [{"name": "A", )", {"malformed JSON"}},
        {R"([])", {"expected a JSON object"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         {"A: component 0.type", "\"Nope\""}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"sped": 1}}]}]})",
         {"A: Door.sped", "unknown field"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"speed": "fast"}}]}]})",
         {"A: Door.speed", "expected a number"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"hinges": [{"angel": 1}]}}]}]})",
         {"A: Door.hinges[0].angel", "unknown field"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"swing": "Sideways"}}]}]})",
         {"A: Door.swing"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"frame": {"ref": 9}}}]}]})",
         {"A: Door.frame", "no object or component has id 9"}},
        {R"({"objects": [{"name": "A", "id": 1, "components": [{"type": "Bell"}]},
                         {"name": "B", "components": [{"type": "Door", "fields": {"twin": {"ref": 1}}}]}]})",
         {"B: Door.twin", "object A (id 1) has no contenttest.Door"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Bell", "id": 2},
                                                      {"type": "Door", "fields": {"twin": {"ref": 2}}}]}]})",
         {"A: Door.twin", "id 2 is a contenttest.Bell, not a contenttest.Door"}},
        {R"({"objects": [{"name": "A", "id": 1, "components": [{"type": "Bell", "id": 1}]}]})",
         {"id 1 is used twice"}},
        {R"({"objects": [{"name": "A", "colour": 1}]})", {"A", "unknown key \"colour\""}},
        {R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", {"A.layer", "unknown layer"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"steps": 18446744073709551615}}]}]})",
         {"A: Door.steps", "in range"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "eng.Vec3"}]}]})",
         {"eng.Vec3 is not a component"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"key": {"asset": "Locks/x"}}}]}]})",
         {"A: Door.key", "no asset Locks/x"}},
    };
    // The last case relies on the fixture's loader: "no asset Locks/x" is the text that loader
    // returns, and the reader must put the field's path with it.
    for (const auto &c : cases) ExpectLoadError(c.text, c.parts);
}

// Takes the route of a call from a script: the type and the method are found by name, and the
// arguments and the result travel as values.
TEST_F(Content, ScriptsInstantiateThroughTheRegistry) {
    auto tree = eng::ObjectTree::Load(Data() / "door.prefab");
    const eng::reflect::TypeInfo *type = eng::reflect::TypeRegistry::Get().Find("eng.ObjectTree");
    ASSERT_NE(type, nullptr);
    auto parent = eng::Object::Create("parent");
    eng::Value made =
        eng::reflect::TypeRegistry::Get().Invoke(static_cast<eng::ObjectTree *>(tree.get()), *type,
                                                 "Instantiate", eng::Value::List{eng::Value(parent)});
    // The result comes back as a general value and has to be turned into an object handle before
    // use.
    auto door = made.AsHandle<eng::Object>();
    ASSERT_TRUE(door);
    EXPECT_EQ(door->parent(), parent);
    EXPECT_EQ(door->name, "Door(Clone)");
}

TEST_F(Content, ATemplateHasOneRoot) {
    // Parsing accepts two roots, as scenes have several in the same format; the limit of one
    // applies when a template is instantiated.
    auto tree = eng::ObjectTree::Parse(R"({"objects": [{"name": "A"}, {"name": "B"}]})", "two.prefab");
    EXPECT_THROW(eng::Instantiate(*tree), eng::Error);
    auto file = eng::ObjectTree::Parse(R"({"objects": []})", "none.prefab");
    // An empty list of objects also parses, and fails only when something is to be built from it.
    EXPECT_THROW(file->BuildUnder({}), eng::Error);
    EXPECT_THROW(eng::ObjectTree::Load(Data() / "missing.prefab"), eng::Error);
}

// Adds a folder of scene files to the key loader of the base fixture, since scenes hold the same
// components as templates. Teardown removes the source before the base fixture takes down the
// rest.
class JsonScenes : public Content {
protected:
    void SetUp() override {
        Content::SetUp();
        eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(Data() / "scenes"));
    }
    void TearDown() override {
        eng::SceneManager::InstallSource(nullptr);
        Content::TearDown();
    }
};

TEST_F(JsonScenes, LoadFromAFolderByNameOrPathWithHooksInOrder) {
    std::vector<std::string> notices;
    // Held in an optional so that listening can be ended in mid-test. It is declared after the
    // notices its callback writes to, so it is also destroyed before them.
    std::optional<enginetest::SceneLoadedWhileAlive> listener;
    listener.emplace([&](eng::Handle<eng::Scene> scene, eng::LoadSceneMode) {
        notices.push_back(scene->name() + "#" + std::to_string(scene->buildIndex()));
    });
    auto load = eng::SceneManager::LoadSceneAsync("Town");
    Frames(3);
    ASSERT_TRUE(load->isDone());
    // Being done does not mean success: a failed load is done too, without a scene, so the scene
    // is checked and the error printed.
    ASSERT_TRUE(load->scene) << load->error;
    // Ends the listening here, so that the second load below adds no notice.
    listener.reset();
    EXPECT_EQ(notices, std::vector<std::string>{"Town#1"});
    auto roots = load->scene->GetRootObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name, "Gate");
    auto gate = roots[0]->GetComponent<Door>();
    auto well = roots[1]->GetComponent<Door>();
    // The two doors sit under different roots, so references in a scene reach across its whole
    // file.
    EXPECT_EQ(gate->twin, well);
    EXPECT_EQ(well->twin, gate);
    EXPECT_EQ(gate->label, "gate");
    std::string hooks = Take();
    // Only the beginning is compared, as the frames go on to add updates. Both objects have had
    // Awake and OnEnable before either gets Start.
    EXPECT_EQ(hooks.rfind("Gate:Awake Gate:OnEnable Well:Awake Well:OnEnable Gate:Start Well:Start", 0), 0u)
        << hooks;

    // A path with folders and extension finds the same scene as the bare name. Loading it
    // additively keeps the first one, so the same scene is then open twice.
    auto again = eng::SceneManager::LoadSceneAsync("Assets/Scenes/Town.scene", eng::LoadSceneMode::Additive);
    Frames(2);
    ASSERT_TRUE(again->scene) << again->error;
    EXPECT_EQ(eng::SceneManager::sceneCount(), 2);
}

TEST_F(JsonScenes, MalformedOrUnknownContentFailsTheLoadNamingTheFile) {
    for (const char *name : {"Broken", "Strange"}) {
        // A new capture for each name, so that the message for one file cannot satisfy the check
        // for the other.
        support::LogCapture log;
        auto load = eng::SceneManager::LoadSceneAsync(name);
        Frames(2);
        // A failed load still finishes, so code waiting for it does not hang; the missing scene
        // and the error text tell it apart.
        EXPECT_TRUE(load->isDone()) << name;
        EXPECT_FALSE(load->scene) << name;
        std::string file = std::string(name) + ".scene";
        EXPECT_NE(load->error.find(file), std::string::npos) << load->error;
        EXPECT_TRUE(log.Contains(file)) << name;
    }
    eng::JsonSceneSource source(Data() / "scenes");
    // Asked directly, the source answers an unknown name with null and does not throw.
    EXPECT_EQ(source.Begin("Nowhere"), nullptr);
    EXPECT_TRUE(source.Find("Town"));
    // This path leads back to the very folder where Town was just found, so it is turned down for
    // its form and not because the file is missing.
    EXPECT_FALSE(source.Find("../scenes/Town")) << "names stay inside the folder";
}

}  // namespace
