/*
 * Tests the bad word filter with a word list served by a fake resource port. The filter keeps its
 * list in static state and loads it at the first check, so each test must reset that state before
 * it checks anything. Use does this and installs a new list, and Masked runs the filter and
 * returns its output text.
 */
#include <gtest/gtest.h>

#include "core/ports.h"
#include "core/text/check_word_util.h"
#include "engine/core/error.h"

namespace {

// Answers only for the exact path and extension, so a filter asking for another file sees a
// missing list. The load count shows whether the filter reads once or again.
struct WordList : CorePorts::ResourcePort {
    std::optional<std::string> text;
    int loads = 0;
    std::optional<std::string> LoadTextAssetBytes(const std::string &path, const std::string &ext) override {
        ++loads;
        if (path != "Config/ClientCSV/Text/WordCheck" || ext != ".txt") return std::nullopt;
        return text;
    }
    // The stand-in stores the list reversed, so the unscrambling step is visible.
    std::string LoadByteData(const std::string &bytes) override { return {bytes.rbegin(), bytes.rend()}; }
    std::optional<std::string> LoadPackageText(const std::string &) override { return std::nullopt; }
    void InitResData() override {}
};

class WordFilter : public ::testing::Test {
protected:
    void Use(const std::string &list) {
        // Stored reversed, so that LoadByteData turns it back into the given order.
        words->text = std::string(list.rbegin(), list.rend());
        CorePorts::Installed().resources = words;
        // Without clearing both the flag and the words, the next check would still use the
        // previous list.
        CheckWordUtil::loaded = false;
        CheckWordUtil::commonBadWords.clear();
    }
    std::string Masked(const std::string &text, bool *found = nullptr) {
        std::string out;
        bool any = CheckWordUtil::CheckWordHandle(text, out);
        if (found) *found = any;
        return out;
    }
    std::shared_ptr<WordList> words = std::make_shared<WordList>();
};

TEST_F(WordFilter, CaseBlanksAndAmpersandsDoNotHideAWord) {
    Use("badword\r\n\n\r\nworld\n");
    EXPECT_TRUE(CheckWordUtil::CheckWord("Bad Word"));
    EXPECT_TRUE(CheckWordUtil::CheckWord("b&ad wo&rd"));
    EXPECT_FALSE(CheckWordUtil::CheckWord("bad"));
    bool found = false;
    // Matching works on lower-case text without blanks and ampersands, and a masked result is
    // built from that text: "helloworld" becomes "hello*****", without its space and capitals.
    EXPECT_EQ(Masked("Hello World", &found), "hello*****");
    EXPECT_TRUE(found);
    EXPECT_EQ(Masked("Hello There", &found), "Hello There") << "no match keeps the input";
    EXPECT_FALSE(found);
    EXPECT_EQ(Masked(""), "");
    EXPECT_EQ(Masked("   "), "   ");
    EXPECT_EQ(words->loads, 1) << "loaded once";
    std::size_t total = 0;
    for (auto &[key, list] : CheckWordUtil::commonBadWords) total += list.size();
    EXPECT_EQ(total, 2u) << "empty and carriage-return lines add nothing";
}

TEST_F(WordFilter, FirstListedWordWins) {
    Use("ab\nabc\n");
    // "ab" is listed first, so it is masked and the longer "abc" no longer matches; in the reverse
    // order three characters go.
    EXPECT_EQ(Masked("abcd"), "**cd");
    Use("abc\nab\n");
    EXPECT_EQ(Masked("abcd"), "***d");
    EXPECT_TRUE(CheckWordUtil::CheckWord("xxab"));
    EXPECT_FALSE(CheckWordUtil::CheckWord("a"));
}

TEST_F(WordFilter, ChineseWordsCountUtf16Units) {
    Use("坏蛋\n");
    bool found = false;
    // Each character here is one UTF-16 unit but three UTF-8 bytes, so the word gives two stars
    // and not six.
    EXPECT_EQ(Masked("你是坏蛋吗", &found), "你是**吗");
    EXPECT_TRUE(found);
}

TEST_F(WordFilter, AMissingListFailsAndIsTriedAgain) {
    CorePorts::Installed().resources = words;
    CheckWordUtil::loaded = false;
    EXPECT_THROW(CheckWordUtil::CheckWord("x"), eng::Error);
    EXPECT_THROW(CheckWordUtil::CheckWord("x"), eng::Error);
    // The failed load leaves the flag unset, so the second check asks the port again.
    EXPECT_EQ(words->loads, 2);
}

}  // namespace
