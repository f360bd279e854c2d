#include <gtest/gtest.h>

#include <fstream>

#include "core/settings/setting_config.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/frame_loop.h"
#include "engine/ui/text.h"
#include "engine/video/movie_fixture.h"
#include "engine/video/movie_player.h"
#include "engine/video/movie_screen.h"
#include "presentation/media/movie_controllers.h"
#include "support/test_env.h"

namespace {

using eng::MovieStatus;
using videotest::Spec;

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
        std::ofstream(table) << ",VideoData,movies\nID,Name,path,PassTime\nint,string,string,float\n1,Intro,"
                             << movie << ",2\n";
        ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(table.string(), ""));
    }
    eng::Handle<eng::Object> panel;
    eng::Handle<eng::MovieScreen> screen;
    eng::Handle<eng::TextMeshLabel> label;
};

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
    Frames(15);
    EXPECT_FALSE(video->restarting());
    video->Pause(false);

    // The picture stalls: updates keep finding the same frame.
    eng::FrameLoop::fixedFrameDelta(0.001f);
    Frames(PlayVideoController::kStallUpdates + 2);
    EXPECT_TRUE(video->restarting());
    EXPECT_EQ(screen->player()->status(), MovieStatus::Stop);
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
    Frames(5);
    EXPECT_EQ(ended, 1);

    support::LogCapture log;
    video->InitVideoData(9, [&] { ++started; }, {});
    EXPECT_TRUE(log.Contains("VideoData Is Null --- voidId: 9"));
}

TEST_F(MovieControllersTest, ASegmentEndsAtItsFrameEvenWhenNoUpdateSeesThatFrame) {
    const std::string movie = Movie("button.mkv", Spec(120));
    const struct {
        float frameSeconds;
        int seek, end;
    } cases[] = {{0.1f, 30, 90}, {0.2f, 31, 90}};  // the second steps two frames an update
    for (auto [seconds, seek, end] : cases) {
        eng::FrameLoop::fixedFrameDelta(seconds);
        auto button = panel->AddComponent<BattleBtnVideoController>();
        button->material = screen;
        int ended = 0;
        button->InitVideoData(movie, {}, [&] { ++ended; });
        Frames(2);
        EXPECT_NE(screen->player()->status(), MovieStatus::Playing) << "prepared, not played";
        button->SetSeekPosition(seek, end);
        Frames(2);
        EXPECT_EQ(button->totalFrames, 120);
        EXPECT_GE(screen->player()->frameInfo()->frameNo, seek);
        Frames((end - seek) / (seconds > 0.15f ? 2 : 1) + 2);
        EXPECT_EQ(ended, 1) << "step " << seconds;
        EXPECT_EQ(button->endPlayerValue, 0);
        int held = screen->player()->frameInfo()->frameNo;
        EXPECT_NEAR(held, end, 2) << "paused at the end";
        Frames(5);
        EXPECT_EQ(screen->player()->frameInfo()->frameNo, held);
        EXPECT_EQ(ended, 1);
        eng::Object::DestroyImmediate(button);
        screen->Stop();
    }
}

TEST_F(MovieControllersTest, TheLoginMoviePlaysItsIntroThenLoopsAtTheMusicVolume) {
    SettingConfig::mBGMOn = false;
    auto login = panel->AddComponent<LoginPlayVideo>();
    login->movieControl = screen;
    login->video1Path = Movie("intro.mkv", Spec(3));
    login->video2Path = Movie("loop.mkv", Spec(20));
    login->PlayVideo();
    EXPECT_EQ(screen->player()->GetVolume(), 0) << "music off: silent";
    Frames(1);
    EXPECT_EQ(screen->player()->file(), login->video1Path);
    Frames(30);
    EXPECT_EQ(screen->player()->file(), login->video2Path);
    EXPECT_EQ(screen->player()->status(), MovieStatus::Playing);
    SettingConfig::mBGMOn = true;
}

}  // namespace
