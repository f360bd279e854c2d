/*
 * Follows the UI roots and their panels through scene changes: the end of a scene, the return from
 * a dungeon and the restart at the login. StartUI builds the roots, test panels are opened by name
 * or plain objects are put under a root's nodes, and then the UI entry points run. Handles are
 * held across these calls and test false once their object is destroyed, which shows what was
 * cleaned up. Panels marked to reopen after loading are parked under another node and taken out of
 * the name registry, then returned on the next start. The logged hooks show the order of these
 * steps.
 */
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
    // Far outside the visible area, so what is parked here can stay active without being seen.
    EXPECT_EQ(root->FullPanelHideContainer->transform()->localPosition(), (eng::Vec3{-8000, -5000, 0}));
    EXPECT_EQ(root->transform()->localPosition(), (eng::Vec3{1000, 1000, -200}));

    eng::Handle<UGUIOverlayRoot> overlay = UGUIOverlayRoot::Inst();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->ActorTitleNode->object()->name, "ActorTitle");
    EXPECT_EQ(overlay->ActorTitleNode->transform()->parent()->object()->name, "Title");
}

}  // namespace

namespace {

class SceneEnd : public PanelTest {
protected:
    // Puts a plain object without any panel component under a root's node, to see whether the
    // clean-up of that node takes it.
    static eng::Handle<eng::Object> Under(eng::Handle<eng::RectTransform> node, const char *name) {
        return eng::Object::Create(name, node->object());
    }
};

TEST_F(SceneEnd, PanelsGoUnlessTheTableKeepsThemByTheirObjectName) {
    AddLoggingPanel("Panel_Shop");
    StartUI();
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    for (const char *name : {"Panel_Loading", "Panel_Wait", "Panel_Shop"}) Open(name);
    eng::Handle<eng::Object> plain = Under(root->PanelContainer, "Banner");
    eng::Handle<eng::Object> popup = Under(root->PopWidgetNode, "Popup");
    eng::Handle<eng::Object> damage = Under(root->DamageTipsNode, "Damage");
    EXPECT_EQ(Panel("Panel_Wait")->object()->name, "Panel_Wait") << "an instance keeps its template's name";

    // With false, the panels that have a row in the table outlive the scene; the call with true
    // further down removes them as well.
    UI::OnEndScene(false);
    EXPECT_FALSE(Panel("Panel_Shop"));
    EXPECT_TRUE(Panel("Panel_Wait")) << "DontDestroyPanel has a row for it";
    EXPECT_FALSE(Panel("Panel_Wait")->IsVisible()) << "the closing of all panels hides what stays";
    EXPECT_TRUE(Panel("Panel_Loading")->IsVisible()) << "the loading panel is spared";
    EXPECT_TRUE(plain) << "not a panel by its name";
    EXPECT_FALSE(popup);
    EXPECT_FALSE(damage);
    // The order counter is back at its base, so panels of the next scene do not keep climbing from
    // the old depths.
    EXPECT_EQ(UIManager::Inst().curOrder, 2000);

    UI::OnEndScene(true);
    EXPECT_FALSE(Panel("Panel_Wait"));
    EXPECT_FALSE(Panel("Panel_Loading"));
    // The banner survives even the full clean-up, because panels are picked out by their object
    // name.
    EXPECT_TRUE(plain);
}

TEST_F(SceneEnd, APanelKeptAcrossADungeonTripComesBackOnTop) {
    AddLoggingPanel("Panel_Chat", "\"isAutoOpenAfterLoading\": true");
    AddLoggingPanel("Panel_Map", "\"isAutoOpenAfterLoading\": true");
    AddLoggingPanel("Panel_Shop");
    StartUI();
    for (const char *name : {"Panel_Shop", "Panel_Chat", "Panel_Map"}) Open(name);
    // Closed but still registered, so the map has the reopen mark without being visible when the
    // scene ends.
    Close("Panel_Map");
    eng::Handle<IPanel> chat = Panel("Panel_Chat");
    // Taking the hooks empties the log, so the next check sees nothing from the opening and
    // closing.
    TakeHooks();

    UI::OnEndScene(true);
    EXPECT_TRUE(chat) << "moved out of reach before the clean-up";
    EXPECT_FALSE(Panel("Panel_Chat")) << "out of the registry while away";
    EXPECT_FALSE(Panel("Panel_Map")) << "hidden ones are not kept";
    EXPECT_EQ(chat->transform()->parent()->object()->name, "LoadingAutoOpenPanel");
    EXPECT_TRUE(chat->IsVisible());
    // The kept chat is told to hide before the other two are destroyed, and gets no OnDestroy
    // itself.
    EXPECT_EQ(TakeHooks(), "Panel_Chat:OnLoadingAutoHide Panel_Shop:OnDestroy Panel_Map:OnDestroy");

    // Back from the dungeon.
    UIManager::Inst().CheckLoadingAutoRefresh();
    UI::OnStartScene();
    EXPECT_EQ(TakeHooks(), "Panel_Chat:OnLoadingAutoRefresh Panel_Chat:OnLoadingAutoShow");
    EXPECT_EQ(Panel("Panel_Chat"), chat);
    EXPECT_EQ(chat->transform()->parent(), UGUIRoot::Inst()->PanelContainer->transform());
    // Were the counter left lower, a panel opened next could land below the returned chat.
    EXPECT_EQ(UIManager::Inst().curOrder, 2050) << "the counter rises to the returning panel's depth";
    Open("Panel_Shop");
    EXPECT_GT(Panel("Panel_Shop")->GetPanelDepth(), chat->GetPanelDepth());

    // A trip that ends elsewhere drops the kept panels at the end of the frame.
    UI::OnEndScene(false);
    CustomEventSystem::EventManager::Dispatch("CLOSE_HIDE_PANEL");
    EXPECT_TRUE(chat);
    // The drop waits for the end of the frame, so the handle is still good right after the event.
    Frames(1);
    EXPECT_FALSE(chat);
}

TEST_F(SceneEnd, APanelOpenedAgainDuringADungeonTripComesBackOnceAndCanBeClosed) {
    AddLoggingPanel("Panel_Chat", "\"isAutoOpenAfterLoading\": true");
    StartUI();
    Open("Panel_Chat");
    eng::Handle<IPanel> before = Panel("Panel_Chat");
    // The chat leaves the registry here, which is why opening the name again below builds a second
    // instance.
    UI::OnEndScene(false);  // into the dungeon: the chat is kept off-screen
    Open("Panel_Chat");     // and opened anew inside it
    eng::Handle<IPanel> inside = Panel("Panel_Chat");
    ASSERT_TRUE(inside);
    ASSERT_NE(inside, before);
    // Now two instances with the same name have been kept, and one of them has to give way.
    UI::OnEndScene(false);  // out of the dungeon with the new one open too
    UIManager::Inst().CheckLoadingAutoRefresh();
    UI::OnStartScene();
    // A frame passes before the count, so that objects whose destruction waits for the frame's end
    // are gone.
    Frames(1);

    // The children are counted directly, because a lookup by name answers one panel even if a
    // duplicate sits beside it.
    int shown = 0;
    eng::Handle<eng::Transform> node = UGUIRoot::Inst()->PanelContainer->transform();
    for (int i = 0; i < node->childCount(); ++i)
        if (node->GetChild(i)->object()->name == "Panel_Chat") ++shown;
    EXPECT_EQ(shown, 1) << "one chat panel per name comes back";
    EXPECT_TRUE(before) << "the first one kept is the one that returns";
    EXPECT_EQ(Panel("Panel_Chat"), before);
    EXPECT_FALSE(inside);
    // Closing goes through the registry, so it works only if the name points to the instance that
    // returned.
    Close("Panel_Chat");
    EXPECT_FALSE(before->IsVisible()) << "the returned panel closes by its name";
}

TEST_F(SceneEnd, TheReturnToTheLoginClearsTheHudAndTheWorldPicture) {
    StartUI();
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    eng::Handle<eng::Object> hud = Under(root->MainUIContainer, "Hud");
    eng::Handle<eng::Object> message = Under(root->UIMessageNode, "Message");
    eng::Handle<eng::Object> title = Under(UGUIOverlayRoot::Inst()->ActorTitleNode, "Title");
    eng::Handle<eng::Object> panel = Under(root->PanelContainer, "Panel_Keep");
    // The world picture and the backdrop are opposites: showing one switches the other off.
    root->SetCameraRawImageActive(true);
    EXPECT_TRUE(root->CameraRawImage->object()->activeSelf());
    EXPECT_FALSE(root->BottomImageNode->object()->activeSelf());

    UI::OnRestartLogin();
    EXPECT_FALSE(hud);
    EXPECT_FALSE(message);
    EXPECT_FALSE(title);
    // The restart empties the HUD, message and title nodes but leaves the panel container alone.
    EXPECT_TRUE(panel);
    EXPECT_FALSE(root->CameraRawImage->object()->activeSelf());
    EXPECT_TRUE(root->BottomImageNode->object()->activeSelf());

    // The input blockers switch their hit areas.
    auto mask = root->transform()->Find("UIRootMask")->object()->GetComponent<eng::Graphic>();
    root->SetUIRootMask(false);
    EXPECT_FALSE(mask->enabled());
    root->SetUIRootMask(true);
    EXPECT_TRUE(mask->enabled());

    // Without a backdrop node the world picture still shows.
    eng::Object::DestroyImmediate(root->BottomImageNode->object());
    root->SetCameraRawImageActive(true);
    EXPECT_TRUE(root->CameraRawImage->object()->activeSelf());
}

}  // namespace
