/*
 * Checks that TEXT::BindTable copies the interface, message and floating texts out of their
 * tables, so that LABEL, MESSAGE and FLOAT can answer by name or id. Lookups use what was bound
 * last, so a change of language or table needs another BindTable before it is seen. A failed
 * binding raises eng::Error and keeps what it had bound up to that point.
 */
#include <gtest/gtest.h>

#include "core/tables/data_list_manager.h"
#include "core/texts/text.h"
#include "engine/core/error.h"
#include "table_fixture.h"

namespace {

using DataProperty::DataListManager;

// Supplies the three text tables that BindTable reads. The suffix marks the language in the
// String_UI texts and in the name of its mapping table; messages and floating texts stay the same.
// The row ref holds #5#, which resolves through the mapping table.
void AddTexts(tables_test::TableSource &source, const std::string &suffix) {
    source.Csv("String_UI", ",String_UI" + suffix + "\nid,name,text\nint,string,string\n1,ok,OK" + suffix +
                                "\n2,ref,#5#\n");
    source.Csv("String_UI" + suffix + "_StringMapping",
               ",String_UI" + suffix + "_StringMapping\nid,Text\nint,string\n5,five" + suffix + "\n");
    source.Csv("String_Message", ",String_Message\nid,name,text\nint,string,string\n1,msg,hello\n");
    source.Csv("String_Floating", ",String_Floating\nid,name,text\nint,string,string\n1,tip,up\n");
}

TEST(Text, LooksUpByNameAndId) {
    tables_test::TableSource source;
    AddTexts(source, "");
    TEXT::BindTable();
    EXPECT_EQ(TEXT::LABEL("ok"), "OK");
    EXPECT_EQ(TEXT::LABEL(1), "OK");
    EXPECT_EQ(TEXT::LABEL("ref"), "five");
    // The name msg belongs to the message table, and a name unknown to LABEL gives an empty text.
    EXPECT_EQ(TEXT::LABEL("msg"), "");
    EXPECT_EQ(TEXT::MESSAGE("msg"), "hello");
    EXPECT_EQ(TEXT::FLOAT(1), "up");
    EXPECT_EQ(TEXT::FLOAT(2), "");
    // Lookups do not touch the tables: a dropped table keeps its texts bound.
    DataListManager::Inst().GetDataList("String_UI")->ClearData();
    source.texts.clear();
    EXPECT_EQ(TEXT::LABEL("ok"), "OK");
}

TEST(Text, AfterALanguageSwitchTheSameKeyGivesTheNewText) {
    tables_test::TableSource source;
    AddTexts(source, "");
    TEXT::BindTable();
    EXPECT_EQ(TEXT::LABEL("ok"), "OK");
    DataListManager::languageSource = [] { return std::string("EN"); };
    AddTexts(source, "_EN");
    // The loaded tables are cleared before binding again, so that the new language is read from
    // the source.
    DataListManager::Inst().ClearAllData();
    TEXT::BindTable();
    EXPECT_EQ(TEXT::LABEL("ok"), "OK_EN");
    EXPECT_EQ(TEXT::LABEL("ref"), "five_EN");
    // The language source is static and would carry over into later tests if it stayed set.
    DataListManager::languageSource = nullptr;
}

TEST(Text, RepeatedNameStopsTheBinding) {
    tables_test::TableSource source;
    AddTexts(source, "");
    source.Csv("String_Floating", ",String_Floating\nid,name,text\nint,string,string\n1,a,x\n2,a,y\n3,b,z\n");
    EXPECT_THROW(TEXT::BindTable(), eng::Error);
    EXPECT_EQ(TEXT::LABEL("ok"), "OK");
    EXPECT_EQ(TEXT::MESSAGE("msg"), "hello");
    // The second row named a stops the binding. The first keeps its text x, and row b after it is
    // never reached.
    EXPECT_EQ(TEXT::FLOAT("a"), "x");
    EXPECT_EQ(TEXT::FLOAT("b"), "");
}

TEST(Text, RowsWithoutNamesStopTheBinding) {
    tables_test::TableSource source;
    // The table has no name column, so its row cannot be bound, and it cannot be found by id
    // either.
    source.Csv("String_UI", ",String_UI\nid,text\nint,string\n1,x\n");
    EXPECT_THROW(TEXT::BindTable(), eng::Error);
    EXPECT_EQ(TEXT::LABEL(1), "");
}

}  // namespace
