/*
 * Plays short generated movies through the movie controllers and the full-screen video manager,
 * and counts the callbacks they make. Time is driven by a fixed frame length, so a number of
 * frames stands for a known stretch of movie: at 0.1 s a frame, ten frames are one second and ten
 * pictures. Cases change that length to make a movie stall or skip pictures, and the order of
 * setting it and running frames matters. The manager's fixture builds on the controllers' one and
 * adds a resource folder, a video table and the video UI.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/settings/cfg.h"
#include "core/settings/setting_config.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/frame_loop.h"
#include "engine/io/folders.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/video/movie_fixture.h"
#include "engine/video/movie_player.h"
#include "engine/video/movie_screen.h"
#include "engine/video/video_player.h"
#include "presentation/media/movie_controllers.h"
#include "presentation/media/video_player_manager.h"
#include "support/test_env.h"

namespace {

using eng::MovieStatus;
using videotest::Spec;

// Builds the panel a controller expects: a screen and a subtitle label as its children. They exist
// before a controller is added, and `PlayVideoController` then finds the screen without being
// given it.
class MovieControllersTest : public videotest::MovieTest {
protected:
    MovieControllersTest() : MovieTest(0.1f) {}  // one picture of a 10 frames a second movie each frame
    void SetUp() override {
        MovieTest::SetUp();
        panel = eng::Object::Create("Panel");
        screen = eng::Object::Create("Image_VideoMat", panel)->AddComponent<eng::MovieScreen>();
        label = eng::Object::Create("Text_subtitle", panel)->AddComponent<eng::TextMeshLabel>();
    }
    /// A "VideoData" table whose row 1 plays the movie.
    void VideoData(const std::string &movie) {
        auto table = support::DataDir() / "VideoData.csv";
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before `ParseCSV` opens it. Three head lines (table, columns, types) come
        // before the first row.
        std::ofstream(table) << ",VideoData,movies\nID,Name,path,PassTime\nint,string,string,float\n1,Intro,"
                             << movie << ",2\n";
        // A failed ASSERT leaves this helper but not the test that called it, which then goes on
        // without the table.
        ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(table.string(), ""));
    }
    eng::Handle<eng::Object> panel;
    eng::Handle<eng::MovieScreen> screen;
    eng::Handle<eng::TextMeshLabel> label;
};

// The movie has 30 pictures, three seconds, with a subtitle starting at 0.5 s. The case plays it,
// pauses it, stalls it and lets it end; one end must be reported over that whole course.
TEST_F(MovieControllersTest, ATableMoviePlaysWithSubtitlesAndAStallRestartsItWithoutAnEnd) {
    VideoData(Movie("intro.mkv", Spec(30, {}, {{0.5, 1.5, "Hello"}})));
    auto video = panel->AddComponent<PlayVideoController>();
    ASSERT_EQ(video->material, screen);
    int started = 0, ended = 0;
    video->InitVideoData(
        1, [&] { ++started; }, [&] { ++ended; });
    Frames(2);
    EXPECT_EQ(screen->player()->status(), MovieStatus::Playing);
    EXPECT_EQ(started, 1);
    Frames(5);
    EXPECT_EQ(label->text(), "") << "no subtitles before a channel is chosen";
    video->SetSubtitleChannel(0);
    Frames(1);
    EXPECT_EQ(label->text(), "Hello");

    // A paused movie holds its frame; that is no stall.
    video->Pause(true);
    // Paused for 1.5 s, the player shows the same picture at each update, just as in a stall, so
    // the controller has to tell the two apart.
    Frames(15);
    EXPECT_FALSE(video->restarting());
    video->Pause(false);

    // The picture stalls: updates keep finding the same frame.
    eng::FrameLoop::fixedFrameDelta(0.001f);
    Frames(PlayVideoController::kStallUpdates + 2);
    EXPECT_TRUE(video->restarting());
    // The restart begins by stopping the player and waits before it plays again. That stop must
    // not reach the end callback.
    EXPECT_EQ(screen->player()->status(), MovieStatus::Stop);
    // Back to one picture a frame: the restart is still silent after 0.5 s and the movie plays
    // again by 1.2 s.
    eng::FrameLoop::fixedFrameDelta(0.1f);
    Frames(5);
    EXPECT_EQ(ended, 0) << "the restart's stop is no end";
    Frames(7);
    EXPECT_FALSE(video->restarting());
    EXPECT_EQ(screen->player()->status(), MovieStatus::Playing);
    EXPECT_EQ(ended, 0);

    // Played to its end, the movie ends once and the callbacks are forgotten.
    Frames(35);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(video->OnPlayEnd);
    EXPECT_FALSE(video->OnPlayStart);
    // A stopped movie keeps being updated; these frames would show a second end.
    Frames(5);
    EXPECT_EQ(ended, 1);

    support::LogCapture log;
    video->InitVideoData(9, [&] { ++started; }, {});
    EXPECT_TRUE(log.Contains("VideoData Is Null --- voidId: 9"));
}

TEST_F(MovieControllersTest, AWaitingStallRestartYieldsToAStopAndOutlivesAHiddenPanel) {
    VideoData(Movie("intro.mkv", Spec(30)));
    auto video = panel->AddComponent<PlayVideoController>();
    int ended = 0;
    // Plays row 1 from the start, stalls it and returns with the restart still waiting. The frame
    // length is put back to 0.1 s so that the frames counted afterwards are pictures again.
    auto stall = [&] {
        video->InitVideoData(1, {}, [&] { ++ended; });
        eng::FrameLoop::fixedFrameDelta(0.1f);
        Frames(3);
        ASSERT_EQ(screen->player()->status(), MovieStatus::Playing);
        eng::FrameLoop::fixedFrameDelta(0.001f);
        Frames(PlayVideoController::kStallUpdates + 2);
        ASSERT_TRUE(video->restarting());
        eng::FrameLoop::fixedFrameDelta(0.1f);
    };

    // The scripts stop the movie while the restart waits: it stays stopped and that is its end.
    stall();
    // A stop by the scripts cancels the waiting restart and counts as the end, unlike the
    // controller's own stop.
    video->Stop();
    EXPECT_FALSE(video->restarting());
    // 1.5 s is longer than the 1.2 s in which the first case sees a restart finish, so a restart
    // that was not cancelled would show.
    Frames(15);
    EXPECT_EQ(screen->player()->status(), MovieStatus::Stop);
    EXPECT_EQ(ended, 1);

    // The panel is hidden while the restart waits: shown again, the movie plays on, no end.
    ended = 0;
    stall();
    // The wait runs out while the panel is inactive. The restart must survive that and finish
    // within two frames of the panel's return.
    panel->SetActive(false);
    Frames(15);
    panel->SetActive(true);
    Frames(2);
    EXPECT_FALSE(video->restarting());
    EXPECT_EQ(screen->player()->status(), MovieStatus::Playing);
    EXPECT_EQ(ended, 0);
}

TEST_F(MovieControllersTest, ASegmentEndsAtItsFrameEvenWhenNoUpdateSeesThatFrame) {
    const std::string movie = Movie("button.mkv", Spec(120));
    const struct {
        float frameSeconds;
        // With two pictures an update from 31, the player goes 31, 33 and so on to 89 and 91. It
        // never shows 90, so the end has to be found by passing the frame, not by meeting it.
        int seek, end;
    } cases[] = {{0.1f, 30, 90}, {0.2f, 31, 90}};  // the second steps two frames an update
    for (auto [seconds, seek, end] : cases) {
        eng::FrameLoop::fixedFrameDelta(seconds);
        auto button = panel->AddComponent<BattleBtnVideoController>();
        // This controller is given its screen by hand.
        button->material = screen;
        int ended = 0;
        button->InitVideoData(movie, {}, [&] { ++ended; });
        Frames(2);
        EXPECT_NE(screen->player()->status(), MovieStatus::Playing) << "prepared, not played";
        // The seek is what starts playback; `InitVideoData` only prepares the movie.
        button->SetSeekPosition(seek, end);
        Frames(2);
        EXPECT_EQ(button->totalFrames, 120);
        EXPECT_GE(screen->player()->frameInfo()->frameNo, seek);
        // Enough updates for the segment and two more: 60 / 1 + 2 = 62 in the first case, 59 / 2 +
        // 2 = 31 in the second.
        Frames((end - seek) / (seconds > 0.15f ? 2 : 1) + 2);
        EXPECT_EQ(ended, 1) << "step " << seconds;
        // The end frame is cleared once reached. The held picture still lies at or near it, and
        // would otherwise report the end again at each update.
        EXPECT_EQ(button->endPlayerValue, 0);
        int held = screen->player()->frameInfo()->frameNo;
        EXPECT_NEAR(held, end, 2) << "paused at the end";
        Frames(5);
        EXPECT_EQ(screen->player()->frameInfo()->frameNo, held);
        EXPECT_EQ(ended, 1);
        // The next seek starts the next segment from the paused one.
        button->SetSeekPosition(end + 4, end + 20);
        Frames(2);
        EXPECT_EQ(ended, 1) << "the old segment's frames end nothing";
        EXPECT_EQ(screen->player()->status(), MovieStatus::Playing);
        EXPECT_GE(screen->player()->frameInfo()->frameNo, end + 4);
        Frames(16 / (seconds > 0.15f ? 2 : 1) + 2);
        EXPECT_EQ(ended, 2) << "step " << seconds;
        EXPECT_NEAR(screen->player()->frameInfo()->frameNo, end + 20, 2);
        // Removed at once, so that the next round's controller is alone on the panel. The screen
        // is shared by the rounds and has to be stopped separately.
        eng::Object::DestroyImmediate(button);
        screen->Stop();
    }
}

TEST_F(MovieControllersTest, TheLoginMoviePlaysItsIntroThenLoopsAtTheMusicVolume) {
    // Set before the movie starts, because the volume is checked right after `PlayVideo`, with no
    // frame run. The setting is static and outlives this case, so the last line turns it on again.
    SettingConfig::mBGMOn = false;
    auto login = panel->AddComponent<LoginPlayVideo>();
    login->movieControl = screen;
    login->video1Path = Movie("intro.mkv", Spec(3));
    login->video2Path = Movie("loop.mkv", Spec(20));
    login->PlayVideo();
    EXPECT_EQ(screen->player()->GetVolume(), 0) << "music off: silent";
    Frames(1);
    EXPECT_EQ(screen->player()->file(), login->video1Path);
    // 31 frames are 3.1 s, while the intro and one pass of the second movie take 0.3 + 2 = 2.3 s.
    // Still playing at this point means that the second movie has looped.
    Frames(30);
    EXPECT_EQ(screen->player()->file(), login->video2Path);
    EXPECT_EQ(screen->player()->status(), MovieStatus::Playing);
    SettingConfig::mBGMOn = true;
}

}  // namespace

namespace {

/// Bytes of the sample movie's header and a part of its first picture.
constexpr std::uintmax_t kMovieHeaderBytes = 2000;

/// The full-screen video: the sample's video UI template and a clip in the package.
class VideoPlayerManagerTest : public MovieControllersTest {
protected:
    void SetUp() override {
        MovieControllersTest::SetUp();
        CFG::assetBundleMode = false;
        // The new folders come first: `Folders::resources()` is asked after them, and the template
        // and the movies go where it points.
        auto client = support::NewClientFolders();
        auto resources = eng::Folders::resources();
        std::filesystem::create_directories(resources / "Video");
        std::filesystem::copy_file(support::SourceDir() / "sample/content/templates/ui/VideoUI.prefab",
                                   resources / "Video/VideoUI.prefab");
        std::filesystem::copy_file(Movie("intro.mp4", Spec(30)), resources / "Video/Intro.mp4");
        // The file the unreadable-movie test cuts short.
        std::filesystem::copy_file(resources / "Video/Intro.mp4", resources / "Video/Broken.mp4");
        auto table = support::DataDir() / "VideoData.csv";
        // "Gone" has a row but no file, so a missing file can be told from a name that is not in
        // the table.
        std::ofstream(table) << ",VideoData,videos\nID,Name,path,PassTime\nint,string,string,float\n"
                                "1,Intro,Video/Intro,1\n2,Gone,Video/Gone,1\n3,Broken,Video/Broken,1\n";
        ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(table.string(), ""));
        // Created last, because the manager has its video UI as soon as it is added, and the
        // template must be in place by then.
        manager = eng::Object::Create("Videos")->AddComponent<VideoPlayerManager>();
    }
    /// The sample's two-second title movie, as the packer writes it.
    static void SampleMovie(const std::filesystem::path &out) {
        // Runs the packer's Python module to write a movie of 128 by 72 at 10 pictures a second,
        // replacing the file at `out` if there is one.
        const std::string command = "/usr/bin/python3 -c \"import sys; sys.path.insert(0, '" +
                                    (support::SourceDir() / "tools/pack").string() +
                                    "'); import movie; open('" + out.string() +
                                    "', 'wb').write(movie.title_avi([128, 72], {'seconds': 2, 'fps': 10}))\"";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    eng::Handle<VideoPlayerManager> manager;
};

// The skip time is one second: the early click comes after 0.3 s and must be ignored, the later
// one after 1.3 s and ends the video.
TEST_F(VideoPlayerManagerTest, TheSkipShowsAfterItsTimeAndEndsTheVideoOnce) {
    ASSERT_TRUE(manager->VideoUI);
    ASSERT_TRUE(manager->TextureImg);
    ASSERT_TRUE(manager->TextureBtn);
    EXPECT_FALSE(manager->VideoUI->activeSelf());
    int started = 0, ended = 0;
    manager->PlayeVideo(
        "Intro", 1, [&] { ++started; }, [&] { ++ended; });
    EXPECT_TRUE(manager->VideoUI->activeSelf());
    // The image is transparent until it has a picture, since an image without a texture would
    // cover the screen in plain colour.
    EXPECT_EQ(manager->TextureImg->color().a, 0) << "no white screen while the video prepares";
    Frames(3);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(manager->VP()->isPlaying());
    EXPECT_TRUE(manager->TextureImg->texture()) << "the picture shows the video";
    EXPECT_EQ(manager->TextureImg->color().a, 1);
    // Called directly, as the skip button is not offered yet; this checks the handler's own guard
    // on the time.
    manager->OnPassClick();
    EXPECT_EQ(ended, 0) << "before PassTime the skip does nothing";
    Frames(10);
    EXPECT_TRUE(manager->passObj->activeSelf());
    manager->TextureBtn->onClick.Invoke();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(manager->VideoUI->activeSelf());
    // Three seconds, the full length of the movie, so an end left over from the skipped playback
    // would be counted.
    Frames(30);
    EXPECT_EQ(ended, 1) << "a skipped video does not end again";
}

TEST_F(VideoPlayerManagerTest, PlaysTheSamplesGeneratedMovieWithItsPicturesAndSound) {
    // The packer's own generator writes the sample's movie; the engine's player must read it.
    SampleMovie(eng::Folders::resources() / "Video/Intro.mp4");
    int ended = 0;
    manager->PlayeVideo("Intro", 1, {}, [&] { ++ended; });
    Frames(3);
    auto player = manager->VP();
    ASSERT_TRUE(player->isPlaying());
    EXPECT_EQ(player->width(), 128);
    EXPECT_EQ(player->height(), 72);
    // Two seconds at 10 pictures a second.
    EXPECT_EQ(player->frameCount(), 20u);
    EXPECT_EQ(player->audioTrackCount(), 1);
    Frames(7);  // 1 s in (0.1 s a frame): the bright band sweeps through the middle
    const eng::VideoFrame &picture = player->picture();
    ASSERT_FALSE(picture.empty());
    // Reads the red values along the middle row. The start values are the wrong way round, so the
    // first pixel replaces both.
    int brightest = 0, darkest = 255;
    for (int x = 0; x < picture.width; ++x) {
        const int red = picture.Pixel(x, picture.height / 2)[0];
        brightest = std::max(brightest, red), darkest = std::min(darkest, red);
    }
    EXPECT_GT(brightest - darkest, 80) << "a band across a gradient, not one colour";
    // With the ten frames before, this makes 2.5 s, past the end of the movie.
    Frames(15);
    EXPECT_EQ(ended, 1) << "the two-second movie ends once";
    EXPECT_FALSE(manager->VideoUI->activeSelf());

    // The program's frames are measured, not one picture each: the movie still ends after
    // its two seconds, and the video UI goes with it.
    for (float seconds : {1.0f / 60, 0.037f, 0.37f, 2.5f}) {
        eng::FrameLoop::fixedFrameDelta(seconds);
        ended = 0;
        manager->PlayeVideo("Intro", 1, {}, [&] { ++ended; });
        // For 0.37 s a frame this is 5 + 4 = 9 frames, for 2.5 s it is 0 + 4. The bound makes a
        // movie that never ends fail the check instead of hanging the test.
        const int frames = int(2.0f / seconds) + 4;  // preparing, the first picture, rounding
        for (int i = 0; i < frames && !ended; ++i) Frames(1);
        EXPECT_EQ(ended, 1) << seconds << " s a frame";
        EXPECT_FALSE(manager->VideoUI->activeSelf()) << seconds << " s a frame";
        EXPECT_FALSE(player->isPlaying());
    }
}

// Covers three failures: a row without a file, a name without a row, and a clip that loads but
// cannot be decoded. The first two never show the UI; the third shows it and has to take it down
// again.
TEST_F(VideoPlayerManagerTest, AMissingOrUnreadableVideoLeavesNoUiBehind) {
    support::LogCapture log;
    int ended = 0;
    manager->PlayeVideo("Gone", 1, {}, [&] { ++ended; });
    EXPECT_TRUE(log.Contains("There is no video in the video folder"));
    EXPECT_FALSE(manager->VideoUI->activeSelf());
    manager->PlayeVideo("Unlisted", 1, {}, {});
    EXPECT_TRUE(log.Contains("VideoList does not contain the corresponding key"));
    // Gives a late callback from either failed call time to appear.
    Frames(5);
    EXPECT_EQ(ended, 0);

    // A movie cut short after its header loads as a clip, but its pictures fail while the
    // player prepares it, a frame later.
    const auto broken = eng::Folders::resources() / "Video/Broken.mp4";
    SampleMovie(broken);
    std::filesystem::resize_file(broken, kMovieHeaderBytes);
    int started = 0;
    manager->PlayeVideo(
        "Broken", 1, [&] { ++started; }, [&] { ++ended; });
    // Shown at first, because the clip itself loads and the failure comes only with its pictures.
    EXPECT_TRUE(manager->VideoUI->activeSelf());
    Frames(3);
    EXPECT_TRUE(log.Contains("Video/Broken"));
    EXPECT_FALSE(manager->VideoUI->activeSelf());
    // A listener left on the button would run the failed video's end when the next video is
    // skipped.
    EXPECT_EQ(manager->TextureBtn->onClick.listenerCount(), 0) << "no skip left waiting";
    EXPECT_EQ(started + ended, 0) << "no callback runs";

    // The next video plays and ends as usual.
    manager->PlayeVideo("Intro", 1, {}, [&] { ++ended; });
    // Four seconds for a movie of three. `started` stays 0 because the failed video's start
    // callback must not run for this one.
    Frames(40);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(started, 0);
}

}  // namespace
