/*
 * Drives LogUtil's plain and format calls and compares the finished lines, tag and caller prefix
 * included, with what reaches a log listener. LevelCapture registers its own sink so that the
 * level can be checked beside the text; the other cases read text alone through
 * support::LogCapture. A capture has to exist before the call under test, since it sees lines as
 * they are written.
 */
#include <gtest/gtest.h>

#include "core/log/log_util.h"
#include "engine/core/error.h"
#include "support/test_env.h"

namespace {

using BrenicLog::LogUtil;

struct LevelCapture {
    std::vector<std::pair<eng::LogLevel, std::string>> lines;
    // The sink holds the address of this object, so a capture must stay where it was built until
    // its destructor removes the sink. lines is declared first and so exists before a line can
    // arrive.
    int sink = eng::AddLogSink(
        [this](eng::LogLevel level, std::string_view line) { lines.emplace_back(level, line); });
    ~LevelCapture() { eng::RemoveLogSink(sink); }
};

TEST(LogUtil, WritesTaggedLinesAtTheirLevels) {
    LevelCapture capture;
    LogUtil::Error("Data", "GetInt", "x");
    LogUtil::InfoFormat("A", "B", "v={0}", {5});
    LogUtil::Debug("C", "D", "dbg");
    LogUtil::WarningFormat("E", "F", "{1}-{0}", {"a", "b"});
    ASSERT_EQ(capture.lines.size(), 4u);
    EXPECT_EQ(capture.lines[0],
              std::make_pair(eng::LogLevel::Error, std::string("[ERROR] [Data.GetInt]: x")));
    EXPECT_EQ(capture.lines[1], std::make_pair(eng::LogLevel::Info, std::string("[INFO] [A.B]: v=5")));
    // Debug lines are ordinary lines, written like info lines.
    EXPECT_EQ(capture.lines[2], std::make_pair(eng::LogLevel::Info, std::string("[DEBUG] [C.D]: dbg")));
    EXPECT_EQ(capture.lines[3], std::make_pair(eng::LogLevel::Warning, std::string("[WARNING] [E.F]: b-a")));
}

// A format argument is not scanned again: "{1}" put in for {0} comes out as "{1}" although there
// is no second argument. An empty Value prints as empty text.
TEST(LogUtil, MessagesAreNeverFormatted) {
    support::LogCapture capture;
    LogUtil::Info("A", "B", "{0} and {x}");
    LogUtil::Warning("A", "B", eng::Value());
    LogUtil::ErrorFormat("A", "B", "{0}", {"{1}"});
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0], "[INFO] [A.B]: {0} and {x}");
    EXPECT_EQ(capture.lines()[1], "[WARNING] [A.B]: ");
    EXPECT_EQ(capture.lines()[2], "[ERROR] [A.B]: {1}");
}

TEST(LogUtil, PrintIgnoresUnknownTags) {
    support::LogCapture capture;
    LogUtil::Print("[TRACE]", "A", "B", "x");
    LogUtil::Print("[ERROR]", "A", "B", "y");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "[ERROR] [A.B]: y");
}

TEST(LogUtil, FormatFormsUseTheClientsCompositeFormatting) {
    // In the first row the doubled braces come out as single ones around 2.5. Width 4 pads "ab" on
    // the left and -4 pads it on the right.
    const struct {
        const char *format;
        eng::Value::List args;
        const char *message;
    } cases[] = {
        {"{{{0}}} [{1,4}] [{1,-4}]", {2.5, "ab"}, "{2.5} [  ab] [ab  ]"},
        {"{0:F2} {1:N0} {2:D3}", {2.5, 12345, 7}, "2.50 12,345 007"},
        // Floats keep their short form; booleans and nulls read as elsewhere in the client.
        {"{0}|{1}|{2}", {0.1f, true, eng::Value()}, "0.1|True|"},
    };
    for (const auto &c : cases) {
        support::LogCapture capture;
        LogUtil::InfoFormat("A", "B", c.format, c.args);
        ASSERT_EQ(capture.lines().size(), 1u) << c.format;
        EXPECT_EQ(capture.lines()[0], std::string("[INFO] [A.B]: ") + c.message) << c.format;
    }
}

TEST(LogUtil, MissingArgumentRaisesToTheCaller) {
    support::LogCapture capture;
    EXPECT_THROW(LogUtil::InfoFormat("A", "B", "{0} {1}", {1}), eng::Error);
    EXPECT_THROW(LogUtil::InfoFormat("A", "B", "{0", {1}), eng::Error);
    EXPECT_THROW(LogUtil::InfoFormat("A", "B", "a}b", {}), eng::Error);
    // Formatting finishes before a line is written, so the three failures leave no partial line
    // behind.
    EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
