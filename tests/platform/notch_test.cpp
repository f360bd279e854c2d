#include <gtest/gtest.h>

#include "core/settings/cfg.h"
#include "engine/io/preferences.h"
#include "platform/device/phone_native_util.h"
#include "platform/notch/notch_controller.h"
#include "platform/notch/ui_adapter_util.h"
#include "platform_fixture.h"
#include "support/test_env.h"

namespace {

using platform_test::Events;
constexpr const char *kNotch = PhoneNativeUtil::kNotchTools;

class Notch : public platform_test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        UIAdapterUtil::ResetForTest();
        CFG::notchDebug = false;
        Table(",NotchAdapter\nid,name,size\nint,string,float\n1,NotchPhone,80\n2,Other,44\n");
        phone->SetResult(PhoneNativeUtil::kDeviceInfo, "GetPhoneModel", eng::Value("PlainPhone"));
    }
};

TEST_F(Notch, DeviceWithoutANotchKeepsTheFullWidth) {
    UIAdapterUtil::InitAdapterSize();
    EXPECT_EQ(UIAdapterUtil::adapterLeftSize.x, -1);
    EXPECT_FALSE(UIAdapterUtil::IsSpecialDevice());
    EXPECT_EQ(UIAdapterUtil::GetFullScreenSize(), eng::Vec2(1625, 750)) << "750 × 2340 ÷ 1080";
    EXPECT_EQ(UIAdapterUtil::GetFullScreenSizeIPhoneX(), UIAdapterUtil::GetFullScreenSize());
}

TEST_F(Notch, InsetsComeFromTheTableOrTheReportedHeight) {
    phone->SetResult(kNotch, "hasNotchInScreen_CurrentState", eng::Value(true));
    phone->SetResult(PhoneNativeUtil::kDeviceInfo, "GetPhoneModel", eng::Value("NotchPhone"));
    UIAdapterUtil::InitAdapterSize();
    EXPECT_FLOAT_EQ(UIAdapterUtil::adapterLeftSize.x, 80);
    EXPECT_FLOAT_EQ(UIAdapterUtil::adapterRightSize.x, -80);
    EXPECT_FLOAT_EQ(UIAdapterUtil::GetFullScreenSizeIPhoneX().x, 1625 - 160);
    EXPECT_TRUE(UIAdapterUtil::IsSpecialDevice());
    phone->SetResult(kNotch, "getNotchPixelSize_height", eng::Value(60));
    UIAdapterUtil::InitAdapterSize();
    EXPECT_FLOAT_EQ(UIAdapterUtil::adapterLeftSize.x, 80) << "computed once on a real device";

    const struct {
        int height;
        float inset;
    } cases[] = {{60, 65}, {0, 90}, {-3, 90}};
    for (auto [height, inset] : cases) {
        UIAdapterUtil::ResetForTest();
        phone->SetResult(PhoneNativeUtil::kDeviceInfo, "GetPhoneModel", eng::Value("Unlisted"));
        phone->SetResult(kNotch, "getNotchPixelSize_height", eng::Value(height));
        UIAdapterUtil::InitAdapterSize();
        EXPECT_FLOAT_EQ(UIAdapterUtil::adapterLeftSize.x, inset) << height;
        EXPECT_FLOAT_EQ(UIAdapterUtil::adapterRightSize.x, -inset) << height;
    }
}

TEST_F(Notch, StoredSimulatorStateSwitchesItOn) {
    Events events{"ON_NOTCH_MASK"};
    phone->SetResult(kNotch, "hasNotchInScreen_CurrentState", eng::Value(true));
    eng::Preferences::Shared().SetString("THE_NOTCH_VALUE", "2:1:0");
    NotchController simulator;
    simulator.Awake();
    EXPECT_TRUE(simulator.flag);
    EXPECT_TRUE(CFG::notchDebug);
    EXPECT_EQ(simulator.state, NotchController::State::Show) << "switching on shows the notch";
    EXPECT_EQ(simulator.dir, NotchController::Dir::Left);
    EXPECT_EQ(simulator.notchMode, "NotchPhone") << "the first model of the table";
    EXPECT_EQ(simulator.bangSize, eng::Vec2(80, 550));
    EXPECT_EQ(simulator.anchor, eng::Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(UIAdapterUtil::adapterLeftSize.x, 80);
    EXPECT_EQ(eng::Preferences::Shared().GetInt("THE_NOTCH_ACTIVE"), 1);
    ASSERT_FALSE(events.seen.empty());
    EXPECT_EQ(events.seen.back().second.AsInt(), 1);

    simulator.OnDisable();
    EXPECT_EQ(eng::Preferences::Shared().GetInt("THE_NOTCH_ACTIVE"), 0);
    EXPECT_EQ(eng::Preferences::Shared().GetString("THE_NOTCH_VALUE"), "1:1:NotchPhone");
    simulator.IsOpenObj();
    EXPECT_FALSE(simulator.objectActive);
}

TEST_F(Notch, ShortStoredValueIsLoggedAndLeavesTheSimulatorOff) {
    eng::Preferences::Shared().SetString("THE_NOTCH_VALUE", "2:1");
    support::LogCapture log;
    NotchController simulator;
    simulator.Awake();
    EXPECT_TRUE(log.Contains("[ERROR] [NotchController.OnLoadSave]"));
    EXPECT_FALSE(simulator.flag);
    EXPECT_FALSE(CFG::notchDebug);
    EXPECT_EQ(simulator.state, NotchController::State::Show);
    EXPECT_EQ(simulator.dir, NotchController::Dir::Right);
}

TEST(UnregularButton, ContainsPointOfAPlacedPolygon) {
    std::vector<eng::Vec2> triangle{{0, 0}, {10, 0}, {0, 10}};
    eng::Vec2 at(100, 100);
    EXPECT_TRUE(UnregularButtonWithCollider::ContainsPoint(triangle, {102, 102}, at));
    EXPECT_FALSE(UnregularButtonWithCollider::ContainsPoint(triangle, {95, 102}, at));
    EXPECT_FALSE(UnregularButtonWithCollider::ContainsPoint(triangle, {109, 109}, at));
    EXPECT_FALSE(UnregularButtonWithCollider::ContainsPoint({{0, 0}}, {0, 0}, {}));
}

}  // namespace
