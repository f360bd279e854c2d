/*
 * Tests how a PlayableDirector runs the clips of a timeline. The fixture's clips are NoteClip
 * behaviours that write their tag and each moment to a static journal, and Take() returns and
 * empties it, so a check sees just what happened since the one before. Play creates the graph,
 * frames start and stop the clips, and the end, a Stop or the death of the object destroys the
 * graph. With 0.02 s a frame, the expected strings follow from the clip times.
 */
#include "engine/animation/timeline.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_fixtures.h"
#include "engine/engine_fixture.h"
#include "engine/scene/object.h"

namespace {

using animfixture::NoteClip;

eng::TimelineClip Clip(const std::string &tag, float start, float duration) {
    auto temp = std::make_shared<NoteClip>();
    temp->tag = tag;
    return eng::TimelineClip{start, duration, tag, temp};
}

class TimelineTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The journal and the counts are static and would otherwise carry over from the test
        // before.
        NoteClip::Journal().clear();
        NoteClip::Frames().clear();
        asset = std::make_shared<eng::TimelineAsset>();
        asset->tracks.push_back(
            eng::TrackAsset{"dialog", "DialogTrack", false, {Clip("a", 0, 0.1f), Clip("b", 0.205f, 0.01f)}});
        asset->tracks.push_back(eng::TrackAsset{"sound", "PlaySoundTrack", false, {Clip("c", 1, 1)}});
        holder = eng::Object::Create("TimelineController");
        director = holder->AddComponent<eng::PlayableDirector>();
    }
    static std::string Take() {
        std::string out;
        for (const auto &entry : NoteClip::Journal()) out += (out.empty() ? "" : " ") + entry;
        NoteClip::Journal().clear();
        return out;
    }
    std::shared_ptr<eng::TimelineAsset> asset;
    eng::Handle<eng::Object> holder;
    eng::Handle<eng::PlayableDirector> director;
};

TEST_F(TimelineTest, ClipsAreToldEveryMomentAndShortClipsStillStartAndStop) {
    director->playableAsset(asset);
    EXPECT_FLOAT_EQ(director->duration(), 2);
    director->Play();
    // Every clip is created with the graph, before the first frame and long before its own start.
    EXPECT_EQ(Take(), "a:create b:create c:create");
    Frames(5);  // 0.1 s: a runs its whole span
    EXPECT_EQ(Take(), "a:start a:stop");
    EXPECT_EQ(NoteClip::Frames()["a:prepare"], 5);
    EXPECT_EQ(NoteClip::Frames()["a:frame"], 5);
    // Eleven frames reach 0.22 s, just past b. It must still get its start, one frame and its
    // stop, all within a single step.
    Frames(6);  // past b, a hundredth of a second long
    EXPECT_EQ(Take(), "b:start b:stop");
    EXPECT_EQ(NoteClip::Frames()["b:frame"], 1);
    // Stopped early, the clip never reached is still destroyed with the graph.
    director->Stop();
    // c was never started, so it gets a destroy but no stop.
    EXPECT_EQ(Take(), "a:destroy b:destroy c:destroy");
    EXPECT_EQ(director->state(), eng::PlayState::Paused);
    EXPECT_FALSE(director->graphBuilt());
}

TEST_F(TimelineTest, SpeedZeroStillPlaysAndStopsNothing) {
    // Lengthened so that a is running while the speed is 0, and set before the asset goes to the
    // director.
    asset->tracks[0].clips[0].duration = 0.5f;
    director->playableAsset(asset);
    director->Play();
    Frames(2);
    Take();
    director->speed(0);
    Frames(50);
    EXPECT_EQ(director->state(), eng::PlayState::Playing);
    EXPECT_NEAR(director->time(), 0.04f, 1e-5f);
    EXPECT_EQ(Take(), "");
    // 2 frames at normal speed and 50 held ones.
    EXPECT_EQ(NoteClip::Frames()["a:frame"], 52) << "a held clip still gets its frames";
    director->speed(1);
    // Runs from 0.04 to 0.54 s. b begins and ends inside a, so its two entries come before a's
    // stop at 0.5 s.
    Frames(25);
    EXPECT_EQ(Take(), "b:start b:stop a:stop");
}

TEST_F(TimelineTest, PausingStopsRunningClipsAndTheEndDestroysTheGraph) {
    director->playableAsset(asset);
    director->Play();
    Frames(2);
    Take();
    director->Pause();
    // The stop is reported within Pause itself, while the start after Resume comes with the next
    // frame.
    EXPECT_EQ(Take(), "a:stop");
    Frames(10);
    EXPECT_NEAR(director->time(), 0.04f, 1e-5f);
    director->Resume();
    Frames(1);
    EXPECT_EQ(Take(), "a:start");
    // From 0.06 s, 100 frames go past the end at 2 s. The graph is destroyed there without a call
    // to Stop.
    Frames(100);  // to the end at 2 s
    EXPECT_EQ(Take(), "a:stop b:start b:stop c:start c:stop a:destroy b:destroy c:destroy");
    EXPECT_EQ(director->state(), eng::PlayState::Paused);
}

TEST_F(TimelineTest, PlaysOnAwakeAndDiesWithItsObject) {
    auto other = eng::Object::Create("other");
    // Kept inactive until the asset is set, because activation is what starts playback.
    other->SetActive(false);
    auto auto_director = other->AddComponent<eng::PlayableDirector>();
    auto_director->playableAsset(asset);
    other->SetActive(true);
    EXPECT_EQ(auto_director->state(), eng::PlayState::Playing);
    EXPECT_EQ(Take(), "a:create b:create c:create");
    Frames(1);
    Take();
    eng::Object::Destroy(other);
    Frames(1);
    // a is running at this point, yet the object's death brings only the destroy entries and no
    // "a:stop".
    EXPECT_EQ(Take(), "a:destroy b:destroy c:destroy");
}

}  // namespace

namespace {

// A clip's "behaviour" names a class in "type", and its other keys fill that class's fields, such
// as tag.
TEST_F(TimelineTest, TimelinesLoadFromJsonWithBehaviourSettings) {
    auto loaded = eng::TimelineAsset::FromJson(R"({"tracks": [
        {"name": "Dialog", "type": "DialogTrack", "clips": [
          {"start": 0.5, "duration": 1, "name": "hello", "behaviour": {"type": "NoteClip", "tag": "hello"}}]},
        {"name": "Muted", "muted": true, "clips": [
          {"duration": 1, "behaviour": {"type": "NoteClip", "tag": "never"}}]}]})",
                                               "Plot/intro.playable");
    ASSERT_EQ(loaded->tracks.size(), 2u);
    // 0.5 + 1 from the clip on the first track.
    EXPECT_FLOAT_EQ(loaded->duration(), 1.5f);
    director->playableAsset(loaded);
    director->Play();
    // The clip on the muted track is not even created, so "never" must not turn up.
    EXPECT_EQ(Take(), "hello:create");

    // In order: a clip without a behaviour, a negative duration, an unknown class, and a number
    // for a string field.
    const char *bad[] = {
        R"({"tracks": [{"name": "T", "clips": [{"duration": 1}]}]})",
        R"({"tracks": [{"name": "T", "clips": [{"duration": -1, "behaviour": {"type": "NoteClip"}}]}]})",
        R"({"tracks": [{"name": "T", "clips": [{"behaviour": {"type": "NoSuchBehaviour"}}]}]})",
        R"({"tracks": [{"name": "T", "clips": [{"behaviour": {"type": "NoteClip", "tag": 5}}]}]})",
    };
    for (const char *text : bad) {
        try {
            eng::TimelineAsset::FromJson(text, "Plot/broken.playable");
            ADD_FAILURE() << "accepted " << text;
        } catch (const eng::Error &e) {
            EXPECT_NE(std::string(e.what()).find("Plot/broken.playable"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
