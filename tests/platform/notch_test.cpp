/*
 * Checks the insets that a notch takes from the screen and the simulator that fakes one.
 * UIAdapterUtil derives the insets from the phone's answers and the table, while NotchController
 * restores its stored state, lays out the fake notch and strip, and raises an event. The insets
 * and CFG::notchDebug are static, so SetUp resets them for each test. Phone answers and
 * preferences have to be in place before the InitAdapterSize or IsOpenObj call that reads them.
 * The last test covers buttons whose clickable area is a polygon.
 */
#include <gtest/gtest.h>

#include "core/settings/cfg.h"
#include "engine/app/frame_loop.h"
#include "engine/io/preferences.h"
#include "engine/render/graphics.h"
#include "engine/render/render_fixture.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_fixture.h"
#include "platform/device/phone_native_util.h"
#include "platform/notch/notch_controller.h"
#include "platform/notch/ui_adapter_util.h"
#include "platform/notch/unregular_button_with_collider.h"
#include "platform_fixture.h"
#include "support/test_env.h"

namespace {

using platform_test::Events;
constexpr const char *kNotch = PhoneNativeUtil::notchUtilJc;

class Notch : public platform_test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        eng::FrameLoop::fixedFrameDelta(0.02f);
        UIAdapterUtil::ResetForTest();
        CFG::notchDebug = false;
        Table(",NotchAdapter\nid,name,size\nint,string,float\n1,NotchPhone,80\n2,Other,44\n");
        // This model has no row in the table, so a test that wants a listed inset has to change
        // it.
        phone->SetResult(PhoneNativeUtil::jc, "GetPhoneModel", eng::Value("PlainPhone"));
    }
    void TearDown() override {
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
        PlatformTest::TearDown();
    }

    /// "UINotchMask" under a canvas whose scaler has a reference of 256 × 256, with the
    /// fake notch "Bang" (white) and the inset strip "Image_BangOffset" (half-clear red),
    /// stored inactive as in the UI root template; the simulator's fields are set first.
    static eng::Handle<NotchController> Mask(float height = 550) {
        auto canvasObject = eng::Object::Create("UI Root");
        canvasObject->AddComponent<eng::Canvas>();
        auto scaler = canvasObject->AddComponent<eng::CanvasScaler>();
        scaler->uiScaleMode(eng::ScaleMode::ScaleWithScreenSize);
        scaler->referenceResolution({256, 256});
        auto mask = eng::Object::Create("UINotchMask", canvasObject);
        // The mask covers the whole canvas.
        auto maskRect = mask->AddComponent<eng::RectTransform>();
        maskRect->anchorMin({0, 0});
        maskRect->anchorMax({1, 1});
        maskRect->sizeDelta({0, 0});
        // Made inactive before the simulator is added, so that its start waits for IsOpenObj.
        mask->SetActive(false);
        // The strip is created first: later siblings are drawn on top, so the white notch covers
        // the red strip where they overlap.
        for (auto [name, color] : {std::pair{"Image_BangOffset", eng::Color{1, 0, 0, 0.5f}},
                                   std::pair{"Bang", eng::Color{1, 1, 1, 1}}}) {
            auto child = eng::Object::Create(name, mask);
            child->AddComponent<eng::RectTransform>();
            child->AddComponent<eng::UIImage>()->color(color);
        }
        eng::Handle<NotchController> simulator;
        {
            // Holds the component's hooks back until the scope ends, so that none can run before
            // height is set.
            eng::DeferHooks defer;
            simulator = mask->AddComponent<NotchController>();
            simulator->height = height;
        }
        return simulator;
    }
};

TEST_F(Notch, DeviceWithoutANotchKeepsTheFullWidth) {
    UIAdapterUtil::InitAdapterSize();
    // An inset of -1 stands for no notch, and both size queries then give the same full size.
    EXPECT_EQ(UIAdapterUtil::adapterLeftSize.x, -1);
    EXPECT_FALSE(UIAdapterUtil::IsSpecialDevice());
    EXPECT_EQ(UIAdapterUtil::GetFullScreenSize(), eng::Vec2(1625, 750)) << "750 × 2340 ÷ 1080";
    EXPECT_EQ(UIAdapterUtil::GetFullScreenSizeIPhoneX(), UIAdapterUtil::GetFullScreenSize());
}

TEST_F(Notch, InsetsComeFromTheTableOrTheReportedHeight) {
    phone->SetResult(kNotch, "hasNotchInScreen_CurrentState", eng::Value(true));
    phone->SetResult(PhoneNativeUtil::jc, "GetPhoneModel", eng::Value("NotchPhone"));
    UIAdapterUtil::InitAdapterSize();
    EXPECT_FLOAT_EQ(UIAdapterUtil::adapterLeftSize.x, 80);
    // The right inset is stored negative. The usable width loses 80 on each side: 1625 - 160 =
    // 1465.
    EXPECT_FLOAT_EQ(UIAdapterUtil::adapterRightSize.x, -80);
    EXPECT_FLOAT_EQ(UIAdapterUtil::GetFullScreenSizeIPhoneX().x, 1625 - 160);
    EXPECT_TRUE(UIAdapterUtil::IsSpecialDevice());
    phone->SetResult(kNotch, "getNotchPixelSize_height", eng::Value(60));
    UIAdapterUtil::InitAdapterSize();
    EXPECT_FLOAT_EQ(UIAdapterUtil::adapterLeftSize.x, 80) << "computed once on a real device";

    // For a model missing from the table the reported height decides: 60 gives an inset of 65, and
    // a height of zero or less gives the default of 90. Each case resets first, because the insets
    // are otherwise kept from the first computation.
    const struct {
        int height;
        float inset;
    } cases[] = {{60, 65}, {0, 90}, {-3, 90}};
    for (auto [height, inset] : cases) {
        UIAdapterUtil::ResetForTest();
        phone->SetResult(PhoneNativeUtil::jc, "GetPhoneModel", eng::Value("Unlisted"));
        phone->SetResult(kNotch, "getNotchPixelSize_height", eng::Value(height));
        UIAdapterUtil::InitAdapterSize();
        EXPECT_FLOAT_EQ(UIAdapterUtil::adapterLeftSize.x, inset) << height;
        EXPECT_FLOAT_EQ(UIAdapterUtil::adapterRightSize.x, -inset) << height;
    }
}

TEST_F(Notch, StoredSimulatorStateSwitchesItOn) {
    Events events{"ON_NOTCH_MASK"};
    phone->SetResult(kNotch, "hasNotchInScreen_CurrentState", eng::Value(true));
    // Three fields split by colons: state, direction and model. The 1 gives the left side. The
    // model 0 is not in the table, so the first row is taken instead.
    eng::Preferences::Shared().SetString("THE_NOTCH_VALUE", "2:1:0");
    auto simulator = Mask();
    EXPECT_FALSE(simulator->flag) << "nothing runs while the object is inactive";
    eng::Preferences::Shared().SetInt("THE_NOTCH_ACTIVE", 1);
    // Activates the object only if THE_NOTCH_ACTIVE is 1, and the activation then loads the stored
    // value. That is why the flag is set before this call.
    simulator->IsOpenObj();
    ASSERT_TRUE(simulator->object()->activeSelf());
    EXPECT_TRUE(simulator->flag);
    EXPECT_TRUE(CFG::notchDebug);
    EXPECT_EQ(simulator->state, NotchController::State::Show) << "switching on shows the notch";
    EXPECT_EQ(simulator->dir, NotchController::Dir::Left);
    EXPECT_EQ(simulator->notchMode, "NotchPhone") << "the first model of the table";
    ASSERT_TRUE(simulator->bangRect && simulator->bangOffsetRect);
    EXPECT_EQ(simulator->bangRect->sizeDelta(), eng::Vec2(80, 550));
    EXPECT_EQ(simulator->bangOffsetRect->sizeDelta(), eng::Vec2(80, 256)) << "the scaler's reference height";
    // Anchors and pivot all lie at the middle of the left edge, so a position of zero puts both
    // rectangles flush against that side.
    for (auto &rect : {simulator->bangRect, simulator->bangOffsetRect}) {
        EXPECT_EQ(rect->anchorMin(), eng::Vec2(0, 0.5f));
        EXPECT_EQ(rect->pivot(), eng::Vec2(0, 0.5f));
        EXPECT_EQ(rect->anchoredPosition(), eng::Vec2(0, 0));
    }
    EXPECT_TRUE(simulator->bang->enabled());
    EXPECT_FLOAT_EQ(UIAdapterUtil::adapterLeftSize.x, 80);
    EXPECT_EQ(eng::Preferences::Shared().GetInt("THE_NOTCH_ACTIVE"), 1);
    ASSERT_FALSE(events.seen.empty());
    EXPECT_EQ(events.seen.back().second.AsInt(), 1);

    simulator->object()->SetActive(false);
    EXPECT_EQ(eng::Preferences::Shared().GetInt("THE_NOTCH_ACTIVE"), 0) << "disabling switches it off";
    // Disabling also saves. The state loaded as 2 was changed to Show on activation and is stored
    // as 1, and the model 0 has become the name that was chosen.
    EXPECT_EQ(eng::Preferences::Shared().GetString("THE_NOTCH_VALUE"), "1:1:NotchPhone");
    simulator->IsOpenObj();
    EXPECT_FALSE(simulator->object()->activeSelf());
}

TEST_F(Notch, TheFakeNotchDrawsOnItsEdge) {
    phone->SetResult(kNotch, "hasNotchInScreen_CurrentState", eng::Value(true));
    eng::Preferences::Shared().SetString("THE_NOTCH_VALUE", "1:1:NotchPhone");
    eng::Preferences::Shared().SetInt("THE_NOTCH_ACTIVE", 1);
    // At 160 of the 256 reference units the notch is shorter than the strip, so one picture has a
    // point on each: (8, 32) on the notch and (8, 4) on the strip alone.
    auto simulator = Mask(160);
    simulator->IsOpenObj();
    simulator->isShowOther = true;
    // Applies the field set just before, as SetBangState does for state; each pair has to be kept
    // in this order.
    simulator->SetIsShowOther();
    simulator->state = NotchController::State::Hide;
    simulator->SetBangState();
    EXPECT_FALSE(simulator->bang->enabled());
    simulator->state = NotchController::State::Show;
    simulator->SetBangState();

    if (!rendertest::OpenContext()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    eng::UIScreen::size({float(rendertest::kSize), float(rendertest::kSize)});
    auto camera = eng::Object::Create("Camera")->AddComponent<eng::Camera>();
    camera->orthographic = true;
    camera->backgroundColor = eng::Color{0, 0, 1, 1};
    eng::Graphics::keepLastFrame(true);
    for (int i = 0; i < 2; ++i) eng::FrameLoop::RunFrame();
    const eng::Image &shot = eng::Graphics::lastFrame();
    eng::Graphics::keepLastFrame(false);
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(shot.SavePng(support::PicturePath("notch_simulator.png")));
    // At a quarter of the reference size: the notch is 20 × 40 pixels on the left edge,
    // the strip 20 pixels wide over the whole height.
    eng::Color notch = shot.GetPixel(8, 32), strip = shot.GetPixel(8, 4), clear = shot.GetPixel(40, 32);
    // Pure white sums to 3 over the three channels, so 2.8 leaves a little room for rounding.
    EXPECT_GT(notch.r + notch.g + notch.b, 2.8f) << "the white notch";
    // Red at an alpha of 0.5 over a blue clear comes out near 0.5 in both channels, with no green.
    EXPECT_GT(strip.r, 0.4f) << "the strip over the clear";
    EXPECT_GT(strip.b, 0.4f);
    EXPECT_LT(strip.g, 0.1f);
    EXPECT_LT(clear.r, 0.1f) << "right of the inset the camera's clear shows";
    EXPECT_GT(clear.b, 0.9f);
}

// With two fields in place of three the load fails as a whole. Even the direction that is present
// is not applied: 1 would mean Left, but the simulator keeps its starting values, Show and Right.
TEST_F(Notch, ShortStoredValueIsLoggedAndLeavesTheSimulatorOff) {
    eng::Preferences::Shared().SetString("THE_NOTCH_VALUE", "2:1");
    eng::Preferences::Shared().SetInt("THE_NOTCH_ACTIVE", 1);
    support::LogCapture log;
    auto simulator = Mask();
    simulator->IsOpenObj();
    EXPECT_TRUE(log.Contains("[ERROR] [NotchController.OnLoadSave]"));
    EXPECT_FALSE(simulator->flag);
    EXPECT_FALSE(CFG::notchDebug);
    EXPECT_EQ(simulator->state, NotchController::State::Show);
    EXPECT_EQ(simulator->dir, NotchController::Dir::Right);
}

TEST_F(Notch, IrregularButtonsTestTheirColliderAtTheirPosition) {
    auto object = eng::Object::Create("Button");
    object->transform()->position({100, 100, 0});
    auto button = object->AddComponent<UnregularButtonWithCollider>();
    EXPECT_FALSE(button->CheckClickPoint({102, 102})) << "no collider";
    // The points are relative to the object at (100, 100), so the triangle's corners are (100,
    // 100), (110, 100) and (100, 110).
    object->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {10, 0}, {0, 10}};
    eng::FrameLoop::RunFrame();
    EXPECT_TRUE(button->CheckClickPoint({102, 102}));
    EXPECT_FALSE(button->CheckClickPoint({95, 102}));
    // Inside the triangle's bounding box but past its slanted side, since 9 + 9 is more than 10; a
    // plain rectangle test would accept it.
    EXPECT_FALSE(button->CheckClickPoint({109, 109}));
    EXPECT_FALSE(button->ContainsPoint({{0, 0}}, {100, 100})) << "fewer than two points";
}

}  // namespace
