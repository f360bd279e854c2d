// Paths and addresses, the scrambler, the MD5 helpers, the channel proof and archives.
#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "engine/device/desktop_device.h"
#include "engine/io/address.h"
#include "resources/zip_helper.h"
#include "resources_fixture.h"

namespace restest {
namespace {

using Brenic::Core::Common::Helper::ZipHelper;
using ResService::AssetsUtil;

class AssetsUtilTest : public ResourcesTest {};

std::vector<std::uint8_t> Bytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t(i * 37 + 11);
    return bytes;
}

TEST_F(AssetsUtilTest, ScramblerRestoresWhatItScramblesAndInvertsTheTailWhole) {
    for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 16u, 17u, 1000u}) {
        auto input = Bytes(n);
        auto scrambled = AssetsUtil::LoadByteData(input);
        ASSERT_EQ(scrambled.size(), n);
        EXPECT_EQ(AssetsUtil::LoadByteData(scrambled), input) << n;
        // The last 1 to 8 bytes are inverted whole.
        const std::size_t tail = n == 0 ? 0 : (n % 8 == 0 ? 8 : n % 8);
        for (std::size_t i = n - tail; i < n; ++i)
            EXPECT_EQ(scrambled[i], std::uint8_t(~input[i])) << n << "@" << i;
    }
    // A block followed by more bytes keeps some positions and inverts others.
    auto input = Bytes(16);
    auto scrambled = AssetsUtil::LoadByteData(input);
    int kept = 0, inverted = 0;
    for (int i = 0; i < 8; ++i) {
        kept += scrambled[i] == input[i];
        inverted += scrambled[i] == std::uint8_t(~input[i]);
    }
    EXPECT_EQ(kept + inverted, 8);
    EXPECT_GT(kept, 0);
    EXPECT_GT(inverted, 0);
}

TEST_F(AssetsUtilTest, DigestsOfTextsAreLowerAndOfBytesUpper) {
    EXPECT_EQ(*AssetsUtil::GetMd5(std::optional<std::string>("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(AssetsUtil::GetMd5(std::vector<std::uint8_t>{'a', 'b', 'c'}),
              "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_FALSE(AssetsUtil::GetMd5(std::optional<std::string>()).has_value());
    EXPECT_EQ(AssetsUtil::GetBundleFileName("ui/atlas/a.ab"), Md5Lower("ui/atlas/a.ab") + ".ab");
}

TEST_F(AssetsUtilTest, RouteFillsAddressesWithBackupsAndQuietModeWithoutRgxLog) {
    AssetsUtil::AndroidPatchUrl = "http://old/";
    ASSERT_TRUE(AssetsUtil::InitRouteText(
        R"({"resAddr":"http://a/","resPkgAddr":"http://p/","serverListAddr":"http://s/","serverListAddr2":""})"));
    EXPECT_TRUE(AssetsUtil::openRGXLog);
    EXPECT_EQ(AssetsUtil::ResAddr2, "http://a/");
    EXPECT_EQ(AssetsUtil::ResPkgAddr2, "http://p/");
    EXPECT_EQ(AssetsUtil::ServerListAddr1, "http://s/ServerList.xml");
    EXPECT_EQ(AssetsUtil::ServerListAddr2, "http://s/ServerList.xml");
    EXPECT_EQ(AssetsUtil::AndroidPatchUrl, "http://old/");
    EXPECT_EQ(AssetsUtil::GetResXmlAddr(false), "http://a/Res.xml");
    AssetsUtil::SetInGameResState(true);
    EXPECT_FALSE(AssetsUtil::IsInGameResFinish());
    ASSERT_TRUE(AssetsUtil::InitRouteText(
        R"({"rgx_log":"", "androidPathAddr":"http://patch/", "resAddr2":"http://b/"})"));
    EXPECT_TRUE(AssetsUtil::IsInGameResFinish());
    EXPECT_EQ(AssetsUtil::AndroidPatchUrl, "http://patch/");
    // The backup set by the first route is not empty, so it stays.
    EXPECT_EQ(AssetsUtil::AndroidPatchBackUpUrl, "http://old/");
    EXPECT_EQ(eng::Preferences::Shared().GetInt("InGameResFinish"), 1);
    AssetsUtil::RouteAddr1 = "http://r";
    EXPECT_EQ(AssetsUtil::GetRouteAddr("route.txt", false), "http://r/route.txt");
    support::LogCapture log;
    nlohmann::ordered_json number = {{"n", 5}};
    EXPECT_EQ(AssetsUtil::GetStringValue(&number, "n"), "");
    EXPECT_TRUE(log.Contains("JsonData Error: key:n"));
}

TEST_F(AssetsUtilTest, EachStartReadsTheChannelAddressOfItsPackage) {
    const auto table = [](const std::string &address) {
        return "<idspace id=\"ChannelAddress\"><class id=\"1\" name=\"channelAddress\" value=\"" + address +
               "\"/></idspace>";
    };
    WriteText(package_ / "resources/XML/Local/ChannelAddress.xml", table("http://first/"));
    eng::Resources::Rescan();
    EXPECT_EQ(AssetsUtil::GetChannelAddr(false), "http://first/");
    EXPECT_EQ(AssetsUtil::GetChannelAddr(true), "http://first/") << "the backup is the first address";
    // The next start's package names another address.
    WriteText(package_ / "resources/XML/Local/ChannelAddress.xml", table("http://second/"));
    eng::Resources::Rescan();
    DataProperty::DataListManager::Inst().ClearAllData();
    EXPECT_EQ(AssetsUtil::GetChannelAddr(false), "http://first/") << "kept for the rest of a start";
    AssetsUtil::Init();
    EXPECT_EQ(AssetsUtil::GetChannelAddr(false), "http://second/");
}

TEST_F(AssetsUtilTest, AbundleOutsideTheDownloadListsPointsIntoThePackage) {
    EXPECT_EQ(AssetsUtil::GetAssetBundlePath("a.ab"),
              eng::StreamingFolderAddress() + "LocalRes/" + Md5Lower("a.ab") + ".ab");
}

TEST_F(AssetsUtilTest, OnlyNamesThatStayInsideTheFolderAreSafe) {
    const struct {
        const char *name;
        bool safe;
    } cases[] = {{"a.ab", true},         {"sound/bgm/x.ogg", true}, {"", false},
                 {"/etc/passwd", false}, {"../x", false},           {"a/../../x", false},
                 {"a/./b", false},       {"a//b", false},           {"a\\b", false},
                 {"a/", false}};
    for (auto [name, safe] : cases) EXPECT_EQ(AssetsUtil::IsSafeRelativeName(name), safe) << name;
    EXPECT_FALSE(AssetsUtil::IsPlainPathPart("a/b"));
    EXPECT_TRUE(AssetsUtil::IsPlainPathPart("p1"));
}

TEST_F(AssetsUtilTest, ChannelConfigurationIsProvenBySaltTimeAndContent) {
    auto device = std::make_unique<eng::DesktopDevice>();
    device->SetValue(AssetsUtil::kSignKeySetting, "0123456789abcdefgh");
    eng::SetDevice(std::move(device));
    // The key as the configuration server forms it (scrambled compact JSON with "time"
    // and "key" emptied, read as UTF-8 with each invalid run replaced, salt, time),
    // worked out apart from the client.
    const std::string config =
        R"({"time":"1700000000","key":"590bb9ac3e84408fb97bb757606bbb33","QUICK":"0"})";
    EXPECT_TRUE(AssetsUtil::CheckChannelConfig(config));
    const char *tampered[] = {
        R"({"time":"1700000001","key":"590bb9ac3e84408fb97bb757606bbb33","QUICK":"0"})",
        R"({"time":"1700000000","key":"590bb9ac3e84408fb97bb757606bbb33","QUICK":"10"})",
        // The digest of the raw scrambled bytes, without the UTF-8 repair.
        R"({"time":"1700000000","key":"f2d1f1f5bc56f2dbc612991311253c92","QUICK":"0"})",
        R"({"time":"1700000000","key":"","QUICK":"0"})", "not json"};
    for (const char *text : tampered) EXPECT_FALSE(AssetsUtil::CheckChannelConfig(text)) << text;
    // A member outside printable ASCII enters the proof as \u escapes with upper-case
    // digits, one per UTF-16 code unit, whether it came escaped or as UTF-8.
    const char *nonAscii[] = {
        "{\"time\":\"1700000000\",\"key\":\"98a98f9a859ecc1f1d0201bda10ae41f\",\"QUICK\":\"0\","
        "\"\u9891\u9053\":\"\u00e9\U0001F600\"}",
        R"({"time":"1700000000","key":"98a98f9a859ecc1f1d0201bda10ae41f","QUICK":"0",)"
        R"("\u9891\u9053":"\u00E9\ud83d\ude00"})"};
    for (const char *text : nonAscii) EXPECT_TRUE(AssetsUtil::CheckChannelConfig(text)) << text;
    // The proofs over lower-case escapes and over raw UTF-8 do not pass.
    for (const char *key : {"5c922d1f0b76048337dd97d27a8f9049", "34b435d7cdb11969cd7c20548d11cf6f"})
        EXPECT_FALSE(AssetsUtil::CheckChannelConfig(std::string(R"({"time":"1700000000","key":")") + key +
                                                    R"(","QUICK":"0","\u9891\u9053":"\u00e9\ud83d\ude00"})"))
            << key;
    eng::SetDevice(std::make_unique<eng::DesktopDevice>());
}

TEST_F(AssetsUtilTest, WriteLocalAssetReplacesAFileWhole) {
    const std::string file = (root_ / "data/x/y.bin").string();
    ASSERT_TRUE(AssetsUtil::WriteLocalAsset(file, std::vector<std::uint8_t>(100, 1)));
    ASSERT_TRUE(AssetsUtil::WriteLocalAsset(file, std::vector<std::uint8_t>(3, 2)));
    EXPECT_EQ(ReadText(file), std::string(3, '\2'));
    fs::create_directories(root_ / "data/dir");
    support::LogCapture log;
    EXPECT_FALSE(AssetsUtil::WriteLocalAsset((root_ / "data/dir").string(), {1}));
    EXPECT_TRUE(log.Contains("WriteLocalAsset "));
    EXPECT_FALSE(AssetsUtil::DeleteAsset((root_ / "data/none").string()));
}

TEST_F(AssetsUtilTest, GzipRoundTripsAndUnzipKeepsToItsFolder) {
    for (std::size_t n : {0u, 1u, 5000u}) {
        auto bytes = Bytes(n);
        EXPECT_EQ(ZipHelper::GZipDecompress(ZipHelper::GZipCompress(bytes)), bytes);
    }
    EXPECT_THROW(ZipHelper::GZipDecompress({1, 2, 3}), eng::Error);

    eng::ZipWriter nested;
    nested.Add("lib/arm/a.so", "A");
    nested.Add("data/b.txt", "B");
    ASSERT_TRUE(nested.WriteTo(root_ / "nested.zip"));
    const fs::path target = root_ / "out";
    for (int run = 0; run < 2; ++run) {
        ZipHelper::UnZip((root_ / "nested.zip").string(), target.string(), "", true);
        EXPECT_EQ(ReadText(target / "lib/arm/a.so"), "A");
        EXPECT_EQ(ReadText(target / "data/b.txt"), "B");
    }
    eng::ZipWriter hostile;
    hostile.Add("ok.txt", "fine");
    hostile.Add("../escaped.txt", "bad");
    ASSERT_TRUE(hostile.WriteTo(root_ / "hostile.zip"));
    EXPECT_THROW(ZipHelper::UnZip((root_ / "hostile.zip").string(), (root_ / "h").string(), "", true),
                 eng::Error);
    EXPECT_FALSE(fs::exists(root_ / "escaped.txt"));
    EXPECT_FALSE(fs::exists(root_ / "h/ok.txt"));
    EXPECT_THROW(ZipHelper::UnZip((root_ / "missing.zip").string(), (root_ / "m").string(), "", true),
                 eng::Error);
}

}  // namespace
}  // namespace restest
