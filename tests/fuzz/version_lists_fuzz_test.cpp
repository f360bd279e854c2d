// Version lists: the remote "Res.xml" as the packer writes it and a local list as the
// client writes it, cut and mutated. A text is a list of entries or not a list; the
// entries it gives keep inside the download folder and survive being written back.

#include <gtest/gtest.h>

#include "fuzz/allocation_guard.h"
#include "resources/paths/assets_util.h"
#include "resources/update/res_xml_parser_util.h"
#include "support/mutator.h"
#include "support/test_env.h"

namespace {

using ResService::AssetsUtil;
using ResService::ResABData;
using ResService::ResTable;
using ResService::ResXmlParserUtil;

constexpr std::uint32_t kSeed = 1505;
constexpr std::size_t kMutants = 1500;

// Markup pieces, whole and broken entities, and the path parts ".." and "/", so that a mutant can
// turn into another tree or into a name that climbs out of the folder, which random bytes alone
// would seldom give.
const std::vector<std::string> kTokens = {
    "<",  ">",     "/>",    "\"",   "'",  "=", "<!--",      "-->",           "<![CDATA[",
    "<?", "&amp;", "&#38;", "&#x;", "..", "/", "<idspace>", "<class name=\""};

// Three entries that differ where a reader may trip: a bare name, a name with folders, and a name
// whose entities stand for a&b<c.ab. The second size, 2147483648, is one more than a signed 32-bit
// integer holds.
std::string RemoteList() {
    return "<!-- ResVer=\"1\" -->\n<idspace id=\"Res\" Version=\"7\">\n"
           "\t<class name=\"0cc175b9c0f1b6a831c399e269772661.ab\" size=\"1024\" "
           "md5=\"0CC175B9C0F1B6A831C399E269772661\" delay=\"0\"/>\n"
           "\t<class name=\"ui/panel/92eb5ffee6ae2fec3ad71c777531578f.ab\" size=\"2147483648\" "
           "md5=\"92EB5FFEE6AE2FEC3AD71C777531578F\" delay=\"2\"/>\n"
           "\t<class name=\"a&amp;b&lt;c.ab\" size=\"1\" md5=\"4A8A08F09D37B73795649038408B5F33\" "
           "delay=\"1\"/>\n"
           "</idspace>\n";
}

// The third name holds both a quote and an apostrophe, so one of them has to be escaped whichever
// sign encloses the attribute.
std::string LocalList() {
    ResTable table;
    for (const char *name : {"one.ab", "two/three.ab", "quote\"and'apos.ab"}) {
        ResABData entry;
        entry.key = name;
        entry.hash = "8277E0910D750195B448797616E091AD";
        table.add(entry);
    }
    return ResXmlParserUtil::LocalListText("LocalRes", table);
}

// Keeps the order of forEach, so comparing two results compares the order and number of the
// entries as well as their names.
std::vector<std::string> Keys(const ResTable &table) {
    std::vector<std::string> keys;
    table.forEach([&keys](const ResABData &entry) { keys.push_back(entry.key); });
    return keys;
}

}  // namespace

TEST(VersionListsFuzz, MutatedListsReadAsListsOrNotAndWriteBackAsThemselves) {
    support::Mutator mutator(kSeed, kTokens);
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    support::FuzzTally all;
    int lists = 0;
    for (const std::string &sample : {RemoteList(), LocalList()}) {
        ASSERT_TRUE(ResXmlParserUtil::TryParseXml(sample)) << sample;
        auto tally = support::FeedAll(
            mutator.Inputs(sample, kMutants / 2),
            [&](const std::string &input) {
                auto table = ResXmlParserUtil::TryParseXml(input);
                // The two functions must agree on what a list is. A table without entries still
                // counts as one, since has_value asks about the optional and not about its
                // contents.
                EXPECT_EQ(ResXmlParserUtil::IsResListText(input), table.has_value());
                if (!table) return;
                ++lists;
                table->forEach([&](const ResABData &entry) {
                    EXPECT_TRUE(AssetsUtil::IsSafeRelativeName(entry.key))
                        << entry.key << " from " << support::Printable(input);
                });
                // The local list the client would write reads back with the same names.
                auto again =
                    ResXmlParserUtil::TryParseXml(ResXmlParserUtil::LocalListText("LocalRes", *table));
                // A failure here returns from the lambda, not from the test, and keeps the next
                // line from reading an empty optional.
                ASSERT_TRUE(again);
                EXPECT_EQ(Keys(*again), Keys(*table)) << support::Printable(input);
            },
            "version lists");
        all.inputs += tally.inputs;
        all.refused += tally.refused;
        quiet.Clear();
    }
    support::Report("version lists", all);
    // If no mutant were a list, the checks in the callback would be skipped and the test would
    // pass without having tried them.
    EXPECT_GT(lists, 0);
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}
