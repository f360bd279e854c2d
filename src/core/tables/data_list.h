#pragma once
/// One configuration table: its id, its columns, and its rows by id and by name. Every
/// read marks the table used and, when its rows were dropped, has the registry load them
/// again into this same object. Rows are shared: a row held by a caller stays usable after
/// the table drops or refills its rows.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/tables/data.h"
#include "core/tables/table_clock.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"

namespace DataProperty {

/// One (row id, row) pair of a table's enumeration.
struct REFLECTED DataListEntry {
    std::int32_t Key = 0;
    std::shared_ptr<Data> Value;
};

class REFLECTED DataList : public std::enable_shared_from_this<DataList> {
public:
    using RowMap = eng::OrderedMap<std::int32_t, std::shared_ptr<Data>>;

    /// Suffix of string tables; the scripts may change it.
    static inline std::string STRING_MAPPING_EXT = "_StringMapping";
    /// Seconds without use after which a table may be dropped.
    static inline int DATA_CACHE_TIME = 300;
    /// The row id that asks for an automatic one.
    static constexpr std::int32_t kNoId = -999;

    DataList();

    std::shared_ptr<Data> Get(std::int32_t id);
    std::shared_ptr<Data> Get(const std::string &name);
    int Count();
    /// The i-th row in enumeration order, or none.
    std::shared_ptr<Data> GetByIndex(int i);
    /// A copy of the id-to-row map, in enumeration order.
    RowMap AllData();
    /// The (id, row) pairs in enumeration order, taken when called.
    std::vector<DataListEntry> GetEnumerator();

    /// Marks the table used now and loads its rows if they were dropped.
    void FlushCacheTime();
    bool IsClearData() const { return isClearData_; }
    bool IsDataListExpired() const;
    /// Drops the rows; the columns, the language and the keep flag stay.
    void ClearData();

    /// Sets the id, decides whether the table is never dropped, and marks it loaded.
    void SetConfigID(const std::string &id);
    const std::string &GetConfigID() const { return configID; }
    void SetKeepCache(bool keep) { isKeepCache = keep; }
    HIDDEN bool IsKeepCache() const { return isKeepCache; }
    /// configId as written in the table text; language the client's current language.
    void SetLocalizationConfgState(const std::string &configId, const std::optional<std::string> &language);
    HIDDEN const std::optional<std::string> &curL10NType() const { return curL10NType_; }

    /// A new row under id (-999 for an automatic one), replacing a row of that id. The name
    /// maps to the row unless an earlier row holds it.
    std::shared_ptr<Data> CreateNewLine(std::int32_t id, const std::optional<std::string> &name,
                                        int capacity);
    /// Stores an XML attribute as a text cell; a new name becomes a text column.
    void SetNodeData(const std::shared_ptr<Data> &row, const std::string &column, const std::string &text);
    /// Defines the CSV columns, unless the table has columns already. Throws eng::Error for
    /// a name given twice or a missing type name.
    void InitCsvNodeKey(const std::vector<std::string> &columns, const std::vector<std::string> &types);
    void SetCsvNodeData(const std::shared_ptr<Data> &row, const std::string &column, const std::string &text);
    /// Column "Text" of row n of the table's string table; none when there is no row n.
    std::optional<std::string> GetStringById(std::int32_t n);

    HIDDEN const ColumnMap &Columns() const { return *nodeKeyDict; }
    HIDDEN const std::shared_ptr<ColumnMap> &SharedColumns() const { return nodeKeyDict; }
    /// The text column of the name, made when new; throws eng::Error past 255 text columns.
    HIDDEN KeyData TextColumn(const std::string &column);
    HIDDEN TableTime parseTime() const { return parseTime_; }
    /// Makes room for about that many rows, so that a fill does not regrow the maps.
    HIDDEN void Reserve(std::size_t rows);

private:
    std::string configID;
    std::optional<std::string> curL10NType_;
    std::uint16_t _keyIndex = 0;  ///< Next free text column index (XML tables).
    std::shared_ptr<ColumnMap> nodeKeyDict;
    RowMap id2DataDict;
    std::unordered_map<std::string, std::shared_ptr<Data>> name2DataDict;
    std::shared_ptr<DataList> stringMappingDataList;
    bool isKeepCache = false;
    TableTime parseTime_;
    bool isClearData_ = true;
};

}  // namespace DataProperty
