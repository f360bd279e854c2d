// The bundle cache: opening with dependencies, ageing, the unload queue and async opens.
#include "engine/assets/bundle.h"
#include "resources/bundles/asset_bundle_unload.h"
#include "resources_fixture.h"

namespace restest {
namespace {

using BundleManager::AssetBundleManager;
using BundleManager::AssetBundleUnload;
using BundleManager::BundleState;
using BundleManager::CacheType;

class BundleCacheTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        eng::Object::Create("AssetBundle");
    }
    void Manifest(const std::string &json) const {
        PackageBundle("Assets_Client.ab", BundleBytes({{"Assets_Client.manifest", json}}));
    }
    void Plain(const std::string &bundlePath) const {
        PackageBundle(bundlePath, BundleBytes({{"data/" + bundlePath + ".txt", "text of " + bundlePath}}));
    }
};

TEST_F(BundleCacheTest, SceneChangesAgeBundlesByClassAndTakenAssetsLiveOn) {
    Manifest(R"({"bundles": {}})");
    for (const char *path : {"normal.ab", "ui/atlas/icons.ab", "sound/bgm/theme.ab"}) Plain(path);
    AssetBundleManager::Initialize();
    ASSERT_TRUE(AssetBundleManager::unloadComponent);
    auto normal = AssetBundleManager::LoadBundle("normal.ab");
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->GetCacheType(), CacheType::NORMAL);
    EXPECT_TRUE(normal->maxCacheFrame == 2 || normal->maxCacheFrame == 3);
    auto text = normal->LoadAsset<eng::TextAsset>("normal.ab.txt");
    ASSERT_TRUE(text);
    AssetBundleManager::LoadBundle("ui/atlas/icons.ab")->SetCacheType(CacheType::DEPENDENCIES);
    AssetBundleManager::LoadBundle("sound/bgm/theme.ab");

    AssetBundleManager::UnloadUnusedAssetBundle();
    EXPECT_FALSE(AssetBundleManager::LoadBundleFromCache("sound/bgm/theme.ab"));
    AssetBundleManager::UnloadUnusedAssetBundle();
    EXPECT_FALSE(AssetBundleManager::LoadBundleFromCache("normal.ab"));
    EXPECT_TRUE(normal->IsUnloaded());
    EXPECT_FALSE(normal->LoadAsset<eng::TextAsset>("normal.ab.txt"));
    auto atlas = AssetBundleManager::LoadBundleFromCache("ui/atlas/icons.ab");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetCacheType(), CacheType::ALWAYS_CACHE);
    EXPECT_EQ(text->text(), "text of normal.ab");
}

TEST_F(BundleCacheTest, FramesAgeIdleBundlesAndAnAccessBeforeTheFlushKeepsThem) {
    Manifest(R"({"bundles": {}})");
    Plain("idle.ab");
    Plain("used.ab");
    const auto check = AssetBundleUnload::CHECK_BUNDLE_INTERVAL,
               unload = AssetBundleUnload::UNLOAD_BUNDLE_INTERVAL;
    AssetBundleUnload::CHECK_BUNDLE_INTERVAL = 2;
    AssetBundleUnload::UNLOAD_BUNDLE_INTERVAL = 9;
    AssetBundleManager::Initialize();
    auto idle = AssetBundleManager::LoadBundle("idle.ab");
    auto used = AssetBundleManager::LoadBundle("used.ab");
    // Four ageing steps pass any normal maximum; the used bundle is touched before the flush.
    Frames(8);
    EXPECT_EQ(idle->state, BundleState::WAIT_UNLOAD);
    EXPECT_EQ(used->state, BundleState::WAIT_UNLOAD);
    used->LoadAsset("used.ab.txt");
    EXPECT_EQ(used->state, BundleState::LOADED);
    EXPECT_EQ(used->cacheFrame, 0);
    Frames(1);
    EXPECT_TRUE(idle->IsUnloaded());
    EXPECT_FALSE(used->IsUnloaded());
    EXPECT_TRUE(AssetBundleManager::LoadBundleFromCache("used.ab"));
    AssetBundleUnload::CHECK_BUNDLE_INTERVAL = check;
    AssetBundleUnload::UNLOAD_BUNDLE_INTERVAL = unload;
}

TEST_F(BundleCacheTest, DependenciesOpenFirstAndACycleEndsWithAnError) {
    Manifest(R"({"bundles": {"top.ab": ["mid.ab"], "mid.ab": ["top.ab"], "solo.ab": ["dep.ab"]}})");
    for (const char *path : {"top.ab", "mid.ab", "solo.ab", "dep.ab"}) Plain(path);
    AssetBundleManager::Initialize();
    support::LogCapture log;
    ASSERT_TRUE(AssetBundleManager::LoadBundle("top.ab"));
    EXPECT_TRUE(log.Contains("dependency cycle"));
    auto solo = AssetBundleManager::LoadBundle("solo.ab");
    ASSERT_TRUE(solo);
    EXPECT_EQ(solo->dependencies, (std::vector<std::string>{"dep.ab"}));
    auto dep = AssetBundleManager::LoadBundleFromCache("dep.ab");
    ASSERT_TRUE(dep);
    EXPECT_EQ(dep->GetCacheType(), CacheType::DEPENDENCIES);
    EXPECT_TRUE(dep->maxCacheFrame == 6 || dep->maxCacheFrame == 7);
}

TEST_F(BundleCacheTest, WithoutManifestsBundlesOpenAloneAndSayWhy) {
    Plain("alone.ab");
    AssetBundleManager::Initialize();
    support::LogCapture log;
    EXPECT_TRUE(AssetBundleManager::LoadBundle("alone.ab"));
    EXPECT_TRUE(log.Contains("Please initialize AssetBundleManifest"));
    EXPECT_FALSE(AssetBundleManager::LoadBundle("missing.ab"));
}

TEST_F(BundleCacheTest, AsyncOpensShareOneRequestAndAFailureCachesNothing) {
    Manifest(R"({"bundles": {}})");
    Plain("async.ab");
    AssetBundleManager::Initialize();
    std::vector<std::shared_ptr<BundleManager::Bundles>> got;
    auto first = AssetBundleManager::LoadBundleAsync("async.ab", false, [&got](auto b) { got.push_back(b); });
    auto second =
        AssetBundleManager::LoadBundleAsync("async.ab", false, [&got](auto b) { got.push_back(b); });
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    ASSERT_TRUE(FramesUntil([&got] { return got.size() == 2; }));
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0], got[1]);
    bool atOnce = false;
    EXPECT_FALSE(
        AssetBundleManager::LoadBundleAsync("async.ab", false, [&atOnce](auto b) { atOnce = bool(b); }));
    EXPECT_TRUE(atOnce);

    // Under "ui/atlas/" a cached failure would never age out.
    std::vector<std::shared_ptr<BundleManager::Bundles>> failed;
    AssetBundleManager::LoadBundleAsync("ui/atlas/none.ab", false,
                                        [&failed](auto b) { failed.push_back(b); });
    AssetBundleManager::LoadBundleAsync("ui/atlas/none.ab", false,
                                        [&failed](auto b) { failed.push_back(b); });
    ASSERT_TRUE(FramesUntil([&failed] { return failed.size() == 2; }));
    EXPECT_FALSE(failed[0]);
    EXPECT_FALSE(failed[1]);
    EXPECT_FALSE(AssetBundleManager::LoadBundleFromCache("ui/atlas/none.ab"));
    Plain("ui/atlas/none.ab");
    std::shared_ptr<BundleManager::Bundles> later;
    EXPECT_TRUE(
        AssetBundleManager::LoadBundleAsync("ui/atlas/none.ab", false, [&later](auto b) { later = b; }));
    ASSERT_TRUE(FramesUntil([&later] { return bool(later); }));
}

TEST_F(BundleCacheTest, ResourcePathsMapToBundlesAndLastPathParts) {
    EXPECT_EQ(AssetBundleManager::GetResLastPath("a/b/c"), "c");
    EXPECT_EQ(AssetBundleManager::GetResLastPath("c"), "c");
    EXPECT_EQ(AssetBundleManager::GetBundlePathByResPath("any"), "");
    auto &registry = DataProperty::DataListManager::Inst();
    registry.ParseCSV("", ",AllResource\nid,name,BundleId\nint,string,int\n1," + Md5Lower("UI/Icon") +
                              ",4\n2," + Md5Lower("UI/Lost") + ",9\n");
    registry.ParseCSV("", ",BundlePath\nid,Path\nint,string\n4,ui/icon.ab\n");
    AssetBundleManager::InitAllResources();
    EXPECT_EQ(AssetBundleManager::GetBundlePathByResPath("UI/Icon"), "ui/icon.ab");
    support::LogCapture log;
    EXPECT_EQ(AssetBundleManager::GetBundlePathByResPath("UI/Lost"), "");
    EXPECT_TRUE(log.Contains("mBundleMapping not find data id:9"));
}

}  // namespace
}  // namespace restest
