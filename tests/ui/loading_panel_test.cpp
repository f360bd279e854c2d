// The sample's loading screen: its bar follows the loading's phases while it is shown, it
// says the loading is done once at ResPreloaded, and says so before it says it closes.

#include <gtest/gtest.h>

#include <cmath>

#include "core/events/event_manager.h"
#include "engine/ui/rect_transform.h"
#include "panel_fixture.h"
#include "support/bus_listeners.h"
#include "ui/ipanel.h"

namespace {

using paneltest::PanelTest;

class LoadingPanel : public PanelTest {
protected:
    std::shared_ptr<std::vector<std::string>> heard = std::make_shared<std::vector<std::string>>();
    support::BusListeners listeners;

    void SetUp() override {
        PanelTest::SetUp();
        for (const char *event : {"PANEL_LOADING_FINISHED", "PANEL_LOADING_CLOSE"}) {
            auto log = heard;
            listeners.Add(event, [log, event](const eng::Value &) { log->push_back(event); });
        }
    }
    void TearDown() override {
        listeners.RemoveAll();
        PanelTest::TearDown();
    }
    static void Phase(int phase) { CustomEventSystem::EventManager::Dispatch("UPDATE_LOADING_PHASE", phase); }
    /// The share of the bar's track that the bar covers on screen, from the track's left end.
    float Fill() {
        eng::Handle<IPanel> panel = Panel("Panel_Loading");
        if (!panel) return -1;
        eng::Handle<eng::Object> bar = panel->object()->FindChild("Image_Bar");
        eng::Handle<eng::Object> track = panel->object()->FindChild("Image_BarBack");
        if (!bar || !track) return -1;
        const auto shown = bar->GetComponent<eng::RectTransform>()->GetWorldCorners();
        const auto whole = track->GetComponent<eng::RectTransform>()->GetWorldCorners();
        const float length = whole[2].x - whole[0].x;
        if (std::fabs(shown[0].x - whole[0].x) > length * 1e-4f) return -2;  // not from the left end
        return (shown[2].x - shown[0].x) / length;
    }
};

TEST_F(LoadingPanel, FinishesOnceAtResPreloadedThenClosesAfter) {
    StartUI();
    Open("Panel_Loading");
    EXPECT_NEAR(Fill(), 0, 1e-4f);
    const struct {
        int phase;
        float fill;
    } phases[] = {{0, 0}, {3, 0.4f}, {2, 0.7f}, {4, 1}};
    for (const auto &p : phases) {
        Phase(p.phase);
        EXPECT_NEAR(Fill(), p.fill, 1e-4f) << p.phase;
    }
    Phase(4);
    EXPECT_EQ(*heard, std::vector<std::string>{"PANEL_LOADING_FINISHED"}) << "once a loading";
    Close("Panel_Loading");
    EXPECT_EQ(*heard, (std::vector<std::string>{"PANEL_LOADING_FINISHED", "PANEL_LOADING_CLOSE"}));

    // Hidden, it follows nothing; the next opening starts from an empty bar.
    Phase(4);
    Close("Panel_Loading");
    EXPECT_EQ(heard->size(), 2u);
    Open("Panel_Loading");
    EXPECT_NEAR(Fill(), 0, 1e-4f);
    Phase(4);
    EXPECT_EQ(heard->back(), "PANEL_LOADING_FINISHED");
}

}  // namespace
