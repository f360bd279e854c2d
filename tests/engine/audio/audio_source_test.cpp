/*
 * Plays generated tones through sources on a loopback device and judges them by the samples that
 * come back: loudness by root mean square, pitch by zero crossings, progress by the source's own
 * time. Where a change needs a moment to settle, a short stretch is mixed and dropped before the
 * measured one. One fixture adds a package of sound files on disk for the resource loader, and
 * another opens no loopback device, so that frames alone carry the time.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/app/application.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/scene/transform.h"
#include "support/test_env.h"

namespace {

using audiotest::AudioTest;
using audiotest::Frequency;
using audiotest::Rms;
using audiotest::Tone;
using audiotest::Wav;

// Turns playOnAwake off, so that playback begins at a test's own call to Play.
eng::Handle<eng::AudioSource> MakeSource(std::shared_ptr<eng::AudioClip> clip) {
    auto source = eng::Object::Create("Speaker")->AddComponent<eng::AudioSource>();
    source->playOnAwake = false;
    source->clip(std::move(clip));
    return source;
}

TEST_F(AudioTest, MixFollowsVolumeAndMute) {
    auto source = MakeSource(Tone(440, 2));
    source->Play();
    Mix(0.05);  // past the gain ramp of a start
    double full = Rms(Mix(0.2), 0);
    // A sine of amplitude 0.25 has a root mean square of about 0.18. The floor also keeps the
    // ratios below from dividing by a silent mix.
    ASSERT_GT(full, 0.05);
    const struct {
        float volume;
        bool mute;
        double ratio;
    } cases[] = {{0.5f, false, 0.5}, {0.25f, false, 0.25}, {1.0f, true, 0.0}, {0.0f, false, 0.0}};
    // The cases share one playing source. With the first measurement they mix 1.25 s of the 2 s
    // tone, so it does not run out midway.
    for (auto c : cases) {
        source->volume(c.volume);
        source->mute(c.mute);
        Mix(0.05);
        EXPECT_NEAR(Rms(Mix(0.2), 0) / full, c.ratio, 0.03) << "volume " << c.volume << " mute " << c.mute;
    }
}

TEST_F(AudioTest, PitchRaisesTheToneAndShortensTheClip) {
    auto source = MakeSource(Tone(500, 0.5));
    source->Play();
    // In 0.2 s there are about 100 crossings, and one more or less shifts the result by 5 Hz; over
    // the 0.1 s measured below it shifts it by 10 Hz, hence the wider tolerance there.
    EXPECT_NEAR(Frequency(Mix(0.2)), 500, 10);
    source->pitch(2);
    Mix(0.02);
    EXPECT_NEAR(Frequency(Mix(0.1)), 1000, 20);
    // 0.32 s of the clip's 0.5 s have gone, now at double speed: it ends within 0.1 s.
    Mix(0.1);
    // The mixes so far ask for 0.2 s at normal speed and 0.22 s at double speed, 0.64 s of clip in
    // all, more than the 0.5 s it has.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(Rms(Mix(0.05), 0), 1e-4);

    source->pitch(0.5f);
    source->Play();
    Mix(0.5);
    EXPECT_TRUE(source->isPlaying());
    // The time is the place in the clip, not the time spent playing: 0.5 s at half speed gives
    // 0.25. It also shows that Play after the end begins again from the start.
    EXPECT_NEAR(source->time(), 0.25, 0.02);
}

TEST_F(AudioTest, LoopingClipPlaysOnAndStopEndsIt) {
    auto looping = MakeSource(Tone(440, 0.1));
    looping->loop(true);
    looping->Play();
    auto once = MakeSource(Tone(440, 0.1));
    once->Play();
    // Three times the clip's length: the looping source has come round, the other has run out.
    Mix(0.3);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_FALSE(once->isPlaying());
    EXPECT_GT(Rms(Mix(0.1), 0), 0.05);
    looping->Stop();
    EXPECT_FALSE(looping->isPlaying());
    // The source reports the stop at once, but the mix gets 0.02 s before silence is expected of
    // it.
    Mix(0.02);
    EXPECT_LT(Rms(Mix(0.05), 0), 1e-4);
}

TEST_F(AudioTest, PauseHoldsThePlace) {
    auto source = MakeSource(Tone(440, 1));
    source->Play();
    Mix(0.3);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Mix(0.3);
    EXPECT_NEAR(source->time(), 0.3, 0.02);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Mix(0.2);
    // Of the 0.8 s mixed, the 0.3 s spent paused do not count.
    EXPECT_NEAR(source->time(), 0.5, 0.02);
}

TEST_F(AudioTest, BackgroundPausesWhatPlaysAndOnlyThat) {
    auto playing = MakeSource(Tone(440, 1));
    playing->Play();
    auto paused = MakeSource(Tone(440, 1));
    paused->Play();
    paused->Pause();
    eng::Application::Pause(true);
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_LT(Rms(Mix(0.1), 0), 1e-4);
    eng::Application::Pause(false);
    EXPECT_TRUE(playing->isPlaying());
    // This source was paused by its own call before the application was, so resuming the
    // application must leave it paused.
    EXPECT_FALSE(paused->isPlaying());
}

TEST_F(AudioTest, PlacedSoundIsLouderOnItsSide) {
    auto ears = eng::Object::Create("Ears");
    ears->AddComponent<eng::AudioListener>();
    // The listener stands away from the origin so that both cases have a positive x: only a mix
    // that works from the listener, four units to either side, puts the second one on the left.
    ears->transform()->position({10, 0, 0});
    auto source = MakeSource(Tone(440, 2));
    source->spatialBlend(1);
    const struct {
        float x;
        bool right_louder;
    } cases[] = {{14, true}, {6, false}};
    for (auto c : cases) {
        source->transform()->position({c.x, 0, 0});
        source->Play();
        Frames(1);  // positions follow objects once a frame
        Mix(0.05);
        auto mix = Mix(0.2);
        double left = Rms(mix, 0), right = Rms(mix, 1);
        // The loud side must be more than twice the other, and the next check makes sure that the
        // other side is not.
        EXPECT_EQ(right > 2 * left, c.right_louder) << "x " << c.x << ": " << left << " / " << right;
        EXPECT_EQ(left > 2 * right, !c.right_louder) << "x " << c.x;
    }
    // A flat source is heard evenly wherever it stands.
    source->spatialBlend(0);
    source->Play();
    Mix(0.05);
    auto mix = Mix(0.2);
    EXPECT_NEAR(Rms(mix, 0), Rms(mix, 1), 1e-3);
}

TEST_F(AudioTest, DisabledSourceDoesNotPlay) {
    auto source = MakeSource(Tone(440, 1));
    source->enabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->enabled(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->enabled(false);  // disabling stops it
    EXPECT_FALSE(source->isPlaying());
}

// Builds a package with one good and one corrupt sound, clearing the folder first so that no file
// of an earlier run is found.
class AudioAssetTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        package_ = support::DataDir() / "audio-package";
        std::filesystem::remove_all(package_);
        std::vector<std::int16_t> stereo(2 * 22050 / 2, 4000);  // half a second, two channels
        eng::WriteFileAtomically(package_ / "resources/Sound/step.wav", Wav(2, 22050, stereo));
        eng::WriteFileAtomically(package_ / "resources/Sound/broken.ogg",
                                 std::string("OggS but not really a sound"));
        eng::Folders::Configure({.package = package_, .data = support::DataDir() / "data", .cache = {}});
        // The rescan comes after the files are written and the folders set, so that lookups see
        // this package.
        eng::Resources::Rescan();
    }
    std::filesystem::path package_;
};

TEST_F(AudioAssetTest, ClipsLoadFromSoundFiles) {
    auto clip = eng::Resources::Load<eng::AudioClip>("Sound/step");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "step");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    // Samples are counted per channel: the file's 22050 values make 11025 for each of two
    // channels, which at 22050 Hz last 0.5 s.
    EXPECT_EQ(clip->samples(), 11025);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_NEAR(clip->data()[0], 4000.0f / 32768.0f, 1e-4);
    // A stereo clip placed in space plays too (mixed down to one channel).
    auto source = MakeSource(clip);
    source->spatialBlend(1);
    source->Play();
    Mix(0.1);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioAssetTest, CorruptSoundIsLoggedWithItsFileAndTheFrameGoesOn) {
    support::LogCapture log;
    EXPECT_FALSE(eng::Resources::Load<eng::AudioClip>("Sound/broken"));
    EXPECT_EQ(log.Count("broken.ogg"), 1);
    Frames(2);
    // The failed load leaves the loader working for other files.
    EXPECT_TRUE(eng::Resources::Load<eng::AudioClip>("Sound/step"));
}

// Derives from the engine fixture directly, so no loopback device is opened; the teardown closes
// whatever device the test's Ensure may have found.
class SilentAudioTest : public enginetest::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        eng::AudioDevice::Close();
    }
};

TEST_F(SilentAudioTest, WithoutADeviceSourcesKeepTimeAndSayItOnce) {
    eng::AudioDevice::Close();
    // The capture starts before Ensure, so that a message from the first search for a device is
    // counted too.
    support::LogCapture log;
    if (eng::AudioDevice::Ensure()) GTEST_SKIP() << "this machine has a sound device";
    auto first = MakeSource(Tone(440, 0.1));
    auto second = MakeSource(Tone(440, 0.1));
    second->pitch(2);
    first->Play();
    second->Play();
    Frames(3);  // 0.06 s
    // Three frames of 0.02 s leave the first source at 0.06 s of its 0.1 s, while the second, at
    // double speed, would be at 0.12 s and has ended.
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FALSE(second->isPlaying());
    EXPECT_NEAR(first->time(), 0.06, 1e-4);
    Frames(3);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(log.Count("no sound device"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
