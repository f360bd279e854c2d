// The sample's cutscene panel: it shows each dialog a cutscene raises and answers with the
// dialog's end, and it ends the cutscene when the transition is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/event_manager.h"
#include "engine/ui/selectable.h"
#include "panel_fixture.h"

namespace {

using paneltest::PanelTest;

// Writes both events the panel sends into one list as text, so a test checks their order as well
// as their number. The listeners capture the fixture, so TearDown takes them off before the base
// tears down and before the fixture is destroyed.
class PlotPanel : public PanelTest {
protected:
    std::vector<std::string> answers;
    eng::Callback<void(const eng::Value &)> onDialogEnd = [this](const eng::Value &id) {
        answers.push_back("ON_PLOT_DIALOG_END " + id.ToString());
    };
    eng::Callback<void(const eng::Value &)> onStop = [this](const eng::Value &) {
        answers.push_back("ON_PLOT_STOP");
    };

    void SetUp() override {
        PanelTest::SetUp();
        CustomEventSystem::EventManager::AddListener("ON_PLOT_DIALOG_END", onDialogEnd);
        CustomEventSystem::EventManager::AddListener("ON_PLOT_STOP", onStop);
    }
    void TearDown() override {
        CustomEventSystem::EventManager::RemoveListener("ON_PLOT_DIALOG_END", onDialogEnd);
        CustomEventSystem::EventManager::RemoveListener("ON_PLOT_STOP", onStop);
        PanelTest::TearDown();
    }
    // Dereferences the panel without a check, so it may be called only while Panel_PlotUI is known
    // to exist.
    eng::Handle<eng::Object> Dialog() const { return Panel("Panel_PlotUI")->object()->FindChild("Dialog"); }
};

TEST_F(PlotPanel, AnswersEachDialogAfterAWhileOrOnATapAndStopsTheCutsceneAfterItsTransition) {
    StartUI();
    Open("Panel_PlotUI");
    Frames(1);
    ASSERT_TRUE(Panel("Panel_PlotUI"));
    EXPECT_FALSE(Dialog()->activeSelf());

    CustomEventSystem::EventManager::Dispatch("SET_PLOT_DIALOG", 7);
    EXPECT_TRUE(Dialog()->activeSelf());
    // These fifty frames are the second named below, so a frame stands for a fiftieth of one. The
    // dialog has to end by itself between frames 50 and 80, that is between 1 and 1.6 seconds.
    Frames(50);
    EXPECT_TRUE(answers.empty()) << "a second in, the dialog still reads";
    Frames(30);
    EXPECT_EQ(answers, (std::vector<std::string>{"ON_PLOT_DIALOG_END 7"}));
    EXPECT_FALSE(Dialog()->activeSelf());

    CustomEventSystem::EventManager::Dispatch("SET_PLOT_DIALOG", 8);
    Panel("Panel_PlotUI")->object()->FindChild("Button_Next")->GetComponent<eng::Button>()->onClick.Invoke();
    // Waits longer than the 80 frames in which dialog 7 ran out, so a timer left running after the
    // tap would show up as a second answer for dialog 8.
    Frames(100);
    EXPECT_EQ(answers, (std::vector<std::string>{"ON_PLOT_DIALOG_END 7", "ON_PLOT_DIALOG_END 8"}))
        << "a tap ends it at once, and only once";

    CustomEventSystem::EventManager::Dispatch("PLOT_TRANSITION_END");
    Frames(2);
    EXPECT_EQ(answers.back(), "ON_PLOT_STOP");
    // A panel that is gone and one that is only hidden both count as closed; the first operand
    // keeps IsVisible from being called through an empty handle.
    EXPECT_FALSE(Panel("Panel_PlotUI") && Panel("Panel_PlotUI")->IsVisible()) << "the panel closes";
}

TEST_F(PlotPanel, ShowsTheDialogBetweenItsLetterboxBars) {
    if (!StartDrawing()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    StartUI();
    Open("Panel_PlotUI");
    CustomEventSystem::EventManager::Dispatch("SET_PLOT_DIALOG", 7);
    Frames(1);
    const eng::Image &shot = Shot("plot_dialog.png");
    EXPECT_TRUE(Near(At(shot, {-900, 480}), {0, 0, 0, 1})) << "the top bar";
    EXPECT_TRUE(Near(At(shot, {900, -480}), {0, 0, 0, 1})) << "the bottom bar";
    EXPECT_TRUE(Near(At(shot, {-900, 0}), {0.08f, 0.09f, 0.12f, 1})) << "the scene shows between them";
    EXPECT_TRUE(Near(At(shot, {-600, -180}), {0.08f, 0.09f, 0.14f, 1})) << "the dialog box";
}

}  // namespace
