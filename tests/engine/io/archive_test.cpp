/*
 * Checks digests, gzip packing and zip archives by round trips and by damaged or hostile input.
 * The archive tests build their input in memory with ZipWriter, put it on disk below a folder
 * emptied for the test, and then open it through ZipReader or Unzip. Failures are expected in two
 * forms: the gzip calls throw, while the zip calls return a value that tests false.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/error.h"
#include "engine/io/files.h"
#include "engine/io/gzip.h"
#include "engine/io/md5.h"
#include "engine/io/zip.h"
#include "support/test_env.h"

namespace {

// Empties and recreates one folder for each name, so files of an earlier run cannot satisfy or
// spoil a check.
std::filesystem::path Fresh(const std::string &name) {
    auto dir = support::DataDir() / "archive" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(Md5, KnownDigestsInBothCases) {
    EXPECT_EQ(eng::Md5Hex("", eng::HexCase::Lower), "d41d8cd98f00b204e9800998ecf8427e");
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(eng::Md5Hex(fox, eng::HexCase::Lower), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(eng::Md5Hex(fox, eng::HexCase::Upper), "9E107D9D372BB6826BD81D3542A419D6");
    // A stream is digested from its current position on.
    std::istringstream stream("skip:" + fox);
    // Five characters, the length of "skip:", so the digest has to match that of the sentence
    // alone.
    stream.seekg(5);
    EXPECT_EQ(eng::Md5Hex(stream, eng::HexCase::Upper), "9E107D9D372BB6826BD81D3542A419D6");
}

TEST(Gzip, RoundTripsAndRejectsDamage) {
    std::string big;
    // Gives the bytes 0 to 250 in a cycle of 251, so zero bytes and values above 127 pass through
    // too. For i = 36 the value is 252 % 251 = 1.
    for (int i = 0; i < 100000; ++i) big += char(i * 7 % 251);
    for (const std::string &input : {std::string(), std::string("battle video"), big}) {
        auto packed = eng::GzipCompress(input);
        // A gzip stream has a 10-byte header and an 8-byte trailer, so even empty input gives at
        // least 18 bytes.
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(packed[0], 0x1f);
        EXPECT_EQ(packed[1], 0x8b);
        auto unpacked = eng::GzipDecompress(eng::AsChars(packed), input.size());
        EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), input);
        EXPECT_EQ(eng::GzipStatedLength(eng::AsChars(packed)), input.size());
        // The second argument bounds the unpacked size, and exactly the input's size is enough.
        // Empty input is left out because size() - 1 would wrap round to the largest value and
        // bound nothing.
        if (!input.empty()) {
            EXPECT_THROW(eng::GzipDecompress(eng::AsChars(packed), input.size() - 1), eng::Error);
        }
    }
    EXPECT_EQ(eng::GzipStatedLength("short"), std::nullopt);
    auto packed = eng::GzipCompress("some text to pack");
    // Cuts the last four bytes, where gzip keeps the unpacked length; the compressed data itself
    // is still whole.
    auto truncated = eng::AsChars(packed).substr(0, packed.size() - 4);
    EXPECT_THROW(eng::GzipDecompress(truncated), eng::Error);
    EXPECT_THROW(eng::GzipDecompress("plain text"), eng::Error);
    EXPECT_THROW(eng::GzipDecompress(""), eng::Error);
}

TEST(Zip, WritesAndReadsBackAtAnOffset) {
    eng::ZipWriter writer;
    writer.Add("a.txt", "alpha");
    writer.AddFolder("empty");
    // The explicit length is needed: the literal begins with a zero byte, so without it the string
    // would be empty.
    writer.Add("deep/b.bin", std::string("\0\1\2", 3));
    eng::Bytes archive = writer.Finish();
    // The same archive after a 100-byte prefix, as bundle files store it.
    eng::Bytes prefixed(100, 0x5a);
    prefixed.insert(prefixed.end(), archive.begin(), archive.end());
    auto file = Fresh("offset") / "x.ab";
    ASSERT_TRUE(eng::WriteFileAtomically(file, prefixed));
    std::string error;
    // The second argument is where the archive starts in the file. Positions stored inside the
    // archive count from there, so a reader that ignored the prefix would look 100 bytes too
    // early.
    auto reader = eng::ZipReader::OpenFile(file, 100, &error);
    ASSERT_TRUE(reader) << error;
    // Names come back in the order they were added, and a folder is marked by a trailing slash.
    EXPECT_EQ(reader->names(), (std::vector<std::string>{"a.txt", "empty/", "deep/b.bin"}));
    EXPECT_EQ(reader->Read("a.txt"), eng::Bytes({'a', 'l', 'p', 'h', 'a'}));
    EXPECT_EQ(reader->Read("deep/b.bin"), eng::Bytes({0, 1, 2}));
    EXPECT_FALSE(reader->Read("missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(Zip, UnzipRecreatesFoldersAndHonoursOverwrite) {
    auto dir = Fresh("unzip");
    eng::ZipWriter writer;
    writer.Add("lib/arm64/libgame.so", "code");
    writer.AddFolder("data/empty");
    writer.Add("data/x.txt", "new");
    ASSERT_TRUE(writer.WriteTo(dir / "patch.zip"));
    auto target = dir / "out";
    ASSERT_TRUE(eng::Unzip(dir / "patch.zip", target, "", true));
    EXPECT_EQ(eng::ReadTextFile(target / "lib/arm64/libgame.so"), "code");
    EXPECT_TRUE(eng::FolderExists(target / "data/empty"));
    // Puts "old" where the first unzip left "new", so the next two calls show the flag's effect:
    // false keeps "old" and still succeeds, true brings "new" back.
    ASSERT_TRUE(eng::WriteFileAtomically(target / "data/x.txt", std::string_view("old")));
    ASSERT_TRUE(eng::Unzip(dir / "patch.zip", target, "", false));
    EXPECT_EQ(eng::ReadTextFile(target / "data/x.txt"), "old");
    ASSERT_TRUE(eng::Unzip(dir / "patch.zip", target, "", true));
    EXPECT_EQ(eng::ReadTextFile(target / "data/x.txt"), "new");
}

TEST(Zip, UnzipRefusesEntriesThatLeaveTheFolder) {
    auto dir = Fresh("slip");
    // The first two names lead from out to evil.txt beside it: in the second, a/.. returns to out
    // and the next .. leaves it. The third is absolute.
    for (const char *name : {"../evil.txt", "a/../../evil.txt", "/tmp/evil.txt"}) {
        eng::ZipWriter writer;
        writer.Add("fine.txt", "ok");
        writer.Add(name, "bad");
        ASSERT_TRUE(writer.WriteTo(dir / "bad.zip"));
        eng::IoResult result = eng::Unzip(dir / "bad.zip", dir / "out", "", true);
        EXPECT_FALSE(result) << name;
        EXPECT_FALSE(eng::FileExists(dir / "evil.txt")) << name;
        // The good entry comes first in the archive, so its absence shows that one bad name
        // refuses the whole archive and leaves no half-unpacked folder.
        EXPECT_FALSE(eng::FileExists(dir / "out" / "fine.txt")) << name;
    }
}

TEST(Zip, DamagedArchivesGiveErrorsNamingTheFile) {
    auto dir = Fresh("damaged");
    eng::ZipWriter writer;
    writer.Add("a.txt", std::string(5000, 'q'));
    eng::Bytes archive = writer.Finish();
    // Covers an empty file, one shorter than the 22 bytes of a zip end record, one cut in the
    // middle and one that lacks only its last byte.
    for (std::size_t keep : {std::size_t(0), std::size_t(10), archive.size() / 2, archive.size() - 1}) {
        auto file = dir / ("cut" + std::to_string(keep) + ".zip");
        ASSERT_TRUE(eng::WriteFileAtomically(file, archive.data(), keep));
        std::string error;
        EXPECT_FALSE(eng::ZipReader::OpenFile(file, 0, &error)) << keep;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_FALSE(eng::Unzip(file, dir / "out", "", true));
    }
}

}  // namespace
