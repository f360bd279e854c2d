// Content assets in bundles: the sample's animation clip, animator controller, camera
// animation and navigation mesh texts, cut, mutated and nested deep, decoded
// as a bundle's entry is. Each decodes or is refused with eng::Error naming its file.

#include <gtest/gtest.h>

#include "engine/app/engine_assets.h"
#include "engine/assets/asset_types.h"
#include "engine/io/files.h"
#include "fuzz/allocation_guard.h"
#include "support/mutator.h"
#include "support/test_env.h"

namespace {

constexpr std::uint32_t kSeed = 1511;
constexpr std::size_t kMutants = 500;

const std::vector<std::string> kJsonTokens = {"[", "{\"a\":", "\"", ",",     ":",
                                              "}", "]",       "-1", "1e400", "null"};

}  // namespace

TEST(ContentAssetsFuzz, MutatedAssetTextsDecodeOrAreRefused) {
    const char *samples[] = {"characters/Player/Anims/skill.anim",
                             "characters/BaseAnimator/HeroBaseAnimatorController.controller",
                             "data/camera/BattleEnterCameraAnim.asset", "data/nav/C_bar_01_NavMesh.asset"};
    eng::InstallEngineAssetTypes();
    support::Mutator mutator(kSeed, kJsonTokens);
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    for (const char *path : samples) {
        const auto text = eng::ReadTextFile(support::SourceDir() / "sample/content" / path);
        ASSERT_TRUE(text) << path;
        const std::filesystem::path file(path);
        const std::string stem = file.stem().string(), extension = file.extension().string();
        auto decode = [&](const std::string &input) {
            const std::vector<std::uint8_t> bytes(input.begin(), input.end());
            eng::AssetSource source{stem, extension, bytes, std::string(path), nullptr};
            return eng::AssetTypes::Decode(source, typeid(eng::Asset), &eng::IsAssetOf<eng::Asset>);
        };
        ASSERT_TRUE(decode(*text)) << path << " itself decodes";
        int decoded = 0;
        // Each sample's inputs depend on it alone, not on the samples before it.
        mutator.rng().seed(kSeed + std::uint32_t(text->size()));
        auto tally = support::FeedAll(
            mutator.Inputs(*text, kMutants, 64),
            [&](const std::string &input) {
                if (decode(input)) ++decoded;
                quiet.Clear();
            },
            path);
        support::Report(path, tally, std::to_string(decoded) + " decoded");
        EXPECT_GT(tally.refused, 0u) << path;
    }
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}
