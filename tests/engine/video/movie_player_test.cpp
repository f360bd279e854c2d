/*
 * Plays short generated movies through a movie screen and checks status, picture number,
 * subtitles, sound and errors. The movies carry their picture number in the pixels, so a test can
 * compare what the player reports with what it decoded. Time moves a fixed tenth of a second a
 * frame, which makes the expected picture a matter of counting frames. The first frame after Play
 * shows the starting picture, and each later one moves on by one.
 */
#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/video/movie_screen.h"
#include "movie_fixture.h"
#include "support/test_env.h"

namespace {

using eng::MovieStatus;
using videotest::Spec;

// Reads the number drawn in the decoded picture, independently of frameInfo, and gives -1 while
// there is no picture.
int Shown(const eng::MoviePlayer &player) {
    const auto &frame = player.picture();
    if (frame.empty()) return -1;
    return videotest::ReadFrameNumber(frame.rgba.data(), frame.width, frame.height);
}

class MoviePlayerTest : public videotest::MovieTest {
protected:
    MoviePlayerTest() : MovieTest(0.1f) {}  // one picture of a 10 frames a second movie each frame
    void SetUp() override {
        MovieTest::SetUp();
        // The screen is made after the base set-up, which prepares the engine, the movie folder
        // and the frame step.
        screen_ = eng::Object::Create("Movie")->AddComponent<eng::MovieScreen>();
    }
    eng::MoviePlayer &player() { return *screen_->player(); }
    eng::Handle<eng::MovieScreen> screen_;
};

TEST_F(MoviePlayerTest, StartLeavesStoppedAtOnceAndPlaysToTheEnd) {
    player().SetFile(Movie("count.mkv", Spec(12)));
    EXPECT_EQ(player().status(), MovieStatus::Stop);
    EXPECT_FALSE(player().frameInfo());
    screen_->Play();
    // Checked before any frame runs: Play has to leave Stop immediately, though Playing is
    // expected only after the first frame.
    EXPECT_NE(player().status(), MovieStatus::Stop);
    Frames(1);
    EXPECT_EQ(player().status(), MovieStatus::Playing);
    ASSERT_TRUE(player().movieInfo());
    EXPECT_EQ(player().movieInfo()->totalFrames, 12);
    EXPECT_EQ(player().frameInfo()->frameNo, 0);
    Frames(4);
    EXPECT_EQ(player().frameInfo()->frameNo, 4);
    EXPECT_EQ(Shown(player()), 4);
    ASSERT_TRUE(player().texture());
    EXPECT_EQ(player().texture()->wrapMode(), eng::TextureWrapMode::Clamp)
        << "the picture's edges do not blend into the opposite ones";
    // A pause holds the picture; the clock waits.
    screen_->Pause(true);
    // Three frames pass without the picture moving, and the status still reads Playing, so callers
    // cannot tell a pause from it.
    Frames(3);
    EXPECT_EQ(player().frameInfo()->frameNo, 4);
    EXPECT_EQ(player().status(), MovieStatus::Playing);
    screen_->Pause(false);
    // From picture 4, seven frames reach 11, the last of the 12. One more frame runs past the end
    // and gives PlayEnd.
    Frames(7);
    EXPECT_EQ(Shown(player()), 11);
    Frames(1);
    EXPECT_EQ(player().status(), MovieStatus::PlayEnd);
    screen_->Stop();
    EXPECT_EQ(player().status(), MovieStatus::Stop);
}

TEST_F(MoviePlayerTest, SeekPositionStartsTheNextStartThere) {
    player().SetFile(Movie("count.mkv", Spec(40)));
    // The later targets lie before the earlier ones, so the player also has to go back within the
    // same file.
    for (int seek : {30, 13, 5}) {
        screen_->Stop();
        player().SetSeekPosition(seek);
        screen_->Play();
        Frames(1);
        ASSERT_EQ(player().status(), MovieStatus::Playing);
        EXPECT_EQ(player().frameInfo()->frameNo, seek);
        EXPECT_EQ(Shown(player()), seek) << "seek " << seek;
        Frames(2);
        EXPECT_EQ(Shown(player()), seek + 2);
    }
    // The screen's material shows each new picture.
    auto material = std::make_shared<eng::Material>(nullptr);
    screen_->material = material;
    Frames(1);
    auto texture = std::dynamic_pointer_cast<eng::Texture2D>(material->mainTexture());
    ASSERT_TRUE(texture);
    // The last pass started at 5 and moved on two pictures to 7, and the extra frame brings 8.
    EXPECT_EQ(videotest::ReadFrameNumber(*texture), 8);
    // The seek position is used once: a restart begins at the start.
    screen_->Stop();
    screen_->Play();
    Frames(1);
    EXPECT_EQ(Shown(player()), 0);
}

TEST_F(MoviePlayerTest, PlayListPlaysOnceThenRepeats) {
    std::string intro = Movie("intro.mkv", Spec(3));
    std::string loop = Movie("loop.mkv", Spec(20));
    ASSERT_TRUE(player().SetFile(intro, eng::MovieSetMode::Append));
    screen_->Play();
    ASSERT_TRUE(player().SetFile(loop, eng::MovieSetMode::AppendRepeatedly));
    // A second Play while the intro is already started must not skip it, as the next check shows.
    screen_->Play();
    Frames(1);
    EXPECT_EQ(player().file(), intro);
    // The intro has pictures 0 to 2. Two of these frames finish it, and the third shows the first
    // picture of the loop.
    Frames(3);
    EXPECT_EQ(player().file(), loop);
    EXPECT_EQ(player().status(), MovieStatus::Playing);
    EXPECT_EQ(player().movieInfo()->totalFrames, 20);
    // The loop was at picture 0, and 25 steps in a movie of 20 pictures wrap around to 5.
    Frames(25);  // past the loop's end: it starts over
    EXPECT_EQ(player().status(), MovieStatus::Playing);
    EXPECT_EQ(player().frameInfo()->frameNo, 5);
    // A new file replaces the list.
    screen_->Stop();
    player().SetFile(intro);
    screen_->Play();
    // The intro is three pictures long, so five frames pass its end. PlayEnd shows that the
    // repeating entry is gone from the list.
    Frames(5);
    EXPECT_EQ(player().status(), MovieStatus::PlayEnd);
}

TEST_F(MoviePlayerTest, SubtitlesFollowTheClockOnTheChosenChannel) {
    player().SetFile(Movie("talk.mkv", Spec(20, {}, {{0.3, 0.8, "first line"}, {1.0, 1.5, "second line"}})));
    screen_->Play();
    Frames(1);
    Frames(3);                                 // 0.3 s
    EXPECT_EQ(player().subtitleBuffer(), "");  // no channel chosen
    player().SetSubtitleChannel(0);
    // No frame runs after the channel is chosen, so the text must be there at once. It also shows
    // that a line is visible from its start time.
    EXPECT_EQ(player().subtitleBuffer(), "first line");
    Frames(5);  // 0.8 s
    // A line is already gone at its end time, and the gap until 1.0 s gives an empty text.
    EXPECT_EQ(player().subtitleBuffer(), "");
    Frames(3);  // 1.1 s
    EXPECT_EQ(player().subtitleBuffer(), "second line");
    player().SetSubtitleChannel(-1);
    Frames(1);
    EXPECT_EQ(player().subtitleBuffer(), "");
}

TEST_F(MoviePlayerTest, VolumeAndSubAudioTrackReachTheMix) {
    player().SetFile(Movie("voices.mkv", Spec(30, {400, 1200})));
    screen_->Play();
    Frames(1);
    // A little sound is mixed and thrown away after each change, so that the measurement which
    // follows does not include the change itself.
    Mix(0.05);
    double main = audiotest::Rms(Mix(0.2), 0);
    EXPECT_NEAR(audiotest::Frequency(Mix(0.1)), 400, 15);
    ASSERT_GT(main, 0.05);
    player().SetSubAudioTrack(1);  // two tones of one level: the sum is louder
    Mix(0.05);
    // Two equal tones of different pitch add up to about 1.41 times the level of one, which leaves
    // room above the limit of 1.3.
    EXPECT_GT(audiotest::Rms(Mix(0.2), 0), 1.3 * main);
    player().SetVolume(0);
    Mix(0.05);
    EXPECT_LT(audiotest::Rms(Mix(0.1), 0), 1e-4);
    player().SetVolume(0.5f);
    player().SetSubAudioTrack(-1);
    Mix(0.05);
    // With the second track off again and the volume at half, the level is compared with the first
    // measurement, not with a fixed number.
    EXPECT_NEAR(audiotest::Rms(Mix(0.2), 0) / main, 0.5, 0.05);
}

TEST_F(MoviePlayerTest, CorruptMovieEndsInErrorWithItsFileLogged) {
    std::string broken = (folder_ / "broken.mkv").string();
    eng::WriteFileAtomically(broken, std::string("not a movie at all"));
    // Capturing starts before the file is set, so a message logged at any later step is counted.
    support::LogCapture log;
    player().SetFile(broken);
    screen_->Play();
    Frames(2);
    EXPECT_EQ(player().status(), MovieStatus::Error);
    // Two frames have passed, yet the failure is logged once and not again on each frame.
    EXPECT_EQ(log.Count("broken.mkv"), 1);
    EXPECT_FALSE(player().frameInfo());
    // The player takes the next file.
    screen_->Stop();
    player().SetFile(Movie("count.mkv", Spec(5)));
    screen_->Play();
    Frames(1);
    EXPECT_EQ(player().status(), MovieStatus::Playing);
    player().SetFile((folder_ / "missing.mkv").string());
    // The missing file was set while another movie was playing, so the player is stopped and
    // started again to open it.
    screen_->Stop();
    screen_->Play();
    Frames(1);
    EXPECT_EQ(player().status(), MovieStatus::Error);
    EXPECT_TRUE(log.Contains("missing.mkv"));
}

}  // namespace
