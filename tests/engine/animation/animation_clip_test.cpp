/*
 * Checks that animation clips read from JSON or glTF pose a small object tree as their keys say,
 * and that broken input is refused with an error naming its file. The fixture builds a root with a
 * Glow component and a child called Arm, which match the paths and types in the shared kBlink
 * clip. A pose is reached by sampling a clip directly, by sampling through a ClipBinding kept
 * between calls, or by letting an Animation component advance with the frames. Frames(n) moves
 * time on by 0.02 s a frame, so 25 frames are half a second. Two later tests cover decoding by
 * file extension and queued playback.
 */
#include "engine/animation/animation_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/animation/animation.h"
#include "engine/animation/animation_fixtures.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/timeline.h"
#include "engine/animation/walk_model.h"
#include "engine/app/engine_assets.h"
#include "engine/assets/asset_types.h"
#include "engine/core/error.h"
#include "engine/engine_fixture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace {

using animtest::WalkModel;
using eng::Vec3;

// A key is a time and a value, optionally followed by two slopes. With slopes of 1 on both keys
// alpha runs in a straight line, so between 0 and 1 s it equals the clip time. An empty path means
// the sampled object itself, and "Arm" its child. The events stand out of time order here, and the
// first test relies on that to see them sorted.
constexpr const char *kBlink = R"({
  "loop": false,
  "curves": [
    {"path": "Arm", "type": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 2]]},
    {"path": "", "type": "Glow", "property": "alpha", "keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
    {"path": "", "type": "Glow", "property": "lit", "keys": [[0, 0], [0.5, 0, 0, 0], [0.6, 1, 0, 0]]}
  ],
  "events": [{"time": 0.5, "function": "Mark", "text": "half"}, {"time": 0, "function": "Mark", "text": "start"}]
})";

// Holds the tree that kBlink addresses. Tests may destroy or move parts of it, since SetUp builds
// a new one for each test.
class ClipTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = eng::Object::Create("root");
        glow = root->AddComponent<animfixture::Glow>();
        // The name must stay "Arm": curves find their node by this path below the root.
        arm = eng::Object::Create("Arm", root);
    }
    eng::Handle<eng::Object> root, arm;
    eng::Handle<animfixture::Glow> glow;
};

TEST_F(ClipTest, JsonClipsDriveTransformsAndComponentFields) {
    auto clip = eng::AnimationClip::FromJson(kBlink, "blink.anim");
    EXPECT_FLOAT_EQ(clip->length(), 1);
    EXPECT_FALSE(clip->isLooping());
    ASSERT_EQ(clip->events.size(), 2u);
    // "start" is second in the JSON but has time 0, so finding it first shows that loading sorts
    // events by time.
    EXPECT_EQ(clip->events[0].stringParameter, "start");

    clip->SampleAnimation(root, 0.5f);
    EXPECT_NEAR(arm->transform()->localPosition().x, 1, 1e-5f);
    EXPECT_NEAR(glow->alpha, 0.5f, 1e-5f);
    // The key at 0.5 still has the value 0, and the change to 1 ends at 0.6, so the bool field is
    // false at exactly this time.
    EXPECT_FALSE(glow->lit);
    clip->SampleAnimation(root, 2);  // past the end the last keys hold
    EXPECT_NEAR(arm->transform()->localPosition().x, 2, 1e-5f);
    EXPECT_TRUE(glow->lit);
    // A missing child or component is skipped.
    eng::Object::DestroyImmediate(arm);
    // The Arm curve now has no target, yet the alpha curve of the same clip must still be applied.
    clip->SampleAnimation(root, 0.25f);
    EXPECT_NEAR(glow->alpha, 0.25f, 1e-5f);
}

// One binding is used for the whole test, so whatever it remembers from an earlier call must not
// outlive a change in the tree. Each step changes the tree, samples again and checks both the node
// that should move and the one that should not.
TEST_F(ClipTest, AKeptBindingFollowsChangesBelowItsRoot) {
    auto clip = eng::AnimationClip::FromJson(kBlink, "blink.anim");
    auto x_of = [](const eng::Handle<eng::Object> &o) { return o->transform()->localPosition().x; };
    eng::ClipBinding binding;
    // The last argument is the weight: 1 writes the clip's value outright, while a smaller one
    // moves the target only part of the way from its current value.
    binding.Sample(*clip, root, 0.5f, 1);
    EXPECT_NEAR(x_of(arm), 1, 1e-5f);
    EXPECT_NEAR(glow->alpha, 0.5f, 1e-5f);

    // A new node where a destroyed one was.
    eng::Object::DestroyImmediate(arm);
    // The new node has the same path as the destroyed one, so a binding that held on to the old
    // node would leave this one at 0 instead of 2.
    auto second_arm = eng::Object::Create("Arm", root);
    binding.Sample(*clip, root, 1, 1);
    EXPECT_NEAR(x_of(second_arm), 2, 1e-5f);

    // Moved away from the path, then two of the name: the first in sibling order is driven.
    auto body = eng::Object::Create("Body", root);
    // Its path is now "Body/Arm", which no curve names, so it keeps the 2 from the last sample.
    // Passing false keeps the local position through the change of parent.
    second_arm->transform()->SetParent(body->transform(), false);
    auto left = eng::Object::Create("Arm", root), right = eng::Object::Create("Arm", root);
    binding.Sample(*clip, root, 0.5f, 1);
    EXPECT_NEAR(x_of(second_arm), 2, 1e-5f);
    EXPECT_NEAR(x_of(left), 1, 1e-5f);
    EXPECT_NEAR(x_of(right), 0, 1e-5f);
    // Only the sibling order changes here, with no node created or destroyed. The curve must pass
    // from left to right: right goes to 2 and left stays at the 1 it was given before.
    right->transform()->SetSiblingIndex(0);
    binding.Sample(*clip, root, 1, 1);
    EXPECT_NEAR(x_of(right), 2, 1e-5f);
    EXPECT_NEAR(x_of(left), 1, 1e-5f);

    // A second component of the class is driven once the first awaits destruction.
    auto other_glow = root->AddComponent<animfixture::Glow>();
    binding.Sample(*clip, root, 0.25f, 1);
    EXPECT_NEAR(glow->alpha, 0.25f, 1e-5f);
    EXPECT_NEAR(other_glow->alpha, 0, 1e-5f);
    // Destroy is deferred and no frame runs before the checks, so the old component can still be
    // read. Its alpha staying at 0.25 while the other goes to 0.75 shows that a component awaiting
    // destruction is already passed over.
    eng::Object::Destroy(eng::Handle<eng::Component>(glow));
    binding.Sample(*clip, root, 0.75f, 1);
    EXPECT_NEAR(glow->alpha, 0.25f, 1e-5f);
    EXPECT_NEAR(other_glow->alpha, 0.75f, 1e-5f);

    // A node made deep below the root after the last sample, and another clip and root.
    auto reach = eng::AnimationClip::FromJson(
        R"({"curves": [{"path": "Body/Hand/Finger", "type": "Transform", "property": "localPosition.y",
                        "keys": [[0, 0], [1, 4]]}]})",
        "reach.anim");
    // Body has no Hand yet, so this sample finds no target. The next one must look again and find
    // the Finger made in between, giving y = 2, half way to 4.
    binding.Sample(*reach, root, 0.5f, 1);
    auto finger = eng::Object::Create("Finger", eng::Object::Create("Hand", body));
    binding.Sample(*reach, root, 0.5f, 1);
    EXPECT_NEAR(finger->transform()->localPosition().y, 2, 1e-5f);
    auto puppet = eng::Object::Create("puppet");
    auto puppet_arm = eng::Object::Create("Arm", puppet);
    // Taken before the binding changes root, and compared exactly afterwards, because not even a
    // small write may reach the old tree.
    const float right_before = x_of(right);
    binding.Sample(*clip, puppet, 1, 0.5f);
    EXPECT_NEAR(x_of(puppet_arm), 1, 1e-5f) << "half way from 0 to the clip's 2";
    EXPECT_EQ(x_of(right), right_before) << "the last root is left alone";
}

// Angles cannot be written to a quaternion one at a time without regard to the others. The test
// checks that the curves for one node are combined into one rotation and that angles without a
// curve keep their current value.
TEST_F(ClipTest, EulerCurvesTurnTheirNodeAsOneRotation) {
    // Two axes of one node, and one axis of another whose other angles stay as they are.
    auto clip = eng::AnimationClip::FromJson(
        R"({"curves": [
          {"path": "Arm", "type": "Transform", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 40]]},
          {"path": "Arm", "type": "Transform", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 80]]},
          {"path": "", "type": "Transform", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 60]]}]})",
        "turn.anim");
    auto angle = [](const eng::Quat a, const eng::Quat b) { return eng::Quat::Angle(a, b); };
    // The 30 degrees about y have no curve on the root, so they must survive the samples that
    // drive z.
    root->transform()->localRotation(eng::Quat::Euler(0, 30, 0));
    eng::ClipBinding binding;
    binding.Sample(*clip, root, 0.5f, 1);
    EXPECT_LT(angle(arm->transform()->localRotation(), eng::Quat::Euler(20, 40, 0)), 0.1f);
    EXPECT_LT(angle(root->transform()->localRotation(), eng::Quat::Euler(0, 30, 30)), 0.1f);
    binding.Sample(*clip, root, 1, 1);
    EXPECT_LT(angle(root->transform()->localRotation(), eng::Quat::Euler(0, 30, 60)), 0.1f);
    // Turned by something else between two samples, the node keeps that turn's other angles.
    root->transform()->localRotation(eng::Quat::Euler(10, 0, 0));
    binding.Sample(*clip, root, 0.5f, 1);
    EXPECT_LT(angle(root->transform()->localRotation(), eng::Quat::Euler(10, 0, 30)), 0.1f);
    // Blended half way, each angle moves half way from the current pose.
    binding.Sample(*clip, root, 1, 0.5f);
    EXPECT_LT(angle(root->transform()->localRotation(), eng::Quat::Euler(10, 0, 45)), 0.1f);
    EXPECT_LT(angle(arm->transform()->localRotation(), eng::Quat::Euler(30, 60, 0)), 0.1f);
}

TEST_F(ClipTest, MalformedClipsNameTheirFile) {
    // In order: text that is no JSON, a key with a time but no value, a curve without a type, an
    // event time given as a string, and a number where loop needs a bool.
    const char *bad[] = {
        "not json",
        R"({"curves": [{"type": "Glow", "property": "alpha", "keys": [[0]]}]})",
        R"({"curves": [{"property": "alpha", "keys": []}]})",
        R"({"events": [{"time": "soon", "function": "Mark"}]})",
        R"({"loop": 1})",
    };
    for (const char *text : bad) {
        try {
            eng::AnimationClip::FromJson(text, "Anim/broken.anim");
            ADD_FAILURE() << "accepted " << text;
        } catch (const eng::Error &e) {
            EXPECT_NE(std::string(e.what()).find("Anim/broken.anim"), std::string::npos) << e.what();
        }
    }
    // The first text is valid JSON whose channel asks for sampler 3 of an empty list, so the index
    // has to be checked. The last one breaks off after the opening brace.
    const std::string corrupt[] = {
        "{\"asset\": {\"version\": \"2.0\"}, \"animations\": [{\"channels\": [{\"sampler\": 3, "
        "\"target\": {\"node\": 0, \"path\": \"translation\"}}], \"samplers\": []}], "
        "\"nodes\": [{\"name\": \"a\"}]}",
        "glTF\x02\0\0\0garbage", "{"};
    for (const std::string &text : corrupt) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        EXPECT_THROW(
            {
                try {
                    eng::AnimationClip::FromGltf(bytes, "Models/hero.gltf");
                } catch (const eng::Error &e) {
                    EXPECT_NE(std::string(e.what()).find("Models/hero.gltf"), std::string::npos) << e.what();
                    // Thrown on so that EXPECT_THROW still sees it. The inner catch exists only to
                    // look at the message.
                    throw;
                }
            },
            eng::Error);
    }
}

// The glTF nodes are matched by name below the sampled object, so the scene needs a Root with a
// Hip in it under the model.
TEST_F(ClipTest, GltfAnimationsPoseModelNodes) {
    auto clips = eng::AnimationClip::FromGltf(WalkModel(), "walk.gltf");
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->name(), "Walk");
    EXPECT_FLOAT_EQ(clips[0]->length(), 2);
    auto model = eng::Object::Create("model");
    auto hip = eng::Object::Create("Hip", eng::Object::Create("Root", model));
    clips[0]->SampleAnimation(model, 1);
    EXPECT_EQ(hip->transform()->localPosition(), Vec3(2, 0, 0));
    // w = 1 means no rotation. At 1 s, between the keys, a blended curve would already have turned
    // the node.
    EXPECT_NEAR(hip->transform()->localRotation().w, 1, 1e-5f) << "a step key holds until the next";
    clips[0]->SampleAnimation(model, 2);
    // A half turn about y has |y| = 1. The sign is dropped because a quaternion and its negative
    // are the same rotation.
    EXPECT_NEAR(std::fabs(hip->transform()->localRotation().y), 1, 1e-5f);
}

// Each case changes one number in a valid model so that a size or offset computed from it
// overflows 64 bits or runs past the buffer. A bounds check done after such a wrap would see a
// small number and let the read through.
TEST_F(ClipTest, GltfKeysThatClaimMoreThanTheirBufferAreRefused) {
    const nlohmann::ordered_json model = nlohmann::ordered_json::parse(WalkModel());
    // 2^62 * 4 is 2^64 and 2^62 * 12 is 3 * 2^64, and both are 0 in 64 bits.
    constexpr std::uint64_t kHuge = std::uint64_t(1) << 62;  // four or twelve bytes a key wrap to 0
    // The largest 64-bit value, 2^64 - 1. The cases subtract a little from it so that adding a few
    // bytes comes round to 0: kLast - 7 plus 8, or kLast - 3 plus 4.
    constexpr std::uint64_t kLast = ~std::uint64_t(0);
    const struct {
        const char *what, *list;
        int index;
        const char *key;
        std::uint64_t value;
    } cases[] = {
        {"a key count whose byte size wraps", "accessors", 0, "count", kHuge},
        {"a value count whose byte size wraps", "accessors", 1, "count", kHuge},
        {"the largest key count", "accessors", 0, "count", kLast},
        {"an accessor offset that wraps", "accessors", 0, "byteOffset", kLast - 7},
        {"a view offset that wraps", "bufferViews", 0, "byteOffset", kLast - 3},
        {"a stride that wraps", "bufferViews", 1, "byteStride", kLast - 3},
        {"a key count one past its view", "accessors", 0, "count", 3},
    };
    for (const auto &c : cases) {
        nlohmann::ordered_json changed = model;
        // A fresh copy per case keeps the changes apart. Indexing a JSON object by a key it lacks
        // adds that key, so this also works for optional fields.
        changed[c.list][c.index][c.key] = c.value;
        const std::string text = changed.dump();
        try {
            auto clips = eng::AnimationClip::FromGltf(std::vector<std::uint8_t>(text.begin(), text.end()),
                                                      "Models/hero.gltf");
            ADD_FAILURE() << c.what << ": read " << clips.size() << " clips";
        } catch (const eng::Error &e) {
            EXPECT_NE(std::string(e.what()).find("Models/hero.gltf"), std::string::npos) << c.what;
        }
    }
}

TEST_F(ClipTest, ThePlayerPlaysNamedClipsAndFiresTheirEvents) {
    auto clip = eng::AnimationClip::FromJson(kBlink, "blink.anim");
    clip->set_name("blink");
    auto player = root->AddComponent<eng::Animation>();
    // The name given here is the one that counts for the player, although the clip itself is
    // called "blink".
    player->AddClip(clip, "Opened");
    EXPECT_EQ(player->GetClipCount(), 1);
    EXPECT_FLOAT_EQ(player->GetClipLength("Opened"), 1);
    EXPECT_FLOAT_EQ(player->GetClipLength("Closed"), 0);
    EXPECT_FALSE(player->Play("Closed"));
    EXPECT_FALSE(player->Play()) << "no default clip";

    ASSERT_TRUE(player->Play("Opened"));
    EXPECT_TRUE(player->IsPlaying("Opened"));
    // Play fires the event at time 0 at once, before a frame has run.
    EXPECT_EQ(glow->heard, "start;");
    Frames(25);  // 0.5 s
    EXPECT_NEAR(glow->alpha, 0.5f, 1e-4f);
    EXPECT_EQ(glow->heard, "start;half;");
    // 55 frames make 1.1 s, past the clip's length of 1 s, so a clip that does not loop has ended.
    // Its events must not fire a second time.
    Frames(30);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(glow->alpha, 1, 1e-5f) << "the last pose holds";
    EXPECT_EQ(glow->heard, "start;half;");

    // Stopped, the pose stays; a removed clip no longer plays.
    player->Play("Opened");
    Frames(10);
    player->Stop();
    float held = glow->alpha;
    Frames(10);
    EXPECT_FLOAT_EQ(glow->alpha, held);
    player->RemoveClip("Opened");
    EXPECT_FALSE(player->Play("Opened"));

    // A looping default clip plays on its own when the player starts.
    auto looping =
        eng::AnimationClip::FromJson(R"({"loop": true, "curves": [{"type": "Glow", "property": "alpha",
        "keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}], "events": [{"time": 0.5, "function": "Mark", "text": "tick"}]})",
                                     "loop.anim");
    looping->set_name("idle");
    auto other = eng::Object::Create("other");
    auto other_glow = other->AddComponent<animfixture::Glow>();
    // The object is inactive while the component is added and given its clip, so the player starts
    // with the default clip already set.
    other->SetActive(false);
    auto auto_player = other->AddComponent<eng::Animation>();
    auto_player->clip(looping);
    other->SetActive(true);
    EXPECT_TRUE(auto_player->IsPlaying("idle"));
    // 2.6 s is two full rounds and 0.6 s, hence alpha 0.6. The event at 0.5 is passed at 0.5, 1.5
    // and 2.5 s, which gives three ticks.
    Frames(130);  // 2.6 s
    EXPECT_NEAR(other_glow->alpha, 0.6f, 1e-3f);
    EXPECT_EQ(other_glow->heard, "tick;tick;tick;");
}

}  // namespace

namespace {

// Decoding chooses the loader by file extension, so the types must be registered first. No scene
// is needed, hence a plain TEST.
TEST(AnimationAssetTypes, ClipControllerAndTimelineFilesDecodeByExtension) {
    // The client's start-up registration covers the animation files with the others.
    eng::InstallEngineAssetTypes();
    for (const char *extension : {".anim", ".controller", ".playable", ".png", ".ogg", ".mp4", ".gltf"})
        EXPECT_TRUE(eng::AssetTypes::Known(extension)) << extension;
    // Builds an asset source as if the file came out of a bundle. The stem becomes the asset's
    // name ("Anim/wave.anim" gives "wave"), and the last string carries the full path that the
    // torn clip's error must contain.
    auto decode = [](const std::string &file, const std::string &text, const std::type_info &wanted,
                     eng::AssetFilter filter) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        eng::AssetSource source{eng::AssetStem(file), eng::AssetExtension(file), bytes, "bundle.ab:" + file};
        return eng::AssetTypes::Decode(source, wanted, filter);
    };
    auto clip =
        decode("Anim/wave.anim", kBlink, typeid(eng::AnimationClip), &eng::IsAssetOf<eng::AnimationClip>);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "wave");
    auto controller = decode("Base.controller", R"({"states": [{"name": "std"}]})",
                             typeid(eng::AnimatorController), &eng::IsAssetOf<eng::AnimatorController>);
    ASSERT_TRUE(std::dynamic_pointer_cast<eng::AnimatorController>(controller));
    auto timeline = decode("Plot/p1.playable", R"({"tracks": []})", typeid(eng::TimelineAsset),
                           &eng::IsAssetOf<eng::TimelineAsset>);
    ASSERT_TRUE(std::dynamic_pointer_cast<eng::TimelineAsset>(timeline));
    try {
        decode("Anim/torn.anim", "{\"curves\": [", typeid(eng::AnimationClip),
               &eng::IsAssetOf<eng::AnimationClip>);
        ADD_FAILURE() << "a torn clip decoded";
    } catch (const eng::Error &e) {
        EXPECT_NE(std::string(e.what()).find("Anim/torn.anim"), std::string::npos) << e.what();
    }
}

TEST_F(ClipTest, AQueuedClipFollowsTheOneThatEndsAndAStateReadsThePlayer) {
    auto clip = eng::AnimationClip::FromJson(kBlink, "blink.anim");
    auto player = root->AddComponent<eng::Animation>();
    player->AddClip(clip, "Opened");
    // One clip under two names gives two separate entries, so "Again" can wait while "Opened"
    // plays the same curves.
    player->AddClip(clip, "Again");
    auto state = player->GetState("Again");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(player->GetState("Closed"), nullptr);
    EXPECT_FLOAT_EQ(state->length(), 1);

    ASSERT_TRUE(player->Play("Opened", eng::PlayMode::StopAll));
    EXPECT_TRUE(player->PlayQueued("Again"));
    EXPECT_FALSE(state->enabled());
    // "Opened" lasts 1 s, so about 0.1 s is left for "Again": its time is above 0 and well short
    // of its end.
    Frames(55);  // 1.1 s: "Opened" ended, "Again" runs
    EXPECT_TRUE(state->enabled());
    EXPECT_GT(state->time(), 0.0f);
    EXPECT_LT(state->normalizedTime(), 1.0f);

    // PlayNow starts at once; a stopped player forgets what was queued.
    EXPECT_TRUE(player->PlayQueued("Opened", eng::QueueMode::PlayNow));
    EXPECT_TRUE(player->IsPlaying("Opened"));
    player->PlayQueued("Again");
    player->Stop();
    // 1.2 s is longer than the clip, so a queue that had survived Stop would have shown itself by
    // now.
    Frames(60);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(state->time(), 0);

    eng::Object::Destroy(root);
    // Destroy takes effect with the frame. The state held by the test outlives its player and must
    // answer with alive() false and a length of 0.
    Frames(1);
    EXPECT_FALSE(state->alive());
    EXPECT_FLOAT_EQ(state->length(), 0);
}

}  // namespace
