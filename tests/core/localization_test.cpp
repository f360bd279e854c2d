/*
 * Checks how the language is chosen, stored and applied. Start-up takes the stored choice, or the
 * device's language if there is none, looks it up in the mapping asset and falls back to Chinese
 * when that fails. Setting a type stores its number and fixes the postfix; a refresh then loads
 * the tables again so that the same keys give new texts. Hooks serves as both resource and
 * localisation port and counts what is asked of it. The current type and the ports are global, so
 * the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <string_view>

#include "core/language/localization_util.h"
#include "core/ports.h"
#include "core/tables/data_list_manager.h"
#include "core/texts/text.h"
#include "engine/io/preferences.h"
#include "support/test_env.h"
#include "table_fixture.h"

namespace {

// Rows are found by name, either the device's language or the short name of a type: English and EN
// both lead to 3, CN to 1. Names without a row, such as JP, are used below to force the fallback.
const char *kMapping =
    "<idspace id=\"LanguageMapping\"><class id=\"1\" name=\"English\" value=\"3\" />"
    "<class id=\"2\" name=\"EN\" value=\"3\" /><class id=\"3\" name=\"CN\" value=\"1\" /></idspace>";

struct Hooks : CorePorts::ResourcePort, CorePorts::LocalizationPort {
    // Left empty, it stands for a package without the mapping asset.
    std::optional<std::string> mapping;
    std::string system = "English";
    int sdkHooks = 0, initResData = 0, atlas = 0;
    std::vector<std::string> scenes;
    std::function<void()> onInitResData;
    bool failLoad = false;
    std::optional<std::string> LoadTextAssetBytes(const std::string &, const std::string &) override {
        return {};
    }
    std::string LoadByteData(const std::string &bytes) override { return bytes; }
    std::optional<std::string> LoadPackageText(const std::string &path) override {
        // A standard exception and not the engine's own type, so start-up has to cope with both
        // kinds.
        if (failLoad) throw std::runtime_error("package unreadable");
        return path == "XML/Local/LanguageMapping" ? mapping : std::nullopt;
    }
    void InitResData() override {
        ++initResData;
        // Lets a test swap its tables at the moment the resources are loaded again.
        if (onInitResData) onInitResData();
    }
    void ChangeSDKLanguage() override { ++sdkHooks; }
    void AtlasCleanup() override { ++atlas; }
    void ChangeScene(const std::string &scene) override { scenes.push_back(scene); }
    std::string SystemLanguageName() override { return system; }
};

class Localization : public tables_test::TablesTest {
protected:
    void SetUp() override {
        // Clears the type left by an earlier test, so each one starts with no language chosen.
        LocalizationUtil::ResetForTest();
        CorePorts::Installed().resources = hooks;
        CorePorts::Installed().localization = hooks;
    }
    void TearDown() override {
        CorePorts::Installed().resources = nullptr;
        CorePorts::Installed().localization = nullptr;
        LocalizationUtil::ResetForTest();
        TablesTest::TearDown();
    }
    // -100 comes back when nothing is stored, a number that none of the types used here has.
    int Stored() { return eng::Preferences::Shared().GetInt("CurLanguage", -100); }
    std::shared_ptr<Hooks> hooks = std::make_shared<Hooks>();
};

TEST_F(Localization, SettingATypeStoresItAndNamesThePostfix) {
    // Before a type is set there is no postfix at all, which differs from an empty one.
    EXPECT_FALSE(LocalizationUtil::CurLocalizationTypeString());
    LocalizationUtil::SetLocalizationType(LocalizationType::EN);
    EXPECT_EQ(LocalizationUtil::CurLocalizationTypeString(), "EN");
    EXPECT_EQ(Stored(), 3);
    EXPECT_FALSE(LocalizationUtil::IsDefault());
    EXPECT_EQ(LocalizationUtil::GetCurPostfixLength(), 2);
    EXPECT_EQ(hooks->sdkHooks, 1);
    EXPECT_TRUE(LocalizationUtil::IsCurrentPostfix("icon_EN"));
    EXPECT_FALSE(LocalizationUtil::IsCurrentPostfix("icon_CN"));
    // The postfix counts only after a name and an underscore; the bare letters do not match.
    EXPECT_FALSE(LocalizationUtil::IsCurrentPostfix("EN"));
    LocalizationUtil::SetLocalizationType(LocalizationType::CN);
    // Chinese is the default and its resources carry no postfix, so even a name ending in _CN does
    // not match.
    EXPECT_FALSE(LocalizationUtil::IsCurrentPostfix("icon_CN"));
}

TEST_F(Localization, FirstStartFollowsTheDeviceLanguageThenTheStoredChoice) {
    hooks->mapping = kMapping;
    support::LogCapture log;
    LocalizationUtil::InitLocalization();
    EXPECT_TRUE(log.Contains("[INFO] [LocalizationUtil.Init]: System Language:English Select:NONE"));
    EXPECT_EQ(LocalizationUtil::CurLocalizationType(), LocalizationType::EN);
    EXPECT_EQ(Stored(), 3);
    // The device's language changes, but 3 is stored by now and wins. The mapping has no row for
    // this name, so following the device would not give EN.
    hooks->system = "ChineseSimplified";
    LocalizationUtil::InitLocalization();
    EXPECT_EQ(LocalizationUtil::CurLocalizationType(), LocalizationType::EN) << "the stored choice's row";
}

TEST_F(Localization, ChoiceWithoutARowFallsBackToChinese) {
    hooks->mapping = kMapping;
    eng::Preferences::Shared().SetInt("CurLanguage", 10);  // JP has no row
    LocalizationUtil::InitLocalization();
    EXPECT_EQ(LocalizationUtil::CurLocalizationType(), LocalizationType::CN);
    // The fallback is stored as well and replaces the 10.
    EXPECT_EQ(Stored(), 1);
    hooks->mapping.reset();
    // Stored again because the fallback above has just overwritten the choice with 1.
    eng::Preferences::Shared().SetInt("CurLanguage", 3);
    LocalizationUtil::InitLocalization();
    EXPECT_EQ(LocalizationUtil::CurLocalizationType(), LocalizationType::CN) << "no mapping asset";
    // The id is not a number, so reading the mapping fails; the error is logged and start-up still
    // ends with Chinese.
    hooks->mapping = "<idspace id=\"LanguageMapping\"><class id=\"x\" name=\"EN\" value=\"3\" /></idspace>";
    support::LogCapture log;
    LocalizationUtil::InitLocalization();
    EXPECT_TRUE(log.Contains("[ERROR] [LocalizationUtil.InitLocalization]"));
    EXPECT_EQ(LocalizationUtil::CurLocalizationType(), LocalizationType::CN);
}

TEST_F(Localization, StartUpFixesTheNumberCultureAndSurvivesAnyFailure) {
    // A locale whose name differs from the culture's, standing for one a library chose.
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "C.UTF-8"));
    hooks->failLoad = true;
    eng::Preferences::Shared().SetInt("CurLanguage", 3);
    support::LogCapture log;
    LocalizationUtil::InitLocalization();
    // A null name only asks for the current locale. The text belongs to the C library and a later
    // setlocale may change it, so it is checked before the call that restores C.
    std::string_view numeric = std::setlocale(LC_NUMERIC, nullptr);
    // A machine may lack the Chinese locale, so plain C is accepted too. Both write a decimal
    // point, which is what reading numbers depends on.
    EXPECT_TRUE(numeric == "zh_CN.UTF-8" || numeric == "C") << numeric;
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_TRUE(log.Contains("[ERROR] [LocalizationUtil.InitLocalization]: package unreadable"));
    EXPECT_EQ(LocalizationUtil::CurLocalizationType(), LocalizationType::CN);
    std::setlocale(LC_NUMERIC, "C");
}

TEST_F(Localization, SwitchOffKeepsChinese) {
    hooks->mapping = kMapping;
    // The first line of a table names it after a comma, then come the column names, the types and
    // the rows. This row turns the language choice off; 3 has a row in the mapping, so only the
    // switch can lead to Chinese here.
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
        "", ",GameClientConfig\nid,name,default\nint,string,string\n1,ShowLocalizationLanguage,0\n"));
    eng::Preferences::Shared().SetInt("CurLanguage", 3);
    LocalizationUtil::InitLocalization();
    EXPECT_EQ(LocalizationUtil::CurLocalizationType(), LocalizationType::CN);
    EXPECT_EQ(Stored(), 1);
}

TEST_F(Localization, LocalisedTexturePaths) {
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
        "", ",UITextureLocalization\nid,name,EN\nint,string,string\n1,UI/a,UI/a_en\n2,UI/b,\n"));
    LocalizationUtil::SetLocalizationType(LocalizationType::CN);
    // In Chinese the path comes back as it is, although the table has a row for it.
    EXPECT_EQ(LocalizationUtil::GetUITextureLocalization("UI/a"), "UI/a");
    LocalizationUtil::SetLocalizationType(LocalizationType::EN);
    EXPECT_EQ(LocalizationUtil::GetUITextureLocalization("UI/a"), "UI/a_en");
    EXPECT_EQ(LocalizationUtil::GetUITextureLocalization("UI/c"), "UI/c");
    // A row with an empty cell gives an empty path, while a path without a row, such as UI/c,
    // comes back unchanged.
    EXPECT_EQ(LocalizationUtil::GetUITextureLocalization("UI/b"), "");
}

TEST_F(Localization, AfterASwitchTheSameKeyGivesTheEnglishText) {
    tables_test::TableSource source;
    // Reads the language at each call, so the same function serves the Chinese table first and the
    // English one after the switch.
    auto serve = [&] {
        bool english = LocalizationUtil::CurLocalizationTypeString() == "EN";
        source.Csv("String_UI", english ? ",String_UI_EN\nid,name,text\nint,string,string\n1,ok,Confirm\n"
                                        : ",String_UI\nid,name,text\nint,string,string\n1,ok,确定\n");
    };
    hooks->onInitResData = serve;
    LocalizationUtil::SetLocalizationType(LocalizationType::CN);
    serve();
    // Binding comes after the table is served, and it is done only once: the English text below
    // must arrive through the refresh alone.
    TEXT::BindTable();
    EXPECT_EQ(TEXT::LABEL("ok"), "确定");
    LocalizationUtil::SetLocalizationType(LocalizationType::EN);
    // Runs InitResData, and with it serve, then the atlas clean-up. False keeps the current scene;
    // true, further down, also changes to Login.
    LocalizationUtil::RefreshLoadedLocalizationData(false);
    EXPECT_EQ(TEXT::LABEL("ok"), "Confirm");
    EXPECT_EQ(hooks->initResData, 1);
    EXPECT_EQ(hooks->atlas, 1);
    EXPECT_TRUE(hooks->scenes.empty());
    LocalizationUtil::RefreshLoadedLocalizationData(true);
    EXPECT_EQ(hooks->scenes, std::vector<std::string>{"Login"});
}

}  // namespace
