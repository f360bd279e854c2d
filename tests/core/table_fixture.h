#pragma once
// Table texts for tests: a loader that serves CSV or XML texts by table id, counts its
// calls, and a clock the tests move by hand. The registry forgets its tables when the
// loader goes, the cache table and the tables it keeps included.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "core/tables/data_list_manager.h"
#include "core/tables/table_clock.h"

namespace tables_test {

/// Gives the process a registry as a fresh start has it. ClearAllData is a change of
/// language: it keeps "ConfigCache" and the tables it excludes, which a later case would
/// find loaded.
inline void ForgetAllTables() { DataProperty::DataListManager::Inst() = DataProperty::DataListManager(); }

struct TableSource {
    std::map<std::string, std::pair<bool, std::string>> texts;  // id -> (is CSV, text)
    std::map<std::string, int> loads;
    DataProperty::TableTime now = DataProperty::TableTime(std::chrono::hours(24 * 365 * 50));

    TableSource() {
        DataProperty::TableClock::source = [this] { return now; };
        DataProperty::DataListManager::CustomParseConfig =
            eng::Callback<void(const std::string &)>([this](const std::string &id) { Load(id); });
    }
    ~TableSource() {
        // The tables it served go with it.
        ForgetAllTables();
        DataProperty::TableClock::source = nullptr;
        DataProperty::DataListManager::CustomParseConfig = {};
    }
    void Csv(const std::string &id, std::string text) { texts[id] = {true, std::move(text)}; }
    void Xml(const std::string &id, std::string text) { texts[id] = {false, std::move(text)}; }
    void Advance(int seconds) { now += std::chrono::seconds(seconds); }

    void Load(const std::string &id) {
        ++loads[id];
        auto it = texts.find(id);
        if (it == texts.end()) return;
        auto &registry = DataProperty::DataListManager::Inst();
        if (it->second.first) {
            registry.ParseCSV("", it->second.second);
        } else {
            registry.Parse("", it->second.second);
        }
    }
};

/// A case that reads tables: the registry forgets them when the case ends.
class TablesTest : public testing::Test {
protected:
    void TearDown() override { ForgetAllTables(); }
};

}  // namespace tables_test
