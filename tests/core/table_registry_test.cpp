/*
 * Covers the life of tables in the registry: handed out empty, filled by the loader on first read,
 * dropped by expiry or a change of language, and filled again. GetDataList registers a table
 * object without loading it; reads such as Get and Count trigger the load through
 * CustomParseConfig. TableSource plays the loader, counts its calls and supplies the clock. The
 * registry is shared by the process, so cases rely on the fixture and TableSource to forget every
 * table at the end. Several cases hold table objects across a change, to tell a refilled object
 * from a replaced one.
 */
#include <gtest/gtest.h>

#include "core/tables/data_list_manager.h"
#include "support/test_env.h"
#include "table_fixture.h"

namespace {

using TableRegistry = tables_test::TablesTest;

using DataProperty::DataListManager;

// Both tables listed here are configured, but just Lang has ClearExclude set: it survives a change
// of language, while Kept does not.
const char *kCache = ",ConfigCache\nid,name,ClearExclude\nint,string,bool\n1,Kept,0\n2,Lang,1\n";

TEST_F(TableRegistry, NewTablesLoadOnTheirFirstRead) {
    tables_test::TableSource source;
    source.Csv("Units", ",Units\nid,name\nint,string\n1,a\n");
    auto &registry = DataListManager::Inst();
    auto table = registry.GetDataList("Units");
    ASSERT_TRUE(table);
    // The table counts as known once it has been asked for, although its text has not been loaded
    // yet; the loaded count stays at 0 until the first read.
    EXPECT_TRUE(registry.IsParse("Units"));
    EXPECT_EQ(source.loads["Units"], 0);
    EXPECT_EQ(registry.PrintDataListCount(), 0);
    EXPECT_EQ(table->Get(1)->Name(), "a");
    EXPECT_EQ(source.loads["Units"], 1);
    EXPECT_EQ(table->Count(), 1);
    // Count is a second read, yet the loader is not called again because the rows are there.
    EXPECT_EQ(source.loads["Units"], 1);
    EXPECT_EQ(registry.PrintDataListCount(), 1);
}

TEST_F(TableRegistry, MissingTextsAreAskedForAtEveryRead) {
    tables_test::TableSource source;
    auto &registry = DataListManager::Inst();
    auto table = registry.GetDataList("Nowhere");
    EXPECT_EQ(table->Get(1), nullptr);
    EXPECT_EQ(table->Count(), 0);
    // Get and Count each found the table empty and each asked the loader, so a text that turns up
    // later is picked up by the next read.
    EXPECT_EQ(source.loads["Nowhere"], 2);
    EXPECT_TRUE(table->IsClearData());
}

TEST_F(TableRegistry, ATextThatDoesNotParseIsLoggedAndAskedForAgain) {
    tables_test::TableSource source;
    // The class element is never closed, so the XML itself is malformed. BadId below is well
    // formed but has an id that is not a number; both end in the same log line.
    source.Xml("Broken", "<idspace id=\"Broken\"><class id=\"1\"></idspace>");
    source.Xml("BadId", "<idspace id=\"BadId\"><class id=\"abc\" name=\"x\" /></idspace>");
    support::LogCapture log;
    auto &registry = DataListManager::Inst();
    EXPECT_EQ(registry.GetData("Broken", 1), nullptr);
    EXPECT_TRUE(log.Contains("[ERROR] [DataListManager.ExecuteCustomParseConfig]: 解析配置文件出错：Broken"));
    auto badId = registry.GetDataList("BadId");
    EXPECT_EQ(badId->Get("x"), nullptr);
    EXPECT_TRUE(log.Contains("[ERROR] [DataListManager.ExecuteCustomParseConfig]: 解析配置文件出错：BadId"));
    // A failed parse must leave the table cleared, since that is what makes the next read ask
    // again.
    EXPECT_TRUE(badId->IsClearData());
    EXPECT_EQ(badId->Count(), 0);
    EXPECT_EQ(source.loads["BadId"], 2) << "every read asks the loader again";
    // Mended in the resources, the text loads on the next read.
    source.Xml("BadId", "<idspace id=\"BadId\"><class id=\"3\" name=\"x\" /></idspace>");
    ASSERT_TRUE(badId->Get("x"));
    EXPECT_EQ(badId->Get("x")->ID(), 3);
}

TEST_F(TableRegistry, WithoutALoaderDroppedTablesAreNone) {
    auto &registry = DataListManager::Inst();
    // The text is parsed directly, without a loader. Once its rows are dropped nothing can bring
    // them back, so the registry returns null instead of an empty table.
    ASSERT_TRUE(registry.ParseCSV("", ",Alone\nid\nint\n1\n"));
    registry.GetDataList("Alone")->ClearData();
    EXPECT_EQ(registry.GetDataList("Alone"), nullptr);
    EXPECT_EQ(registry.GetData("Alone", 1), nullptr);
}

TEST_F(TableRegistry, IdleTablesExpireOnlyWhenCheckingIsOn) {
    tables_test::TableSource source;
    source.Csv("ConfigCache", kCache);
    // Being listed in ConfigCache is what exempts Kept from expiry; Idle is not listed.
    source.Csv("Kept", ",Kept\nid\nint\n1\n");
    source.Csv("Idle", ",Idle\nid,v\nint,int\n1,5\n");
    const char *indexTables[] = {"ConfigMapping", "ConfigMapping_RunTime"};
    for (std::string index : indexTables)
        source.Csv(index, "," + index + "\nid,name,path\nint,string,string\n1,Idle,x\n");
    auto &registry = DataListManager::Inst();
    auto idle = registry.GetDataList("Idle");
    auto row = idle->Get(1);
    ASSERT_TRUE(row);
    auto kept = registry.GetDataList("Kept");
    ASSERT_TRUE(kept->Get(1));
    std::vector<std::shared_ptr<DataProperty::DataList>> indexes;
    // The index tables are read here because a table without rows counts as cleared anyway and
    // would prove nothing about expiry.
    for (const char *index : indexTables) {
        indexes.push_back(registry.GetDataList(index));
        ASSERT_TRUE(indexes.back()->Get(1)) << index;
    }

    // Checking is still off, so even 1000 s without a read drops nothing.
    source.Advance(1000);
    registry.CheckDataListCache();
    EXPECT_FALSE(idle->IsClearData());

    registry.StartCheckCache(true);
    // This read renews the time of last use. Without it the 1000 s already passed would count, and
    // the table would expire at the first check.
    idle->Get(1);
    source.Advance(300);
    registry.CheckDataListCache();
    EXPECT_FALSE(idle->IsClearData()) << "expires after more than 300 s, not at 300 s";
    // That makes 301 s since the last read, the first whole second past the limit.
    source.Advance(1);
    registry.CheckDataListCache();
    EXPECT_TRUE(idle->IsClearData());
    // Asked through the held tables: a read would load a dropped table again. The index
    // tables never expire: the loader could not load them again.
    EXPECT_FALSE(kept->IsClearData());
    for (const auto &index : indexes) EXPECT_FALSE(index->IsClearData()) << index->GetConfigID();

    // The held row stays usable; the next read refills the same table object.
    EXPECT_EQ(row->GetInt("v"), 5);
    EXPECT_EQ(idle->Get(1)->GetInt("v"), 5);
    // One load for the first read and one for the refill after expiry.
    EXPECT_EQ(source.loads["Idle"], 2);
    EXPECT_EQ(registry.GetDataList("Idle"), idle);

    registry.StartCheckCache(false);
    source.Advance(1000);
    registry.CheckDataListCache();
    EXPECT_FALSE(idle->IsClearData());
}

TEST_F(TableRegistry, ChangeOfLanguageKeepsTheCacheAndItsExcludedTables) {
    tables_test::TableSource source;
    source.Csv("ConfigCache", kCache);
    source.Csv("Kept", ",Kept\nid\nint\n1\n");
    source.Csv("Lang", ",Lang\nid\nint\n1\n");
    source.Csv("Other", ",Other\nid\nint\n1\n");
    auto &registry = DataListManager::Inst();
    auto cache = registry.GetDataList("ConfigCache");
    auto kept = registry.GetDataList("Kept");
    auto lang = registry.GetDataList("Lang");
    auto other = registry.GetDataList("Other");
    // Loads Other before the change, so that its old object has rows to keep.
    ASSERT_TRUE(other->Get(1));
    registry.ClearAllData();
    EXPECT_EQ(registry.GetDataList("ConfigCache"), cache);
    EXPECT_EQ(registry.GetDataList("Lang"), lang);
    // kept is still held, so the new table cannot have the same address, and a different pointer
    // proves a different object.
    EXPECT_NE(registry.GetDataList("Kept"), kept);
    EXPECT_NE(registry.GetDataList("Other"), other);
    // The old object keeps its rows for whoever still holds it.
    EXPECT_TRUE(other->Get(1));
}

TEST_F(TableRegistry, ChangeOfLanguageWithoutACacheTable) {
    tables_test::TableSource source;
    auto &registry = DataListManager::Inst();
    registry.GetDataList("Some");
    registry.ClearAllData();
    // No text exists for ConfigCache, yet ClearAllData looks it up and thereby registers it. With
    // no exclusions to read, Some is forgotten.
    EXPECT_TRUE(registry.IsParse("ConfigCache"));
    EXPECT_FALSE(registry.IsParse("Some"));
}

TEST_F(TableRegistry, TablesReadDuringALoadLoadToo) {
    // The loader of one table reads another: each load fills its own table.
    tables_test::TableSource source;
    source.Csv("Outer", ",Outer\nid,v\nint,int\n1,2\n");
    source.Csv("Inner", ",Inner\nid,v\nint,int\n1,3\n");
    auto &registry = DataListManager::Inst();
    // Replaces the loader installed by source. The function refers to locals of this case, which
    // is sound because source's destructor removes it again.
    DataListManager::CustomParseConfig = eng::Callback<void(const std::string &)>([&](const std::string &id) {
        if (id == "Outer") {
            // Inner is loaded completely while the load of Outer is still open; if the registry
            // mixed them up, the 3 would land in the wrong table.
            EXPECT_EQ(registry.GetData("Inner", 1)->GetInt("v"), 3);
        }
        source.Load(id);
    });
    EXPECT_EQ(registry.GetData("Outer", 1)->GetInt("v"), 2);
    EXPECT_EQ(source.loads["Inner"], 1);
}

}  // namespace
