#include <gtest/gtest.h>

#include "engine/io/preferences.h"
#include "platform/debug/gesture_opener.h"
#include "platform/debug/stop_watch.h"
#include "platform_fixture.h"
#include "support/test_env.h"

namespace {

using platform_test::Events;

TouchMsg Touch(TouchType type, float fx, float fy, float width = 1000, float height = 500) {
    TouchMsg msg;
    msg.Type = type;
    msg.Position = eng::Vec3(fx * width, fy * height, 0);
    return msg;
}

class Gestures : public platform_test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        screen->width = 1000;
        screen->height = 500;
    }
    /// Strokes through the given fractions, one frame each.
    template <class Opener>
    void Stroke(Opener &opener, const std::vector<std::pair<float, float>> &points, float upX, float upY) {
        opener.Update({Touch(TouchType::Down, points[0].first, points[0].second)});
        for (std::size_t i = 1; i < points.size(); ++i)
            opener.Update({Touch(TouchType::Move, points[i].first, points[i].second)});
        opener.Update({Touch(TouchType::Up, upX, upY)});
    }
};

TEST_F(Gestures, TheHiddenStrokeRaisesTheDebugPanelEvent) {
    Events events{"ON_OPEN_DEBUG_PANEL"};
    Brenic::DebugPanelInput opener;
    // Stray moves between the points do not break the stroke; lifting anywhere fires.
    Stroke(opener, {{0.12f, 0.1f}, {0.5f, 0.5f}, {0.9f, 0.12f}, {0.1f, 0.88f}, {0.9f, 0.9f}}, 0.5f, 0.5f);
    EXPECT_EQ(events.seen.size(), 1u);
    Stroke(opener, {{0.5f, 0.5f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}}, 0.9f, 0.9f);
    EXPECT_EQ(events.seen.size(), 1u) << "a touch-down outside the first box arms nothing";
    Stroke(opener, {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}}, 0.9f, 0.9f);
    EXPECT_EQ(events.seen.size(), 1u) << "a missed point";
}

TEST_F(Gestures, TwoFingersAreIgnoredAndKeepTheStroke) {
    Events events{"ON_OPEN_DEBUG_PANEL"};
    Brenic::DebugPanelInput opener;
    opener.Update({Touch(TouchType::Down, 0.1f, 0.1f)});
    opener.Update({Touch(TouchType::Move, 0.9f, 0.1f)});
    opener.Update({Touch(TouchType::Up, 0.5f, 0.5f), Touch(TouchType::Down, 0.5f, 0.5f)});
    EXPECT_TRUE(opener.isStartOpenCheck);
    EXPECT_EQ(opener.curCheckPathIndex, 2);
    opener.Update({Touch(TouchType::Move, 0.1f, 0.9f)});
    opener.Update({Touch(TouchType::Move, 0.9f, 0.9f)});
    opener.Update({Touch(TouchType::Up, 0.9f, 0.9f)});
    EXPECT_EQ(events.seen.size(), 1u);
}

TEST_F(Gestures, LogViewerOpensNowAndOnTheNextNineteenStarts) {
    Brenic::LogViewer::LogViewerInput opener;
    Stroke(opener, {{0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}}, 0.9f, 0.9f);
    ASSERT_EQ(resources->created.size(), 1u);
    EXPECT_EQ(resources->created[0].first, "LogView/Reporter");
    EXPECT_EQ(resources->created[0].second, "LogView_Reporter");
    EXPECT_EQ(eng::Preferences::Shared().GetInt("LogViewerEnable"), 19);
    Stroke(opener, {{0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}}, 0.9f, 0.9f);
    EXPECT_EQ(resources->created.size(), 1u);
    EXPECT_EQ(eng::Preferences::Shared().GetInt("LogViewerEnable"), 20) << "an open console is not counted";
}

TEST(StopWatch, RestartsAndReportsUnknownKeys) {
    using Brenic::Util::StopWatchUtil;
    support::LogCapture log;
    StopWatchUtil::PrintTime("never");
    EXPECT_TRUE(log.Contains("找不到key:never"));
    StopWatchUtil::StartTime("load");
    StopWatchUtil::StartTime("load");
    EXPECT_EQ(log.Count("当前key已经存在，并且正在统计中，重置当前统计 key:load"), 1);
    StopWatchUtil::PrintTime("load");
    EXPECT_TRUE(log.Contains("key:load timeCount:"));
    EXPECT_FALSE(StopWatchUtil::dict.at("load").IsRunning());
    StopWatchUtil::StartTime("load");
    EXPECT_EQ(log.Count("重置当前统计"), 1) << "a stopped entry restarts silently";
}

}  // namespace

namespace {

TEST(TouchPhases, MapToRecords) {
    const struct {
        const char *phase;
        TouchType type;
    } cases[] = {{"began", TouchType::Down},
                 {"moved", TouchType::Move},
                 {"stationary", TouchType::Move},
                 {"ended", TouchType::Up},
                 {"canceled", TouchType::None}};
    for (auto [phase, type] : cases)
        EXPECT_EQ(Brenic::GestureOpener::GetTouchMsg(phase, {3, 4}, 1).Type, type) << phase;
    EXPECT_FLOAT_EQ(Brenic::GestureOpener::GetTouchMsg("began", {3, 4}, 1).Position.y, 4);
}

}  // namespace
