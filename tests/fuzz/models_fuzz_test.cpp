// Models in bundles: a skinned glTF model as the packer writes it, its text cut and
// mutated, and its accessors, views and meshes given wrong counts, offsets, strides,
// types and indices. A model is built or refused with a reason, and building never reads
// outside its buffers.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "engine/render/model_loader.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "fuzz/allocation_guard.h"
#include "support/mutator.h"
#include "support/test_env.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::uint32_t kSeed = 1509;
constexpr std::size_t kByteMutants = 400;
constexpr std::size_t kFieldMutants = 1500;

// An unreadable file gives an empty string, which the mutation test asserts against before it
// makes any input.
std::string SlimeModel() {
    auto text = eng::ReadTextFile(std::filesystem::path(CLIENT_SAMPLE_MODELS) /
                                  "Character/Monster/Monster_Slime_01/Monster_Slime_01_Model.gltf");
    return text.value_or("");
}

/// The model with one to three fields of its accessors, views, primitives or skin set to
/// values that do not fit.
std::string WithWrongFields(const Json &model, std::mt19937 &rng) {
    // The values crowd the edges where size arithmetic breaks. A count of 2^62 with 12-byte
    // elements needs 3 * 2^64 bytes, which is 0 in 64 bits and would pass a bounds check made
    // after the multiplication.
    static const std::vector<Json> numbers = {
        -1, 0, 1, 3, 4, 255, 65535, 2147483647, 4294967295u, std::uint64_t(1) << 62, std::uint64_t(-1)};
    static const std::vector<Json> types = {"SCALAR", "VEC2", "VEC3", "VEC4", "MAT4", "BAD"};
    // All but 0 are component types that glTF defines, so an edit mostly changes the element size:
    // 5126 (float) read as 5121 (unsigned byte) shrinks a VEC3 from 12 bytes to 3.
    static const std::vector<Json> components = {5120, 5121, 5122, 5123, 5125, 5126, 0};
    Json out = model;
    // Gives an index from 0 to n - 1. n must not be zero, so the model needs at least one accessor
    // and one buffer view.
    auto pick = [&rng](std::size_t n) { return std::size_t(rng() % n); };
    // One to three edits. Two may hit the same field, and a drawn value may happen to fit, so a
    // result can still be a valid model.
    for (std::size_t edits = 1 + pick(3); edits > 0; --edits) {
        switch (pick(6)) {
            case 0: {
                Json &accessor = out["accessors"][pick(out["accessors"].size())];
                static const char *keys[] = {"count", "byteOffset", "bufferView"};
                // Assigning through the key adds it where the accessor leaves it out, as glTF
                // allows for byteOffset.
                accessor[keys[pick(3)]] = numbers[pick(numbers.size())];
                break;
            }
            case 1:
                out["accessors"][pick(out["accessors"].size())]["type"] = types[pick(types.size())];
                break;
            case 2:
                out["accessors"][pick(out["accessors"].size())]["componentType"] =
                    components[pick(components.size())];
                break;
            case 3: {
                Json &view = out["bufferViews"][pick(out["bufferViews"].size())];
                static const char *keys[] = {"byteOffset", "byteLength", "byteStride", "buffer"};
                view[keys[pick(4)]] = numbers[pick(numbers.size())];
                break;
            }
            case 4: {
                // The first mesh must have three primitives, since indexing a mutable JSON array
                // past its end would append null entries instead of failing.
                Json &primitive = out["meshes"][0]["primitives"][pick(3)];
                static const char *attributes[] = {"POSITION", "NORMAL", "JOINTS_0", "WEIGHTS_0"};
                // The index is in range, but the accessor behind it may have another type or
                // length, such as POSITION pointed at the joints. This tests whether accessors
                // agree with each other, not whether they exist.
                if (pick(2))
                    primitive["attributes"][attributes[pick(4)]] = pick(out["accessors"].size());
                else
                    primitive["indices"] = pick(out["accessors"].size());
                break;
            }
            default:
                out["skins"][0]["inverseBindMatrices"] = pick(out["accessors"].size());
                break;
        }
    }
    // Editing the parsed model keeps the text well-formed JSON, so these inputs get past the
    // parser, where many byte mutants would stop.
    return out.dump();
}

}  // namespace

TEST(ModelsFuzz, MutatedModelsBuildOrAreRefused) {
    const std::string sample = SlimeModel();
    ASSERT_FALSE(sample.empty());
    {
        // The unchanged sample has to pass first, or refusals of its mutants would prove nothing.
        eng::ModelAsset model(std::vector<std::uint8_t>(sample.begin(), sample.end()), "slime.gltf", false);
        std::string why;
        ASSERT_TRUE(model.Check(why)) << why;
    }
    support::Mutator mutator(kSeed);
    auto inputs = mutator.Inputs(sample, kByteMutants, 64);
    const Json parsed = Json::parse(sample);
    for (std::size_t i = 0; i < kFieldMutants; ++i) inputs.push_back(WithWrongFields(parsed, mutator.rng()));

    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    int built = 0;
    auto tally = support::FeedAll(
        inputs,
        [&](const std::string &input) {
            eng::ModelAsset model(std::vector<std::uint8_t>(input.begin(), input.end()), "slime.gltf", false);
            std::string why;
            // Instantiate runs only on what Check accepted. A refusal returns normally from this
            // lambda with its reason in why, so built models are counted here.
            if (model.Check(why)) {
                auto root = model.Instantiate();
                if (root) ++built;
            } else {
                EXPECT_FALSE(why.empty());
            }
            // Runs for refused inputs too, so that objects do not pile up in the scene from one
            // input to the next.
            eng::SceneWorld::DestroyEverything();
            quiet.Clear();
        },
        "models");
    support::Report("models", tally, std::to_string(built) + " built");
    EXPECT_GT(built, 0);
    // A buffer sized from a claimed count before that count is checked would show up here, even if
    // the model is refused afterwards.
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}

TEST(ModelsFuzz, AccessorsThatClaimTooMuchOrTooLittleAreRefusedOrReadInBounds) {
    const Json model = Json::parse(SlimeModel());
    // Accessor 0 is the first primitive's POSITION, 1 its NORMAL, 2 its JOINTS_0 (VEC4 of bytes).
    const struct {
        const char *what;
        int accessor;
        const char *key;
        Json value;
        // Whether Check accepts the changed model; if so, Instantiate must also give an object.
        bool builds;
    } cases[] = {
        {"a count whose byte size wraps", 0, "count", std::uint64_t(1) << 62, false},
        {"a count one past the view", 0, "count", 73, false},
        {"an offset that wraps", 0, "byteOffset", std::uint64_t(-1) - 4, false},
        {"joints of one component", 2, "type", "SCALAR", true},
        {"normals of two components", 1, "type", "VEC2", true},
    };
    support::LogCapture quiet;
    for (const auto &c : cases) {
        // A fresh copy for each case, so that it differs from the sample in one field only. The
        // offset case is 2^64 - 5: adding a 12-byte element wraps it to 7, which looks like an end
        // inside the view.
        Json changed = model;
        changed["accessors"][c.accessor][c.key] = c.value;
        const std::string text = changed.dump();
        eng::ModelAsset asset(std::vector<std::uint8_t>(text.begin(), text.end()), "slime.gltf", false);
        std::string why;
        EXPECT_EQ(asset.Check(why), c.builds) << c.what << ": " << why;
        // The two cases that build have elements shorter than their attribute calls for: JOINTS_0
        // as SCALAR leaves 1 byte of 4. Check lets them through, so the reading itself has to
        // cope.
        if (c.builds) {
            EXPECT_TRUE(asset.Instantiate()) << c.what;
        }
        eng::SceneWorld::DestroyEverything();
    }
}
