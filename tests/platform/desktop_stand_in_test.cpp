/*
 * Runs the SDK bridge from start-up through login, payment and logout against a desktop device.
 * Calls on SDKUtil return before their answers exist, so each check of a result follows a Frames
 * call that lets the answer arrive. The device, the receiving scene object and the channel table
 * are set up before the first call, since the answers depend on them.
 */
#include <gtest/gtest.h>

#include "core/tables/data_list_manager.h"
#include "engine/app/frame_loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/time.h"
#include "platform/sdk/brenic_sdk_util.h"
#include "platform/sdk/sdk_util.h"
#include "platform_fixture.h"
#include "support/test_env.h"

namespace {

using platform_test::Events;

/// The desktop stand-in as the client runs it: the settings file's answers come frames
/// later, polled by the frame loop, as engine messages to the scene object
/// "BrenicSDKUtil", whose component hands them to the SDK bridge.
class StandIn : public platform_test::PlatformFrameTest {
protected:
    void SetUp() override {
        PlatformFrameTest::SetUp();
        eng::SetDevice(eng::DesktopDevice::FromSettingsFile(support::SourceDir() /
                                                            "tests/platform/desktop_settings.json"));
        eng::FrameLoop::fixedFrameDelta(0.02f);
        eng::Object::Create("BrenicSDKUtil")->AddComponent<BrenicSDKUtil>();
        eng::Handle<eng::Object> root = eng::Object::Create("GameManager");
        eng::Object::Create("Managers", root);
        // The one row ties the desktop channel to login and recharge being allowed; CurChannelName
        // and IsCanLogin below are answered from it.
        Table(
            ",Channel\nid,name,channel,isCanLogin,isCanRecharge,isShowAccountCenter,isHideOtherChannelRes\n"
            "int,string,string,bool,bool,bool,bool\n1,1001,desktop,1,1,0,0\n");
    }
    SDKUtil &sdk = SDKUtil::Inst();
};

TEST_F(StandIn, AnswersStartUpLoginAndPayLikeAPhone) {
    int preInit = 0, init = 0;
    // A counter rather than a flag, so that a callback run inside the call, or run twice, would
    // show.
    sdk.SDKPreInit([&] { ++preInit; });
    EXPECT_EQ(preInit, 0) << "answers come later";
    Frames(1);
    EXPECT_EQ(preInit, 1);
    sdk.SDKInit([&] { ++init; }, [] {});
    Frames(1);
    EXPECT_EQ(init, 1);
    EXPECT_TRUE(sdk.IsInitSDK());
    EXPECT_EQ(sdk.CurChannelName(), "desktop") << "the stand-in's channel has a row";
    EXPECT_TRUE(sdk.IsCanLogin());

    Events events{"ON_SDK_LOGIN_SUCCESS", "CLOSE_UI"};
    sdk.SdkLogin(false);
    // Login takes two frames where the start-up steps take one, so after the first the bridge must
    // still report no login.
    Frames(1);
    EXPECT_FALSE(sdk.IsLogin());
    Frames(1);
    EXPECT_TRUE(sdk.IsLogin());
    EXPECT_EQ(player->account, "desktop-player");
    EXPECT_EQ(events.Count("ON_SDK_LOGIN_SUCCESS"), 1);

    player->actor = PlatformPorts::PlayerPort::ActorInfo{1, "Hero", 1, 0, 0};
    server->item = PlatformPorts::ServerPort::ServerItem{1, "One", ""};
    sdk.PayForProduct("Gems", "", "r", "1", "", "", "10", 1);
    Frames(3);
    EXPECT_EQ(events.Count("CLOSE_UI"), 1);
    EXPECT_EQ(scripts->CountOf("CShapeInterface.RecordSDKPaySuccess"), 1);
    sdk.Logout();
    Frames(1);
    EXPECT_FALSE(sdk.IsLogin());
}

TEST_F(StandIn, FrameStepsReleaseAHeldToken) {
    Events events{"REQ_TARSEL_VERIFY"};
    // While barrack is false the token is kept and no event is raised, however many frames pass.
    // Once it is true the next frame releases the token, and only once: two more frames add
    // nothing.
    BrenicSDKUtil::HandleResult(R"({"code":12,"token":"abc"})");
    Frames(2);
    EXPECT_TRUE(events.seen.empty());
    net->barrack = true;
    Frames(1);
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].second.AsText(), "abc");
    Frames(2);
    EXPECT_EQ(events.seen.size(), 1u);
}

}  // namespace
