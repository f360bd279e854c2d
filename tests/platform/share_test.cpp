/*
 * Checks sharing a picture through ShareUtil against a recorded phone: which platform call goes
 * out, what its arguments are, and when the script callback runs. Each test shares a small
 * in-memory poster, then plays the platform's reply by calling BrenicSDKUtil::HandleResult or
 * ShareUtil::OnShareSuccess, or lets frames pass for a gallery save. The pending callback is
 * static state in ShareUtil, so the fixture clears it before each test. Counters captured by
 * reference tell whether a callback ran, and how often.
 */
#include <gtest/gtest.h>

// The test decodes what was shared with its own private copy of the reader.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/app/frame_loop.h"
#include "engine/scene/scene_world.h"
#include "engine/time/time.h"
#include "platform/sdk/brenic_sdk_util.h"
#include "platform/share/share_util.h"
#include "platform_fixture.h"
#include "support/test_env.h"

namespace {

using platform_test::Events;

class Share : public platform_test::PlatformFrameTest {
protected:
    void SetUp() override {
        PlatformFrameTest::SetUp();
        // Eight RGBA pixels: red climbs by 30 from 0 to 210, green falls from 255 to 45, while
        // blue stays 7 and alpha 255. The constant blue can be checked after resizing without
        // knowing how pixels are blended.
        PlatformPorts::Image poster{4, 2, {}};
        for (int i = 0; i < 8; ++i)
            for (std::uint8_t c :
                 {std::uint8_t(i * 30), std::uint8_t(255 - i * 30), std::uint8_t(7), std::uint8_t(255)})
                poster.rgba.push_back(c);
        resources->textures["UI/Share/poster.jpg"] = poster;
        // The callback outlives a test, so one left pending by an earlier test could otherwise be
        // run here.
        ShareUtil::shareResultCallback = nullptr;
        eng::FrameLoop::fixedFrameDelta(0.02f);
        eng::Object::Create("Managers", eng::Object::Create("GameManager"));
    }
    /// A script callback that counts its calls.
    static ShareUtil::ShareFinished Counting(int &calls) {
        // The counter is held by reference, so it must outlive the stored callback's last run.
        return [&calls](const eng::Value &) { ++calls; };
    }
};

TEST_F(Share, SharedImageIsAPngOfTheAskedSize) {
    int finished = 0;
    ShareUtil::ShareImage("UI/Share/poster.jpg", 16, 9, ShareUtil::ShareType::Weibo, Counting(finished));
    auto calls = phone->CallsOf(ShareUtil::shareJC, "shareImage");
    ASSERT_EQ(calls.size(), 1u);
    // Weibo travels to the platform as the number 4.
    EXPECT_EQ(calls[0].args.at(0).AsInt(), 4);
    const std::string &png = calls[0].args.at(1).AsText();
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels fixes the layout at RGBA, so index 2 is the first pixel's blue
    // whatever the file holds.
    unsigned char *pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char *>(png.data()),
                                                  int(png.size()), &w, &h, &channels, 4);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(pixels[2], 7) << "blue is the same everywhere in the source";
    stbi_image_free(pixels);

    // Handing the image over doesn't finish the share; the callback waits for the result with code
    // 60.
    EXPECT_EQ(finished, 0);
    BrenicSDKUtil::HandleResult(R"({"code":60})");
    EXPECT_EQ(finished, 1);
    BrenicSDKUtil::HandleResult(R"({"code":60})");
    EXPECT_EQ(finished, 1) << "the callback runs once";
}

TEST_F(Share, FailureKeepsTheCallbackAndANewShareReplacesIt) {
    Events events{"FLOATING_TIPS"};
    int first = 0, second = 0;
    ShareUtil::ShareImage("UI/Share/poster.jpg", 8, 8, ShareUtil::ShareType::Weibo, Counting(first));
    // Code 61 reports a failure: it raises a tip and leaves the counter alone, so only the later
    // success can end a share.
    BrenicSDKUtil::HandleResult(R"({"code":61})");
    EXPECT_EQ(events.seen.at(0).second.AsText(), "share_failed");
    ShareUtil::ShareImage("UI/Share/poster.jpg", 8, 8, ShareUtil::ShareType::Weibo, Counting(second));
    ShareUtil::OnShareSuccess("");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    support::LogCapture log;
    // The success above used up the callback, so this one finds none and just writes the debug
    // line.
    ShareUtil::OnShareSuccess("");
    EXPECT_TRUE(log.Contains("[DEBUG] [ShareUtil.ShareImage]: 分享结束，无回调"));
}

TEST_F(Share, GallerySaveReportsOneFrameLaterAndAlwaysCallsBack) {
    Events events{"FLOATING_TIPS"};
    for (bool granted : {true, false}) {
        events.seen.clear();
        phone->SetResult(ShareUtil::kGalleryClass, "saveImage", eng::Value(granted));
        int finished = 0;
        ShareUtil::ShareImage("UI/Share/poster.jpg", 8, 8, ShareUtil::ShareType::LOCAL, Counting(finished));
        // Both passes use the same phone, so the newest call is read from the back of the list.
        // The saved name drops the folder and swaps the extension: "UI/Share/poster.jpg" becomes
        // "poster.png".
        auto saves = phone->CallsOf(ShareUtil::kGalleryClass, "saveImage");
        ASSERT_FALSE(saves.empty());
        EXPECT_EQ(saves.back().args.at(1).AsText(), "poster.png");
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(events.seen.empty()) << "nothing is reported in the frame of the save";
        Frames(1);
        EXPECT_EQ(finished, 1) << granted;
        ASSERT_EQ(events.seen.size(), 1u);
        EXPECT_EQ(events.seen[0].second.AsText(), granted ? "image_save_success" : "image_save_failed");
        // Two more frames show that the delayed report isn't repeated.
        Frames(2);
        EXPECT_EQ(events.seen.size(), 1u);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(Share, ScriptFunctionIsGivenItsTable) {
    std::vector<eng::Value> given;
    auto record = [&given](const eng::Value &table) { given.push_back(table); };
    ShareUtil::ShareImage("UI/Share/poster.jpg", 8, 8, ShareUtil::ShareType::Weibo, record,
                          eng::Value("panel"));
    BrenicSDKUtil::HandleResult(R"({"code":60})");
    ShareUtil::ShareImage("UI/Share/poster.jpg", 8, 8, ShareUtil::ShareType::Weibo, record);
    BrenicSDKUtil::HandleResult(R"({"code":60})");
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0].AsText(), "panel");
    EXPECT_TRUE(given[1].is_null()) << "no table, no argument";
}

TEST_F(Share, MissingTextureIsLoggedAndChangesNothing) {
    int pending = 0;
    ShareUtil::ShareImage("UI/Share/poster.jpg", 8, 8, ShareUtil::ShareType::Weibo, Counting(pending));
    support::LogCapture log;
    // The empty callback passed here must not overwrite the pending one, so the texture has to be
    // found before the callback is stored.
    ShareUtil::ShareImage("UI/Share/none", 8, 8, ShareUtil::ShareType::Weibo, {});
    EXPECT_TRUE(log.Contains("[ERROR] [ShareUtil.ShareImage]"));
    EXPECT_EQ(phone->CallsOf(ShareUtil::shareJC, "shareImage").size(), 1u);
    ShareUtil::OnShareSuccess("");
    EXPECT_EQ(pending, 1) << "the pending share was kept";
}

}  // namespace
