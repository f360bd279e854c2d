// Templates, data assets and scenes through the asset system: built-in resources of the
// package and scenes inside bundles.
#include <gtest/gtest.h>

#include "engine/assets/assets_fixture.h"
#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/content/content_fixtures.h"
#include "engine/content/content_readers.h"
#include "engine/content/json_scene_source.h"
#include "engine/content/template.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_manager.h"

namespace {

using contenttest::Door;
using contenttest::Key;

// The key is named by its path in the package without the extension: the test's package holds it
// as Keys/brass.asset.
const char *kLockedDoor = R"({"objects": [{"name": "Locked", "components": [
    {"type": "Door", "fields": {"label": "vault", "key": {"asset": "Keys/brass"}}}]}]})";

class ContentAssets : public enginetest::EngineTest {
protected:
    // Other tests of this program may install their own data asset reader.
    void SetUp() override {
        EngineTest::SetUp();
        eng::content::InstallContentReaders();
    }
};

TEST_F(ContentAssets, TemplatesAndTheirAssetsLoadFromThePackage) {
    // Two good files and two bad ones: a template cut off in the middle, and a key in sound JSON
    // whose text field holds a number.
    assets_test::MakePackage("doors", {{"UI/Locked.prefab", kLockedDoor},
                                       {"Keys/brass.asset", R"({"type": "contenttest.Key", "cut": "brass"})"},
                                       {"UI/Broken.prefab", R"({"objects": [)"},
                                       {"Keys/bad.asset", R"({"type": "contenttest.Key", "cut": 5})"}});
    auto key = eng::Resources::Load<Key>("Keys/brass");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->cut, "brass");
    EXPECT_EQ(key->type_name(), "contenttest.Key");

    auto tree = eng::Resources::Load<eng::ObjectTree>("UI/Locked");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree, eng::Resources::Load<eng::ObjectTree>("UI/Locked"))
        << "a cached load gives the same template";
    auto door = eng::Instantiate(*tree)->GetComponent<Door>();
    ASSERT_TRUE(door);
    EXPECT_EQ(door->label, "vault");
    // Comparing the pointers shows that the template's reference and the direct load above share
    // one key, not two equal ones.
    EXPECT_EQ(door->key, key) << "asset references load through the resources by default";

    for (const char *path : {"UI/Broken", "Keys/bad"}) {
        try {
            // This form of Load lets the error out as an exception, so its text can be checked.
            eng::Resources::Load(path, typeid(eng::Asset), &eng::IsAssetOf<eng::Asset>);
            ADD_FAILURE() << path << " loaded";
        } catch (const eng::Error &e) {
            std::string what = e.what();
            // Looks for the part after the slash, "Broken" or "bad", so the message has to name
            // the file but need not give the path in this form.
            EXPECT_NE(what.find(std::string(path).substr(std::string(path).find('/') + 1)), std::string::npos)
                << what;
        }
    }
}

TEST_F(ContentAssets, ScenesLoadFromOpenBundles) {
    auto file =
        assets_test::MakeBundle(support::DataDir() / "vault.ab",
                                {{"scenes/Vault.scene", R"({"objects": [{"name": "Safe", "components": [
                                             {"type": "Door", "fields": {"label": "safe"}}]}]})"},
                                 {"scenes/Cracked.scene", R"({"objects": [{"name": )"}});
    auto bundle = eng::Bundle::Open(file.string(), 100);
    ASSERT_TRUE(bundle);
    // The source gets no scene folder of its own; both scenes below are found in the open bundle.
    eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(std::filesystem::path()));
    auto load = eng::SceneManager::LoadSceneAsync("scenes/Vault.scene");
    // The load is asynchronous and makes its progress as frames run, so its result is read only
    // after them.
    Frames(2);
    ASSERT_TRUE(load->scene) << load->error;
    EXPECT_EQ(load->scene->name(), "Vault");
    auto safe = eng::Object::Find("Safe");
    ASSERT_TRUE(safe);
    EXPECT_EQ(safe->GetComponent<Door>()->label, "safe");
    // Searching backwards from position 0 tests for a prefix: what the two frames add after the
    // first hooks does not matter.
    EXPECT_EQ(Take().rfind("Safe:Awake Safe:OnEnable", 0), 0u);

    // A bare name finds a bundled scene as well as the full path used above.
    auto cracked = eng::SceneManager::LoadSceneAsync("Cracked");
    Frames(2);
    EXPECT_FALSE(cracked->scene);
    // The error names both the bundle and the scene inside it.
    EXPECT_NE(cracked->error.find("vault.ab:scenes/Cracked.scene: malformed JSON"), std::string::npos)
        << cracked->error;
    // The source belongs to the scene manager, not to the fixture, so it is taken out before other
    // tests run.
    eng::SceneManager::InstallSource(nullptr);
}

}  // namespace
