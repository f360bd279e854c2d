/*
 * Keeps configuration tables in a map from id to shared table object and fills them from CSV or
 * XML text. A read enters through GetDataList: a table with rows comes straight back, a flagged
 * one goes to the loader callback, and an unknown id gets a new flagged table. Both parsers look
 * the id up first and refill the object they find, so pointers held elsewhere see the new rows.
 * ParseCSVText registers its table after the last row and reports failure as false, while the XML
 * route lets its exceptions pass to the caller. ExecuteCustomParseConfig catches those when the
 * parse runs inside the loader.
 */
#include "core/tables/data_list_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/log/log_util.h"
#include "core/tables/csv_reader.h"
#include "core/tables/number_text.h"
#include "core/tables/rapid_xml.h"
#include "engine/core/error.h"
#include "engine/io/confinement.h"

namespace DataProperty {
namespace {

using BrenicLog::LogUtil;

// The size test has to come first: the subtraction is unsigned, and a suffix longer than the text
// would wrap to a huge start position, on which compare throws.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The id without "_" + language when it ends so.
std::string WithoutLanguage(const std::string &id, const std::string &language) {
    // With language "CN", "Item_CN" gives "Item", while "Item_EN" and "Item" stay as they are. The
    // id "_CN" gives "", which ParseCSVText refuses.
    const std::string suffix = "_" + language;
    return EndsWith(id, suffix) ? id.substr(0, id.size() - suffix.size()) : id;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // Only the bytes A to Z change, so multi-byte UTF-8 characters in a column name pass through
    // intact and the locale has no effect.
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Length of the white-space character at the start of text (0 when none), in UTF-8:
// ASCII blanks, no-break space, next line and the ideographic space.
std::size_t WhiteAtFront(std::string_view t) {
    if (t.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(t[0]);
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (t.size() >= 2 && c == 0xC2 &&
        (static_cast<unsigned char>(t[1]) == 0xA0 || static_cast<unsigned char>(t[1]) == 0x85))
        return 2;
    if (t.size() >= 3 && c == 0xE3 && static_cast<unsigned char>(t[1]) == 0x80 &&
        static_cast<unsigned char>(t[2]) == 0x80)
        return 3;
    return 0;
}

// The same characters as WhiteAtFront, matched from the end. The last byte alone decides nothing
// beyond ASCII, because 0x80, 0x85 and 0xA0 also end other characters: C3 A0 is a letter and
// stays, C2 A0 is a no-break space and goes.
std::size_t WhiteAtBack(std::string_view t) {
    if (t.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(t.back());
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (t.size() >= 2 && static_cast<unsigned char>(t[t.size() - 2]) == 0xC2 && (c == 0xA0 || c == 0x85))
        return 2;
    if (t.size() >= 3 && static_cast<unsigned char>(t[t.size() - 3]) == 0xE3 &&
        static_cast<unsigned char>(t[t.size() - 2]) == 0x80 && c == 0x80)
        return 3;
    return 0;
}

// The result is a view into the caller's buffer, not a copy. ParseCSVText depends on that when it
// counts the line breaks between the two start pointers.
std::string_view Trim(std::string_view text) {
    while (std::size_t n = WhiteAtFront(text)) text.remove_prefix(n);
    while (std::size_t n = WhiteAtBack(text)) text.remove_suffix(n);
    return text;
}

// The order of names is the order of preference. An attribute that is present but empty counts as
// missing, so the next spelling is tried.
std::string FirstNonEmpty(const RapidXml::NodeElement &element, std::initializer_list<const char *> names) {
    for (const char *name : names) {
        std::string value = element.Attribute(name);
        if (!value.empty()) return value;
    }
    return {};
}

// XML attribute names are case-sensitive, hence the separate spellings.
std::string GetId(const RapidXml::NodeElement &element) { return FirstNonEmpty(element, {"id", "ID", "Id"}); }
std::string GetName(const RapidXml::NodeElement &element) { return FirstNonEmpty(element, {"name", "Name"}); }

}  // namespace

DataListManager &DataListManager::Inst() {
    static DataListManager registry;
    return registry;
}

// The aliasing constructor with an empty owner gives a non-null pointer with a use count of 0, so
// dropping the last script reference deletes nothing.
std::shared_ptr<DataListManager> DataListManager::ScriptInst() {
    // The registry is a static that outlives every script state; the pointer owns nothing.
    return std::shared_ptr<DataListManager>(std::shared_ptr<void>(), &Inst());
}

std::string DataListManager::CurrentLanguageName() {
    return languageSource ? languageSource() : std::string("CN");
}

std::shared_ptr<DataList> DataListManager::Registered(const std::string &id) const {
    auto *found = allDataList.get(id);
    return found ? *found : nullptr;
}

// An entry already under the id is replaced; whoever still holds the old table keeps that object
// alive, but reads by id no longer reach it.
void DataListManager::Register(const std::string &id, const std::shared_ptr<DataList> &table) {
    allDataList.insert_or_assign(id, table);
}

std::shared_ptr<DataList> DataListManager::GetDataList(const std::string &id) {
    if (auto table = Registered(id)) {
        if (!table->IsClearData()) return table;
        // Stays null when no loader is installed, even though the flagged table is still
        // registered. Callers therefore check the result or fall back to Registered.
        std::shared_ptr<DataList> loaded;
        ExecuteCustomParseConfig(id, loaded);
        return loaded;
    }
    auto table = std::make_shared<DataList>();
    table->SetConfigID(id);
    // Flags the new table as having no rows, so the next read of this id runs the loader. The
    // present call does not: it returns the empty table.
    table->ClearData();
    Register(id, table);
    return table;
}

std::shared_ptr<Data> DataListManager::GetData(const std::string &id, std::int32_t rowId) {
    auto table = GetDataList(id);
    return table ? table->Get(rowId) : nullptr;
}

std::shared_ptr<Data> DataListManager::GetData(const std::string &id, const std::string &rowName) {
    auto table = GetDataList(id);
    return table ? table->Get(rowName) : nullptr;
}

void DataListManager::ExecuteCustomParseConfig(const std::string &id, std::shared_ptr<DataList> &table) {
    // Without a loader the caller gets null rather than the flagged table, and the map is left
    // unchanged.
    if (!CustomParseConfig) {
        table = nullptr;
        return;
    }
    // The loader may register another loader while it runs.
    auto loader = CustomParseConfig;
    try {
        loader(id);
    } catch (const std::exception &error) {
        // A text that does not parse leaves the table empty and flagged, as a missing text
        // does: the read that needed it goes on, and the next read asks again.
        LogUtil::Error("DataListManager", "ExecuteCustomParseConfig", "解析配置文件出错：" + id);
        LogUtil::Error("DataListManager", "ExecuteCustomParseConfig", std::string(error.what()));
    }
    // The loader's return value carries no table; its result is whatever it registered. The map is
    // read again after a failure too, which hands back the table as the failed parse left it.
    table = Registered(id);
}

std::string DataListManager::ReadFile(const std::string &path) {
    std::error_code error;
    if (path.empty()) return {};
    // The file test and the open both use the path that ConfinePath returns, never the raw
    // argument.
    const std::string confined =
        eng::ConfinePath(path, eng::FileAccess::Read, "DataProperty.DataListManager.ReadFile");
    // The overload with an error code answers false when the test itself fails, where the other
    // one would throw.
    if (!std::filesystem::is_regular_file(confined, error)) return {};
    // Binary mode keeps the bytes as stored, so carriage returns reach the parsers unchanged.
    std::ifstream file(confined, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<std::string> DataListManager::GetValueByIndex(int index,
                                                            const std::vector<std::string> &record) {
    // A negative index stands for a column the header does not have, which is no error. An index
    // past the end means the record is too short: index 2 in a record of 2 fields throws.
    if (index < 0) return std::nullopt;
    if (std::size_t(index) >= record.size())
        throw eng::Error("record of " + std::to_string(record.size()) + " fields has no field " +
                         std::to_string(index));
    return record[std::size_t(index)];
}

bool DataListManager::ParseCSV(const std::string &path, const std::string &text) {
    if (!text.empty()) return ParseCSVText(path, text);
    // The local string must live until the parse returns, because ParseCSVText works on views into
    // it.
    std::string fileText = ReadFile(path);
    return ParseCSVText(path, fileText);
}

// Expects the table id in the second field of the first record, then column names, then column
// types, then at least one data record. A refusal before the try block leaves a registered table
// untouched; a failure inside it can leave that table cleared and partly refilled.
bool DataListManager::ParseCSVText(const std::string &path, std::string_view whole) {
    std::string_view text = Trim(whole);
    // Lines dropped with the white space before the first record still count in messages.
    const int skippedLines = int(std::count(whole.data(), text.data(), '\n'));
    CSVReader::Cursor cursor(text);
    // The three header records and the first data record must be there.
    std::vector<CSVReader::Record> head(4);
    std::size_t got = 0;
    while (got < head.size() && cursor.Next(head[got])) ++got;
    const int fourthLine = cursor.line();
    if (got < head.size()) {
        LogUtil::ErrorFormat("DataListManagerList", "ParseCSV", "解析CSV文件错误： path:{0} \n text:{1}",
                             {path, text});
        return false;
    }
    if (head[0].size() < 2 || head[0][1].empty()) return false;
    const std::string textId = head[0][1];
    const std::string language = CurrentLanguageName();
    const std::string id = WithoutLanguage(textId, language);
    if (id.empty()) return false;

    try {
        const CSVReader::Record &names = head[1];
        const CSVReader::Record &types = head[2];
        int idPos = -1;
        int namePos = -1;
        // The match ignores case and the search ends once both columns are found. A missing one
        // stays at -1, which GetValueByIndex turns into no value.
        for (std::size_t i = 0; i < names.size() && (idPos < 0 || namePos < 0); ++i) {
            std::string lower = Lower(names[i]);
            if (lower == "id") idPos = int(i);
            if (lower == "name") namePos = int(i);
        }

        std::shared_ptr<DataList> table = Registered(id);
        if (table) {
            // Clearing the registered object instead of replacing it keeps pointers to it current.
            table->ClearData();
        } else {
            // This new table is known only here until Register below, so a first parse that fails
            // leaves nothing under the id.
            table = std::make_shared<DataList>();
        }
        table->SetLocalizationConfgState(textId, language);
        table->SetConfigID(id);
        // Must run before the Columns() lookup below, which finds the columns by these names.
        table->InitCsvNodeKey(names, types);
        // About one row a line after the header; quoted line breaks make it a little more.
        table->Reserve(std::size_t(std::count(text.begin(), text.end(), '\n')));

        // The column of each position, looked up once; a reload keeps the first layout.
        std::vector<std::optional<KeyData>> keys(names.size());
        // A name without a column leaves its slot empty. A filled cell under it is later logged
        // and dropped, without ending the parse.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (const KeyData *key = table->Columns().get(names[i])) keys[i] = *key;

        RowCells cells;
        auto addRow = [&](const CSVReader::Record &record) {
            auto idCell = GetValueByIndex(idPos, record);
            auto nameCell = GetValueByIndex(namePos, record);
            bool noId = !idCell || idCell->empty();
            // A row needs an id or a name. An empty id with the name "Sword" is stored under
            // kNoId, a row with neither is skipped, and an id such as "abc" makes ParseInt32Strict
            // throw and ends the whole parse.
            if (noId && (!nameCell || nameCell->empty())) return;
            std::int32_t rowId = noId ? DataList::kNoId : ParseInt32Strict(*idCell);
            auto row = table->CreateNewLine(rowId, nameCell, int(record.size()));
            // One buffer serves every row, so without this a row would also receive the cells of
            // the row before it.
            cells.clear();
            for (std::size_t i = 0; i < record.size(); ++i) {
                // Tested before the check for empty fields, so with 3 columns a record of 4 fields
                // fails even when the fourth is empty.
                if (i >= names.size()) {
                    // The row keeps the cells stored before the stray field, unfinished.
                    row->Assign(cells);
                    throw eng::Error("record of row " + std::to_string(rowId) +
                                     " has more fields than columns");
                }
                const std::string &field = record[i];
                if (field.empty()) continue;
                if (!keys[i]) {
                    LogUtil::ErrorFormat("DataList", "SetCsvNodeData", "Csv中找不到指定Key：{0} Value:{1}",
                                         {names[i], field});
                    continue;
                }
                cells.Store(*keys[i], field);
            }
            row->Assign(cells);
            row->TrimExcess();
        };
        // A bad record's message says which line of the file it stands on.
        auto addRowAt = [&](const CSVReader::Record &record, int line) {
            try {
                addRow(record);
            } catch (const std::exception &error) {
                throw eng::Error(path + ":" + std::to_string(line + skippedLines) + ": " + error.what());
            }
        };
        addRowAt(head[3], fourthLine);
        CSVReader::Record record;
        while (cursor.Next(record)) addRowAt(record, cursor.line());
        // Reached only when every record was accepted.
        Register(id, table);
        return true;
    } catch (const std::exception &error) {
        LogUtil::Error("DataManagerList", "ParseCSV", "解析配置文件出错：" + id);
        LogUtil::Error("DataManagerList", "ParseCSV", std::string(error.what()));
        return false;
    }
}

// Builds or refills the table but does not register it; Parse does that. A result without textId
// means there was no "idspace" element, and its table is then null.
DataListManager::XmlResult DataListManager::ParseXML(const std::string &text) {
    XmlResult result;
    RapidXml::RapidXmlParser parser;
    parser.Load(text);
    RapidXml::NodeElement top = parser.FirstNode("idspace");
    if (!top.IsValid()) return result;
    result.textId = GetId(top);
    result.tableId = WithoutLanguage(*result.textId, CurrentLanguageName());

    // As with CSV, a registered table is refilled in place. An exception from a later row leaves
    // it with the rows read so far.
    result.table = Registered(result.tableId);
    if (result.table) {
        result.table->ClearData();
    } else {
        result.table = std::make_shared<DataList>();
    }
    DataList &table = *result.table;
    RowCells cells;
    int count = top.GetChildNodeCount();
    RapidXml::NodeElement child = top.FirstNode();
    // The count and the walk both see elements only, so they agree; the validity test also ends
    // the loop if the siblings run out first.
    for (int i = 0; i < count && child.IsValid(); ++i, child = child.NextSibling()) {
        if (child.GetAttributeCount() == 0) continue;
        std::string rowId = GetId(child);
        std::string rowName = GetName(child);
        if (rowId.empty() && rowName.empty()) continue;
        // The row is in the table before its cells are assigned. A non-empty id that is not a
        // number throws before the row is created.
        auto row =
            table.CreateNewLine(rowId.empty() ? DataList::kNoId : ParseInt32Strict(rowId), rowName, 10);
        cells.clear();
        for (auto attr = child.FirstAttribute(); attr.IsValid(); attr = attr.NextAttribute()) {
            std::string value = attr.GetValue();
            if (value.empty()) continue;
            // XML has no record of column types, so each non-empty attribute is stored as text,
            // the id and the name included.
            cells.StoreText(table.TextColumn(attr.GetName()).index, value);
        }
        row->Assign(cells);
        row->TrimExcess();
    }
    // The parser releases the document as it goes out of scope, also on an error.
    return result;
}

bool DataListManager::Parse(const std::string &path, const std::string &text) {
    // A given text wins over the file. ParseXML may throw here, and then the steps below,
    // including registration, do not happen.
    XmlResult result = ParseXML(text.empty() ? ReadFile(path) : text);
    if (!result.textId) return false;
    result.table->SetLocalizationConfgState(*result.textId, CurrentLanguageName());
    result.table->SetConfigID(result.tableId);
    Register(result.tableId, result.table);
    return true;
}

void DataListManager::CheckDataListCache() {
    if (!isStartCheckCache) return;
    // Works on a copy of the pointers, so clearing a table does not depend on the map staying
    // unchanged during the loop. The tables stay registered, and IsParse still answers true for
    // them.
    std::vector<std::shared_ptr<DataList>> tables;
    tables.reserve(allDataList.size());
    for (const auto &entry : allDataList) tables.push_back(entry.second);
    for (const auto &table : tables)
        if (table->IsDataListExpired()) table->ClearData();
}

void DataListManager::ClearAllData() {
    std::shared_ptr<DataList> cache = GetDataList(CONFIG_CACHE_ID);
    // GetDataList gives null for a flagged table when no loader is installed; the entry itself is
    // still in the map and serves here.
    if (!cache) cache = Registered(CONFIG_CACHE_ID);
    cache->FlushCacheTime();
    // Filled before the map is cleared: these shared pointers keep the excluded tables alive in
    // between.
    std::vector<std::pair<std::string, std::shared_ptr<DataList>>> kept;
    for (const auto &[rowId, row] : cache->GetEnumerator()) {
        if (!row->Name() || !row->GetBoolean("ClearExclude")) continue;
        const std::string &name = *row->Name();
        // This may run the loader and so change allDataList, which is one reason the loop goes
        // over the rows of the cache table and not over the map.
        auto table = GetDataList(name);
        if (!table) table = Registered(name);
        if (table) kept.emplace_back(name, table);
    }
    // From here until the loop below ends, only the local pointers hold the kept tables. Each
    // returns as the same object, so references elsewhere stay current.
    allDataList.clear();
    Register(CONFIG_CACHE_ID, cache);
    for (const auto &[name, table] : kept) Register(name, table);
}

int DataListManager::PrintDataListCount() const {
    int loaded = 0;
    // With 5 tables registered and 2 of them flagged as cleared, the result is 3.
    for (const auto &entry : allDataList) loaded += entry.second->IsClearData() ? 0 : 1;
    return loaded;
}

}  // namespace DataProperty
