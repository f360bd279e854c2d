// Bundles and archives: a bundle file (the 100-byte prefix and a zip archive of a text, a
// manifest and a template) as the client's zip writer makes it, and a patch archive,
// cut and mutated. A bundle opens or is refused with a reason; its entries read or are
// refused; unpacking writes nothing outside its folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset.h"
#include "engine/assets/bundle.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/content/template.h"
#include "engine/io/files.h"
#include "engine/io/zip.h"
#include "fuzz/allocation_guard.h"
#include "support/mutator.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSeed = 1504;
constexpr std::size_t kMutants = 1500;
constexpr std::size_t kPrefix = 100;
constexpr std::size_t kEntryMutants = 600;
/// Fewer for unpacking, which flushes every file it writes to the disk.
constexpr std::size_t kUnpackMutants = 250;

std::string Zip(const std::vector<std::pair<std::string, std::string>> &entries) {
    eng::ZipWriter writer;
    for (const auto &[name, bytes] : entries) writer.Add(name, bytes);
    auto zip = writer.Finish();
    return {zip.begin(), zip.end()};
}

/// A bundle as the packer lays it out: "bundle 1" and a line feed padded with zero bytes
/// to 100, then the archive.
std::string BundleFile() {
    std::string prefix = "bundle 1\n";
    prefix.resize(kPrefix, '\0');
    return prefix + Zip({{"ui/panel/Panel_Login.txt",
                          "the login panel's text, long enough to be deflated, "
                          "long enough to be deflated"},
                         {"Assets_Client.manifest",
                          R"({"bundles": {"ui/panel/login.ab": ["ui/common.ab"], "ui/common.ab": []}})"},
                         {"ui/panel/Gate.prefab",
                          R"({"objects": [{"name": "Gate", "id": 1, "layer": "Default", "components": [)"
                          R"({"type": "eng.Transform", "fields": {"localPosition": [0, 0, 5]}}], )"
                          R"("children": [{"name": "Frame", "id": 3}]}]})"}});
}

/// Writes the bytes as a new file. (Replacing or truncating a file makes the file system
/// flush it to disk, which would dominate the run.)
void WriteBytes(const fs::path &file, const std::string &bytes) {
    fs::remove(file);
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

/// Every file below the folder, relative to it.
std::vector<fs::path> FilesBelow(const fs::path &folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        files.push_back(fs::relative(it->path(), folder));
    return files;
}

}  // namespace

TEST(BundlesFuzz, MutatedBundlesOpenAndReadOrAreRefused) {
    const fs::path file = support::DataDir() / "fuzz.ab";
    const std::string sample = BundleFile();
    {
        WriteBytes(file, sample);
        auto bundle = eng::Bundle::Open(file.string(), kPrefix);
        ASSERT_TRUE(bundle) << "the sample itself opens";
        ASSERT_EQ(bundle->AssetNames().size(), 3u);
        ASSERT_TRUE(bundle->LoadAsset<eng::BundleManifest>("Assets_Client"));
    }
    support::Mutator mutator(kSeed);
    auto inputs = mutator.Inputs(sample, kMutants, sample.size());
    // Most mutants break the archive's directory; these keep it and damage only the
    // entries' headers and compressed bytes, so that reading and inflating meet them.
    const std::size_t directory = sample.find("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    for (std::size_t i = 0; i < kEntryMutants; ++i) {
        std::string damaged = sample;
        for (std::size_t edits = 1 + mutator.rng()() % 3; edits > 0; --edits)
            damaged[kPrefix + mutator.rng()() % (directory - kPrefix)] = char(mutator.rng()());
        inputs.push_back(damaged);
    }
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    int opened = 0, read = 0;
    auto tally = support::FeedAll(
        inputs,
        [&](const std::string &input) {
            WriteBytes(file, input);
            std::string error;
            auto bundle = eng::Bundle::Open(file.string(), kPrefix, &error);
            quiet.Clear();
            if (!bundle) {
                EXPECT_FALSE(error.empty());
                return;
            }
            ++opened;
            for (const auto &name : bundle->AssetNames()) {
                if (bundle->ReadBytes(name)) ++read;
                (void)bundle->FindEntry(name);
            }
            (void)bundle->ScenePaths();
            // Each asset type decodes its entry or throws eng::Error naming the bundle.
            for (auto load : {+[](eng::Bundle &b) { (void)b.LoadAsset<eng::TextAsset>("Panel_Login"); },
                              +[](eng::Bundle &b) {
                                  if (auto manifest = b.LoadAsset<eng::BundleManifest>("Assets_Client"))
                                      (void)manifest->AllDependencies("ui/panel/login.ab");
                              },
                              +[](eng::Bundle &b) { (void)b.LoadAsset<eng::ObjectTree>("Gate"); }}) {
                try {
                    load(*bundle);
                } catch (const eng::Error &) {
                }
            }
            bundle->Close();
        },
        "bundles");
    support::Report("bundles", tally,
                    std::to_string(opened) + " opened, " + std::to_string(read) + " entries read");
    EXPECT_GT(opened, 0);
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}

TEST(BundlesFuzz, MutatedPatchArchivesUnpackOnlyInsideTheirFolder) {
    const fs::path root = support::DataDir() / "unzip";
    const fs::path archive = support::DataDir() / "patch.zip";
    const std::string sample = Zip({{"lib/arm64-v8a/libclient.so", std::string(300, 'L')},
                                    {"asset_bin/one.txt", "one"},
                                    {"asset_bin/deeper/two.txt", "two"}});
    support::Mutator mutator(kSeed + 1, {"../", "/", "..", "\\"});
    fuzz::ResetLargestAllocation();
    int unpacked = 0;
    auto tally = support::FeedAll(
        mutator.Inputs(sample, kUnpackMutants, 64),
        [&](const std::string &input) {
            fs::remove_all(root);
            fs::create_directories(root / "target");
            WriteBytes(archive, input);
            if (eng::Unzip(archive, root / "target", "", true)) ++unpacked;
            // Whatever the names became, nothing lands beside the target folder.
            for (const auto &path : FilesBelow(root))
                ASSERT_EQ(*path.begin(), "target") << path << " from " << support::Printable(input);
        },
        "patch archives");
    support::Report("patch archives", tally, std::to_string(unpacked) + " unpacked");
    EXPECT_GT(unpacked, 0);
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}

TEST(BundlesFuzz, DeeplyNestedTemplatesAndManifestsAreRefused) {
    // Children in children far deeper than any scene, and a manifest nested as deep.
    constexpr int kDepth = 100000;
    std::string children = R"({"objects": [)";
    for (int i = 0; i < kDepth; ++i) children += R"({"name": "a", "children": [)";
    for (int i = 0; i < kDepth; ++i) children += "]}";
    children += "]}";
    std::string values =
        R"({"objects": [{"name": "a", "components": [{"type": "eng.Transform", "fields": {"localPosition": )";
    values += std::string(kDepth, '[') + std::string(kDepth, ']') + "}}]}]}";
    const struct {
        const std::string &text;
        const char *where, *problem;
    } trees[] = {{children, "deep.prefab: a/a/a/", ": objects nested deeper than 256"},
                 {values, "deep.prefab: a", ": values nested deeper than 256"}};
    for (const auto &tree : trees) {
        try {
            (void)eng::ObjectTree::Parse(tree.text, "deep.prefab");
            ADD_FAILURE() << tree.problem << ": read";
        } catch (const eng::Error &error) {
            const std::string what = error.what();
            EXPECT_TRUE(what.starts_with(tree.where)) << what.substr(0, 80);
            EXPECT_NE(what.find(tree.problem), std::string::npos) << what.substr(what.size() - 80);
        }
    }
    const std::string manifest =
        R"({"bundles": {"a.ab": )" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}}";
    auto tally = support::FeedAll(
        {manifest},
        [](const std::string &input) { (void)eng::BundleManifest::Parse(input, "deep.manifest"); },
        "manifests");
    EXPECT_EQ(tally.refused, 1u);
}

TEST(BundlesFuzz, AnEntryThatClaimsGigabytesReadsWithoutReservingThem) {
    // The first entry's size, in its local header and in the directory alike, claims
    // nearly 2 GiB (and 4 GiB): the archive is consistent, and the entry's bytes (whose
    // checksum holds) are what it really holds.
    const fs::path file = support::DataDir() / "claims.ab";
    for (std::uint32_t claim : {0x7FFFFFF0u, 0xFFFFFFF0u}) {
        std::string bytes = BundleFile();
        const std::size_t local = bytes.find("PK\x03\x04"), central = bytes.find("PK\x01\x02");
        ASSERT_NE(local, std::string::npos);
        ASSERT_NE(central, std::string::npos);
        for (int i = 0; i < 4; ++i) {
            bytes[local + 22 + i] = char(claim >> (8 * i));
            bytes[central + 24 + i] = char(claim >> (8 * i));
        }
        WriteBytes(file, bytes);
        support::LogCapture quiet;
        fuzz::ResetLargestAllocation();
        auto tally = support::FeedAll(
            {bytes},
            [&](const std::string &) {
                auto bundle = eng::Bundle::Open(file.string(), kPrefix);
                ASSERT_TRUE(bundle) << "the directory itself is sound";
                auto text = bundle->ReadText("ui/panel/Panel_Login.txt");
                ASSERT_TRUE(text);
                EXPECT_TRUE(text->starts_with("the login panel's text"));
                EXPECT_TRUE(bundle->ReadBytes("Assets_Client.manifest"));
            },
            "claimed sizes");
        EXPECT_EQ(tally.refused, 0u);
        EXPECT_LE(fuzz::LargestAllocation(), std::size_t(1) << 20) << claim;
    }
}
