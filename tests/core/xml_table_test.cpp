/*
 * Checks how XML text becomes a registered table, and the handle-based RapidXml reader.
 * DataListManager::Parse takes the table name from the id of the idspace root and turns its child
 * elements into rows. Text with another root is refused with false, while malformed XML or a bad
 * row id raises eng::Error. The registry and the language source are shared, so the tests use
 * separate table names and reset the language.
 */
#include <gtest/gtest.h>

#include "core/tables/data_list_manager.h"
#include "core/tables/rapid_xml.h"
#include "engine/core/error.h"

namespace {

using DataProperty::DataListManager;

TEST(XmlTable, RowsNeedAnIdOrAName) {
    auto &registry = DataListManager::Inst();
    ASSERT_TRUE(registry.Parse("",
                               "<?xml version=\"1.0\"?><!-- list --><idspace id=\"InitXml\">"
                               "<class name=\"a\" time_type=\"1\"/><class name=\"b\" time_type=\"2\"/>"
                               "<row ID=\"7\" Name=\"x\" extra=\"e\"/><row icon=\"i\"/><empty/>"
                               "<row id=\"\" Id=\"8\"><deep name=\"z\"/>text</row></idspace>"));
    auto table = registry.GetDataList("InitXml");
    auto rows = table->GetEnumerator();
    // Four of the six elements become rows: those with only an icon or with nothing have neither
    // id nor name and are skipped.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Key, -10000);
    // Rows with a name but no id get automatic ids counting down from -10000 by position.
    EXPECT_EQ(rows[1].Key, -10001);
    EXPECT_EQ(rows[1].Value->GetString("time_type"), "2");
    EXPECT_EQ(table->Get(7)->Name(), "x");
    EXPECT_EQ(table->Get(7)->GetString("extra"), "e");
    // A row without an attribute reads "" for it.
    EXPECT_EQ(table->Get("a")->GetString("extra"), "");
    // The attribute name is matched as id in any of the spellings used here, and the empty id does
    // not hide the later Id of 8. The nested element adds neither a name nor a row.
    EXPECT_EQ(table->Get(8)->Name(), "");
    EXPECT_EQ(table->Get("z"), nullptr);
    // Every attribute is a text column, numbered as first seen.
    EXPECT_EQ(table->Columns().get("name")->index, 0);
    EXPECT_EQ(table->Columns().get("time_type")->index, 1);
    EXPECT_EQ(table->Columns().get("ID")->index, 2);
}

TEST(XmlTable, LocalisedIdReplacesTheBaseTable) {
    auto &registry = DataListManager::Inst();
    DataListManager::languageSource = [] { return std::string("EN"); };
    ASSERT_TRUE(registry.Parse("", "<idspace id=\"Sound_EN\"><s id=\"1\"/></idspace>"));
    // With the language EN the ending _EN is cut from the table name and kept as its language
    // type, so the table answers to Sound.
    EXPECT_EQ(registry.GetDataList("Sound")->curL10NType(), "EN");
    DataListManager::languageSource = nullptr;
    ASSERT_TRUE(registry.Parse("", "<idspace ID=\"Sound_EN\"><s id=\"1\"/></idspace>"));
    // Without a language the ending is an ordinary part of the name.
    EXPECT_TRUE(registry.IsParse("Sound_EN"));
}

TEST(XmlTable, FailuresRaiseOrRefuse) {
    auto &registry = DataListManager::Inst();
    EXPECT_FALSE(registry.Parse("", "<list id=\"L\"><a id=\"1\"/></list>"));
    EXPECT_FALSE(registry.IsParse("L"));
    EXPECT_THROW(registry.Parse("", "<idspace id=\"Broken\"><a id=\"1\"></idspace>"), eng::Error);
    EXPECT_THROW(registry.Parse("", "<idspace id=\"NewBad\"><a id=\"abc\"/></idspace>"), eng::Error);
    EXPECT_FALSE(registry.IsParse("NewBad"));

    ASSERT_TRUE(registry.Parse("", "<idspace id=\"OldBad\"><a id=\"1\"/></idspace>"));
    // The handle is taken before the failing load, so that the state of the table can still be
    // inspected when the registry no longer returns it.
    auto table = registry.GetDataList("OldBad");
    // The first row is good and the second has a bad id. One such row is enough to drop the
    // contents, including row 1 of the earlier load.
    EXPECT_THROW(registry.Parse("", "<idspace id=\"OldBad\"><a id=\"2\"/><a id=\"x\"/></idspace>"),
                 eng::Error);
    // The registered table stays, dropped, and asks for a load again on its next read.
    EXPECT_EQ(registry.GetDataList("OldBad"), nullptr);
    EXPECT_TRUE(registry.IsParse("OldBad"));
    EXPECT_TRUE(table->IsClearData());
}

TEST(RapidXml, HandlesWalkElementsAndAttributes) {
    RapidXml::RapidXmlParser parser;
    parser.Load("<r><a x=\"1\" y=\"-2\" z=\"2.5\" big=\"9000000000\" b=\"true\"/><!--c--><b/><a/></r>");
    auto root = parser.FirstNode();
    EXPECT_EQ(root.GetName(), "r");
    // The comment is not counted, which leaves a, b and the second a.
    EXPECT_EQ(root.GetChildNodeCount(), 3);
    auto a = root.FirstNode("a");
    EXPECT_EQ(a.GetAttributeCount(), 5);
    EXPECT_TRUE(a.HasAttribute("x"));
    EXPECT_FALSE(a.HasAttribute("w"));
    EXPECT_EQ(a.AttributeInt("y"), -2);
    EXPECT_EQ(a.AttributeFloat("z"), 2.5f);
    EXPECT_TRUE(a.AttributeBool("b"));
    // A missing attribute reads as an empty text, so HasAttribute is needed to tell it from an
    // empty one.
    EXPECT_EQ(a.AttributeString("w"), "");
    auto attr = a.FirstAttribute();
    EXPECT_EQ(attr.GetName(), "x");
    // Given a name, NextAttribute passes over y and z to reach big, whose value does not fit in 32
    // bits.
    EXPECT_EQ(attr.NextAttribute("big").GetInt64(), 9000000000LL);
    EXPECT_EQ(a.NextSibling().GetName(), "b");
    EXPECT_EQ(a.NextSibling("a").GetAttributeCount(), 0);
    // Walking past the last sibling gives an invalid handle, which ends a loop over siblings.
    EXPECT_FALSE(a.NextSibling("a").NextSibling().IsValid());
    parser.Dispose();
    EXPECT_EQ(parser.NativeDocumentPtr, 0);
}

}  // namespace
