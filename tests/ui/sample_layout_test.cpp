// The sample's screens as laid out on common window shapes: what a player sees and
// presses stays on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/render/display.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"
#include "panel_fixture.h"
#include "ui/widgets/screen_fit.h"

namespace {

using paneltest::PanelTest;

struct Shape {
    const char *name;
    eng::Vec2 size;
};
const Shape kShapes[] = {{"1920x1080", {1920, 1080}},
                         {"1280x720", {1280, 720}},
                         {"1280x800", {1280, 800}},
                         {"1024x768", {1024, 768}}};

class SampleLayout : public PanelTest {
protected:
    /// The active graphics of a panel whose box leaves its root canvas, named with the box
    /// in the canvas's units from its centre.
    static std::vector<std::string> OffScreen(eng::Handle<IPanel> panel) {
        std::vector<std::string> out;
        for (eng::Handle<eng::Graphic> graphic :
             panel->object()->GetComponentsInChildren<eng::Graphic>(false)) {
            eng::Canvas *canvas = graphic->canvas();
            auto rect = graphic->object()->GetComponent<eng::RectTransform>();
            if (!canvas || !rect || !graphic->enabled()) continue;
            // A background that covers the screen at the reference aspect reaches past it.
            if (graphic->object()->GetComponent<UIBGScale>()) continue;
            auto screen = canvas->rootCanvas()->object()->GetComponent<eng::RectTransform>();
            const eng::Rect bounds = screen->rect();
            eng::Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
            for (eng::Vec3 corner : rect->GetWorldCorners()) {
                eng::Vec3 point = screen->transform()->InverseTransformPoint(corner);
                low = {std::min(low.x, point.x), std::min(low.y, point.y)};
                high = {std::max(high.x, point.x), std::max(high.y, point.y)};
            }
            // A unit of rounding either way.
            if (low.x >= bounds.xMin() - 1 && low.y >= bounds.yMin() - 1 && high.x <= bounds.xMax() + 1 &&
                high.y <= bounds.yMax() + 1)
                continue;
            out.push_back(graphic->object()->name + " [" + std::to_string(int(low.x)) + ", " +
                          std::to_string(int(low.y)) + " .. " + std::to_string(int(high.x)) + ", " +
                          std::to_string(int(high.y)) + "] outside [" + std::to_string(int(bounds.xMin())) +
                          ", " + std::to_string(int(bounds.yMin())) + " .. " +
                          std::to_string(int(bounds.xMax())) + ", " + std::to_string(int(bounds.yMax())) +
                          "]");
        }
        return out;
    }
};

TEST_F(SampleLayout, TheZoneBattleAndWaitingPanelsStayOnEveryCommonScreen) {
    // The canvases take their size from the window that their cameras draw into.
    if (!StartDrawing()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    StartUI();
    for (const char *name : {"Panel_BattleEntry", "Panel_Battle", "Panel_Loading", "Panel_Wait"}) {
        Open(name);
        // The battle's skill and target rows, which a turn shows.
        if (eng::Handle<IPanel> panel = Panel(name))
            for (const char *group : {"Group_Skills", "Group_Targets"})
                if (auto node = panel->transform()->Find(group)) node->object()->SetActive(true);
        for (const Shape &shape : kShapes) {
            // A quarter of the size keeps the window small; the shape is what counts.
            eng::Display::SetResolution(int(shape.size.x) / 4, int(shape.size.y) / 4);
            eng::UIScreen::size({float(eng::Display::width()), float(eng::Display::height())});
            Frames(2);
            eng::Handle<IPanel> panel = Panel(name);
            ASSERT_TRUE(panel) << name;
            std::vector<std::string> off = OffScreen(panel);
            EXPECT_TRUE(off.empty()) << name << " on " << shape.name << ": " << ::testing::PrintToString(off);
        }
        Close(name);
        Frames(1);
    }
}

// The zone opens its buttons while the loading screen covers it; they come out from under
// it laid out on the screen, not on the parking node they waited on.
TEST_F(SampleLayout, ZoneButtonsOpenedUnderTheLoadingScreenStandAtTheRightEdge) {
    if (!StartDrawing()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    StartUI();
    Open("Panel_Loading");
    Frames(1);
    Open("Panel_BattleEntry");
    Frames(1);
    Close("Panel_Loading");
    Frames(2);
    eng::Handle<IPanel> panel = Panel("Panel_BattleEntry");
    ASSERT_TRUE(panel);
    auto button = panel->transform()->Find("Button_Battle")->object()->GetComponent<eng::RectTransform>();
    // Its left edge: 180 + 140 units in from the right edge of the 1920 x 1080 layout.
    eng::Vec3 left = UGUIRoot::Inst()->transform()->InverseTransformPoint(button->GetWorldCorners()[0]);
    EXPECT_NEAR(left.x, 960 - 320, 2);
}

}  // namespace
