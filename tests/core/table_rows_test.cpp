/*
 * Checks how a table row turns raw cells into typed values and what it answers for cells that are
 * empty, malformed or of another type. Each test hands table text to a TableSource first, then
 * reads rows through the shared registry from DataListManager::Inst(). Conversion problems show up
 * in different ways: a logged error with a fallback value, or an eng::Error from the strict
 * TryGetValue. The later tests turn to how rows get their keys when ids are absent or repeat, and
 * how cells can still be added to a loaded row.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <vector>

#include "core/tables/data_list_manager.h"
#include "engine/core/error.h"
#include "support/test_env.h"
#include "table_fixture.h"

namespace {

using TableRows = tables_test::TablesTest;

using DataProperty::DataListManager;

// The second line gives the column names and the third their types; data rows follow. Several
// columns share the type float so that gaps before and after a filled cell of one type can be told
// apart. The value 1,000.5 is quoted because its comma would otherwise split the cell. Column t
// mixes plain text, a number and several forms built with # so that text reads meet each case.
const char *kCells =
    ",Cells\n"
    "id,name,n,l,a,b,f,d,flag,t,when\n"
    "int,string,int,long,float,float,float,double,bool,string,datetime\n"
    "1,one,12,9000000000,,2.5,,1.25,1,line\\nbreak,2024-01-01\n"
    "2,two,, +7 ,1.5,,,,0,#12#,\n"
    "3,three,x,,,,,,true,#x#,\n"
    "4,four,,,,,\"1,000.5\",0.1,,##,\n"
    "5,five,,,,,,,,abc,\n"
    "6,six,,,,,,,,7,\n"
    "7,seven,,,,,,,,#,\n";

TEST_F(TableRows, TypedCellsAndGapValues) {
    tables_test::TableSource source;
    source.Csv("Cells", kCells);
    support::LogCapture log;
    auto &registry = DataListManager::Inst();
    auto one = registry.GetData("Cells", 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->GetInt("n"), 12);
    EXPECT_EQ(one->GetLong("l"), 9000000000LL);
    // An empty float before a filled one of the same kind reads the gap value.
    EXPECT_EQ(one->GetFloat("a"), -FLT_MAX);
    EXPECT_EQ(one->GetFloat("b"), 2.5f);
    // Column f comes after the last filled float of row 1, so no gap value was stored for it and
    // the read falls back to 0. Compare column a, which is just as empty but lies before the
    // filled b.
    EXPECT_EQ(one->GetFloat("f"), 0.0f);
    EXPECT_EQ(one->GetDouble("d"), 1.25);
    // Going through float would give about 0.10000000149, which is not equal to the double 0.1.
    EXPECT_EQ(registry.GetData("Cells", 4)->GetDouble("d"), 0.1) << "read in double precision";
    EXPECT_EQ(registry.GetData("Cells", 4)->GetFloat("f"), 1000.5f) << "digit groups as number text has them";
    EXPECT_TRUE(one->GetBoolean("flag"));
    // The cell holds a backslash followed by n, two characters, which the row turns into a real
    // newline.
    EXPECT_EQ(one->GetString("t"), "line\nbreak");
    EXPECT_EQ(one->GetString("when"), "2024-01-01");
    // Each kind's list holds the row's cells of that kind up to its last filled one.
    EXPECT_EQ(std::vector<float>(one->floatList().begin(), one->floatList().end()),
              (std::vector<float>{-FLT_MAX, 2.5f}));
    EXPECT_EQ(std::vector<double>(one->doubleList().begin(), one->doubleList().end()),
              std::vector<double>{1.25});
    // The id is itself an int cell, so it takes the first place in the list, ahead of n.
    EXPECT_EQ(std::vector<std::int32_t>(one->intList().begin(), one->intList().end()),
              (std::vector<std::int32_t>{1, 12}));
    EXPECT_EQ(one->longList().size(), 1u);
    EXPECT_EQ(one->boolList().size(), 1u);

    auto two = registry.GetData("Cells", 2);
    // An int that was not stored reads as INT_MIN, while a float in the same position reads as 0.
    // Callers have to test for a different missing value per type.
    EXPECT_EQ(two->GetInt("n"), INT_MIN);
    EXPECT_EQ(two->GetLong("l"), 7);
    EXPECT_EQ(two->GetFloat("a"), 1.5f);
    EXPECT_EQ(two->GetFloat("b"), 0.0f);
    EXPECT_FALSE(two->GetBoolean("flag"));
    EXPECT_EQ(two->intList().size(), 1u) << "only the id: an empty last cell adds no gap";
    EXPECT_TRUE(two->doubleList().empty()) << "no double cell, no double list";
    // Typed reads answer only from columns of exactly their type or from text columns.
    EXPECT_EQ(one->GetInt("l"), INT_MIN);
    EXPECT_EQ(one->GetDouble("b"), 0.0);
    EXPECT_EQ(one->GetInt("nothing"), INT_MIN);
    EXPECT_EQ(one->GetString("nothing"), "");
    // Get yields text, and n is an int column, so the result is empty although the cell holds 12.
    EXPECT_FALSE(one->Get("n").has_value());
}

TEST_F(TableRows, CellsThatDoNotParseAreLogged) {
    tables_test::TableSource source;
    source.Csv("Cells", kCells);
    // The capture has to exist before the row is fetched, because the parse errors counted below
    // are logged from that point on.
    support::LogCapture log;
    auto three = DataListManager::Inst().GetData("Cells", 3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->GetInt("n"), INT_MIN);
    // A bool cell is written as 1 or 0 in these tables; the word true does not parse and reads as
    // false.
    EXPECT_FALSE(three->GetBoolean("flag"));
    EXPECT_EQ(log.Count("[ERROR] [Data.Add]:  配置文件格式错误，value:x  ValueType:int"), 1);
    EXPECT_EQ(log.Count("[ERROR] [Data.Add]:  配置文件格式错误，value:true  ValueType:bool"), 1);
    auto five = DataListManager::Inst().GetData("Cells", 5);
    // Column t is text, so abc is a valid cell and the conversion fails only when an integer is
    // asked for. That failure gives 0, unlike the INT_MIN of a bad cell in an int column.
    EXPECT_EQ(five->GetInt("t"), 0);
    EXPECT_EQ(log.Count("[ERROR] [Data.GetInt]:  配置文件格式错误，key:t value:abc"), 1);
    EXPECT_EQ(five->GetLong("t"), 0);
    EXPECT_EQ(log.Count("[ERROR] [Data.GetLong]: 配置文件格式错误，key:t value:abc"), 1);
    EXPECT_EQ(DataListManager::Inst().GetData("Cells", 6)->GetInt("t"), 7);
}

TEST_F(TableRows, StringReferencesReadTheStringTable) {
    tables_test::TableSource source;
    source.Csv("Cells", kCells);
    // The companion table is found by the name of the main table plus _StringMapping. A cell such
    // as #12# is then replaced by the Text of id 12, here twelve.
    source.Csv("Cells_StringMapping", ",Cells_StringMapping\nid,Text\nint,string\n12,twelve\n");
    auto &registry = DataListManager::Inst();
    EXPECT_EQ(registry.GetData("Cells", 2)->GetString("t"), "twelve");
    // A reference needs a number between two # signs. With x, with nothing, or with a single # the
    // cell text comes back unchanged.
    EXPECT_EQ(registry.GetData("Cells", 3)->GetString("t"), "#x#");
    EXPECT_EQ(registry.GetData("Cells", 4)->GetString("t"), "##");
    EXPECT_EQ(registry.GetData("Cells", 7)->GetString("t"), "#");
    EXPECT_EQ(registry.GetDataList("Cells")->GetStringById(13), std::nullopt);
}

TEST_F(TableRows, StrictReadsRaiseOnText) {
    tables_test::TableSource source;
    source.Csv("Cells", kCells);
    auto &registry = DataListManager::Inst();
    std::int32_t number = -1;
    EXPECT_TRUE(registry.GetData("Cells", 6)->TryGetValue("t", number));
    EXPECT_EQ(number, 7);
    // Only text columns are seen.
    EXPECT_FALSE(registry.GetData("Cells", 1)->TryGetValue("n", number));
    // The variable held 7 from the earlier read, so the failed call has overwritten it with 0. A
    // default set by the caller does not survive.
    EXPECT_EQ(number, 0);
    EXPECT_THROW(registry.GetData("Cells", 5)->TryGetValue("t", number), eng::Error);
    std::optional<std::string> text;
    EXPECT_TRUE(registry.GetData("Cells", 5)->TryGetValue("t", text));
    EXPECT_EQ(text, "abc");
}

TEST_F(TableRows, AutomaticIdsAndClashingKeys) {
    tables_test::TableSource source;
    // Six data rows give five entries, since the second row with id 5 takes over the entry of the
    // first.
    source.Csv("Keys",
               ",Keys\nid,name,v\nint,string,int\n"
               ",a,1\n,b,2\n5,dup,3\n-999,c,4\n5,dup,5\n6,dup,6\n");
    auto table = DataListManager::Inst().GetDataList("Keys");
    auto rows = table->GetEnumerator();
    ASSERT_EQ(rows.size(), 5u);
    // An automatic id is -10000 minus the number of rows before it, so the first two rows get
    // -10000 and -10001.
    EXPECT_EQ(rows[0].Key, -10000);
    EXPECT_EQ(rows[1].Key, -10001);
    EXPECT_EQ(rows[2].Key, 5);
    // An explicit -999 counts as no id: three rows came before it.
    EXPECT_EQ(rows[3].Key, -10003);
    // The last row of an id replaces the first at its place; the first row of a name keeps it.
    EXPECT_EQ(rows[2].Value->GetInt("v"), 5);
    // The name still leads to the first row called dup, with v 3, although looking up id 5 now
    // gives the row with v 5.
    EXPECT_EQ(table->Get("dup")->GetInt("v"), 3);
    EXPECT_EQ(table->GetByIndex(4)->GetInt("v"), 6);
    EXPECT_EQ(table->GetByIndex(5), nullptr);
    EXPECT_EQ(table->GetByIndex(-1), nullptr);
}

TEST_F(TableRows, RowsTakeCellsAfterTheyAreFilled) {
    tables_test::TableSource source;
    source.Xml("Free", "<idspace id=\"Free\"><class id=\"1\" a=\"x\"/></idspace>");
    auto table = DataListManager::Inst().GetDataList("Free");
    auto row = table->Get(1);
    ASSERT_TRUE(row);
    // Position 3 lies one past the next free cell, so position 2 is filled with an empty cell. The
    // text gets the same newline conversion as loaded cells.
    row->Add(std::uint8_t(3), "late\\n");
    // SetData appends after the last cell and replaces nothing, so tail lands at position 4 and
    // the count becomes 5.
    row->SetData({"tail"});
    EXPECT_EQ(row->Count(), 5);
    auto cells = row->GetEnumerator();
    EXPECT_EQ(cells[1], "x");
    EXPECT_EQ(cells[2], std::nullopt);
    EXPECT_EQ(cells[3], "late\n");
    EXPECT_EQ(cells[4], "tail");
    std::vector<std::string> seen;
    row->Foreach(eng::Callback<void(const std::string &, const eng::Value &)>(
        [&](const std::string &column, const eng::Value &text) {
            seen.push_back(column + "=" + text.ToString());
        }));
    // The table has two columns, so cells from position 2 on are reported with an empty column
    // name, and the gap arrives as a null value.
    EXPECT_EQ(seen, (std::vector<std::string>{"id=1", "a=x", "=null", "=late\n", "=tail"}));
}

}  // namespace
