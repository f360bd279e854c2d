/*
 * Checks loading from the package's resources folder by path and type, alone, by folder and
 * asynchronously, and how long loaded assets and the file index last. Each test starts from a
 * small package that SetUp writes, and some replace it with their own. Paths are looked up in an
 * index made when the package is configured or rescanned, so files written later are not seen
 * until then. A missing file or a wrong type gives an empty pointer, while a malformed data asset
 * throws.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "assets_fixture.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/data_asset.h"
#include "engine/core/error.h"
#include "engine/io/poll.h"

namespace {

using assets_test::MakePackage;

/// A data class of the kind a game stores as a data asset.
struct ClipList : eng::DataAsset {
    std::vector<std::string> clips;
    // The key is tested before it is read, because reading a missing key of a const JSON object is
    // undefined. A throw here ends the load, and the loader adds the file's name to the message.
    void Read(const nlohmann::ordered_json &fields) override {
        if (!fields.contains("clips") || !fields["clips"].is_array())
            throw eng::Error("\"clips\" must be a list");
        for (auto &clip : fields["clips"]) clips.push_back(clip.get<std::string>());
    }
};

// Has no fields of its own; it serves as a second type, to show that a load tells data assets
// apart.
struct OtherData : eng::DataAsset {};

class ResourcesTest : public testing::Test {
protected:
    // The files are chosen as near misses: two share the path Character/Hero/anim and differ in
    // type, Heroes.txt only begins like the folder Character/Hero, and readme has an extension
    // that no type reads.
    void SetUp() override {
        eng::RegisterDataAssetType<ClipList>("ClipList");
        eng::RegisterDataAssetType<OtherData>("OtherData");
        MakePackage("main",
                    {
                        {"Config/Client/ConfigMapping.xml", "<idspace id=\"ConfigMapping\"/>"},
                        {"Config/Client/Table.csv", "id,name\n1,a\n"},
                        {"Character/Hero/anim.asset", R"({"type": "ClipList", "clips": ["idle", "run"]})"},
                        {"Character/Hero/anim.xml", "<clips/>"},
                        {"Character/Hero/Deep/other.asset", R"({"type": "OtherData"})"},
                        {"Character/Heroes.txt", "not inside Character/Hero"},
                        {"readme.unknown", "ignored"},
                    });
    }
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndType) {
    auto mapping = eng::Resources::Load<eng::TextAsset>("Config/Client/ConfigMapping");
    ASSERT_TRUE(mapping);
    EXPECT_EQ(mapping->name(), "ConfigMapping");
    EXPECT_EQ(mapping->text(), "<idspace id=\"ConfigMapping\"/>");
    EXPECT_EQ(mapping->bytes().size(), mapping->text().size());
    // The type chooses among files of one path; a file of another type gives none.
    auto clips = eng::Resources::Load<ClipList>("Character/Hero/anim");
    ASSERT_TRUE(clips);
    EXPECT_EQ(clips->clips, (std::vector<std::string>{"idle", "run"}));
    EXPECT_EQ(eng::Resources::Load<eng::TextAsset>("Character/Hero/anim")->text(), "<clips/>");
    // The file exists and decodes, but as a ClipList, so asking for another data type gives
    // nothing.
    EXPECT_FALSE(eng::Resources::Load<OtherData>("Character/Hero/anim"));
    EXPECT_FALSE(eng::Resources::Load<eng::BundleManifest>("Config/Client/Table"));
    EXPECT_FALSE(eng::Resources::Load<eng::TextAsset>("Config/Client/Missing"));
    EXPECT_FALSE(eng::Resources::Load<eng::TextAsset>("readme"));
    // Letter case of the path does not matter.
    EXPECT_EQ(eng::Resources::Load<eng::TextAsset>("config/client/configmapping"), mapping);
}

TEST_F(ResourcesTest, CachedLoadGivesTheSameObjectUntilUnused) {
    auto first = eng::Resources::Load<ClipList>("Character/Hero/anim");
    EXPECT_EQ(eng::Resources::Load<ClipList>("Character/Hero/anim"), first);
    EXPECT_EQ(eng::Resources::UnloadUnused(), 0);  // still held here
    std::weak_ptr<ClipList> weak = first;
    // Drops the last owner outside the cache; the weak pointer then tells whether the cache still
    // keeps the object.
    first.reset();
    EXPECT_GE(eng::Resources::UnloadUnused(), 1);
    EXPECT_TRUE(weak.expired());
    auto again = eng::Resources::Load<ClipList>("Character/Hero/anim");
    ASSERT_TRUE(again);
    weak = again;
    again.reset();
    auto sweep = eng::Resources::UnloadUnusedAsync();
    // Asking for the sweep frees nothing yet; the work is done in the next poll, so an asset can
    // still be taken up again in between.
    EXPECT_FALSE(weak.expired());
    eng::PollIo();
    EXPECT_TRUE(sweep->isDone());
    EXPECT_TRUE(weak.expired());
}

TEST_F(ResourcesTest, AnotherPackageFolderIsReadAfresh) {
    auto before = eng::Resources::Load<eng::TextAsset>("Config/Client/Table");
    ASSERT_TRUE(before);
    auto package = support::DataDir() / "packages" / "second";
    eng::WriteFileAtomically(package / "resources/Config/Client/Table.csv", std::string_view("id\n2\n"));
    // No rescan is called here: configuring another folder must by itself drop both the old index
    // and the cached assets.
    eng::Folders::Configure({.package = package, .data = {}, .cache = {}});
    auto after = eng::Resources::Load<eng::TextAsset>("Config/Client/Table");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text(), "id\n2\n");
    EXPECT_EQ(before->text(), "id,name\n1,a\n");  // a loaded asset stays as it was
    // This file exists only in the first package, so finding it would mean that the old index or
    // cache was still in use.
    EXPECT_FALSE(eng::Resources::Load<eng::TextAsset>("Config/Client/ConfigMapping"));
}

TEST_F(ResourcesTest, APackageSetAgainAtItsPathIsReadAfresh) {
    ASSERT_FALSE(eng::Resources::Load<eng::TextAsset>("Config/Later"));
    const auto package = eng::Folders::package();
    eng::WriteFileAtomically(package / "resources/Config/Later.txt", std::string_view("new"));
    EXPECT_FALSE(eng::Resources::Load<eng::TextAsset>("Config/Later")) << "the index of the start holds";
    // The path is the same as before, so this must not be taken as no change; it is what makes the
    // new file visible.
    eng::Folders::Configure({.package = package, .data = {}, .cache = {}});
    auto later = eng::Resources::Load<eng::TextAsset>("Config/Later");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->text(), "new");
}

TEST_F(ResourcesTest, LoadsAWholeFolderOfOneType) {
    auto all = eng::Resources::LoadAll<eng::DataAsset>("Character/Hero");
    // Subfolders are included, and asking for the base type DataAsset takes both data classes but
    // leaves out anim.xml.
    ASSERT_EQ(all.size(), 2u);
    // An uppercase D (0x44) comes before a lowercase a (0x61).
    EXPECT_EQ(all[0]->name(), "other");  // "Deep/other" sorts before "anim" by byte order
    EXPECT_EQ(all[1]->name(), "anim");
    // The third is anim.xml. Heroes.txt would make four if the folder were matched as a bare
    // prefix of the path.
    EXPECT_EQ(eng::Resources::LoadAll<eng::Asset>("Character/Hero").size(), 3u);
    EXPECT_EQ(eng::Resources::LoadAll<eng::TextAsset>("Config").size(), 2u);
    EXPECT_TRUE(eng::Resources::LoadAll<eng::Asset>("Nowhere").empty());
}

TEST_F(ResourcesTest, AsyncLoadFinishesInALaterFrameAndRunsCompletionsInOrder) {
    auto request = eng::Resources::LoadAsync<eng::TextAsset>("Config/Client/Table");
    std::vector<std::string> order;
    request->OnCompleted(
        [&](eng::AsyncOperation &) { order.push_back("first:" + std::to_string(request->isDone())); });
    request->OnCompleted([&](eng::AsyncOperation &) { order.push_back("second"); });
    EXPECT_FALSE(request->isDone());
    EXPECT_TRUE(order.empty());
    eng::PollIo();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(order, (std::vector<std::string>{"first:1", "second"}));
    EXPECT_EQ(request->as<eng::TextAsset>()->text(), "id,name\n1,a\n");
    // The request is already done, so no later poll would run this callback; it has to run inside
    // the call.
    request->OnCompleted([&](eng::AsyncOperation &) { order.push_back("late"); });  // runs at once
    EXPECT_EQ(order.back(), "late");
    auto missing = eng::Resources::LoadAsync<eng::TextAsset>("None");
    eng::PollIo();
    EXPECT_TRUE(missing->isDone());
    // A missing file also ends the request, with no asset, so waiting code is not left hanging.
    EXPECT_FALSE(missing->asset());
}

TEST_F(ResourcesTest, ACompletionThatThrowsIsLoggedAndTheNextRuns) {
    support::LogCapture log;
    auto request = eng::Resources::LoadAsync<eng::TextAsset>("Config/Client/Table");
    bool second = false;
    request->OnCompleted([](eng::AsyncOperation &) { throw eng::Error("panel script failed"); });
    request->OnCompleted([&](eng::AsyncOperation &) { second = true; });
    // The exception must not leave the poll, or the callbacks after it would be lost.
    eng::PollIo();
    EXPECT_TRUE(second);
    EXPECT_TRUE(log.Contains("panel script failed"));
}

TEST_F(ResourcesTest, MalformedDataAssetsNameTheFile) {
    const struct {
        const char *file, *content, *why;
    } cases[] = {
        {"Bad/json.asset", "{\"type\": ", "malformed JSON"},
        {"Bad/type.asset", R"({"type": "NoSuchType"})", "unknown data asset type"},
        {"Bad/notype.asset", R"({"clips": []})", "no \"type\""},
        {"Bad/field.asset", R"({"type": "ClipList", "clips": 3})", "\"clips\" must be a list"},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto &c : cases) files.emplace_back(c.file, c.content);
    // Takes the place of the package from SetUp; the types registered there remain, which the
    // ClipList case needs.
    MakePackage("bad", files);
    for (const auto &c : cases) {
        // Cuts the 6 characters of ".asset", as loads take paths without extension: Bad/json.asset
        // becomes Bad/json.
        std::string path = std::string(c.file).substr(0, std::string(c.file).size() - 6);
        try {
            eng::Resources::Load<eng::DataAsset>(path);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const eng::Error &error) {
            EXPECT_NE(std::string(error.what()).find(c.file), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
        }
    }
}

TEST_F(ResourcesTest, InstalledReaderMakesTypesWithoutFactory) {
    MakePackage("reader", {{"Data/x.asset", R"({"type": "Reflected", "speed": 2})"}});
    // The reader is given types that have no registered factory. Checking the speed shows that it
    // receives the fields of the file and not just the type's name.
    eng::SetDataAssetReader([](std::string_view type, const nlohmann::ordered_json &fields,
                               std::string_view) -> std::shared_ptr<eng::DataAsset> {
        if (type != "Reflected" || fields.value("speed", 0) != 2) return nullptr;
        return std::make_shared<OtherData>();
    });
    auto asset = eng::Resources::Load<OtherData>("Data/x");
    ASSERT_TRUE(asset);
    // The name comes from the file, not from the C++ class that the reader chose to make.
    EXPECT_EQ(asset->type_name(), "Reflected");
    // The reader is static state, so it is taken out again; otherwise later tests with unknown
    // types would reach it.
    eng::SetDataAssetReader(nullptr);
}

TEST_F(ResourcesTest, ReadsRawFilesForOtherReaders) {
    MakePackage("raw",
                {{"Scenes/Login.scene", "{\"objects\": []}"}, {"Lua/Main.lua", "\xEF\xBB\xBFMain = 1"}});
    EXPECT_EQ(eng::Resources::ReadText("Scenes/Login.scene"), "{\"objects\": []}");
    // The file starts with the three bytes of a UTF-8 byte order mark, which reading as text
    // leaves out.
    EXPECT_EQ(eng::Resources::ReadText("Lua/Main.lua"), "Main = 1");
    // The search ignores letter case but gives back the name as it is on disk.
    EXPECT_EQ(eng::Resources::FindFile("scenes/login", ".scene"), "Scenes/Login.scene");
    EXPECT_FALSE(eng::Resources::ReadBytes("../raw/resources/Lua/Main.lua"));
    EXPECT_FALSE(eng::Resources::ReadBytes("Scenes/None.scene"));
}

}  // namespace
