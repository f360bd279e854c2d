// The engine's log line as a terminal shows it.

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

// The kept cases mark the limits of the match: a bare "<", names that merely begin like a tag
// ("colour", "sizes", "bold") and a tag without its ">" must all pass through unchanged.
TEST(PlainLogLine, DropsTheRichTextTagsOnly) {
    const struct {
        const char *line, *plain;
    } cases[] = {
        {"route.txt：</color>\n\n<color>{\"log\":\"1\"}", "route.txt：\n\n{\"log\":\"1\"}"},
        {"<color=#FF0000>12</color> over <b>max</b>", "12 over max"},
        {"<size=30><i>big</i></size>", "big"},
        {"a < b and b > c", "a < b and b > c"},
        {"<colour> <bold> <br> <sizes=1>", "<colour> <bold> <br> <sizes=1>"},
        {"unclosed <color", "unclosed <color"},
        {"", ""},
    };
    for (auto [line, plain] : cases) EXPECT_EQ(eng::PlainLogLine(line), plain) << line;
}

}  // namespace
