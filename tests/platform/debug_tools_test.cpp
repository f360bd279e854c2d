/*
 * Drives the debugging aids through the engine: strokes that open the debug panel or the log
 * viewer, the keyed stop watch, the records made from touches and mouse buttons, and the on-screen
 * log console. Input is injected first and read by the frame run after it, so a stroke advances
 * one point per frame. The engine's input, scene and clock are shared by the tests, which is why
 * the Gestures fixture clears them at the end. Results are read from raised events, the fake
 * resources, preferences, captured logs and, where a graphics context exists, the pixels of a
 * frame.
 */
#include <gtest/gtest.h>

#include "core/log/log_util.h"
#include "engine/app/frame_loop.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"
#include "platform/debug/gesture_opener.h"
#include "platform/debug/log_viewer_reporter.h"
#include "platform/debug/stop_watch.h"
#include "platform_fixture.h"
#include "support/test_env.h"
#include "support/test_window.h"

namespace {

using platform_test::Events;

constexpr float kWidth = 1000, kHeight = 500;

// Turns fractions of the screen into pixels: (0.1, 0.9) becomes (100, 450).
eng::Vec2 At(float fx, float fy) { return {fx * kWidth, fy * kHeight}; }

/// The openers as the client runs them: components that read the engine's input, which
/// these tests inject a frame at a time.
class Gestures : public platform_test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        screen->width = int(kWidth);
        screen->height = int(kHeight);
        eng::FrameLoop::fixedFrameDelta(0.02f);
        eng::Input::isMobile(true);
    }
    // Injected input, objects and the clock would outlive the test; an opener left in the scene
    // would go on reading the next test's strokes.
    void TearDown() override {
        eng::Input::ResetInputAxes();
        eng::Input::isMobile(false);
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
        PlatformTest::TearDown();
    }
    template <class Opener>
    static eng::Handle<Opener> Make() {
        return eng::Object::Create("Opener")->AddComponent<Opener>();
    }
    static void Frame() { eng::FrameLoop::RunFrame(); }
    /// One finger through the given fractions of the screen, one frame each, lifted at the end.
    static void Stroke(const std::vector<std::pair<float, float>> &points, float upX, float upY) {
        eng::Input::InjectTouch(0, eng::TouchPhase::Began, At(points[0].first, points[0].second));
        Frame();
        for (std::size_t i = 1; i < points.size(); ++i) {
            eng::Input::InjectTouch(0, eng::TouchPhase::Moved, At(points[i].first, points[i].second));
            Frame();
        }
        eng::Input::InjectTouch(0, eng::TouchPhase::Ended, At(upX, upY));
        Frame();
        // A further frame lets the ended touch leave the input before another stroke begins.
        Frame();
    }
};

// The path has four points in order: near (0.1, 0.1), (0.9, 0.1), (0.1, 0.9) and (0.9, 0.9). The
// first stroke lands slightly off some of them, such as (0.12, 0.1), so each point is a box and
// not an exact spot.
TEST_F(Gestures, TheHiddenStrokeRaisesTheDebugPanelEvent) {
    Events events{"ON_OPEN_DEBUG_PANEL"};
    Make<Brenic::DebugPanelInput>();
    // Stray moves between the points do not break the stroke; lifting anywhere fires.
    Stroke({{0.12f, 0.1f}, {0.5f, 0.5f}, {0.9f, 0.12f}, {0.1f, 0.88f}, {0.9f, 0.9f}}, 0.5f, 0.5f);
    EXPECT_EQ(events.seen.size(), 1u);
    Stroke({{0.5f, 0.5f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}}, 0.9f, 0.9f);
    EXPECT_EQ(events.seen.size(), 1u) << "a touch-down outside the first box arms nothing";
    // Without (0.1, 0.9) in between, the touch at (0.9, 0.9) is not taken for the third point, and
    // the lift fires nothing.
    Stroke({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}}, 0.9f, 0.9f);
    EXPECT_EQ(events.seen.size(), 1u) << "a missed point";
}

TEST_F(Gestures, TwoFingersAreIgnoredAndKeepTheStroke) {
    Events events{"ON_OPEN_DEBUG_PANEL"};
    auto opener = Make<Brenic::DebugPanelInput>();
    eng::Input::InjectTouch(0, eng::TouchPhase::Began, At(0.1f, 0.1f));
    Frame();
    eng::Input::InjectTouch(0, eng::TouchPhase::Moved, At(0.9f, 0.1f));
    Frame();
    // A second finger while the first passes the third point: those frames are not read.
    eng::Input::InjectTouch(1, eng::TouchPhase::Began, At(0.5f, 0.5f));
    eng::Input::InjectTouch(0, eng::TouchPhase::Moved, At(0.1f, 0.9f));
    Frame();
    eng::Input::InjectTouch(0, eng::TouchPhase::Moved, At(0.5f, 0.5f));
    Frame();
    eng::Input::InjectTouch(1, eng::TouchPhase::Ended, At(0.5f, 0.5f));
    // The frame of the lift still reports the second finger, so a second frame is run to get back
    // to a single touch.
    Frame();
    Frame();
    EXPECT_TRUE(opener->isStartOpenCheck);
    // Two points were reached before the second finger came down. The index stays at 2 with the
    // check still open, so the frames with two fingers neither advance the stroke nor reset it.
    EXPECT_EQ(opener->curCheckPathIndex, 2) << "the point passed under two fingers does not count";
    EXPECT_TRUE(events.seen.empty());
    // With one finger left, passing the third and fourth points completes the stroke from where it
    // stood.
    eng::Input::InjectTouch(0, eng::TouchPhase::Moved, At(0.1f, 0.9f));
    Frame();
    eng::Input::InjectTouch(0, eng::TouchPhase::Moved, At(0.9f, 0.9f));
    Frame();
    eng::Input::InjectTouch(0, eng::TouchPhase::Ended, At(0.9f, 0.9f));
    Frame();
    EXPECT_EQ(events.seen.size(), 1u);
}

TEST_F(Gestures, TheMouseStrokesOffThePhone) {
    eng::Input::isMobile(false);
    Events events{"ON_OPEN_DEBUG_PANEL"};
    Make<Brenic::DebugPanelInput>();
    eng::Input::InjectMouseMove(At(0.1f, 0.1f));
    // The button goes down at the first point and is held to the last, doing the work of a
    // finger's touch-down; its release fires the event.
    eng::Input::InjectMouseButton(0, true);
    Frame();
    for (auto [fx, fy] : {std::pair{0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}}) {
        eng::Input::InjectMouseMove(At(fx, fy));
        Frame();
    }
    eng::Input::InjectMouseButton(0, false);
    Frame();
    EXPECT_EQ(events.seen.size(), 1u);
    eng::Input::InjectMouseMove(At(0.9f, 0.9f));
    Frame();
    EXPECT_EQ(events.seen.size(), 1u) << "a mouse moving without its button is no touch";
}

TEST_F(Gestures, LogViewerOpensNowAndOnTheNextNineteenStarts) {
    Make<Brenic::LogViewer::LogViewerInput>();
    // This path differs from the debug panel's: it is a closed loop through all four corners that
    // starts and ends near (0.9, 0.9).
    Stroke({{0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}}, 0.9f, 0.9f);
    ASSERT_EQ(resources->created.size(), 1u);
    EXPECT_EQ(resources->created[0].first, "LogView/Reporter");
    EXPECT_EQ(resources->created[0].second, "LogView_Reporter");
    // The stored number is the count of later starts that open the console. Opening one now uses
    // up one of 20, which leaves 19; the second stroke creates nothing, so the full 20 stays.
    EXPECT_EQ(eng::Preferences::Shared().GetInt("LogViewerEnable"), 19);
    Stroke({{0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}}, 0.9f, 0.9f);
    EXPECT_EQ(resources->created.size(), 1u);
    EXPECT_EQ(eng::Preferences::Shared().GetInt("LogViewerEnable"), 20) << "an open console is not counted";
}

// The watches sit in a static map that no fixture clears, so the key "never" must not be started
// by another test in this process.
TEST(StopWatch, RestartsAndReportsUnknownKeys) {
    using Brenic::Util::StopWatchUtil;
    support::LogCapture log;
    StopWatchUtil::PrintTime("never");
    EXPECT_TRUE(log.Contains("找不到key:never"));
    StopWatchUtil::StartTime("load");
    StopWatchUtil::StartTime("load");
    // A count of one shows that the first start was silent and only the restart of a running watch
    // is logged.
    EXPECT_EQ(log.Count("当前key已经存在，并且正在统计中，重置当前统计 key:load"), 1);
    StopWatchUtil::PrintTime("load");
    EXPECT_TRUE(log.Contains("key:load timeCount:"));
    // PrintTime stops the watch but keeps its entry, so the next StartTime finds the key without
    // finding it running, and the count of restart messages stays at one.
    EXPECT_FALSE(StopWatchUtil::dict.at("load").IsRunning());
    StopWatchUtil::StartTime("load");
    EXPECT_EQ(log.Count("重置当前统计"), 1) << "a stopped entry restarts silently";
}

}  // namespace

namespace {

TEST_F(Gestures, TouchesAndMouseButtonsBecomeRecords) {
    const struct {
        eng::TouchPhase phase;
        TouchType type;
    } cases[] = {{eng::TouchPhase::Began, TouchType::Down},
                 {eng::TouchPhase::Moved, TouchType::Move},
                 {eng::TouchPhase::Stationary, TouchType::Move},
                 {eng::TouchPhase::Ended, TouchType::Up},
                 {eng::TouchPhase::Canceled, TouchType::None}};
    for (auto [phase, type] : cases) {
        eng::Input::ResetInputAxes();
        // A later phase needs a touch that is already down, so each case begins with one. For
        // Began itself this first frame is the one under test.
        eng::Input::InjectTouch(3, eng::TouchPhase::Began, {3, 4});
        eng::Input::BeginFrame();
        if (phase != eng::TouchPhase::Began) {
            eng::Input::InjectTouch(3, phase, {3, 4});
            eng::Input::BeginFrame();
        }
        // The argument is the index among the current touches, not the finger's id, which is 3
        // here.
        auto msg = Brenic::GestureOpener::GetTouchMsg(0);
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->Type, type) << int(phase);
        EXPECT_EQ(msg->fingerId, 3);
        EXPECT_FLOAT_EQ(msg->Position.y, 4);
    }
    EXPECT_FALSE(Brenic::GestureOpener::GetTouchMsg(1)) << "past the touch count";

    // Off the phone the argument picks a mouse button instead. Button 1 gives Down in the frame of
    // the press, Move while held and Up in the frame of the release. An idle button still gives a
    // record, of type None, whereas a touch index past the count gives nothing.
    eng::Input::isMobile(false);
    eng::Input::ResetInputAxes();
    eng::Input::InjectMouseMove({7, 8});
    eng::Input::InjectMouseButton(1, true);
    eng::Input::BeginFrame();
    EXPECT_EQ(Brenic::GestureOpener::GetTouchMsg(1)->Type, TouchType::Down);
    eng::Input::BeginFrame();
    EXPECT_EQ(Brenic::GestureOpener::GetTouchMsg(1)->Type, TouchType::Move);
    EXPECT_FLOAT_EQ(Brenic::GestureOpener::GetTouchMsg(1)->Position.x, 7);
    eng::Input::InjectMouseButton(1, false);
    eng::Input::BeginFrame();
    EXPECT_EQ(Brenic::GestureOpener::GetTouchMsg(1)->Type, TouchType::Up);
    EXPECT_EQ(Brenic::GestureOpener::GetTouchMsg(0)->Type, TouchType::None);
}

}  // namespace

namespace {

TEST_F(Gestures, TheLogConsoleShowsTheNewestLinesOverTheGame) {
    // A window of the size the console's lines are measured at, whatever an earlier case in
    // this process left open.
    bool drawn = support::OpenTestWindow(320, 200);
    // Read back from the display rather than taken as 320 by 200, since the picture's width is
    // compared with it later.
    int width = eng::Display::width(), height = eng::Display::height();
    eng::UIScreen::size({float(width), float(height)});
    auto console =
        eng::Object::Create("LogView_Reporter")->AddComponent<Brenic::LogViewer::LogViewerReporter>();
    for (int i = 1; i <= 30; ++i)
        BrenicLog::LogUtil::Info("Console", "Fill", eng::Value("line " + std::to_string(i)));
    // Text that looks like rich-text markup has to come through unchanged, both in the stored line
    // and in the label.
    BrenicLog::LogUtil::Error("Console", "Fill", eng::Value("<b>not markup</b>"));
    ASSERT_FALSE(console->lines().empty());
    EXPECT_EQ(console->lines().back(), "[ERROR] [Console.Fill]: <b>not markup</b>") << "one level tag";
    // The console also hears the engine's own log, whose lines carry a one-letter level in place
    // of the bracketed tag.
    eng::LogWarning("an engine line");
    EXPECT_EQ(console->lines().back(), "W an engine line");

    // The checks on stored lines above need no graphics; those below read a drawn frame.
    if (!drawn) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    auto camera = eng::Object::Create("Camera")->AddComponent<eng::Camera>();
    camera->orthographic = true;
    camera->backgroundColor = eng::Color{0.2f, 0.4f, 0.8f, 1};
    eng::Graphics::keepLastFrame(true);
    Frame();
    Frame();
    const eng::Image &shot = eng::Graphics::lastFrame();
    // shot is bound by reference, so no further frame is run before the last pixel is read.
    eng::Graphics::keepLastFrame(false);
    ASSERT_EQ(shot.width, width);
    ASSERT_TRUE(shot.SavePng(support::PicturePath("log_console.png")));
    std::string shown = console->label->text();
    EXPECT_NE(shown.find("<b>not markup</b>"), std::string::npos) << "the newest line is at the bottom";
    EXPECT_EQ(shown.find("line 1\n"), std::string::npos) << "the oldest lines scrolled away";
    int lit = 0;
    // Row 0 is at the bottom, where the console lies. The camera's clear has a red of only 0.2, so
    // a red above 0.8 has to come from the glyphs.
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x) lit += shot.GetPixel(x, y).r > 0.8f;
    EXPECT_GT(lit, 20) << "the lines' glyphs over the dark backing";
    eng::Color top = shot.GetPixel(width / 2, height - 5);
    // The clear's blue is 0.8; a value above 0.7 means that nothing darkens the picture here.
    EXPECT_GT(top.b, 0.7f) << "the upper half shows the game";
}

}  // namespace
