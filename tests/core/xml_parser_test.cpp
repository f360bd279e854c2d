/*
 * Describes what XMLParser accepts and the node tree it builds, including its behaviour on
 * malformed text. Parse returns a root node whose entries hold lists of children by tag name,
 * attributes under @ plus their name, and reserved entries such as _name and _text. Paths then
 * walk that tree with > between the steps.
 */
#include <gtest/gtest.h>

#include "core/util/xml_parser.h"
#include "engine/core/error.h"

namespace {

// Returns the string held by a value, or a marker when it holds another kind, so that a wrong kind
// fails a comparison and does not throw.
std::string Text(const XMLValue &value) {
    auto *text = std::get_if<std::string>(&value);
    return text ? *text : "<not text>";
}

TEST(XMLParser, BuildsListsOfChildrenAndWalksPaths) {
    auto root = XMLParser().Parse(
        "<?xml version=\"1.0\"?><idspace id=\"a\"><class name=\"x\" size='10'/><class "
        "name=\"y\"/></idspace>");
    auto spaces = root->GetNodeList("idspace");
    ASSERT_TRUE(spaces);
    EXPECT_EQ(spaces->Count(), 1);
    // A path alternates a child name with an index into its list and may end in an attribute: the
    // first idspace, then its id.
    EXPECT_EQ(root->GetValue("idspace>0>@id"), "a");
    EXPECT_EQ(root->GetNodeList("idspace>0>class")->Count(), 2);
    EXPECT_EQ(root->GetValue("idspace>0>class>1>@name"), "y");
    EXPECT_EQ(root->GetValue("idspace>0>class>0>@size"), "10");
    EXPECT_EQ(Text(root->GetObject("idspace>0>class>0>_name")), "class");
    EXPECT_TRUE(root->GetNode("idspace>0"));
    EXPECT_EQ(root->GetValue("missing>0>x"), "");
    EXPECT_FALSE(root->GetNodeList("missing"));
    EXPECT_FALSE(root->GetNode("missing"));
    // A missing name gives an empty result, but an index that is not a number or lies past the end
    // of an existing list raises.
    EXPECT_THROW(root->GetObject("idspace>x"), eng::Error);
    EXPECT_THROW(root->GetObject("idspace>1"), eng::Error);
}

TEST(XMLParser, AttributeForms) {
    auto node = [](const char *text) { return XMLParser().Parse(text)->GetNode("a>0"); };
    auto selfClosed = node("<a b/>");
    // An attribute without a value is true when the slash follows it directly, and an empty text
    // when the tag simply closes.
    EXPECT_EQ(selfClosed->entries.at("@b"), XMLValue(true));
    EXPECT_EQ(node("<a b>")->entries.at("@b"), XMLValue(std::string()));
    auto unquoted = node("<a b=1 c=\"2\">");
    // A value without quotes is lost, yet reading goes on and c still gets its 2.
    EXPECT_EQ(Text(unquoted->entries.at("@b")), "");
    EXPECT_EQ(Text(unquoted->entries.at("@c")), "2");
    auto spaced = node("<a b= \"v\">");
    EXPECT_EQ(Text(spaced->entries.at("@b")), "");
    // The blank after the equals sign ends attribute b, so the quoted text becomes the name of
    // another attribute, quotes included.
    EXPECT_EQ(Text(spaced->entries.at("@\"v\"")), "");
}

TEST(XMLParser, CommentsDeclarationsAndCData) {
    auto root = XMLParser().Parse("<r><!-- <x /> --><![CDATA[<y />]]><z /></r>");
    auto r = root->GetNode("r>0");
    EXPECT_FALSE(r->entries.contains("x"));
    EXPECT_FALSE(r->entries.contains("y"));
    EXPECT_TRUE(r->entries.contains("z"));
    // A declaration is skipped up to the next -->, not to its own closing bracket, which is why a
    // vanishes and c is kept.
    auto doctype = XMLParser().Parse("<!DOCTYPE r><a /><b />--><c />");
    EXPECT_FALSE(doctype->entries.contains("a"));
    EXPECT_TRUE(doctype->entries.contains("c"));
    auto empty = XMLParser().Parse("");
    EXPECT_EQ(empty->entries.size(), 1u);
    EXPECT_TRUE(empty->entries.contains("_text"));
}

TEST(XMLParser, ToleratesSloppyTextButRejectsTooManyEndTags) {
    EXPECT_NO_THROW(XMLParser().Parse("<a><b></c>stray</a><open>"));
    // The element a closes itself, so the end tag closes the root and b has no parent to join.
    EXPECT_THROW(XMLParser().Parse("<a /></x><b />"), eng::Error);
    // A child called _name collides with the reserved entry that holds the tag of its parent.
    EXPECT_THROW(XMLParser().Parse("<a><_name /></a>"), eng::Error);
    EXPECT_NO_THROW(XMLParser().Parse("<a /></x>")) << "nothing follows the extra end tag";
    // Without a blank the slash belongs to the name, and the element stays open.
    auto root = XMLParser().Parse("<z/><w />");
    ASSERT_TRUE(root->GetNode("z/>0"));
    EXPECT_TRUE(root->GetNode("z/>0>w>0"));
}

}  // namespace
