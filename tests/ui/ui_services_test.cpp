/*
 * Checks the UI helpers that work on text and names, then those that need files: atlases, mapped
 * paths, templates and fallback fonts. The file cases share a fixture that empties a package
 * folder, points Folders at it and rescans Resources after each file written. A case therefore
 * writes its assets first and asks the service for them afterwards. Language, tables and folder
 * settings are reached through static calls and outlive a case, so the cases that change the
 * language reset it at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/events/event_manager.h"
#include "core/language/localization_util.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/assets/resources.h"
#include "engine/io/folders.h"
#include "engine/render/render_assets.h"
#include "engine/scene/transform.h"
#include "resources/loader/res_manager.h"
#include "resources/loader/template_asset.h"
#include "support/test_env.h"
#include "ui/services/atlas_manager.h"
#include "ui/services/text_mesh_settings.h"
#include "ui/ui.h"
#include "ui/widget_fixture.h"
#include "ui/widgets/ui_event_listener.h"
#include "ui/widgets/ui_multi_scroller.h"

using namespace eng;
namespace fs = std::filesystem;

TEST(UIWordWrap, BreaksLongLinesAndKeepsTheInputsBreaks) {
    // Each row is wrapped at its width and compared whole. In "one two three" at 8 the first eight
    // units end in a space, so the break falls there and the space is dropped. A width of 0 turns
    // wrapping off.
    const struct {
        const char *text;
        int width;
        const char *wrapped;
    } cases[] = {
        {"aaa bbb", 4, "aaa\nbbb"},
        {"ab\ncd", 10, "ab\ncd"},  // the input's break stays
        {"ab\n\ncd", 10, "ab\n\ncd"},
        {"anything at all", 0, "anything at all"},
        {"abcdefgh", 3, "abc\ndef\ngh"},
        {"one two three", 8, "one two\nthree"},
        {"尾巴 很长的句子", 3, "尾巴\n很长的\n句子"},  // counted in UTF-16 units
        // A broken piece followed only by white space ends its line: no blank line, and
        // no break is added at the end of the text.
        {"aaaa bbbb  \ncc", 4, "aaaa\nbbbb\ncc"},
        {"aaaa  ", 4, "aaaa"},
    };
    for (auto [text, width, wrapped] : cases)
        EXPECT_EQ(UI::WordWrap(text, width), wrapped) << text << " at " << width;
    // BreakLine is given the text, a start and a width, and answers how many units the line keeps.
    // It looks backwards from the width for white space.
    EXPECT_EQ(UI::BreakLine("abcdef", 0, 3), 3) << "no white space: the whole width";
    // The five units "ab cd" have their last space at index 2, so the line keeps "ab".
    EXPECT_EQ(UI::BreakLine("ab cdef", 0, 5), 2);
    EXPECT_EQ(UI::BreakLine("   abc", 0, 3), 0) << "white space back to the start";
}

TEST(UIServices, WaitPanelParameterAndElementKeys) {
    // The parameter is the wait type's number, a bar and the second argument. Whole values are
    // written without decimals: 30 gives "30" while 1.5 stays "1.5".
    EXPECT_EQ(UI::WaitParam(WaitType::ResourceLoad, 30), "10|30");
    EXPECT_EQ(UI::WaitParam(WaitType::OfflineWait, 1.5f), "2|1.5");
    EXPECT_EQ(UI::WaitParam(WaitType::CommonWait, 10), "1|10");
    // The key is the part between the first and second underscore, so a trailing "_2" is left out.
    // A name without an underscore has no key at all, which differs from an empty one.
    EXPECT_EQ(UI::ElementKey("Btn_Ok"), "Ok");
    EXPECT_EQ(UI::ElementKey("Img_Close_2"), "Close");
    EXPECT_EQ(UI::ElementKey("Close"), std::nullopt);
    UI::SetVersion("7", "3");
    EXPECT_EQ(UI::GetVersion(), "Ver:" + CFG::version + " Res:7 Pkg:3");
}

TEST(UIServices, FallbackChainFollowsTheLanguage) {
    // The current language's font leads and English follows, so Latin letters are looked up before
    // the other languages.
    auto thai = UI::FallbackOrder(int(LocalizationType::TH));
    EXPECT_EQ(thai[0], "TH");
    EXPECT_EQ(thai[1], "EN");
    auto other = UI::FallbackOrder(int(LocalizationType::NONE));
    EXPECT_EQ(std::count(other.begin(), other.end(), "EN"), 0) << "an unlisted language has no English font";
    EXPECT_EQ(UI::FallbackOrder(int(LocalizationType::CN)).size(), 12u);
}

namespace {

// Gives each case an empty package folder on top of the widget screen. Derived cases put assets in
// it with Write and WritePicture, whose paths are relative to the package's resources folder.
class UIServicesTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        package_ = support::DataDir() / "package";
        // An empty package: what an earlier case wrote is not this one's.
        fs::remove_all(package_);
        fs::create_directories(package_ / "resources");
        // The package folder has to exist before this call, and each call also drops atlases read
        // earlier, so no case sees the sprites of the one before.
        Folders::Configure({.package = package_,
                            .data = support::DataDir() / "data",
                            .cache = support::DataDir() / "cache"});
        CFG::assetBundleMode = false;
        // As the client's start-up does.
        InstallRenderAssetTypes();
    }
    void TearDown() override {
        // mRoot is static, so it is cleared here, before the fixture below takes the scene down,
        // and does not carry over into the next case.
        UI::mRoot = {};
        WidgetTest::TearDown();
    }
    // Replaces a file that is already there, so a case can change an asset halfway through.
    void Write(const std::string &path, const std::string &text) {
        fs::create_directories((package_ / "resources" / path).parent_path());
        // The stream is a temporary that ends with this statement, so the text is flushed and the
        // file closed before the rescan.
        std::ofstream(package_ / "resources" / path, std::ios::binary) << text;
        Resources::Rescan();
    }
    /// A picture of two squares side by side: red on the left, green on the right.
    void WritePicture(const std::string &path, int side = 2) {
        Image pixels;
        pixels.width = 2 * side;
        pixels.height = side;
        // Pixels are appended row by row as RGBA bytes. With side 2 the picture is 4 x 2: x 0 and
        // 1 are red, x 2 and 3 green, all opaque.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < 2 * side; ++x)
                pixels.rgba.insert(pixels.rgba.end(), {std::uint8_t(x < side ? 255 : 0),
                                                       std::uint8_t(x < side ? 0 : 255), 0, 255});
        fs::create_directories((package_ / "resources" / path).parent_path());
        pixels.SavePng((package_ / "resources" / path).string());
        Resources::Rescan();
    }
    fs::path package_;
};

}  // namespace

TEST_F(UIServicesTest, ButtonElementsAreKeyedByTheSecondNamePart) {
    auto panel = Child(root, "Panel_Test", {100, 100});
    for (const char *name : {"Btn_Ok", "Btn_Cancel", "Close"})
        Child(panel, name, {10, 10})->AddComponent<Button>();
    auto hidden = Child(panel, "Btn_Hidden", {10, 10});
    hidden->AddComponent<Button>();
    // An inactive button is put among the others to show that the search does not skip it.
    hidden->SetActive(false);
    auto buttons = UI::GetButtonElement(panel->transform());
    std::vector<std::string> keys;
    for (auto &[key, button] : buttons) keys.push_back(key);
    // The keys come back in alphabetical order, not in the order the children were made, so the
    // expected list is sorted.
    EXPECT_EQ(keys, (std::vector<std::string>{"Cancel", "Hidden", "Ok"}))
        << "inactive ones too; Close has no key";
}

TEST_F(UIServicesTest, EffectsComeFromTheirTableAndAMissingOneLogsOnce) {
    support::LogCapture log;
    auto parent = Child(root, "Holder", {10, 10});
    // An unknown effect gives an empty result instead of throwing; the message is counted to show
    // that a single call does not log it twice.
    EXPECT_FALSE(UI::AddEffect(parent->transform(), "Eff_Missing", true));
    EXPECT_EQ(log.Count("ui effectName [Eff_Missing] not find."), 1);
}

TEST_F(UIServicesTest, AtlasesAreReadAgainFromAPackageConfiguredAgain) {
    WritePicture("UIShare/UIAtlas/CommonSheet.png");
    // Rewrites the same atlas file with one sprite of the given name, so a lookup tells which
    // version of the file was read.
    const auto atlas = [this](const std::string &sprite) {
        Write(
            "UIShare/UIAtlas/Common.spriteatlas",
            R"({"texture": "UIShare/UIAtlas/CommonSheet", "sprites": {")" + sprite + R"(": [0, 0, 2, 2]}})");
    };
    atlas("Red");
    EXPECT_TRUE(AtlasManager::GetSprite("Common", "Red"));
    // Write rescans the resources, but that alone does not drop the atlas already held.
    atlas("Green");
    EXPECT_FALSE(AtlasManager::GetSprite("Common", "Green")) << "kept while the package stays";
    // The folders are the same as before; it is the call to Configure, not a changed path, that
    // makes the atlas be read again.
    Folders::Configure(
        {.package = package_, .data = support::DataDir() / "data", .cache = support::DataDir() / "cache"});
    EXPECT_TRUE(AtlasManager::GetSprite("Common", "Green"));
    EXPECT_FALSE(AtlasManager::GetSprite("Common", "Red"));
}

TEST_F(UIServicesTest, SpriteAtlasesAndPackedAtlasesFillImages) {
    support::LogCapture log;
    WritePicture("UIShare/UIAtlas/CommonSheet.png");
    Write(
        "UIShare/UIAtlas/Common.spriteatlas",
        R"({"texture": "UIShare/UIAtlas/CommonSheet", "sprites": {"Red": [0, 0, 2, 2], "Green": [2, 0, 2, 2]}})");
    auto image = Child(root, "Img_Icon", {20, 20})->AddComponent<UIImage>();
    AtlasManager::UpdateSpriteImage(image, "Common", "Green");
    ASSERT_TRUE(image->sprite());
    // The rects are x, y, width and height: Green starts at x 2, the right half of the 4 x 2
    // sheet.
    EXPECT_EQ(image->sprite()->rect().x, 2);
    auto button = Child(root, "Btn_Go", {20, 20})->AddComponent<Button>();
    UI::UpdateSpriteStatePressed(button, "Common", "Red");
    ASSERT_TRUE(button->spriteState().pressedSprite);
    // The pressed sprite is Red at this point, so an empty one afterwards shows that the miss
    // removed it.
    UI::UpdateSpriteStatePressed(button, "Common", "Blue");
    EXPECT_FALSE(button->spriteState().pressedSprite) << "a miss clears the pressed sprite";
    EXPECT_TRUE(log.Contains("找不到图集小图: 图集名：Common 图片名：Blue"));
    AtlasManager::UpdateSpriteImage(image, "Common", "Blue");
    // The image's message goes on with the object's name. The shorter text checked above is its
    // beginning, so the name is what tells the two apart.
    EXPECT_TRUE(log.Contains("找不到图集小图: 图集名：Common 图片名：Blue   Img_Icon"));
    EXPECT_EQ(image->sprite()->rect().x, 2) << "a miss leaves the image";

    // A packed atlas: its name ends in _TP in any case, and its variant for the current
    // language answers under the plain name.
    WritePicture("UIShare/UIAtlas_TP/Flag.png");
    WritePicture("UIShare/UIAtlas_TP/Flag_EN.png");
    Write("UIShare/UIAtlas_TP/Icons_tp.prefab", R"({"objects": [{"name": "Icons_tp", "components": [
        {"type": "UGUIAtlas", "fields": {"spriteList": [{"asset": "UIShare/UIAtlas_TP/Flag"},
                                                        {"asset": "UIShare/UIAtlas_TP/Flag_EN"}]}}]}]})");
    // The language has to be English before the lookups below, as it decides that Flag is answered
    // by Flag_EN.
    LocalizationUtil::SetLocalizationType(LocalizationType::EN);
    auto atlas = AtlasManager::GetTPAtlas("Icons_tp");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetSprite("Flag")->name(), "Flag_EN");
    // A name that already carries the suffix is found as it stands, without a second one added.
    EXPECT_EQ(atlas->GetSprite("Flag_EN")->name(), "Flag_EN");
    auto circle = Child(root, "Img_Flag", {20, 20})->AddComponent<BaseImage>();
    AtlasManager::UpdateSpriteImage(circle, "Icons_tp", "Flag");
    EXPECT_EQ(circle->sprite()->name(), "Flag_EN");
    // The frame rebuilds the image and clears its dirty mark; without it the mark left by the
    // first assignment would still be set.
    Frames(1);
    circle->sprite(circle->sprite());
    EXPECT_FALSE(circle->verticesDirty()) << "the same sprite again rebuilds nothing";
    EXPECT_FALSE(AtlasManager::GetTPAtlas("Nothing_TP"));
    EXPECT_TRUE(log.Contains("找不到图集：Nothing_TP"));
    LocalizationUtil::ResetForTest();
}

TEST_F(UIServicesTest, TheSampleListItemsAndAtlasesLoad) {
    // The sample's own files, placed where the package puts them.
    auto copy = [this](const char *file, const std::string &res) {
        std::ifstream in(support::SourceDir() / "sample/content/ui" / file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << file;
        Write(res + fs::path(file).extension().string(), text);
    };
    copy("ListItem_Row.prefab", "UI/ListItem/Common/ListItem_Row");
    copy("Common.spriteatlas", "UIShare/UIAtlas/Common");
    // A side of 32 makes the sheet 64 x 32.
    WritePicture("UIShare/UIAtlas/CommonSheet.png", 32);
    // The table's name comes first, then the column names, their types and one row. It has to be
    // parsed before InitUIMapping, which builds the name-to-path mapping from it.
    DataProperty::DataListManager::Inst().ParseCSV(
        "", ",UIMapping,\nID,Name,path\nint,string,string\n1,ListItem_Row,UI/ListItem/Common/\n");
    UI::InitUIMapping();
    EXPECT_EQ(UI::GetPath("UI/ListItem/", "ListItem_Row"), "UI/ListItem/Common/ListItem_Row");
    // A name missing from the table falls back to the given folder followed by the name.
    EXPECT_EQ(UI::GetPath("UI/ListItem/", "ListItem_Other"), "UI/ListItem/ListItem_Other");

    auto row = OBJ::CreateUIObject(UI::GetPath("UI/ListItem/", "ListItem_Row"), root->transform(), false);
    ASSERT_TRUE(row);
    // Both components come from the copied prefab, so finding them shows that its type names were
    // resolved.
    EXPECT_TRUE(row->GetComponent<UIMultiScrollIndex>());
    EXPECT_TRUE(row->GetComponent<UIEventListener>());
    auto texts = UI::GetTextElement(row->transform());
    EXPECT_TRUE(texts.contains("Title")) << "labels are named Text_<key>";
    EXPECT_TRUE(AtlasManager::GetSprite("Common", "Tile_Dark"));
}

TEST_F(UIServicesTest, ElementsOfAKindAndScriptObjectsFromTemplates) {
    auto panel = Child(root, "Panel_Test", {100, 100});
    Child(panel, "Img_Plain", {10, 10})->AddComponent<UIImage>();
    Child(panel, "Img_Round", {10, 10})->AddComponent<BaseImage>();
    Child(panel, "Btn_Go", {10, 10})->AddComponent<Button>();
    Child(panel, "Mask_Back", {10, 10})->AddComponent<NoDrawingRayCast>();
    auto images = UI::GetImageElement(panel->transform());
    // The UIImage and the BaseImage are both found, while the button and the mask are not counted.
    EXPECT_EQ(images.size(), 2u) << "derived classes count";
    EXPECT_TRUE(images.contains("Round"));
    EXPECT_TRUE(UI::GetNoDrawElement(panel->transform()).contains("Back"));

    // Position and scale differ from the defaults, so it shows which of them the call replaces and
    // which stay.
    Write("UI/ListItem/ListItem_Cell.prefab", R"({"objects": [{"name": "ListItem_Cell", "components": [
        {"type": "eng.Transform", "fields": {"localPosition": [5, 6, 0], "localScale": [2, 2, 2]}}]}]})");
    TemplateAsset::Register();
    // The position passed in wins over the template's (5, 6, 0), and the scale of 2 is set back to
    // 1.
    UI::CreateLuaListItem("ListItem_Cell", panel->transform(), {1, 2, 0});
    auto cell = panel->FindChild("ListItem_Cell(Clone)");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->transform()->localPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(cell->transform()->localScale(), (Vec3{1, 1, 1}));
    UI::CreateLuaListItem("ListItem_Cell", panel->transform());
    // The new cell is the last child; looking it up by name could find the first one, as both have
    // the same name.
    EXPECT_EQ(panel->GetChild(panel->childCount() - 1)->transform()->localPosition(), (Vec3{5, 6, 0}))
        << "without a position the template's stays";
    // A template that cannot be found throws here, unlike the missing effect and sprites above,
    // which are logged.
    EXPECT_THROW(UI::CreateLuaWidget("Widget_None", panel->transform()), Error);
}

TEST_F(UIServicesTest, TheFallbackChainIsBuiltInTheLanguagesOrderWithGapsForMissingFonts) {
    const char *paths[] = {"UI/Font/SDFFont/SourceHanSansCN-Medium SDF", "UI/Font/SDFFont_TH/CSChatThai SDF",
                           "UI/Font/SDFFont_EN/SourceHanSansEN-Medium SDF",
                           "UI/Font/SDFFont_CN/SourceHanSansCN-All-Medium SDF"};
    // Four font files are written, far fewer than the languages in the chain, so most places have
    // to stay empty.
    for (const char *path : paths)
        Write(std::string(path) + ".asset", R"({"type": "FontAsset", "family": "DejaVu Sans", "size": 32})");
    LocalizationUtil::SetLocalizationType(LocalizationType::TH);
    UI::SetTMPFallbackFont();
    ASSERT_TRUE(UI::originFont);
    // This is a reference to the font's own list, not a copy, so it is read before the chain is
    // cleared below.
    const auto &chain = UI::originFont->fallbacks();
    ASSERT_EQ(chain.size(), 12u);
    // Loads a font by its path to compare it with the chain entry; the check relies on the loader
    // handing out the same font asset for the same path.
    auto font = [](const char *path) { return ResManager::ResLoad<TextMeshFont>(path, ".asset")->fontAsset; };
    EXPECT_EQ(chain[0], font(paths[1])) << "Thai first";
    EXPECT_EQ(chain[1], font(paths[2])) << "then English";
    EXPECT_EQ(chain[2], font(paths[3]));
    // The size stays 12 and the empty entry is kept, so a font's index depends on the language
    // order and not on which files exist.
    EXPECT_FALSE(chain[3]) << "a font that is not there keeps its place as none";
    UI::ClearTMPFallbackFont();
    EXPECT_TRUE(UI::originFont->fallbacks().empty());
    LocalizationUtil::ResetForTest();
}
