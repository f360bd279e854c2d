/*
 * Keeps the rows and columns of one table and brings dropped rows back when they are next read.
 * The public reads call FlushCacheTime first, which renews the time of use and, if ClearData has
 * run, asks the registry to load the table again. A load defines columns, creates rows that share
 * the column map, and calls SetConfigID, which marks the table as loaded. Text references from
 * rows come back through GetStringById, which reads a second table of the same class.
 */
#include "core/tables/data_list.h"

#include <array>
#include <chrono>

#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/error.h"

namespace DataProperty {

namespace {
// Text cells are counted in an 8-bit number per row, so 255 is the most it can hold. Typed columns
// are limited just by their 8-bit index, 0 to 255, hence one more.
constexpr std::size_t kMaxTextColumns = 255;
constexpr std::size_t kMaxTypedColumns = 256;
}  // namespace

DataList::DataList() : nodeKeyDict(std::make_shared<ColumnMap>()), parseTime_(TableClock::Now()) {}

// The flag stays set until SetConfigID runs, so a load has to call it, or every later read would
// load again.
void DataList::FlushCacheTime() {
    parseTime_ = TableClock::Now();
    if (!isClearData_) return;
    std::shared_ptr<DataList> loaded;
    DataListManager::Inst().ExecuteCustomParseConfig(configID, loaded);
}

std::shared_ptr<Data> DataList::Get(std::int32_t id) {
    FlushCacheTime();
    auto *row = id2DataDict.get(id);
    return row ? *row : nullptr;
}

std::shared_ptr<Data> DataList::Get(const std::string &name) {
    FlushCacheTime();
    auto it = name2DataDict.find(name);
    return it == name2DataDict.end() ? nullptr : it->second;
}

int DataList::Count() {
    FlushCacheTime();
    return int(id2DataDict.size());
}

// The range is checked after the flush, because a dropped table has no rows until it is loaded
// again.
std::shared_ptr<Data> DataList::GetByIndex(int i) {
    FlushCacheTime();
    if (i < 0 || std::size_t(i) >= id2DataDict.size()) return nullptr;
    return (id2DataDict.begin() + i)->second;
}

DataList::RowMap DataList::AllData() {
    FlushCacheTime();
    return id2DataDict;
}

std::vector<DataListEntry> DataList::GetEnumerator() {
    FlushCacheTime();
    std::vector<DataListEntry> entries;
    entries.reserve(id2DataDict.size());
    for (const auto &[id, row] : id2DataDict) entries.push_back({id, row});
    return entries;
}

void DataList::Reserve(std::size_t rows) {
    id2DataDict.reserve(rows);
    name2DataDict.reserve(rows);
}

// The comparison is strict: with the limit at 300, a table last used exactly 300 seconds ago has
// not expired yet.
bool DataList::IsDataListExpired() const {
    if (isKeepCache) return false;
    return TableClock::Now() - parseTime_ > std::chrono::seconds(DATA_CACHE_TIME);
}

void DataList::ClearData() {
    // Fresh maps give their memory back; held rows live on by their own references.
    id2DataDict = RowMap();
    // The column map is deliberately left alone: rows still held by callers look their columns up
    // in it.
    name2DataDict = {};
    isClearData_ = true;
}

void DataList::SetConfigID(const std::string &id) {
    configID = id;
    if (id == DataListManager::CONFIG_CACHE_ID || id == DataListManager::CONFIG_MAPPING_ID ||
        id == DataListManager::CONFIG_MAPPING_RUN_TIME_ID) {
        // The index tables are never dropped: the loader cannot load them again.
        isKeepCache = true;
    } else {
        auto cache = DataListManager::Inst().GetDataList(DataListManager::CONFIG_CACHE_ID);
        // IsClearData is tested first because Get on a dropped cache table would start a load from
        // here. When that table cannot be asked, the keep flag retains its value.
        if (cache && !cache->IsClearData()) isKeepCache = cache->Get(id) != nullptr;
    }
    isClearData_ = false;
}

// With language "EN", a table written as "Item_EN" keeps "EN", while "Item" gets none; "CN" gives
// none for any table. The result selects the string table in GetStringById, so it must be set
// before the first lookup there, which keeps the table it finds.
void DataList::SetLocalizationConfgState(const std::string &configId,
                                         const std::optional<std::string> &language) {
    bool plain = language == std::optional<std::string>("CN");
    if (language) {
        const std::string suffix = "_" + *language;
        bool localised = configId.size() >= suffix.size() &&
                         configId.compare(configId.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (!localised) plain = true;
    }
    curL10NType_ = plain ? std::nullopt : language;
}

std::shared_ptr<Data> DataList::CreateNewLine(std::int32_t id, const std::optional<std::string> &name,
                                              int capacity) {
    // Automatic ids go down from -10000 with the row count: the first row of a table gets -10000,
    // a fourth gets -10003.
    if (id == kNoId) id = -std::int32_t(id2DataDict.size()) - 10000;
    auto row = std::make_shared<Data>(nodeKeyDict, std::size_t(capacity < 0 ? 0 : capacity));
    row->SetID(id);
    row->SetName(name);
    // shared_from_this throws unless a shared_ptr already owns the table, so a table on the stack
    // cannot create rows.
    row->SetDataList(shared_from_this());
    id2DataDict.insert_or_assign(id, row);
    if (name && !name->empty()) name2DataDict.emplace(*name, row);
    return *id2DataDict.get(id);
}

KeyData DataList::TextColumn(const std::string &column) {
    if (const KeyData *key = nodeKeyDict->get(column)) return *key;
    if (_keyIndex >= kMaxTextColumns)
        throw eng::Error("table " + configID + " has more than 255 text columns");
    KeyData key;
    key.index = std::uint8_t(_keyIndex++);
    key.valueType = Data::STRING_TYPE;
    key.kind = CellKind::Text;
    nodeKeyDict->insert_or_assign(column, key);
    return key;
}

void DataList::SetNodeData(const std::shared_ptr<Data> &row, const std::string &column,
                           const std::string &text) {
    // Returning before TextColumn means an empty attribute neither creates a column nor uses up
    // one of the 255 indexes.
    if (!row || text.empty()) return;
    row->Add(TextColumn(column).index, text);
}

// Indexes count separately for each kind: the types int, string, int, datetime get 0, 0, 1, 1. The
// columns are built in a local map, so a throw leaves the table without columns instead of with
// half of them.
void DataList::InitCsvNodeKey(const std::vector<std::string> &columns,
                              const std::vector<std::string> &types) {
    // Columns survive ClearData, so a reload stops here and the old indexes stay valid for rows
    // still held.
    if (!nodeKeyDict->empty()) return;
    // One counter per kind of cell list: text (string and datetime), int, long, float, double, bool.
    std::array<std::size_t, 6> next{};
    ColumnMap made;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i >= types.size()) throw eng::Error("column " + columns[i] + " has no type name");
        CellKind kind = Data::KindOfType(types[i]);
        // A column of unknown type is left out without an error here, but SetCsvNodeData later
        // logs each non-empty cell written to it.
        if (kind == CellKind::None) continue;
        if (made.contains(columns[i])) throw eng::Error("column " + columns[i] + " is given twice");
        std::size_t &counter = next[std::size_t(kind)];
        std::size_t limit = kind == CellKind::Text ? kMaxTextColumns : kMaxTypedColumns;
        if (counter >= limit) throw eng::Error("too many columns of type " + types[i]);
        KeyData key;
        key.index = std::uint8_t(counter++);
        key.valueType = types[i];
        key.kind = kind;
        made.insert_or_assign(columns[i], key);
    }
    *nodeKeyDict = std::move(made);
}

// An empty text is not stored, so even a string column reads as never given rather than as "".
void DataList::SetCsvNodeData(const std::shared_ptr<Data> &row, const std::string &column,
                              const std::string &text) {
    if (!row || text.empty()) return;
    const KeyData *key = nodeKeyDict->get(column);
    if (!key) {
        BrenicLog::LogUtil::ErrorFormat("DataList", "SetCsvNodeData", "Csv中找不到指定Key：{0} Value:{1}",
                                        {column, text});
        return;
    }
    row->Add(*key, text);
}

// The string table is looked up once and then held; a failed lookup is not remembered and is tried
// again on the next call. For id "Item" and language "EN" the default suffix gives
// "Item_EN_StringMapping".
std::optional<std::string> DataList::GetStringById(std::int32_t n) {
    if (!stringMappingDataList) {
        std::string id = curL10NType_ ? configID + "_" + *curL10NType_ + STRING_MAPPING_EXT
                                      : configID + STRING_MAPPING_EXT;
        stringMappingDataList = DataListManager::Inst().GetDataList(id);
        if (!stringMappingDataList) return std::nullopt;
    }
    // Keep the string table alive while it loads: the load may replace the reference.
    auto strings = stringMappingDataList;
    auto row = strings->Get(n);
    if (!row) return std::nullopt;
    // A row that exists but has no "Text" gives an empty string, not none.
    return row->GetString("Text");
}

}  // namespace DataProperty
