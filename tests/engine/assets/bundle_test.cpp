/*
 * Checks bundles, zip archives behind a prefix of other bytes, from opening and name lookup to
 * decoding, closing and failure. The fixture writes one bundle that most lookups share, and tests
 * that need a damaged or special one write it beside that. Opening failures come back as an empty
 * pointer with an error text, while an entry that fails to decode throws. Registered decoders and
 * source names are static state shared between the tests. The manifest tests at the end cover the
 * dependency lists between bundles.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "assets_fixture.h"
#include "engine/assets/bundle.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/core/error.h"
#include "engine/io/address.h"
#include "engine/io/poll.h"

namespace {

using assets_test::MakeBundle;
using assets_test::MakePackage;

// Equal to the default prefix of MakeBundle; the two must change together, or the opens in these
// tests look for the archive in the wrong place.
constexpr std::uint64_t kOffset = 100;

class BundleTest : public testing::Test {
protected:
    // The order of the entries matters: two share the stem panel_login, and a lookup without
    // extension takes the first. The .bin entry is there because no type reads it, and the scenes
    // because they are listed apart from assets.
    void SetUp() override {
        package_ = MakePackage("bundles", {});
        file_ = MakeBundle(package_ / "assets" / "LocalRes" / "ui.ab",
                           {{"ui/panel/Panel_Login.json", "{\"panel\": 1}"},
                            {"config/ConfigCache.xml", "<cache/>"},
                            {"ui/panel/panel_login.txt", "second of the same stem"},
                            {"scenes/Login.scene", "{}"},
                            {"scenes/Zone_01.scene", "{}"},
                            {"raw.bin", "\x01\x02"}});
    }
    std::filesystem::path package_, file_;
};

TEST_F(BundleTest, FindsAssetsByNameWithOrWithoutExtension) {
    auto bundle = eng::Bundle::Open(file_.string(), kOffset);
    ASSERT_TRUE(bundle);
    const struct {
        const char *name, *entry;
    } cases[] = {
        {"ui/panel/Panel_Login.json", "ui/panel/Panel_Login.json"},
        {"Panel_Login.json", "ui/panel/Panel_Login.json"},
        {"Panel_Login", "ui/panel/Panel_Login.json"},  // first match in archive order
        {"PANEL_LOGIN.TXT", "ui/panel/panel_login.txt"},
        {"ConfigCache", "config/ConfigCache.xml"},
    };
    // Letter case is ignored, and so is a missing folder or extension. An extension that is given
    // still counts, which is how PANEL_LOGIN.TXT passes over the .json entry.
    for (const auto &c : cases) EXPECT_EQ(bundle->FindEntry(c.name), c.entry) << c.name;
    auto cache = bundle->LoadAsset<eng::TextAsset>("ConfigCache");
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->name(), "ConfigCache");
    EXPECT_EQ(cache->text(), "<cache/>");
    EXPECT_EQ(bundle->LoadAsset<eng::TextAsset>("ConfigCache.xml"), cache);  // same object
    EXPECT_FALSE(bundle->LoadAsset<eng::BundleManifest>("ConfigCache"));     // wrong type
    EXPECT_FALSE(bundle->LoadAsset("Missing"));
    EXPECT_FALSE(bundle->LoadAsset("raw.bin"));  // no type reads ".bin"
    // Raw reads need no registered type, so they reach the entry that LoadAsset has just refused.
    EXPECT_EQ(bundle->ReadBytes("raw"), eng::Bytes({1, 2}));
    EXPECT_EQ(bundle->LoadAllAssets<eng::TextAsset>().size(), 3u);  // scenes and ".bin" are no text type
}

TEST_F(BundleTest, ListsAndFindsScenes) {
    auto bundle = eng::Bundle::Open(file_.string(), kOffset);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->ScenePaths(), (std::vector<std::string>{"scenes/Login.scene", "scenes/Zone_01.scene"}));
    EXPECT_EQ(bundle->FindScene("Zone_01"), "scenes/Zone_01.scene");
    // A scene is found by its bare name or by its path without the extension; other entries are
    // not searched, so a panel's name gives nothing.
    EXPECT_EQ(bundle->FindScene("scenes/Login"), "scenes/Login.scene");
    EXPECT_FALSE(bundle->FindScene("Panel_Login"));
}

TEST_F(BundleTest, OpensThroughLocalAddresses) {
    // Three ways to write the same file: a file address, one under the streaming folder and a
    // plain path. The bundle keeps the address as given but resolves it to one file path.
    for (const std::string &address :
         {"file://" + file_.string(), eng::StreamingFolderAddress() + "LocalRes/ui.ab", file_.string()}) {
        auto bundle = eng::Bundle::Open(address, kOffset);
        ASSERT_TRUE(bundle) << address;
        EXPECT_EQ(bundle->address(), address);
        EXPECT_EQ(bundle->file(), file_);
    }
    support::LogCapture log;
    std::string error;
    // A remote address is refused without a download, and the reason goes both to the caller's
    // string and to the log.
    EXPECT_FALSE(eng::Bundle::Open("https://cdn.example/ui.ab", kOffset, &error));
    EXPECT_NE(error.find("local files only"), std::string::npos);
    EXPECT_TRUE(log.Contains("https://cdn.example/ui.ab"));
}

TEST_F(BundleTest, CloseKeepsLoadedAssetsAndSweepDropsUnusedOnes) {
    auto bundle = eng::Bundle::Open(file_.string(), kOffset);
    ASSERT_TRUE(bundle);
    auto kept = bundle->LoadAsset<eng::TextAsset>("ConfigCache");
    // Only a weak pointer is kept, so the cache is the sole owner of this asset while the other
    // has an owner here too.
    std::weak_ptr<eng::Asset> dropped = bundle->LoadAsset("Panel_Login.json");
    EXPECT_FALSE(dropped.expired());  // the bundle's cache holds it
    EXPECT_EQ(eng::Bundle::OpenBundles().size(), 1u);
    // Just one is dropped: the panel. The config text survives because this test still holds it.
    EXPECT_EQ(eng::Resources::UnloadUnused(), 1);
    EXPECT_TRUE(dropped.expired());
    bundle->Close();
    EXPECT_TRUE(bundle->closed());
    EXPECT_EQ(kept->text(), "<cache/>");
    // A closed bundle gives empty results instead of throwing, even for an asset that was loaded
    // before and is still alive.
    EXPECT_FALSE(bundle->LoadAsset("ConfigCache"));
    EXPECT_FALSE(bundle->ReadBytes("raw"));
    EXPECT_TRUE(eng::Bundle::OpenBundles().empty());
}

TEST_F(BundleTest, AsyncOpenTurnsDoneAndRunsCompletionsInOneStep) {
    auto operation = eng::Bundle::OpenAsync(file_.string(), kOffset);
    std::vector<std::string> seen;
    operation->OnCompleted([&](eng::AsyncOperation &) {
        seen.push_back(std::string("a:") + (operation->isDone() && operation->bundle() ? "ready" : "not"));
    });
    operation->OnCompleted([&](eng::AsyncOperation &) { seen.push_back("b"); });
    // Nothing may show before the poll, so code that adds its callbacks right after the call
    // cannot miss the end.
    EXPECT_FALSE(operation->isDone());
    EXPECT_FALSE(operation->bundle());
    long frame = eng::PollCount();
    // A single poll opens the file, marks the operation done and runs the callbacks in the order
    // they were added; the first one already sees the bundle.
    eng::PollIo();
    EXPECT_EQ(eng::PollCount(), frame + 1);
    ASSERT_TRUE(operation->isDone());
    EXPECT_EQ(seen, (std::vector<std::string>{"a:ready", "b"}));
    EXPECT_EQ(operation->bundle()->LoadAsset<eng::TextAsset>("ConfigCache")->text(), "<cache/>");

    auto failed = eng::Bundle::OpenAsync((package_ / "missing.ab").string(), kOffset);
    support::LogCapture log;
    eng::PollIo();
    // Done means finished, not opened: after a failure the bundle is empty and the reason is in
    // the error text.
    ASSERT_TRUE(failed->isDone());
    EXPECT_FALSE(failed->bundle());
    EXPECT_NE(failed->error().find("missing.ab"), std::string::npos);
}

TEST_F(BundleTest, TruncatedBundleGivesAnErrorNamingTheFile) {
    auto bytes = eng::ReadFile(file_);
    ASSERT_TRUE(bytes);
    support::LogCapture log;
    // The cuts fall inside the prefix (0 and 60), right at its end (100), after the 30 bytes of
    // the first local header (130), in the middle and one byte short. A zip keeps its directory at
    // the end, so each of them breaks it.
    for (std::size_t keep : {std::size_t(0), std::size_t(60), std::size_t(kOffset), std::size_t(kOffset + 30),
                             bytes->size() / 2, bytes->size() - 1}) {
        auto cut = package_ / ("cut_" + std::to_string(keep) + ".ab");
        ASSERT_TRUE(eng::WriteFileAtomically(cut, bytes->data(), keep));
        std::string error;
        EXPECT_FALSE(eng::Bundle::Open(cut.string(), kOffset, &error)) << keep;
        EXPECT_NE(error.find(cut.string()), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(cut.string()));
    }
}

TEST_F(BundleTest, DamagedEntryThrowsNamingFileAndEntry) {
    auto bytes = eng::ReadFile(file_);
    ASSERT_TRUE(bytes);
    // Flip a byte inside the first entry's stored data (after its 30-byte local header
    // and its name), so the archive opens but the entry fails its check.
    std::size_t data_at = kOffset + 30 + std::string("ui/panel/Panel_Login.json").size() + 2;
    (*bytes)[data_at] ^= 0xFF;
    // The flipped byte is at 100 + 30 + 25 + 2 = 157, the third data byte of the first entry. The
    // directory at the end is untouched, so the open succeeds and the damage shows only when the
    // entry is read.
    auto damaged = package_ / "damaged.ab";
    ASSERT_TRUE(eng::WriteFileAtomically(damaged, *bytes));
    auto bundle = eng::Bundle::Open(damaged.string(), kOffset);
    ASSERT_TRUE(bundle);
    try {
        bundle->LoadAsset("ui/panel/Panel_Login.json");
        // Reached only if no exception came; without it a load that wrongly succeeds would pass
        // unseen.
        ADD_FAILURE() << "a damaged entry loaded";
    } catch (const eng::Error &error) {
        EXPECT_NE(std::string(error.what()).find("damaged.ab"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("Panel_Login.json"), std::string::npos) << error.what();
    }
}

/// An asset that refers to another entry of its own bundle, as a template refers to
/// its material.
struct Linked : eng::Asset {
    std::shared_ptr<eng::TextAsset> target;
};

TEST_F(BundleTest, DecodersFindReferencedAssetsInTheSameBundle) {
    // The entry's bytes are the name of another asset. The decoder loads it from the bundle it is
    // being read from, so LoadAsset is entered again before the outer call has returned.
    eng::AssetTypes::Register<Linked>({".link"}, [](const eng::AssetSource &source) {
        auto linked = std::make_shared<Linked>();
        std::string target(source.bytes.begin(), source.bytes.end());
        if (source.bundle) linked->target = source.bundle->LoadAsset<eng::TextAsset>(target);
        return linked;
    });
    auto file =
        MakeBundle(package_ / "linked.ab", {{"panel.link", "ConfigCache"}, {"ConfigCache.xml", "<c/>"}});
    auto bundle = eng::Bundle::Open(file.string(), kOffset);
    ASSERT_TRUE(bundle);
    auto linked = bundle->LoadAsset<Linked>("panel");
    ASSERT_TRUE(linked && linked->target);
    // Equal pointers show that the inner load went through the same cache as a direct one.
    EXPECT_EQ(linked->target, bundle->LoadAsset<eng::TextAsset>("ConfigCache"));
}

/// An asset whose file names another asset of the same type.
struct Chain : eng::Asset {
    std::shared_ptr<Chain> next;
};

TEST_F(BundleTest, ErrorsNameTheContentFileAnEntryWasPackedFrom) {
    struct Broken : eng::Asset {};
    eng::AssetTypes::Register<Broken>({".broken"},
                                      [](const eng::AssetSource &source) -> std::shared_ptr<Broken> {
                                          throw eng::Error(source.origin + ": malformed");
                                      });
    auto file = MakeBundle(package_ / "0123abcd.ab",
                           {{"UI/Panel/Panel_A.broken", "x"}, {"UI/Panel/Panel_B.broken", "x"}});
    // Maps an entry to the file it was made from. Panel_A is in the map and its errors start with
    // that file; Panel_B is not, and its errors start with the bundle.
    eng::Bundle::SetSourceNames({{"UI/Panel/Panel_A.broken", "templates/ui/Panel_A.prefab"}});
    auto bundle = eng::Bundle::Open(file.string(), kOffset);
    ASSERT_TRUE(bundle);
    const struct {
        const char *entry;
        std::string starts;
    } cases[] = {
        {"UI/Panel/Panel_A.broken",
         "templates/ui/Panel_A.prefab (" + file.string() + ": UI/Panel/Panel_A.broken): "},
        {"UI/Panel/Panel_B.broken", file.string() + ": UI/Panel/Panel_B.broken: "},  // not in the map
    };
    for (const auto &c : cases) {
        try {
            bundle->LoadAsset<Broken>(c.entry);
            ADD_FAILURE() << c.entry << " loaded";
        } catch (const eng::Error &error) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(std::string(error.what()).rfind(c.starts, 0), 0u) << error.what();
        }
    }
    // The map is static, so it is emptied again to keep these names out of other tests' messages.
    eng::Bundle::SetSourceNames({});
}

TEST_F(BundleTest, AReferenceCycleIsAnErrorNotAnEndlessLoad) {
    // Loading a asks for b, which asks for a again while a is still being decoded. Without a check
    // for entries in progress this would recurse until the stack ran out.
    eng::AssetTypes::Register<Chain>({".chain"}, [](const eng::AssetSource &source) {
        auto chain = std::make_shared<Chain>();
        chain->next = source.bundle->LoadAsset<Chain>(std::string(source.bytes.begin(), source.bytes.end()));
        return chain;
    });
    auto file = MakeBundle(package_ / "cycle.ab", {{"a.chain", "b"}, {"b.chain", "a"}});
    auto bundle = eng::Bundle::Open(file.string(), kOffset);
    ASSERT_TRUE(bundle);
    try {
        bundle->LoadAsset<Chain>("a");
        ADD_FAILURE() << "a cycle loaded";
    } catch (const eng::Error &error) {
        EXPECT_NE(std::string(error.what()).find("cycle.ab: a.chain refers back to itself"),
                  std::string::npos)
            << error.what();
    }
    // A failed decode leaves nothing behind that blocks a later good load of the entry.
    static int attempts = 0;
    eng::AssetTypes::Register<Chain>({".flaky"}, [](const eng::AssetSource &) {
        // Only the first call throws, so the second load succeeds only if the failure cleared the
        // entry's in-progress mark and was not cached.
        if (++attempts == 1) throw eng::Error("first read fails");
        return std::make_shared<Chain>();
    });
    auto flaky = MakeBundle(package_ / "flaky.ab", {{"x.flaky", ""}});
    auto retry = eng::Bundle::Open(flaky.string(), kOffset);
    ASSERT_TRUE(retry);
    EXPECT_THROW(retry->LoadAsset<Chain>("x"), eng::Error);
    EXPECT_TRUE(retry->LoadAsset<Chain>("x"));
}

// A bundle held by a static object until exit() closes after the table of open bundles
// has been destroyed, as when the X library ends the process on a lost display.
TEST_F(BundleTest, ABundleHeldUntilTheProcessExitsClosesCleanly) {
    const std::string file = file_.string();
    // The statement runs in a child process, as it ends the process. Code 2 means that the bundle
    // did not open, which keeps that case apart from a crash during exit; only 0 passes.
    EXPECT_EXIT(
        {
            static std::shared_ptr<eng::Bundle> held;  // made before the table, so destroyed after it
            held = eng::Bundle::Open(file, kOffset);
            std::exit(held ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(BundleManifest, GivesTransitiveDependenciesInOrderOnce) {
    auto manifest = eng::BundleManifest::Parse(R"({"bundles": {
        "ui/panel/login.ab": ["ui/common.ab", "ui/atlas/login.ab"],
        "ui/common.ab": ["ui/atlas/common.ab", "shader/shader_model.ab"],
        "ui/atlas/login.ab": ["ui/atlas/common.ab"],
        "ui/atlas/common.ab": ["ui/panel/login.ab"],
        "shader/shader_model.ab": []}})",
                                               "Assets_Client.manifest");
    // Depth first, with each bundle after the ones it needs: login leads to common, and common to
    // atlas/common, which comes out first. The link from there back to login closes a cycle and is
    // skipped, so the bundle asked about is not in its own list. The shared atlas/common appears
    // once although two bundles name it.
    EXPECT_EQ(manifest->AllDependencies("ui/panel/login.ab"),
              (std::vector<std::string>{"ui/atlas/common.ab", "shader/shader_model.ab", "ui/common.ab",
                                        "ui/atlas/login.ab"}));
    EXPECT_TRUE(manifest->AllDependencies("unknown.ab").empty());
    // The dependencies must be a list, even for a single one.
    EXPECT_THROW(eng::BundleManifest::Parse(R"({"bundles": {"a": "b"}})", "bad.manifest"), eng::Error);
}

TEST_F(BundleTest, ManifestLoadsFromItsBundle) {
    auto file = MakeBundle(package_ / "Assets_Client.ab",
                           {{"AssetBundleManifest.manifest", R"({"bundles": {"a.ab": ["b.ab"]}})"}});
    auto bundle = eng::Bundle::Open(file.string(), kOffset);
    ASSERT_TRUE(bundle);
    auto manifest = bundle->LoadAsset<eng::BundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(manifest);
    // Closed before use, to show that the manifest holds its own data and does not read from the
    // bundle later.
    bundle->Close();
    EXPECT_EQ(manifest->AllDependencies("a.ab"), (std::vector<std::string>{"b.ab"}));
}

}  // namespace
