// The login screen at rest, drawn: once it stands, nothing of the launch is left under it
// and its picture is not drawn again while nothing on it changes (the UI roots, whose
// cameras are their own children, stand still).
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/render/graphics.h"
#include "engine/render/render_stats.h"
#include "engine/scene/object.h"
#include "journeys/journey_fixture.h"
#include "shell/launch/panel_launch_ui.h"
#include "ui/widgets/ui_animation.h"

namespace journeys {
namespace {

class LoginScreenCostTest : public JourneyTest {
protected:
    bool WithGameServer() const override { return true; }
};

TEST_F(LoginScreenCostTest, AtRestTheLoginScreenIsNotDrawnAgainAndNoLaunchPanelIsLeft) {
    if (!drawn_) GTEST_SKIP() << "no GL context to draw with";
    ASSERT_TRUE(FramesUntil([] { return Shown("Panel_Login"); }, 60));
    // What the screen makes at its start (fades, the first layout) is made.
    Frames(120);
    EXPECT_FALSE(eng::Object::FindComponent<GameEntry::Panel_LaunchUI>());
    EXPECT_FALSE(eng::Object::FindComponent<ImageAnim>());

    const eng::RenderCounts before = eng::RenderCounters();
    constexpr int kFrames = 90;
    Frames(kFrames);
    const eng::RenderCounts rest = eng::RenderCounters() - before;
    EXPECT_EQ(rest.frames, 0u) << "login frames drawn again at rest";
    EXPECT_EQ(rest.framesKept, std::uint64_t(kFrames));
    EXPECT_EQ(rest.meshChanges, 0u);
    // The picture it keeps, to hold against the one before a change.
    EXPECT_TRUE(Keep("login-at-rest"));
}

}  // namespace
}  // namespace journeys
