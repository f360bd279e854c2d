#include <gtest/gtest.h>

#include <map>

#include "core/ports.h"
#include "core/settings/cfg.h"
#include "core/text/utf16.h"
#include "core/util/game_util.h"
#include "engine/device/desktop_device.h"
#include "engine/text/font.h"
#include "engine/ui/text.h"
#include "support/test_env.h"

namespace {

TEST(GameUtil, AnglesNumbersAndRanges) {
    // An angle above 180 comes down by a full turn, 270 - 360 = -90, while 180 itself stays
    // positive.
    const struct { float in, out; } angles[] = {{270, -90}, {180, 180}, {0, 0}, {-90, -90}, {360, 0}};
    for (auto [in, out] : angles) EXPECT_FLOAT_EQ(GameUtil::CheckAngle(in), out) << in;
    EXPECT_EQ(GameUtil::FloatToInt1000(1.2345f), 1234);
    EXPECT_FLOAT_EQ(GameUtil::FPSIntToFloat(500), 0.5f);
    EXPECT_FALSE(GameUtil::IsInRange({0, 0, 0}, {1, 0, 0}, 10)) << "range is in tenths, strictly inside";
    EXPECT_TRUE(GameUtil::IsInRange({0, 0, 0}, {1, 0, 0}, 11));
    CommonUtility::Vec2 a(0, 0), b(3, 4);
    EXPECT_FLOAT_EQ(GameUtil::Dis(a, b), 5) << "GameUtil's Dis takes the root";
    EXPECT_FLOAT_EQ(GameUtil::DisPower(a, b), 25);
    // A missing point gives distance 0, which a caller cannot tell from two points on the same
    // spot.
    EXPECT_FLOAT_EQ(GameUtil::Dis(a, std::nullopt), 0);
    std::vector<eng::Vec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(GameUtil::IsPointInPolygon(eng::Vec2(0.5f, 0.5f), square));
    EXPECT_FALSE(GameUtil::IsPointInPolygon(CommonUtility::Vec2(2, 0.5f), square));
    EXPECT_FALSE(GameUtil::IsPointInPolygon(CommonUtility::Vec2(0, 0), std::vector<CommonUtility::Vec2>{}));
}

TEST(GameUtil, ParseVector3LogsMalformedText) {
    support::LogCapture log;
    eng::Vec3 v = GameUtil::ParseVector3("1,2,3");
    EXPECT_FLOAT_EQ(v.z, 3);
    EXPECT_TRUE(log.lines().empty());
    v = GameUtil::ParseVector3("1,2");
    // x is 0 although the text starts with 1, so a wrong number of parts does not leave a
    // half-read vector. The log is what tells this from a real zero.
    EXPECT_FLOAT_EQ(v.x, 0);
    EXPECT_TRUE(log.Contains("[ERROR] [UIScroller.AddItem]: 位置字段配置错误:1,2"));
    log.Clear();
    // Empty text counts as no value at all and is not reported.
    GameUtil::ParseVector3("");
    EXPECT_TRUE(log.lines().empty());
}

TEST(GameUtil, TextLengthsCountUtf16Units) {
    // Three ASCII letters count 1 each and the two Chinese characters 2 each: 3 + 4 = 7.
    EXPECT_EQ(GameUtil::GetRealLen("abc中文"), 7);
    EXPECT_EQ(GameUtil::GetRealLen(""), 0);
    EXPECT_EQ(GameUtil::GetRealLen("\xF0\x9F\x98\x80"), 4) << "each surrogate half counts 2";
    EXPECT_EQ(GameUtil::DelEmoji("ok\xF0\x9F\x98\x80\xE2\x9C\x82中\xEE\x80\x80!"), "ok中!");
    // Half of a surrogate pair is not valid text by itself, but it must survive the way to UTF-8
    // and back unchanged.
    std::string lone = CommonUtility::FromUtf16(std::u16string(1, char16_t(0xD800)));
    EXPECT_EQ(CommonUtility::ToUtf16(lone), std::u16string(1, char16_t(0xD800)));
}

TEST(GameUtil, RemoveNullKeepsOrder) {
    int a = 1, b = 2, c = 3;
    std::vector<int *> list{&a, nullptr, &b, nullptr, &c};
    // Works on the list in place; the pointers that remain move up without changing order.
    GameUtil::RemoveNull(list);
    EXPECT_EQ(list, (std::vector<int *>{&a, &b, &c}));
}

TEST(OKTUtil, TolerantConversions) {
    // Spaces around a number are ignored. Text that is not a whole number, or does not fit an int,
    // gives 0 instead of an error.
    EXPECT_EQ(OKTUtil::ToInt(" 42 "), 42);
    EXPECT_EQ(OKTUtil::ToInt("4.2"), 0);
    EXPECT_EQ(OKTUtil::ToInt("99999999999"), 0);
    // A character gives the value of its digit, 7, and not its character code, 55.
    EXPECT_EQ(OKTUtil::ToInt('7'), 7);
    EXPECT_EQ(OKTUtil::ToInt('x'), 0);
    EXPECT_FLOAT_EQ(OKTUtil::ToFloat("x"), 0);
    EXPECT_TRUE(OKTUtil::ToBool(" True "));
    EXPECT_FALSE(OKTUtil::ToBool("1"));
    enum class Color { Red, Blue };
    std::vector<std::pair<std::string_view, Color>> members{{"Red", Color::Red}, {"Blue", Color::Blue}};
    EXPECT_EQ(OKTUtil::ToEnum<Color>("Blue", members), Color::Blue);
    // Unlike the number conversions, an unknown enum name throws, and the case of the letters
    // matters.
    EXPECT_THROW(OKTUtil::ToEnum<Color>("blue", members), eng::Error);
}

TEST(LocalTimestamp, CountsFromNineteenSeventyWithoutZones) {
    LocalDateTime t{2024, 2, 29, 12, 30, 15, 250};
    std::uint64_t ms = LocalTimestamp::GetUnixTimeStamp(t);
    // 19782 days after 1 January 1970 give 1709164800 seconds, 12:30:15 adds 45015, and the 250
    // milliseconds follow.
    EXPECT_EQ(ms, 1709209815250ull);
    EXPECT_EQ(LocalTimestamp::GetUnixTimeStampSeconds(t), 1709209815);
    EXPECT_EQ(LocalTimestamp::TimeStampToDateTime(ms), t);
    LocalDateTime before{1969, 12, 31, 23, 59, 59, 0};
    // A negative value counts back from 1970, so -1 lands in the last second of 1969.
    EXPECT_EQ(LocalTimestamp::TimeStampToDateTime(-1), before);
}

// Takes the place of the script engine: it keeps each function name with its arguments and returns
// an empty value.
struct Scripts : CorePorts::ScriptPort {
    std::vector<std::pair<std::string, eng::Value::List>> calls;
    eng::Value Call(const std::string &function, const eng::Value::List &args) override {
        calls.emplace_back(function, args);
        return {};
    }
};

TEST(GameUtil, ReachesScriptsAndThePhone) {
    auto scripts = std::make_shared<Scripts>();
    CorePorts::Installed().script = scripts;
    GameUtil::ShowErrorCodeTips(1042);
    ASSERT_EQ(scripts->calls.size(), 1u);
    EXPECT_EQ(scripts->calls[0].first, "ErrorCodeUtil.ShowTipsByErrorCode");
    EXPECT_EQ(scripts->calls[0].second.at(0).AsInt(), 1042);

    auto device = std::make_unique<eng::DesktopDevice>();
    // SetDevice takes over ownership, so the plain pointer must be fetched first; it is used only
    // while this device stays installed.
    auto *phone = device.get();
    eng::SetDevice(std::move(device));
    phone->SetResult(GameUtil::kAndroidTools, "joinQQGroup", eng::Value(true));
    EXPECT_TRUE(GameUtil::JoinGroup("g", "android-key", "ios-key"));
    GameUtil::SetScreenBrightness(0.25f);
    auto join = phone->CallsOf(GameUtil::kAndroidTools, "joinQQGroup");
    ASSERT_EQ(join.size(), 1u);
    // JoinGroup receives a key for each platform and passes the Android one to the Android tools.
    EXPECT_EQ(join[0].args.at(0).AsText(), "android-key");
    EXPECT_FLOAT_EQ(float(phone->CallsOf(GameUtil::kAndroidTools, "setLight")[0].args.at(0).AsFloat()),
                    0.25f);
}

/// Font assets by resource path, as the resource loader gives them.
struct Fonts : CorePorts::FontPort {
    std::map<std::string, std::shared_ptr<eng::FontAsset>> assets;
    std::vector<std::string> asked;
    std::shared_ptr<eng::FontAsset> LoadFontAsset(const std::string &path) override {
        // Noted before the lookup, so paths without an asset appear in the list too.
        asked.push_back(path);
        auto it = assets.find(path);
        return it == assets.end() ? nullptr : it->second;
    }
};

TEST(GameUtil, DynamicFontsAreClearedPastTheAtlasLimit) {
    auto fonts = std::make_shared<Fonts>();
    CorePorts::Installed().fonts = fonts;
    auto asset = std::make_shared<eng::FontAsset>();
    asset->font = eng::Font::Load("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    ASSERT_TRUE(asset->font);
    // Only this one of the four dynamic fonts has an asset; the check must get past the other
    // three.
    fonts->assets["UI/Font/SDFFont/DynamicFont/Symbola SDFAA"] = asset;
    // Large glyphs until the atlas has grown to four textures of its first size.
    for (char32_t c = U'一'; GameUtil::AtlasTextureCount(*asset->font) < 4; ++c)
        asset->font->GetGlyph(c, 48, false);

    CFG::DFontsAtlasMaxCount = 4;
    GameUtil::CheckDynamicFontCount();
    EXPECT_EQ(fonts->asked,
              (std::vector<std::string>{"UI/Font/SDFFont/DynamicFont/SourceHanSansCN-Medium SDFAA",
                                        "UI/Font/SDFFont/DynamicFont/Symbola SDFAA",
                                        "UI/Font/SDFFont/DynamicFont/LINESeedJP_A_TTF_Rg SDFAA",
                                        "UI/Font/SDFFont/DynamicFont/NanumBarunGothicBold SDFAA"}));
    EXPECT_EQ(GameUtil::AtlasTextureCount(*asset->font), 4) << "not above the limit: kept";

    // With 4 textures against a limit of 3 the atlas is now cleared. The font is given by its bare
    // name, and the helper adds the folder.
    CFG::DFontsAtlasMaxCount = 3;
    GameUtil::ClearDynamicFontTexture("Symbola SDFAA");
    EXPECT_EQ(GameUtil::AtlasTextureCount(*asset->font), 1) << "the atlas is back to its first size";
    EXPECT_TRUE(asset->font->GetGlyph(U'一', 48, false)) << "glyphs render again on demand";
    GameUtil::ClearDynamicFontTexture("Missing SDFAA");  // no asset: nothing happens
    // Both are global, so they are cleared here to keep this limit and these fonts out of later
    // tests.
    CFG::DFontsAtlasMaxCount = 0;
    CorePorts::Installed().fonts = nullptr;
}

}  // namespace
