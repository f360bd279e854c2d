/*
 * Checks the helper functions that scripts call, partly as plain C++ calls and partly from Lua
 * through the bound LuaFramework.LuaUtil table. The pure text and number helpers need no fixture;
 * those that work on scene objects, UI components or a running host use the shared one. Several
 * cases pin down what a null argument does, which differs between helpers: some log, some do
 * nothing and one throws.
 */
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/device/desktop_device.h"
#include "engine/device/device.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/text/font.h"
#include "engine/ui/rect_transform.h"
#include "script/lua_util.h"
#include "script/ports.h"
#include "script_fixture.h"

namespace {

using LuaFramework::LuaUtil;
using scripttest::HostTest;
using LuaUtilTest = HostTest;

TEST(LuaUtil, RatioOfTwoDecimalTexts) {
    // A zero divisor yields 0 instead of infinity or an error.
    EXPECT_EQ(LuaUtil::Int64Prsent("5", "0"), 0.0f);
    EXPECT_EQ(LuaUtil::Int64Prsent("1", "4"), 0.25f);
    // The largest 64-bit value must be parsed without overflow, and the ratio is still exactly 1
    // because both sides round alike.
    EXPECT_EQ(LuaUtil::Int64Prsent("9223372036854775807", "9223372036854775807"), 1.0f);
    EXPECT_THROW(LuaUtil::Int64Prsent("x", "1"), eng::Error);
}

TEST(LuaUtil, WordsAreShortenedToTheVisibleCount) {
    // The name counts towards the space. "ab" and "hello" take 2 + 5 = 7 of 8 and fit, while "ab"
    // and ten digits take 12 of 12 and are already shortened, to 12 - 8 = 4 characters. In the
    // last row ten characters of three bytes each keep 10 - 8 = 2 of them, which is six bytes, so
    // no character is split.
    const struct {
        const char *name, *words;
        int visible;
        bool cross;
        const char *result;
    } cases[] = {
        {"ab", "hello", 8, false, "hello"},                       // fits
        {"ab", "hello", 5, false, "hello..."},                    // short words are kept whole
        {"ab", "0123456789", 12, false, "0123..."},               // cut to visible - 8
        {"ab", "0123456789", 3, false, "..."},                    // the cut stops at nothing
        {"name", "0123456789abcdefghijkl", 10, true, "..."},      // cross server reserve of 20
        {"n", "0123456789abcdefghijklmnop", 23, true, "012..."},  // visible - 20
        {"n",
         "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xbd\xa0\xe5\xa5\xbd"
         "\xe4\xbd\xa0\xe5\xa5\xbd",
         10, false, "\xe4\xbd\xa0\xe5\xa5\xbd..."},  // characters, not bytes
    };
    for (auto c : cases)
        EXPECT_EQ(LuaUtil::EllipsisWords(c.name, c.words, c.visible, c.cross), c.result)
            << c.words << " " << c.visible;
}

TEST(LuaUtil, NetworkStateIsNoneOffline) {
    eng::SetDevice(std::make_unique<eng::DesktopDevice>());
    EXPECT_EQ(LuaUtil::GetNetworkState(), 0);
    // The device answers from its settings text, and the number passes through unchanged.
    eng::SetDevice(eng::DesktopDevice::FromSettingsText(
        R"({"device": {"results": {"android.net.ConnectivityManager.internetReachability": 2}}})", "test"));
    EXPECT_EQ(LuaUtil::GetNetworkState(), 2);
}

TEST_F(LuaUtilTest, PositionsOfSceneObjects) {
    auto parent = eng::Object::Create("Parent");
    parent->transform()->position(eng::Vec3{1, 2, 3});
    auto child = eng::Object::Create("Child", parent);
    child->transform()->localPosition(eng::Vec3{5, 0, 0});
    child->transform()->localScale(eng::Vec3{2, 2, 2});
    // The reset works on the world position: with the parent at (1, 2, 3), a child at the world
    // origin has the local position (-1, -2, -3). The scale is reset locally.
    LuaUtil::ResetTransform(child);
    EXPECT_EQ(child->transform()->position(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(child->transform()->localPosition(), (eng::Vec3{-1, -2, -3}));
    EXPECT_EQ(child->transform()->localScale(), (eng::Vec3{1, 1, 1}));
    support::LogCapture log;
    // Empty handles are reported in the log and the call returns; no exception reaches the script.
    LuaUtil::SetPos(eng::Handle<eng::Object>(), 1, 1, 1);
    LuaUtil::SetLocalPos(eng::Handle<eng::Transform>(), 1, 1, 1);
    EXPECT_TRUE(log.Contains("[ERROR] [LuaUtil.SetPos]: the scene object is null"));
    EXPECT_TRUE(log.Contains("[ERROR] [LuaUtil.SetLocalPos]: the transform is null"));
}

TEST_F(LuaUtilTest, WordsAreShortenedToWhatTheTextComponentShows) {
    auto object = eng::Object::Create("Chat");
    auto text = object->AddComponent<eng::Text>();
    // Real glyph widths are needed for the layout, so the test depends on this font file being
    // present.
    text->font(eng::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    text->fontSize(20);
    text->horizontalOverflow(eng::HorizontalWrapMode::Wrap);
    text->verticalOverflow(eng::VerticalWrapMode::Truncate);
    // With wrapping and truncation on, text that does not fit into the 400 by 30 box is not drawn,
    // and that is what gives the helper a visible count below the length of the long text.
    text->rectTransform().sizeDelta(eng::Vec2{400, 30});
    // A line with blanks that fits is left whole: the layout draws no blanks.
    EXPECT_EQ(LuaUtil::SetTextWithEllipsis(text, "Ann", "hi there you", false), "hi there you");
    std::string longWords = "the quick brown fox jumps over the lazy dog again and again and again";
    std::string cut = LuaUtil::SetTextWithEllipsis(text, "Ann", longWords, false);
    ASSERT_TRUE(cut.ends_with("...")) << cut;
    EXPECT_LT(cut.size(), longWords.size());
    // Without its three dots the result must be an untouched beginning of the input.
    EXPECT_TRUE(longWords.starts_with(cut.substr(0, cut.size() - 3))) << cut;
    std::string crossCut = LuaUtil::SetTextWithEllipsis(text, "Ann", longWords, true);
    // The reserve is 20 characters with the mark and 8 without it, and 20 - 8 = 12.
    EXPECT_EQ(crossCut.size() + 12, cut.size()) << "the cross server mark keeps 12 more characters back";
    // Unlike the position helpers, a missing text component is an error for the caller.
    EXPECT_THROW(LuaUtil::SetTextWithEllipsis({}, "Ann", "x", false), eng::Error);
}

TEST_F(LuaUtilTest, ImagesTakeWholeTexturesAndNewOnesTakeNoHits) {
    auto texture = std::make_shared<eng::Texture2D>(64, 32);
    auto image = LuaUtil::CreateImage(true);
    ASSERT_TRUE(image);
    // The flag does not alter this: the script in the date picker test passes false and reads the
    // same raycastTarget.
    EXPECT_FALSE(image->raycastTarget);
    LuaUtil::SetImageTexture(image, texture);
    ASSERT_NE(image->sprite(), nullptr);
    // The sprite spans the full 64 by 32 texture, with its pivot at the corner (0, 0).
    EXPECT_EQ(image->sprite()->rect().width, 64);
    EXPECT_EQ(image->sprite()->rect().height, 32);
    EXPECT_EQ(image->sprite()->pivot(), (eng::Vec2{0, 0}));
    LuaUtil::SetImageTexture(image, nullptr);
    EXPECT_NE(image->sprite(), nullptr) << "a missing texture changes nothing";
    auto raw = eng::Object::Create("Raw")->AddComponent<eng::RawImage>();
    LuaUtil::SetImageTexture(raw, texture);
    // A RawImage shows the texture itself, so the very same object is expected and no sprite is
    // made.
    EXPECT_EQ(raw->texture(), texture);
    LuaUtil::SetImageTexture(eng::Handle<eng::RawImage>(), texture);  // nothing, no error

    auto clip = eng::Object::Create("Effect")->AddComponent<eng::Animation>();
    LuaUtil::SetEffectPlayAutomatically(clip, false);
    EXPECT_FALSE(clip->playAutomatically);
    LuaUtil::SetEffectPlayAutomatically({}, true);
}

TEST_F(LuaUtilTest, TheDatePickersAnswerReachesTheScriptFunction) {
    // Keeps the callback instead of answering, so the test decides when the date arrives.
    struct Picker : ScriptPorts::DatePickerPort {
        std::function<void(const std::string &)> pending;
        void PickDate(std::function<void(const std::string &)> picked) override {
            pending = std::move(picked);
        }
    };
    {
        support::LogCapture log;
        LuaUtil::PickDate(eng::Callback<void(std::string)>([](std::string) {}));
        EXPECT_TRUE(log.Contains("[ERROR] [LuaUtil.PickDate]: no date picker is installed"));
    }
    auto picker = std::make_shared<Picker>();
    // Changes a copy of the installed ports, which keeps the fixture's resource and binder ports;
    // the host needs both to start.
    auto ports = ScriptPorts::Installed();
    ports.datePicker = picker;
    ScriptPorts::Install(ports);
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", R"(
        LuaFramework.LuaUtil.PickDate(function(date) picked = date end)
        local image = LuaFramework.LuaUtil.CreateImage(false)
        hits = tostring(image.raycastTarget)
    )"}});
    Start();
    // Main.lua requested the date while Start was running, so the callback must be waiting by now.
    ASSERT_TRUE(picker->pending);
    EXPECT_EQ(Global("picked"), "nil") << "the answer comes later";
    // Answers from C++ after the script has finished. The Lua function passed to PickDate has to
    // have been kept alive until here.
    picker->pending("2026-12-28");
    EXPECT_EQ(Global("picked"), "2026-12-28");
    EXPECT_EQ(Global("hits"), "false");
}

TEST_F(LuaUtilTest, ScriptsReachTheUtilities) {
    // The pieces of result, in order: the y of SetPos(4, 5, 6) is 5; StringFormat takes its values
    // as one table and gives "a+2"; a known type prints its name and an unknown one nil; ran is 1
    // because ExecuteAction calls the wrapped Lua function at once; and the file does not exist.
    UseFolder({{"start.lua", "return ''"}, {"Main.lua", R"(
        local U = LuaFramework.LuaUtil
        local o = eng.Object.Create('Mover')
        U.SetPos(o, 4, 5, 6)
        ran = 0
        U.ExecuteAction(U.Action(function() ran = ran + 1 end))
        result = table.concat({ tostring(o.transform.position.y), U.StringFormat('{0}+{1}', { 'a', 2 }),
            tostring(U.GetType('LuaFramework.LuaUtil')), tostring(U.GetType('Nope')), tostring(ran),
            tostring(U.FileExist(U.GetPersistentPath() .. '/none')) }, ' ')
    )"}});
    Start();
    EXPECT_EQ(Global("result"), "5 a+2 LuaFramework.LuaUtil nil 1 false");
}

}  // namespace
