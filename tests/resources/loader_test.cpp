// The resource loader: bundles, the package fallback, the in-game fallback, on-demand
// bundles, configuration tables from scrambled bundle texts, and templates.
#include "core/language/localization_util.h"
#include "resources/loader/template_asset.h"
#include "resources/ports.h"
#include "resources/update/res_service_custom_handler.h"
#include "resources_fixture.h"

namespace restest {
namespace {

using BundleManager::AssetBundleManager;
using BundleManager::CacheType;
using DataProperty::DataListManager;
using ResService::AssetsUtil;
using ResService::ResXmlParserUtil;

std::string Scrambled(const std::string &text) { return AssetsUtil::LoadByteData(text); }
std::string Template(const std::string &name) { return "{\"objects\": [{\"name\": \"" + name + "\"}]}"; }

class RecordingUi : public ResourcePorts::UiPort {
public:
    std::vector<std::string> calls;
    void Wait(int type, float seconds) override {
        calls.push_back("Wait " + std::to_string(type) + " " + std::to_string(int(seconds)));
    }
    void CloseWait() override { calls.push_back("CloseWait"); }
    void InitTMPDefaultAssets() override { calls.push_back("InitTMPDefaultAssets"); }
    void SetTMPFallbackFont() override { calls.push_back("SetTMPFallbackFont"); }
    void OnOpenTipsWithSingleBtn(const std::string &, const std::string &, std::function<void()>) override {}
};

class LoaderTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        eng::Object::Create("AssetBundle");
        TemplateAsset::Register();
        ui_ = std::make_shared<RecordingUi>();
        ResourcePorts::Install(
            {.ui = ui_, .script = nullptr, .presentation = nullptr, .localization = nullptr});
        ResXmlParserUtil::ParseMultiXml("", ListText({}), "");
    }
    void TearDown() override {
        LocalizationUtil::LocalizationConfigFileName = "LocalizationConfig";
        ResourcePorts::Install({});
        ResourcesTest::TearDown();
    }
    /// Maps resource paths to bundle paths in the tables the loader reads.
    static void Map(const std::vector<std::pair<std::string, std::string>> &paths) {
        std::string all = ",AllResource\nid,name,BundleId\nint,string,int\n",
                    bundles = ",BundlePath\nid,Path\nint,string\n";
        int id = 0;
        for (auto &[resource, bundle] : paths) {
            ++id;
            all += std::to_string(id) + "," + Md5Lower(resource) + "," + std::to_string(id) + "\n";
            bundles += std::to_string(id) + "," + bundle + "\n";
        }
        DataListManager::Inst().ParseCSV("", all);
        DataListManager::Inst().ParseCSV("", bundles);
        AssetBundleManager::InitAllResources();
    }
    std::shared_ptr<RecordingUi> ui_;
};

class FixedLanguage : public ResourcePorts::LocalizationPort {
public:
    explicit FixedLanguage(std::string name) : name_(std::move(name)) {}
    std::string CurLocalizationTypeString() override { return name_; }
    bool IsDefault() override { return name_ == "CN"; }

private:
    std::string name_;
};

TEST_F(LoaderTest, TheRunTimeMappingTakesOnlyEnabledOtherLanguagesWhicheverIsCurrent) {
    // The spreadsheet exports lie three folders above the package.
    const fs::path package = root_ / "tree/a/b/package";
    fs::create_directories(package);
    eng::Folders::Configure({.package = package, .data = root_ / "data", .cache = root_ / "cache"});
    const fs::path client = root_ / "tree/Excel/Client", server = root_ / "tree/Excel/Server/_output/sub";
    for (const char *name : {"Item.csv", "Item_EN.csv", "Item_CN.csv", "Item_JP.csv"})
        WriteText(client / name, "");
    WriteText(server / "Skill.csv", "");
    for (const std::string current : {"CN", "EN"}) {
        DataListManager::Inst().ClearAllData();
        DataListManager::Inst().Parse(
            "",
            "<idspace id=\"LocalizationConfig\"><class name=\"CN\" Enabled=\"true\"/>"
            "<class name=\"EN\" Enabled=\"true\"/><class name=\"JP\" "
            "Enabled=\"false\"/></idspace>");
        ResourcePorts::Install({.ui = ui_,
                                .script = nullptr,
                                .presentation = nullptr,
                                .localization = std::make_shared<FixedLanguage>(current)});
        ResManager::InitConfigFromLocal();
        EXPECT_EQ(ResManager::allL10N, std::vector<std::string>{"EN"}) << current;
        auto &registry = DataListManager::Inst();
        auto item = registry.GetData("ConfigMapping_RunTime", "Item");
        ASSERT_TRUE(item) << current;
        EXPECT_TRUE(fs::equivalent(item->GetString("path"), client / "Item.csv"));
        EXPECT_TRUE(fs::equivalent(item->GetString("EN"), client / "Item_EN.csv")) << current;
        EXPECT_EQ(item->GetString("CN"), "") << current;
        // Files of the default or a disabled language are tables of their own.
        for (const char *name : {"Item_CN", "Item_JP", "Skill"})
            EXPECT_TRUE(registry.GetData("ConfigMapping_RunTime", name)) << current << " " << name;
        EXPECT_FALSE(registry.GetData("ConfigMapping_RunTime", "Item_EN")) << current;
    }
}

TEST_F(LoaderTest, TablesLoadFromScrambledBundleTextsThroughTheMappings) {
    PackageBundle(
        "xml/client_xml.ab",
        BundleBytes(
            {{"ConfigCache.xml", Scrambled("<idspace id=\"ConfigCache\"></idspace>")},
             {"Languages.xml",
              Scrambled("<idspace id=\"LocalizationConfig\"><class id=\"1\" name=\"CN\"/></idspace>")}}));
    PackageBundle("csv/client_csv.ab",
                  BundleBytes({{"AllResource_Client.csv",
                                Scrambled(",AllResource\nid,name,BundleId\nint,string,int\n1," +
                                          Md5Lower("Config/Client/ConfigMapping") + ",1\n")},
                               {"BundlePath_Client.csv",
                                Scrambled(",BundlePath\nid,Path\nint,string\n1,config/mapping.ab\n")}}));
    PackageBundle(
        "config/all_resource_model.ab",
        BundleBytes({{"AllResource_Model.csv", Scrambled("2," + Md5Lower("Config/Hero") + ",2\n")},
                     {"BundlePath_Model.csv", Scrambled("2,config/hero.ab\n")},
                     {"BattleEffect.csv", Scrambled(",BattleEffect\nid,name\nint,string\n1,Boom\n")}}));
    PackageBundle(
        "config/mapping.ab",
        BundleBytes({{"ConfigMapping.xml",
                      Scrambled("<idspace id=\"ConfigMapping\"><class name=\"Hero\" path=\"Config/Hero\" "
                                "type=\"csv\"/></idspace>")}}));
    PackageBundle("config/hero.ab",
                  BundleBytes({{"Hero.csv", Scrambled(",Hero\nid,name,hp\nint,string,int\n1,Knight,30\n")}}));
    // The language list is read under the name the scripts have set.
    LocalizationUtil::LocalizationConfigFileName = "Languages";
    ResManager::InitResData();
    EXPECT_TRUE(DataListManager::Inst().GetData("LocalizationConfig", "CN"));
    EXPECT_EQ(DataListManager::Inst().GetData("BattleEffect", "Boom")->ID(), 1);
    // A table loads on first use from its bundle, restored from the scrambled text.
    auto knight = DataListManager::Inst().GetData("Hero", "Knight");
    ASSERT_TRUE(knight);
    EXPECT_EQ(knight->GetInt("hp"), 30);
    EXPECT_EQ(AssetBundleManager::LoadBundleFromCache("xml/client_xml.ab")->GetCacheType(),
              CacheType::ALWAYS_CACHE);
    EXPECT_EQ(AssetBundleManager::LoadBundleFromCache("config/all_resource_model.ab")->GetCacheType(),
              CacheType::NORMAL);
    EXPECT_TRUE(DataListManager::Inst().GetDataList("ConfigCache")->IsKeepCache());
}

TEST_F(LoaderTest, TheBundleComesFirstThenThePackageAndOnlyNonTextsAreCached) {
    Map({{"Art/Box", "art/box.ab"}, {"Texts/Note", "art/box.ab"}});
    PackageBundle("art/box.ab",
                  BundleBytes({{"Box.prefab", Template("FromBundle")}, {"Note.txt", "bundled note"}}));
    WriteText(package_ / "resources/Art/Crate.prefab", Template("FromPackage"));
    auto box = ResManager::ResLoad<TemplateAsset>("Art/Box");
    ASSERT_TRUE(box);
    EXPECT_EQ(ResManager::ResLoad<TemplateAsset>("Art/Box"), box);
    EXPECT_EQ(ResManager::CheckExist("Art/Box"), box);
    auto crate = ResManager::ResLoad<TemplateAsset>("Art/Crate");
    ASSERT_TRUE(crate);
    EXPECT_EQ(ResManager::CheckExist("Art/Crate"), crate);
    auto note = ResManager::ResLoad<eng::TextAsset>("Texts/Note", ".txt");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), "bundled note");
    EXPECT_FALSE(ResManager::CheckExist("Texts/Note"));
    EXPECT_FALSE(ResManager::ResLoad<TemplateAsset>("Art/None"));
    EXPECT_EQ(ResManager::ResLoadAll("art/box.ab").size(), 2u);
    EXPECT_EQ(ResManager::ResLoadScene("Art/Box"), "");
    CFG::assetBundleMode = false;
    EXPECT_FALSE(ResManager::ResLoadScene("Art/Box").has_value());
    EXPECT_FALSE(ResManager::LoadBundle("art/box.ab"));
    CFG::assetBundleMode = true;

    bool atOnce = false;
    ResManager::ResLoadAsync("Art/Box", typeid(TemplateAsset), &eng::IsAssetOf<TemplateAsset>,
                             [&atOnce, &box](std::shared_ptr<eng::Asset> asset) { atOnce = asset == box; });
    EXPECT_TRUE(atOnce);
    ResManager::UnloadRes("Art/Box");
    EXPECT_FALSE(ResManager::CheckExist("Art/Box"));
    // The package set anew, also at its own path: what the earlier one cached is not kept.
    eng::Folders::Configure({.package = package_, .data = root_ / "data", .cache = root_ / "cache"});
    EXPECT_FALSE(ResManager::CheckExist("Art/Crate"));

    auto parent = eng::Object::Create("Parent");
    parent->transform()->localPosition(eng::Vec3(5, 0, 0));
    auto copy = OBJ::CreateObject("Art/Box", parent->transform(), true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "FromBundle(Clone)");
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->transform()->localPosition().x, 0);
    EXPECT_FALSE(OBJ::CreateObject("Art/None", parent->transform(), true));
}

TEST_F(LoaderTest, AWaitingBundleGivesItsFallbackUntilTheSceneChanges) {
    Map({{"Art/Big", "art/big.ab"},
         {"Art/Small", "art/small.ab"},
         {"Art/A", "art/a.ab"},
         {"Art/B", "art/b.ab"}});
    PackageBundle("art/big.ab", BundleBytes({{"Big.prefab", Template("Big")}}));
    PackageBundle("art/small.ab", BundleBytes({{"Small.prefab", Template("Small")}}));
    DataListManager::Inst().Parse("",
                                  "<idspace id=\"InGameResFallbackConfig\">"
                                  "<class name=\"Art/Big\" FallbackRes=\"Art/Small\"/>"
                                  "<class name=\"Art/A\" FallbackRes=\"Art/B\"/>"
                                  "<class name=\"Art/B\" FallbackRes=\"Art/A\"/></idspace>");
    for (const char *bundle : {"art/big.ab", "art/a.ab", "art/b.ab"})
        ResXmlParserUtil::inGameWaitResDict->add({AssetsUtil::GetBundleFileName(bundle), false, 1, "X", {}});
    EXPECT_TRUE(ResManager::IsInGameResWaitListByResPath("Art/Big"));
    auto shown = ResManager::ResLoad<TemplateAsset>("Art/Big");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name(), "Small");
    ResXmlParserUtil::inGameWaitResDict->clear();
    EXPECT_EQ(ResManager::ResLoad<TemplateAsset>("Art/Big"), shown);
    ResManager::UnloadAllRes();
    EXPECT_EQ(ResManager::ResLoad<TemplateAsset>("Art/Big")->name(), "Big");

    for (const char *bundle : {"art/a.ab", "art/b.ab"})
        ResXmlParserUtil::inGameWaitResDict->add({AssetsUtil::GetBundleFileName(bundle), false, 1, "X", {}});
    support::LogCapture log;
    EXPECT_FALSE(ResManager::ResLoad<TemplateAsset>("Art/A"));
    EXPECT_TRUE(log.Contains("fallback cycle"));
    EXPECT_EQ(ResManager::GetInGameResFallback("Art/Nothing"), "");
    EXPECT_TRUE(log.Contains("cannot find res fallback. key:Art/Nothing"));
}

TEST_F(LoaderTest, ALazyBundleIsFetchedOnFirstUseBehindTheWaitPanel) {
    ContentServer server(root_ / "server");
    ASSERT_TRUE(server.ready());
    AssetsUtil::InitRouteText("{\"rgx_log\":\"\",\"resAddr\":\"" + server.Url("/") + "\"}");
    CFG::updateVersion = "7";
    const std::string file = AssetsUtil::GetBundleFileName("art/lazy.ab");
    const std::string bytes = BundleBytes({{"Lazy.prefab", Template("Lazy")}});
    server.Put("Assets_7/" + file, bytes);
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", ListText({{file, bytes, 1}}), ""));
    Map({{"Art/Lazy", "art/lazy.ab"}});

    bool plain = false;
    ResManager::ResLazyLoad("Art/Unmapped", [&plain] { plain = true; });
    EXPECT_TRUE(plain);
    EXPECT_TRUE(ui_->calls.empty());

    bool loaded = false;
    ResManager::ResLazyLoad("Art/Lazy", [&loaded] { loaded = true; });
    EXPECT_EQ(ui_->calls, std::vector<std::string>{"Wait 10 30"});
    ASSERT_TRUE(FramesUntil([&loaded] { return loaded; }));
    EXPECT_EQ(ui_->calls.back(), "CloseWait");
    EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle(file));
    auto lazy = ResManager::ResLoad<TemplateAsset>("Art/Lazy");
    ASSERT_TRUE(lazy);
    EXPECT_EQ(lazy->name(), "Lazy");
}

}  // namespace
}  // namespace restest
