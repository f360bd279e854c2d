#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "core/tables/csv_file_writer.h"
#include "core/tables/csv_reader.h"
#include "core/tables/data_list_manager.h"
#include "support/test_env.h"
#include "table_fixture.h"

namespace {

using CsvTable = tables_test::TablesTest;

using DataProperty::CSVReader;
using DataProperty::DataListManager;
using Records = std::vector<std::vector<std::string>>;

TEST(CsvReader, CutsRecordsAndFields) {
    const struct {
        const char *text;
        Records records;
    } cases[] = {
        {"", {}},
        {"a,b\r\nc", {{"a", "b"}, {"c"}}},
        {"a\rb\nc\r\n", {{"a"}, {"b"}, {"c"}}},
        {"a\n\nb", {{"a"}, {""}, {"b"}}},
        {"a,", {{"a", ""}}},
        {" a , b ", {{" a ", " b "}}},
        // Quotes switch on anywhere in a field and are not kept.
        {"a\"b,c\"d", {{"ab,cd"}}},
        {"\"a,b\",c", {{"a,b", "c"}}},
        {"\"a\"\"b\"", {{"a\"b"}}},
        {"\"x\ny\",z", {{"x\ny", "z"}}},
        // A doubled quote taking the last two characters still closes the record.
        {"\"a\"\"", {{"a\""}}},
        {"\"ab", {{"ab"}}},
        // At the end of the text a line break inside quotes is dropped, a plain quote kept.
        {"\"a\n", {{"a"}}},
        {"\"a\r\n", {{"a\r"}}},
        {"x,a\"", {{"x", "a\""}}},
        {"\"a\"\n", {{"a"}}},
    };
    for (const auto &c : cases) EXPECT_EQ(CSVReader::ParseCSV(c.text), c.records) << c.text;
}

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
    std::ostringstream out;
    DataProperty::CsvFileWriter writer(out);
    writer.WriteRow({"a", "b,c", "say \"hi\"", "x\ny"});
    EXPECT_EQ(out.str(), "a,\"b,c\",\"say \"\"hi\"\"\",\"x\ny\"\r\n");
    // What the writer writes, the reader reads back.
    EXPECT_EQ(CSVReader::ParseCSV(out.str()), (Records{{"a", "b,c", "say \"hi\"", "x\ny"}}));
}

TEST_F(CsvTable, ParsesAndRegisters) {
    auto &registry = DataListManager::Inst();
    ASSERT_TRUE(registry.ParseCSV("", ",Skill,comment\nID,Name,cd\nint,string,float\n5,Slash,1.5\n"));
    auto row = registry.GetData("Skill", 5);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Name(), "Slash");
    EXPECT_EQ(row->GetFloat("cd"), 1.5f);
    EXPECT_EQ(registry.GetData("Skill", "Slash"), row);
}

TEST_F(CsvTable, RejectsTextsWithoutDataRecords) {
    support::LogCapture log;
    auto &registry = DataListManager::Inst();
    EXPECT_FALSE(registry.ParseCSV("p.csv", ",Skill\nid,name\nint,string\n"));
    EXPECT_TRUE(
        log.Contains("[ERROR] [DataListManagerList.ParseCSV]: 解析CSV文件错误： path:p.csv \n text:,Skill"));
    EXPECT_FALSE(registry.IsParse("Skill"));
    // An empty id is refused without a message.
    log.Clear();
    EXPECT_FALSE(registry.ParseCSV("", "x\nid\nint\n1\n"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CsvTable, LocalisedIdReplacesTheBaseTable) {
    auto &registry = DataListManager::Inst();
    std::string language = "EN";
    DataListManager::languageSource = [&] { return language; };
    ASSERT_TRUE(registry.ParseCSV("", ",Skill_EN\nid,name\nint,string\n1,Slash\n"));
    auto table = registry.GetDataList("Skill");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->curL10NType(), "EN");
    EXPECT_FALSE(registry.IsParse("Skill_EN"));
    language = "CN";
    ASSERT_TRUE(registry.ParseCSV("", ",Skill_EN\nid,name\nint,string\n1,Slash\n"));
    EXPECT_TRUE(registry.IsParse("Skill_EN"));
    EXPECT_EQ(registry.GetDataList("Skill_EN")->curL10NType(), std::nullopt);
    DataListManager::languageSource = nullptr;
}

TEST_F(CsvTable, LocalisedStringReferencesReadTheLocalisedStringTable) {
    tables_test::TableSource source;
    DataListManager::languageSource = [] { return std::string("EN"); };
    source.Csv("String_UI", ",String_UI_EN\nid,name,text\nint,string,string\n1,ok,#3#\n");
    source.Csv("String_UI_EN_StringMapping", ",String_UI_EN_StringMapping\nid,Text\nint,string\n3,OK\n");
    EXPECT_EQ(DataListManager::Inst().GetData("String_UI", "ok")->GetString("text"), "OK");
    DataListManager::languageSource = nullptr;
}

TEST_F(CsvTable, BrokenRecordsStopTheParseAndKeepTheRowsSoFar) {
    support::LogCapture log;
    auto &registry = DataListManager::Inst();
    EXPECT_FALSE(registry.ParseCSV("", ",Bad\nid,name\nint,string\nabc,x\n"));
    EXPECT_TRUE(log.Contains("[ERROR] [DataManagerList.ParseCSV]: 解析配置文件出错：Bad"));
    EXPECT_EQ(log.Count("[ERROR] [DataManagerList.ParseCSV]:"), 2);
    EXPECT_FALSE(registry.IsParse("Bad"));

    ASSERT_TRUE(registry.ParseCSV("", ",Part\nid,name,v\nint,string,int\n1,a,1\n"));
    auto held = registry.GetDataList("Part");
    const struct {
        const char *text;
        int rows;   // rows read before the error, the broken one included once made
        int lastV;  // column "v" of the last row made, as far as it was read
        int line;   // the file line the message names
    } broken[] = {
        {",Part\nid,name,v\nint,string,int\n1,a,5\n2,b,6,extra\n3,c,7\n", 2, 6,
         5},                                                          // more fields than columns
        {",Part\nname,v,id\nstring,int,int\n1,a\nb,2\n", 0, 0, 4},    // shorter than the id column
        {",Part\nid,name\nint,string\n1,a\n\n3,c\n", 1, INT_MIN, 5},  // an empty line: one field
        // Blank lines before the text and a quoted line break still count as file lines.
        {"\n\n,Part\nid,name,v\nint,string,int\n1,\"a\nb\",5\r\n2,b,6,extra\n", 2, 6, 8},
    };
    for (const auto &c : broken) {
        log.Clear();
        EXPECT_FALSE(registry.ParseCSV("", c.text)) << c.text;
        EXPECT_TRUE(log.Contains("解析配置文件出错：Part")) << c.text;
        EXPECT_TRUE(log.Contains(":" + std::to_string(c.line) + ": ")) << c.text;
        // The registered table keeps the rows read before the error and is not reloaded.
        EXPECT_EQ(registry.GetDataList("Part"), held);
        EXPECT_FALSE(held->IsClearData());
        EXPECT_EQ(held->Count(), c.rows) << c.text;
        if (c.rows > 0) {
            EXPECT_EQ(held->GetByIndex(c.rows - 1)->GetInt("v"), c.lastV) << c.text;
        }
    }
}

TEST_F(CsvTable, SkipsEmptyRowsAndUnknownColumns) {
    support::LogCapture log;
    auto &registry = DataListManager::Inst();
    ASSERT_TRUE(registry.ParseCSV("", ",Mixed\nid,name,odd,v\nint,string,vector,int\n,,,\n,a,q,1\n\n"));
    auto table = registry.GetDataList("Mixed");
    EXPECT_EQ(table->Count(), 1);
    EXPECT_EQ(table->GetByIndex(0)->ID(), -10000);
    EXPECT_TRUE(log.Contains("[ERROR] [DataList.SetCsvNodeData]: Csv中找不到指定Key：odd Value:q"));
}

TEST_F(CsvTable, ReparsingKeepsTheTableObjectAndItsFirstColumns) {
    auto &registry = DataListManager::Inst();
    ASSERT_TRUE(registry.ParseCSV("", ",Again\nid,v\nint,int\n1,10\n2,20\n"));
    auto table = registry.GetDataList("Again");
    auto held = table->Get(1);
    ASSERT_TRUE(registry.ParseCSV("", ",Again\nid,v,w\nint,int,int\n1,11\n"));
    EXPECT_EQ(registry.GetDataList("Again"), table);
    EXPECT_EQ(table->Count(), 1);
    EXPECT_EQ(table->Get(1)->GetInt("v"), 11);
    EXPECT_FALSE(table->Columns().contains("w"));
    // A row held across the refill still reads its own cells.
    EXPECT_EQ(held->GetInt("v"), 10);
}

TEST_F(CsvTable, ReadsTheFileWhenGivenNoText) {
    auto path = support::DataDir() / "Files.csv";
    std::ofstream(path) << ",Files\nid,name\nint,string\n4,four\n";
    EXPECT_TRUE(DataListManager::Inst().ParseCSV(path.string(), ""));
    EXPECT_EQ(DataListManager::Inst().GetData("Files", 4)->Name(), "four");
    EXPECT_EQ(DataListManager::ReadFile((support::DataDir() / "none.csv").string()), "");
}

}  // namespace
