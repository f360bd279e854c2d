// Animation clips inside the sample's packed bundles: a clip loads by its entry, and the
// templates that name clips (a model's clip list, a damage number) find them in their
// own bundle, in the copies they build too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "actors/kinds/anim_clip_path.h"
#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/app/engine_assets.h"
#include "engine/assets/bundle.h"
#include "engine/content/template.h"
#include "engine/scene/object.h"
#include "resources/loader/template_asset.h"
#include "support/sample_pack.h"
#include "support/test_env.h"

namespace {

// Packing runs once for the whole suite, so its results are static. Each test opens its own
// bundle, and no handle passes from one test to the next.
class BundleClips : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto root = support::DataDir() / "bundle_clips";
        // Clears what an earlier run left, since the walk below takes in every .ab file it finds
        // and would pick up stale bundles too.
        std::filesystem::remove_all(root);
        packed = support::PackContent(
            {.package = root / "package", .server = root / "server", .settings = root / "settings.json"});
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root / "server"))
            if (entry.path().extension() == ".ab") files.push_back(entry.path());
    }
    static void TearDownTestSuite() { files.clear(); }

    void SetUp() override {
        // The suite's setup only records the result; a failed pack is reported here, where the
        // fatal assertion keeps the test body from running.
        ASSERT_TRUE(packed) << "the sample did not pack";
        eng::InstallEngineAssetTypes();
        TemplateAsset::Register();
    }

    /// The packed bundle holding that entry.
    static std::shared_ptr<eng::Bundle> BundleWith(const std::string &entry) {
        // Opens the bundles in turn and keeps the first that has the entry; one that fails to open
        // or lacks it is released before the next is tried. Null means no bundle holds it, so
        // callers assert on the result.
        for (const auto &file : files)
            if (auto bundle = eng::Bundle::Open(file.string(), 100); bundle && bundle->FindEntry(entry))
                return bundle;
        return nullptr;
    }

    static inline bool packed = false;
    static inline std::vector<std::filesystem::path> files;
};

TEST_F(BundleClips, AClipLoadsFromItsBundleByEntryAndByPath) {
    auto bundle = BundleWith("Character/Player/Anims/std.anim");
    ASSERT_TRUE(bundle);
    // The second spelling differs in case in both folders and file name, so this pins a lookup
    // that ignores case. The clip's name stays "std" for both, not the spelling asked for.
    for (const char *name : {"Character/Player/Anims/std.anim", "character/player/anims/STD.anim"}) {
        auto clip = bundle->LoadAsset<eng::AnimationClip>(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), "std");
        EXPECT_GT(clip->length(), 0.f) << name;
    }
}

TEST_F(BundleClips, AModelsClipListFindsItsClipsInItsBundle) {
    const std::string list = "Character/Player/Player_M_01/Player_M_01_AnimationList.prefab";
    auto bundle = BundleWith(list);
    ASSERT_TRUE(bundle);
    auto asset = bundle->LoadAsset<TemplateAsset>(list);
    ASSERT_TRUE(asset);
    bundle.reset();
    // Built after the bundle is gone: the template kept the clips its reading found.
    auto object = eng::Instantiate(*asset->tree);
    ASSERT_TRUE(object);
    auto clips = object->GetComponent<AnimClipPath>();
    ASSERT_TRUE(clips);
    // The list is asked by short names, without folder or extension.
    for (const char *name : {"std", "walk", "hit", "dead"}) {
        auto clip = clips->GetAnimClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->length(), 0.f) << name;
    }
}

TEST_F(BundleClips, ADamageNumberPlaysTheClipOfItsBundle) {
    const std::string number = "UI/Widget/Battle/DamageTips/Damage_Num_1.prefab";
    auto bundle = BundleWith(number);
    ASSERT_TRUE(bundle);
    auto asset = bundle->LoadAsset<TemplateAsset>(number);
    ASSERT_TRUE(asset);
    auto object = eng::Instantiate(*asset->tree);
    ASSERT_TRUE(object);
    auto player = object->GetComponent<eng::Animation>();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->clip());
    EXPECT_EQ(player->clip()->name(), "Default");
    // Compares the clips themselves, not their names: loading the entry again must give the clip
    // the built object already plays.
    EXPECT_EQ(player->clip(), bundle->LoadAsset<eng::AnimationClip>(
                                  "UI/Animation/Widget/Battle/DamageTips/Clip/Default.anim"))
        << "the template's clip is the bundle's own";
    // Fatal, because the next line indexes the second clip.
    ASSERT_EQ(player->clips.size(), 2u);
    EXPECT_EQ(player->clips[1]->name(), "Left");
}

}  // namespace
