#include <gtest/gtest.h>

#include "core/events/event_manager.h"
#include "engine/scene/transform.h"
#include "panel_fixture.h"

namespace {

using paneltest::PanelTest;

TEST_F(PanelTest, RootsNameTheirNodesAndParkingNodesLieOffScreen) {
    StartUI();
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->object()->name, "UI Root");
    EXPECT_EQ(UI::GetRoot(), root->transform());
    EXPECT_EQ(root->PanelContainer->object()->name, "Panel");
    EXPECT_EQ(root->MainUIContainer->object()->name, "MainUI");
    EXPECT_EQ(root->UICamera->object()->name, "Camera");
    EXPECT_TRUE(root->UIEventSystem);
    EXPECT_TRUE(root->temp);
    EXPECT_EQ(root->ReferenceResolution, (eng::Vec2{1920, 1080}));
    EXPECT_EQ(root->FullPanelHideContainer->transform()->localPosition(), (eng::Vec3{-8000, -5000, 0}));
    EXPECT_EQ(root->transform()->localPosition(), (eng::Vec3{1000, 1000, -200}));

    eng::Handle<UGUIOverlayRoot> overlay = UGUIOverlayRoot::Inst();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->ActorTitleNode->object()->name, "ActorTitle");
    EXPECT_EQ(overlay->ActorTitleNode->transform()->parent()->object()->name, "Title");
}

}  // namespace
