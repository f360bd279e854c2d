// What the panels draw: read back from a hidden window and saved as pictures.
#include <gtest/gtest.h>

#include "core/texts/text.h"
#include "engine/content/template.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "panel_fixture.h"
#include "resources/loader/res_manager.h"
#include "ui/ui_depth.h"

namespace {

using paneltest::PanelTest;

// Expected where nothing covers the UI camera's clear colour. Near compares it with a tolerance of
// 0.06 per channel and ignores alpha.
const eng::Color kBackdrop{0.08f, 0.09f, 0.12f, 1};
const eng::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

// Each case adds its own templates before StartUI, opens panels, runs frames so that they are
// drawn, and only then reads pixels with Shot and At. The window is 320 x 180 over a canvas of
// 1920 x 1080, so one pixel stands for six units.
class Drawing : public PanelTest {
protected:
    // The base sets up the package, tables and ports first. StartDrawing then opens the window and
    // has the last frame kept for Shot, which TearDown switches off again. A skip here keeps the
    // test body from running.
    void SetUp() override {
        PanelTest::SetUp();
        if (!StartDrawing()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    }
    /// A screenshot of one colour, as the UI camera's blur would hand it over.
    static std::shared_ptr<eng::RenderTexture> FilledShot(eng::Color color) {
        auto shot = eng::RenderTexture::GetTemporary(64, 36);
        auto eye = eng::Object::Create("ShotCamera");
        auto camera = eye->AddComponent<eng::Camera>();
        camera->backgroundColor = color;
        // With no layer to draw, Render leaves just the background colour in the texture.
        camera->cullingMask = 0;
        camera->targetTexture(shot);
        camera->Render();
        // The camera goes at once so that it takes no part in later frames; the returned pointer
        // keeps the texture.
        eng::Object::DestroyImmediate(eye);
        return shot;
    }
};

TEST_F(Drawing, ABlurPanelShowsTheScreenshotItsPortHandsIt) {
    // The white face spans 200 units to either side of the centre and 100 up and down, so {-700,
    // 400} shows what lies behind the panel.
    AddLoggingPanel("Panel_Blur", "\"isOpenUIBlur\": true", kWhite, {400, 200});
    StartUI();
    Open("Panel_Blur");
    Frames(2);
    EXPECT_TRUE(Near(At(Shot("ui_blur_waiting.png"), {0, 0}), kBackdrop)) << "nothing shows while it waits";
    // Capture hands the picture to whoever is in this list, so without a receiver the rest of the
    // case would prove nothing.
    ASSERT_EQ(stage->waiting.size(), 1u);

    // Capture empties the waiting list before it calls the receivers, so each request is answered
    // once.
    stage->Capture(FilledShot(kGreen));
    Frames(1);
    const eng::Image &shot = Shot("ui_blur_shown.png");
    EXPECT_TRUE(Near(At(shot, {0, 0}), kWhite)) << "the panel's content over its backdrop";
    // The point maps to 160 - 700 / 6 = 43 across and 90 + 400 / 6 = 156 up, well clear of the
    // face.
    EXPECT_TRUE(Near(At(shot, {-700, 400}), kGreen)) << "the blurred screenshot beneath it";

    Close("Panel_Blur");
    Frames(1);
    EXPECT_TRUE(Near(At(Shot("ui_blur_closed.png"), {-700, 400}), kBackdrop));
}

TEST_F(Drawing, AnEffectInsideAPanelDrawsBetweenItAndThePanelAbove) {
    AddLoggingPanel("Panel_Back", "", kRed);
    AddLoggingPanel("Panel_Front", "", kBlue, {400, 400});
    StartUI();
    Open("Panel_Back");
    Open("Panel_Front");
    // The depths lie 25 apart, which leaves room for the effect's order of 10 between the two
    // panels.
    ASSERT_EQ(Panel("Panel_Back")->GetPanelDepth(), 2025);
    ASSERT_EQ(Panel("Panel_Front")->GetPanelDepth(), 2050);

    // A green particle of 800 units in the middle of the back panel, ten above it.
    auto effect = eng::Object::Create("Eff_Ui_Spark", Panel("Panel_Back")->object());
    effect->layer(eng::Layers::NameToLayer("UI"));
    effect->transform()->localPosition({0, 0, 0});
    auto spark = effect->AddComponent<eng::ParticleSystem>();
    // The particle's size is in world units, so the root's scale converts the 800 canvas units. It
    // then reaches 400 units from the centre, past the front panel's 200, and {300, 0} shows it
    // uncovered.
    spark->startSize = 800 * UGUIRoot::Inst()->transform()->lossyScale().x;
    spark->startSpeed = 0;
    // No particles come by themselves; the single Emit below makes the one that is drawn, and zero
    // speed keeps it in the middle.
    spark->rateOverTime = 0;
    spark->startColor = kGreen;
    spark->sharedMaterial(eng::Material::Create("Unlit/Transparent"));
    spark->Simulate(0);
    spark->Emit(1);
    auto depth = effect->AddComponent<UIDepth>();
    // The order then lands on the particle system's own sortingOrder: the panel's 2025 plus 10
    // gives 2035, below the front panel's 2050.
    depth->isUI = false;
    depth->order = 10;
    Frames(2);
    EXPECT_EQ(spark->sortingOrder, 2035);
    const eng::Image &shot = Shot("ui_effect_between_panels.png");
    EXPECT_TRUE(Near(At(shot, {0, 0}), kBlue)) << "the front panel covers the effect";
    EXPECT_TRUE(Near(At(shot, {300, 0}), kGreen)) << "the effect covers the back panel";
    EXPECT_TRUE(Near(At(shot, {-800, 450}), kRed)) << "the back panel around it";

    // Reopening the back panel lifts it, and its effect with it, above the front panel.
    Open("Panel_Back");
    Frames(1);
    // The reopened panel takes the next step, 2075, and the effect keeps its 10 on top.
    EXPECT_EQ(spark->sortingOrder, 2085);
    EXPECT_TRUE(Near(At(Shot("ui_effect_lifted.png"), {0, 0}), kGreen));
}

TEST_F(Drawing, TheSampleLoginAndWaitPanelsDrawInTheirOrder) {
    StartUI();
    // The fixture's SetUp has replaced the sample's login panel with the one from tests/ui/panels,
    // so these colours come from that template.
    Open("Panel_Login");
    Frames(1);
    const eng::Image &login = Shot("ui_login.png");
    EXPECT_TRUE(Near(At(login, {-700, 300}), {0.16f, 0.22f, 0.36f, 1}));
    EXPECT_TRUE(Near(At(login, {0, -300}), {0.93f, 0.66f, 0.2f, 1})) << "the start button";
    Open("Panel_Wait");
    Frames(1);
    const eng::Image &waiting = Shot("ui_login_waiting.png");
    // Each channel is half of the login background's: 0.16, 0.22 and 0.36 become 0.08, 0.11 and
    // 0.18.
    EXPECT_TRUE(Near(At(waiting, {-700, 300}), {0.08f, 0.11f, 0.18f, 1})) << "dimmed by half";
    EXPECT_TRUE(Near(At(waiting, {-300, 0}), {0.08f, 0.09f, 0.13f, 1})) << "the box on top";
    EXPECT_TRUE(Near(At(waiting, {0, 82}), {0.95f, 0.78f, 0.35f, 1})) << "the ring's lead dot";
    EXPECT_FALSE(Near(At(waiting, {36, 46}), {0.95f, 0.78f, 0.35f, 1})) << "the others faint";
}

TEST_F(Drawing, TheSampleWaitPanelSaysWhatItWaitsFor) {
    for (const char *table : {"String_UI", "String_Message"}) LoadSampleTable(table);
    TEXT::BindTable();
    StartUI();
    // The number before the bar picks the line; 1 and a missing parameter both give the common
    // one.
    const struct {
        const char *param, *line;
    } cases[] = {
        {"2|0", "Wait_Offline"}, {"10|30", "Wait_Resource"}, {"1|5", "Wait_Common"}, {"", "Wait_Common"}};
    for (auto c : cases) {
        // An empty entry becomes an empty value, not an empty string, so the last case opens the
        // panel without a parameter.
        eng::Value param = *c.param ? eng::Value(std::string(c.param)) : eng::Value();
        // Open sends only a name, so a parameter has to go through the manager directly.
        UIManager::Inst().OpenUI(eng::Value::Box(UIParams("Panel_Wait", param)));
        Frames(1);
        auto label = Panel("Panel_Wait")->transform()->Find("Image_Box/Text_Wait")->object();
        Lua().DoString(std::string("probe = TEXT.LABEL('") + c.line + "')", "=probe");
        // Without this check, a missing text could match an empty label and pass.
        EXPECT_FALSE(Global("probe").empty()) << c.line;
        EXPECT_EQ(label->GetComponent<eng::TextMeshLabel>()->text(), Global("probe")) << c.param;
        Close("Panel_Wait");
        Frames(1);
    }
}

TEST_F(Drawing, TheSampleTipsWindowShowsItsMessageAndRunsThePressedButtonsCallback) {
    if (!StartDrawing()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    for (const char *table : {"UIMapping", "UIPanelDepth", "String_UI", "String_Message"})
        LoadSampleTable(table);
    TEXT::BindTable();
    StartUI();
    // Both requests are made before a frame runs, so the second has to wait for the first to be
    // answered. The answers table records which callbacks ran and in what order.
    Lua().DoString(R"(
        CShapeInterface = require 'Framework/CShapeInterface'
        answers = {}
        CShapeInterface.ShowTipsWindow('Net_Disconnected', nil, nil, function() table.insert(answers, 'ok') end)
        CShapeInterface.ShowTipsWindow('login_server_unreachable', 'TipsWindow_Confirm', 'TipsWindow_Cancel',
            function() table.insert(answers, 'yes') end, function() table.insert(answers, 'no') end)
    )",
                   "=tips");
    Frames(1);
    eng::Handle<IPanel> window = Panel("Panel_TipsWindow");
    ASSERT_TRUE(window && window->IsVisible());
    // The label is read at each call, so the same helper serves both dialogs in the one window.
    auto text = [&](const char *path) {
        return window->transform()->Find(path)->object()->GetComponent<eng::TextMeshLabel>()->text();
    };
    Lua().DoString("probe = TEXT.MESSAGE('Net_Disconnected')", "=probe");
    EXPECT_EQ(text("Image_Box/Text_Tip"), Global("probe"));
    const eng::Image &shot = Shot("ui_tips_window.png");
    EXPECT_TRUE(Near(At(shot, {0, -120}), {0.85f, 0.62f, 0.2f, 1})) << "one button in the middle";
    // The tap lands on the spot whose colour was just checked, and runs a frame after the press
    // and another after the release.
    TapAt({0, -120});
    Frames(1);
    Lua().DoString("probe = table.concat(answers, ' ')", "=probe");
    EXPECT_EQ(Global("probe"), "ok");
    ASSERT_TRUE(window->IsVisible()) << "the second dialog follows";
    Lua().DoString("probe = TEXT.MESSAGE('login_server_unreachable')", "=probe");
    EXPECT_EQ(text("Image_Box/Text_Tip"), Global("probe"));
    EXPECT_TRUE(Near(At(Shot("ui_tips_window_two.png"), {180, -120}), {0.3f, 0.32f, 0.38f, 1})) << "cancel";
    TapAt({180, -120});
    Frames(1);
    Lua().DoString("probe = table.concat(answers, ' ')", "=probe");
    // The missing "yes" shows that the confirm callback did not run.
    EXPECT_EQ(Global("probe"), "ok no");
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(Drawing, TheMovieCoversTheZonesPanelsAndTheActorsNames) {
    // A zone panel's button at the lower left, and a name plate in the middle of the screen.
    AddLoggingPanel("Panel_Zone", "", kRed, {400, 200}, {-600, -300});
    StartUI();
    Open("Panel_Zone");
    eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
    auto names = root->transform()->Find("Title/ActorTitle");
    ASSERT_TRUE(names);
    auto plate = eng::Object::Create("Title_PC", names->object());
    plate->layer(eng::Layers::NameToLayer("UI"));
    plate->AddComponent<eng::RectTransform>()->sizeDelta({400, 100});
    plate->AddComponent<eng::UIImage>()->color(kGreen);
    Frames(1);
    const eng::Image &zone = Shot("ui_zone_before_movie.png");
    // Both must be visible beforehand, or the blue found later would not show that the movie
    // covers them.
    ASSERT_TRUE(Near(At(zone, {0, 0}), kGreen));
    ASSERT_TRUE(Near(At(zone, {-600, -300}), kRed));

    // The movie's layout goes under the main UI node, as the video player puts it there.
    auto tree = ResManager::ResLoad<eng::ObjectTree>("Video/VideoUI");
    ASSERT_TRUE(tree);
    auto movie = eng::Instantiate(*tree, root->MainUIContainer->object());
    auto picture = movie->transform()->Find("VideoNode/VideoTexture");
    ASSERT_TRUE(picture);
    // Blue appears nowhere else in this case, so a blue pixel can only be the movie's picture.
    picture->object()->GetComponent<eng::RawImage>()->color(kBlue);
    Frames(2);
    const eng::Image &shot = Shot("ui_zone_under_movie.png");
    EXPECT_TRUE(Near(At(shot, {0, 0}), kBlue)) << "the movie covers the name plate";
    EXPECT_TRUE(Near(At(shot, {-600, -300}), kBlue)) << "the movie covers the zone's panel";
}

}  // namespace
