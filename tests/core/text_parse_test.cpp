/*
 * Pins down the text helpers that turn strings into numbers, pairs, lists and maps, and the folder
 * helper PathExt. The number readers report failure through an empty result, while Parse and
 * StringSplit build on separators and differ in whether a bad item is skipped, read as 0 or raised
 * as eng::Error. Those differences are the point of many checks, so one reader cannot simply be
 * swapped for another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/text/number_text.h"
#include "core/text/parse.h"
#include "engine/core/error.h"
#include "support/test_env.h"

namespace {

using CommonUtility::Parse;
using CommonUtility::StringSplit;

TEST(NumberText, ReadsIntegersAndFloatsWithoutTheLocale) {
    EXPECT_EQ(CommonUtility::ReadIntText(" 42 "), 42);
    EXPECT_EQ(CommonUtility::ReadIntText("-2147483648"), INT32_MIN);
    // 2147483648 is one more than the largest 32-bit int, so it is refused and does not wrap
    // around.
    const char *bad_ints[] = {"4.2", "", "2147483648", "1 2", "+", "x"};
    for (const char *text : bad_ints) EXPECT_FALSE(CommonUtility::ReadIntText(text)) << text;
    EXPECT_FLOAT_EQ(*CommonUtility::ReadFloatText("1,234.5"), 1234.5f);
    EXPECT_FLOAT_EQ(*CommonUtility::ReadFloatText("-2.5e2"), -250.0f);
    EXPECT_FLOAT_EQ(*CommonUtility::ReadFloatText(".5"), 0.5f);
    // An exponent needs digits on both sides: e5 lacks the number before it and 1e the one after
    // it.
    const char *bad_floats[] = {"", "abc", "1.2.3", "e5", "1e", "3;4"};
    for (const char *text : bad_floats) EXPECT_FALSE(CommonUtility::ReadFloatText(text)) << text;
    EXPECT_EQ(*CommonUtility::ReadDoubleText(" +1,000.1 "), 1000.1);
    EXPECT_EQ(*CommonUtility::ReadDoubleText("1e400"), HUGE_VAL) << "past the range: infinity";
    EXPECT_FALSE(CommonUtility::ReadDoubleText("nan"));
    EXPECT_EQ(CommonUtility::ReadBoolText(" TRUE "), true);
    EXPECT_FALSE(CommonUtility::ReadBoolText("1"));
}

TEST(Parse, TwoPartReadersDropEmptyItemsAndFailWholeOnAMissingValue) {
    using Pairs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Parse::ParseInt_Int("1:2||3:4|"), (Pairs{{1, 2}, {3, 4}}));
    // Empty parts are dropped inside an item too, so the doubled colon still leaves the two parts
    // 1 and 2.
    EXPECT_EQ(Parse::ParseInt_Int("1::2"), (Pairs{{1, 2}}));
    // A value that is present but not a number becomes 0. A value that is absent, as in the next
    // check, raises and loses the whole result, including the good pair before it.
    EXPECT_EQ(Parse::ParseInt_Int("1:x"), (Pairs{{1, 0}}));
    EXPECT_THROW(Parse::ParseInt_Int("1:2|3"), eng::Error);
    auto floats = Parse::ParseInt_Float("5:0.25");
    ASSERT_EQ(floats.size(), 1u);
    EXPECT_FLOAT_EQ(floats[0].second, 0.25f);
    EXPECT_EQ(Parse::Parse_Arr_String("a:b:c")[0][1], "b");
    // A char is read as the digit it shows, so '7' gives 7 and not its character code.
    EXPECT_EQ(Parse::ToInt('7'), 7);
    EXPECT_EQ(Parse::ToInt('x'), 0);
    EXPECT_EQ(Parse::ToInt(" 42 "), 42);
    EXPECT_EQ(Parse::ToInt("4.2"), 0);
    EXPECT_TRUE(Parse::ToBool("TRUE"));
    EXPECT_FALSE(Parse::ToBool("1"));
}

TEST(Parse, ToStringIsTheInverseOfSplitString) {
    eng::OrderedMap<int, int> dic{{1, 2}, {3, 4}};
    std::string text = Parse::ToString(dic, "|", ":");
    EXPECT_EQ(text, "1:2|3:4");
    // Called without separators, SplitString uses | between pairs and : inside them, so the text
    // must be joined with the same two.
    EXPECT_EQ(StringSplit::SplitString(text), dic);
    EXPECT_EQ(Parse::ToString({}, "|", ":"), "");
}

TEST(StringSplit, EachReaderKeepsItsOwnRule) {
    EXPECT_EQ(StringSplit::GetArray("|", "|a||b|"), (std::vector<std::string>{"a", "b"}));
    // Five parts come from four separators: the empty ones at both ends and in the middle are
    // kept, where GetArray drops them.
    EXPECT_EQ(StringSplit::GetArrayContainNune("|", "|a||b|"),
              (std::vector<std::string>{"", "a", "", "b", ""}));
    EXPECT_TRUE(StringSplit::GetArray("|", "").empty());
    EXPECT_EQ(StringSplit::SplitString("1,,2,x,3", ','), (std::vector<int>{1, 2, 3}));
    // The later value wins for the repeated key 1, and items without a value or with a key that is
    // not a number are skipped.
    EXPECT_EQ(StringSplit::SplitString("1:2|1:5|2|a:3"), (eng::OrderedMap<int, int>{{1, 5}}));
    EXPECT_EQ(StringSplit::GetInts("1||2|"), (std::vector<int>{1, 2}));
    EXPECT_THROW(StringSplit::GetInts("1|x"), eng::Error);
    // The second argument multiplies the values and leaves the keys alone: 2 becomes 20 and 4
    // becomes 40.
    EXPECT_EQ(StringSplit::GetKVPairs("1:2|3:4", 10), (eng::OrderedMap<int, int>{{1, 20}, {3, 40}}));
    // Unlike SplitString, this reader raises on a repeated key.
    EXPECT_THROW(StringSplit::GetKVPairs("1:2|1:3", 1), eng::Error);
    EXPECT_THROW(StringSplit::GetKVPairs("1", 1), eng::Error);
    auto floats = StringSplit::SplitString2Float("1:0.5|2:x");
    ASSERT_EQ(floats.size(), 1u);
    EXPECT_FLOAT_EQ(floats.at(1), 0.5f);
}

TEST(StringSplit, FloatPairsAndArgs) {
    const struct {
        const char *text;
        // A lone number is taken as the value with key 0, and a part that is empty or not a number
        // reads as 0.
        float key, value;
    } pairs[] = {{"2.5", 0, 2.5f}, {"1:2.5", 1, 2.5f}, {":3", 0, 3}, {"", 0, 0}, {"a:b", 0, 0}};
    for (auto [text, key, value] : pairs) {
        auto pair = StringSplit::ParseToFloatPair(text);
        EXPECT_FLOAT_EQ(pair.first, key) << text;
        EXPECT_FLOAT_EQ(pair.second, value) << text;
    }
    // Both the comma and | separate arguments. The part after the colon is kept, without its
    // leading blank, and the name before it is discarded.
    EXPECT_EQ(StringSplit::GetArgs("a:1, b: 2|c:x"), (std::vector<std::string>{"1", "2", "x"}));
    EXPECT_THROW(StringSplit::GetArgs("a:1|b"), eng::Error);
}

TEST(ExtendClass, SplitsAndJoinsSixtyFourBits) {
    // The samples sit on both sides of the 32-bit border: 0xffffffff fills the low half alone, and
    // 0x100000000 has high half 1 and low half 0.
    for (std::uint64_t n : {0ull, 1ull, 0xffffffffull, 0x100000000ull, 0xdeadbeefcafef00dull, ~0ull})
        EXPECT_EQ(CommonUtility::ExtendClass::GetUInt64(CommonUtility::ExtendClass::GetHigh(n),
                                                        CommonUtility::ExtendClass::GetLow(n)),
                  n);
}

TEST(PathExt, LaysOutAndCreatesTheFolderTree) {
    using CommonUtility::PathExt;
    auto root = support::DataDir() / "tree";
    // SetPath must come first: it sets the static root that later path calls build on, and it
    // creates the folders.
    PathExt::SetPath(root.string());
    for (const char *sub : {"Data", "Data/Shared", "Client", "Tool", "Server"})
        EXPECT_TRUE(std::filesystem::is_directory(root / sub)) << sub;
    EXPECT_EQ(PathExt::FullPathFromServerData("x"), (root / "Data" / "x").string());
    // Asking for the path was enough to create the folder x.
    EXPECT_TRUE(std::filesystem::is_directory(root / "Data" / "x"));
}

}  // namespace
