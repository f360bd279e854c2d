/*
 * Checks a text widget that turns anchor tags into tappable, coloured words. With no link callback
 * set, the widget strips the tags from its text; with one, the text keeps its mark-up and each
 * link records a rectangle for every line it covers. The tests create a label, set the callback if
 * they want links, and run a frame, after which the rectangles can serve for taps and pixel
 * checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/widgets/hyperlink_text.h"
#include "widget_fixture.h"

using namespace eng;

namespace {

class HyperlinkTextTest : public widgettest::WidgetTest {
protected:
    // Runs no frame itself, so a test can still set the link callback before the first layout; a
    // frame without a callback would strip the tags.
    Handle<UGUIHyperlinkText> Label(const std::string &markup, Vec2 size) {
        auto label = Child(root, "Label", size)->AddComponent<UGUIHyperlinkText>();
        label->font(LatinFont());
        label->fontSize(20);
        label->text(markup);
        return label;
    }
    /// Taps the screen at a point of the label's local rectangle.
    void TapLocal(Vec2 local) { Tap(Screen(local)); }
};

TEST_F(HyperlinkTextTest, PlainModeShowsTheBareLabelForGood) {
    auto label = Label("go <a href=shop>to the shop</a> now", {300, 40});
    Frames(1);
    EXPECT_EQ(label->text(), "go to the shop now");
    EXPECT_TRUE(label->hrefInfos().empty());
    // Several links, one label over a line break, a bare "<a" that is no link.
    EXPECT_EQ(UGUIHyperlinkText::PlainText("a <a href=x>b\nc</a> d <a href=y>e</a> <a f"), "a b\nc d e <a f");
}

TEST_F(HyperlinkTextTest, VisibleLengthSkipsSpacesAndTagsAndCountsUtf16Units) {
    // Two blanks drop out of the first text and leave 3. The six-byte text holds two three-byte
    // characters of one UTF-16 unit each, while the four-byte text is one character that takes a
    // surrogate pair, hence 2 as well.
    const struct {
        const char *text;
        int length;
    } cases[] = {{"a b\tc", 3}, {"<b>x</b> y", 2}, {"\xE4\xBD\xA0\xE5\xA5\xBD", 2}, {"\xF0\x9F\x98\x80", 2}};
    for (auto [text, length] : cases) EXPECT_EQ(UGUIHyperlinkText::VisibleLength(text), length) << text;
}

TEST_F(HyperlinkTextTest, AWrappedLinkIsHitOnBothLinesAndPlainWordsAreNot) {
    // The label does not fit one line of 150 units, so it wraps.
    auto label = Label("Read <a href=\"rules\">the rules of play</a> now", {150, 80});
    std::vector<std::string> heard;
    label->Set_TextLinkFuncCB([&heard](const std::string &target) { heard.push_back(target); });
    Frames(1);
    ASSERT_EQ(label->hrefInfos().size(), 1u);
    const auto &boxes = label->hrefInfos()[0].boxes;
    ASSERT_EQ(boxes.size(), 2u) << "one rectangle per line the label covers";
    EXPECT_GT(boxes[0].yMin(), boxes[1].yMin()) << "the second box is the lower line";
    EXPECT_NE(label->outputText().find("<color=#f49037><b>the rules of play</b></color>"), std::string::npos);
    EXPECT_EQ(label->text(), "Read <a href=\"rules\">the rules of play</a> now") << "the mark-up stays";

    TapLocal(boxes[0].center());
    TapLocal(boxes[1].center());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "\"rules\"") << "quotes are part of the target";
    EXPECT_EQ(heard[1], "\"rules\"");

    // "Read" lies left of the first box on the first line.
    TapLocal({boxes[0].xMin() - 20, boxes[0].center().y});
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(HyperlinkTextTest, ALinkModeMeshIsBuiltOnceUntilTheTextChanges) {
    // A pass that leaves the mesh marked stale makes every frame lay the text out again
    // and queue another layout rebuild of its parent.
    auto label = Label("see <a href=shop>the shop</a>", {300, 40});
    label->Set_TextLinkFuncCB([](const std::string &) {});
    Frames(1);
    ASSERT_EQ(label->hrefInfos().size(), 1u);
    EXPECT_FALSE(label->meshStale());
    EXPECT_FALSE(label->verticesDirty());
}

TEST_F(HyperlinkTextTest, TheLinkLabelDrawsInTheLinkColour) {
    if (!OpenScreen()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    auto label = Label("Tap <a href=x>HERE</a>", {300, 60});
    label->Set_TextLinkFuncCB([](const std::string &) {});
    Frames(1);
    ASSERT_EQ(label->hrefInfos().size(), 1u);
    // A link without a box makes at() throw, which fails the test instead of reading past the end.
    const Rect box = label->hrefInfos()[0].boxes.at(0);
    const Image &shot = Shot("hyperlink_colour");
    int orange = 0, white = 0;
    for (int y = 0; y < widgettest::kHeight; ++y)
        for (int x = 0; x < widgettest::kWidth; ++x) {
            Color c = shot.GetPixel(x, y);
            // Maps a pixel's centre to the label's space, whose origin is the middle of the
            // screen: pixel 0 lies at 0.5 minus half the screen's width.
            Vec2 local{float(x) + 0.5f - widgettest::kWidth / 2.0f,
                       float(y) + 0.5f - widgettest::kHeight / 2.0f};
            bool inBox = box.Contains(local);
            // The link colour #f49037 is about 0.96, 0.56, 0.22, well within these bounds, while
            // the white of the plain words fails the green and blue ones.
            if (inBox && c.r > 0.8f && c.g > 0.4f && c.g < 0.7f && c.b < 0.35f) ++orange;
            if (!inBox && c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++white;
        }
    EXPECT_GT(orange, 20) << "the label is #f49037";
    EXPECT_GT(white, 20) << "the plain word keeps the text colour";
}

}  // namespace
