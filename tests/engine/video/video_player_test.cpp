/*
 * Runs the video player against small generated movies and checks the frame number visible in the
 * picture, not just the one the player reports. The tests step time by hand: they set up a player,
 * call Prepare or Play, and let Frames advance the engine before looking at the result. They cover
 * seeking, speed and looping, sound through an audio source, clips loaded as assets, and a file
 * that cannot be decoded.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/texture.h"
#include "engine/video/movie_screen.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_player.h"
#include "movie_fixture.h"
#include "support/test_env.h"

namespace {

using audiotest::Rms;

// Gives -1 for no picture, since frame 0 is all black and reads as 0.
int Shown(const eng::VideoFrame &frame) {
    if (frame.empty()) return -1;
    return videotest::ReadFrameNumber(frame.rgba.data(), frame.width, frame.height);
}

class VideoTest : public videotest::MovieTest {
protected:
    // Each engine frame is 0.05 s, so a movie of 10 frames a second shows a new picture every
    // second frame at normal speed.
    VideoTest() : MovieTest(0.05f) {}
    std::string Corrupt(const std::string &name) {
        std::string path = (folder_ / name).string();
        // A Matroska signature followed by rubbish.
        static const char bytes[] = "\x1a\x45\xdf\xa3 this is no movie at all";
        // The array's closing zero is left out of the file.
        eng::WriteFileAtomically(path, std::string(bytes, sizeof bytes - 1));
        return path;
    }
};

TEST_F(VideoTest, PreparesInALaterFrameAndShowsTheFrameSoughtTo) {
    auto player = eng::Object::Create("Screen")->AddComponent<eng::VideoPlayer>();
    player->playOnAwake = false;
    player->source = eng::VideoSource::Url;
    player->url = Movie("count.mkv", {});
    int prepared = 0;
    player->prepareCompleted.AddListener([&](eng::Handle<eng::VideoPlayer> which) {
        EXPECT_EQ(which, player);
        ++prepared;
    });
    player->Prepare();
    // Preparing is only requested so far; the work and the event come with the next frame.
    EXPECT_FALSE(player->isPrepared());
    Frames(1);
    ASSERT_TRUE(player->isPrepared());
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(player->frameCount(), 30u);
    EXPECT_EQ(player->width(), videotest::kBits * videotest::kBlock);
    EXPECT_EQ(Shown(player->picture()), 0);
    // Frames between key pictures are reached by decoding forward from the one before.
    for (int wanted : {17, 3, 29, 8, 9}) {
        int version = player->pictureVersion();
        player->frame(wanted);
        EXPECT_EQ(player->frame(), wanted);
        EXPECT_EQ(Shown(player->picture()), wanted);
        // The version must rise with each seek, as it tells users of the picture that it has
        // changed.
        EXPECT_GT(player->pictureVersion(), version);
        auto texture = player->texture();
        ASSERT_TRUE(texture);
        EXPECT_EQ(videotest::ReadFrameNumber(*texture), wanted);
        EXPECT_EQ(player->texture(), texture);  // made again only when the picture changes
    }
}

TEST_F(VideoTest, PlaysAtItsSpeedAndFiresTheEndOnce) {
    auto player = eng::Object::Create("Screen")->AddComponent<eng::VideoPlayer>();
    player->playOnAwake = false;
    player->source = eng::VideoSource::Url;
    player->url = Movie("count.mkv", videotest::Spec(20));
    // Twenty pictures last 2 s, or 1 s at double speed, which is 20 engine frames after the one
    // that prepares.
    int ends = 0;
    player->loopPointReached.AddListener([&](eng::Handle<eng::VideoPlayer>) { ++ends; });
    player->playbackSpeed(2);
    player->Play();  // prepares first, then plays
    Frames(1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);  // the first picture stands for the frame it starts in
    Frames(5);                      // 0.25 s at double speed: half a second of a 10 frames a second movie
    EXPECT_EQ(player->frame(), 5);
    EXPECT_EQ(Shown(player->picture()), 5);
    // With the 5 before, 20 frames of 0.1 s movie time reach the end at 2 s. The last picture, 19,
    // stays visible, and further frames must not fire the event again.
    Frames(15);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Shown(player->picture()), 19);
    Frames(5);
    EXPECT_EQ(ends, 1);

    // The speed of 2 is still in force after Stop. Movie time 2.1 s wraps to 0.1 s, which is frame
    // 1, and passing the end fires the event a second time even though playback goes on.
    player->isLooping = true;
    player->Stop();
    player->Play();
    Frames(22);  // the frame it is prepared in shows frame 0, then 2.1 s of a 2 s movie
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 1);
    EXPECT_EQ(ends, 2);
}

TEST_F(VideoTest, SoundTrackPlaysOnTheTargetSource) {
    auto object = eng::Object::Create("Screen");
    auto sound = object->AddComponent<eng::AudioSource>();
    // Keeps the source from starting by itself, so that its playing can only come from the player.
    sound->playOnAwake = false;
    auto player = object->AddComponent<eng::VideoPlayer>();
    player->playOnAwake = false;
    player->source = eng::VideoSource::Url;
    player->url = Movie("tone.mkv", videotest::Spec(30, {440}));
    player->SetTargetAudioSource(0, sound);
    player->Play();
    Frames(1);
    ASSERT_TRUE(player->isPlaying());
    EXPECT_EQ(player->audioTrackCount(), 1);
    EXPECT_TRUE(sound->isPlaying());
    // The first stretch of the mix is thrown away, and the tone is measured on what follows.
    Mix(0.05);
    auto mix = Mix(0.2);
    EXPECT_NEAR(audiotest::Frequency(mix), 440, 15);
    // The tone's peak of 8000 out of 32768 has an RMS of about 0.17, so the limit leaves room for
    // a quieter mix but not for silence.
    EXPECT_GT(Rms(mix, 0), 0.05);
    player->Pause();
    EXPECT_FALSE(sound->isPlaying());
    player->Stop();
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(VideoTest, ClipsLoadAsAssetsAndPlay) {
    auto package = support::DataDir() / "video-package";
    // Clears what an earlier run may have left in the data folder.
    std::filesystem::remove_all(package);
    std::filesystem::create_directories(package / "resources/Video");
    Movie("intro.mkv", videotest::Spec(12));
    std::filesystem::copy_file(folder_ / "intro.mkv", package / "resources/Video/intro.mkv");
    eng::WriteFileAtomically(package / "resources/Video/broken.mp4", std::string("not a movie"));
    eng::Folders::Configure({.package = package, .data = support::DataDir() / "data", .cache = {}});
    // The files and the folder settings must be in place before this, so that the loads below find
    // the new package.
    eng::Resources::Rescan();

    support::LogCapture log;
    // Assets are named relative to the resources folder and without extension, while the log must
    // name the real file.
    EXPECT_FALSE(eng::Resources::Load<eng::VideoClip>("Video/broken"));
    EXPECT_EQ(log.Count("broken.mp4"), 1);
    auto clip = eng::Resources::Load<eng::VideoClip>("Video/intro");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->frameRate(), 10, 1e-6);
    auto player = eng::Object::Create("Screen")->AddComponent<eng::VideoPlayer>();
    player->playOnAwake = false;
    // Here the movie comes from a clip, and the source is not switched to Url as in the other
    // tests.
    player->clip(clip);
    player->Prepare();
    Frames(1);
    ASSERT_TRUE(player->isPrepared());
    player->frame(7);
    EXPECT_EQ(Shown(player->picture()), 7);
}

TEST_F(VideoTest, CorruptMovieIsLoggedWithItsFileAndTheFrameGoesOn) {
    auto player = eng::Object::Create("Screen")->AddComponent<eng::VideoPlayer>();
    player->playOnAwake = false;
    player->source = eng::VideoSource::Url;
    player->url = Corrupt("broken.mkv");
    std::string reported;
    player->errorReceived.AddListener(
        [&](eng::Handle<eng::VideoPlayer>, std::string text) { reported = text; });
    int prepared = 0;
    player->prepareCompleted.AddListener([&](eng::Handle<eng::VideoPlayer>) { ++prepared; });
    support::LogCapture log;
    player->Play();
    // Several frames pass, so a player that tried the bad file again in each would log more than
    // once.
    Frames(3);
    EXPECT_EQ(log.Count("broken.mkv"), 1);
    EXPECT_NE(reported.find("broken.mkv"), std::string::npos);
    EXPECT_FALSE(player->isPlaying());
    // A failed movie must not announce itself as prepared.
    EXPECT_EQ(prepared, 0);
    // The same player plays a good movie afterwards.
    player->url = Movie("count.mkv", {});
    player->Play();
    Frames(2);
    EXPECT_TRUE(player->isPlaying());
}

}  // namespace
