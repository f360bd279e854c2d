#pragma once
/// One row of a configuration table: typed cells addressed by column name. Reads never
/// raise for absent columns: texts give none or "", integers the lowest value of their
/// width, floats 0 (or the gap value before a later filled cell), booleans false. A text
/// cell "#n#" reads text n of the table's string table.
///
/// The cells of a row sit in one block holding its per-kind arrays (longList, doubleList,
/// the text list, intList, floatList, boolList), then the characters of the texts. A row
/// costs that block and nothing per cell; a list that holds no cell is absent.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/key_data.h"
#include "engine/core/callback.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

namespace DataProperty {

class DataList;
class DataListManager;

/// Column name to column, shared by every row of a table and owned by the table.
using ColumnMap = eng::OrderedMap<std::string, KeyData>;

/// The growable form of a row's cells, used while a row is filled or changed.
struct RowCells {
    std::vector<std::string> text;
    std::vector<std::uint8_t> textSet;  ///< 0 for a text cell never given.
    std::vector<std::int32_t> ints;
    std::vector<std::int64_t> longs;
    std::vector<float> floats;
    std::vector<double> doubles;
    std::vector<std::uint8_t> bools;

    void clear();
    /// Stores a text cell, reading backslash-n as a line break.
    void StoreText(std::size_t index, std::string_view text);
    /// Stores a cell by its column's type; logs a number that does not parse.
    void Store(const KeyData &key, std::string_view text);
};

class REFLECTED Data {
public:
    // Column type names; the scripts may read and change them.
    static inline std::string STRING_TYPE = "string";
    static inline std::string DATETIME_TYPE = "datetime";
    static inline std::string INT_TYPE = "int";
    static inline std::string LONG_TYPE = "long";
    static inline std::string FLOAT_TYPE = "float";
    static inline std::string DOUBLE_TYPE = "double";
    static inline std::string BOOL_TYPE = "bool";
    /// The kind of cells a type name stands for; None for any other name.
    static CellKind KindOfType(std::string_view typeName);

    Data() = default;
    Data(std::shared_ptr<ColumnMap> columns, std::size_t capacity);
    Data(const Data &) = delete;
    Data &operator=(const Data &) = delete;

    PROPERTY std::int32_t ID() const { return id_; }
    PROPERTY const std::optional<std::string> &Name() const { return name_; }
    void SetID(std::int32_t id) { id_ = id; }
    void SetName(std::optional<std::string> name) { name_ = std::move(name); }
    void SetDataList(const std::shared_ptr<DataList> &owner) { dataList_ = owner; }

    /// The resolved text of a text or datetime column, or none.
    std::optional<std::string> Get(const std::string &column) const;
    std::string GetString(const std::string &column) const;
    std::int32_t GetInt(const std::string &column) const;
    std::int64_t GetLong(const std::string &column) const;
    float GetFloat(const std::string &column) const;
    double GetDouble(const std::string &column) const;
    bool GetBoolean(const std::string &column) const;

    /// Strict reads of the resolved text: false for no text; throws eng::Error for a
    /// text that is not a number.
    bool TryGetValue(const std::string &column, std::int32_t &value) const;
    bool TryGetValue(const std::string &column, float &value) const;
    bool TryGetValue(const std::string &column, std::optional<std::string> &value) const;

    /// Number of text cells.
    int Count() const { return counts_[kText]; }
    /// The raw text cells in index order; none for a cell never given.
    std::vector<std::optional<std::string>> GetEnumerator() const;
    /// Calls back with each text cell's column name ("" when no column has its index) and
    /// raw text (null for a cell never given).
    void Foreach(const eng::Callback<void(const std::string &, const eng::Value &)> &callback) const;

    void Add(std::uint8_t index, const std::string &text);
    /// Stores a cell by its column's type. The scripts hold no columns; they store texts by
    /// index.
    HIDDEN void Add(const KeyData &key, const std::string &text);
    /// Appends the texts, as they are, after the row's text cells.
    void SetData(const std::vector<std::string> &texts);
    /// Marks the row complete: records how many text cells it has.
    void TrimExcess();

    /// The typed cells of each kind by column index, gaps at the kind's gap value; empty
    /// until the row holds a cell of the kind.
    HIDDEN std::span<const std::int32_t> intList() const { return List<std::int32_t>(kInt); }
    HIDDEN std::span<const std::int64_t> longList() const { return List<std::int64_t>(kLong); }
    HIDDEN std::span<const float> floatList() const { return List<float>(kFloat); }
    HIDDEN std::span<const double> doubleList() const { return List<double>(kDouble); }
    HIDDEN std::span<const std::uint8_t> boolList() const { return List<std::uint8_t>(kBool); }

    HIDDEN std::uint8_t stringCount() const { return stringCount_; }
    HIDDEN std::shared_ptr<DataList> dataList() const { return dataList_.lock(); }
    /// Replaces every cell by those of the builder.
    HIDDEN void Assign(const RowCells &cells);
    HIDDEN void CopyTo(RowCells &cells) const;
    /// The raw text cell at index, or none.
    HIDDEN std::optional<std::string_view> RawText(std::size_t index) const;

private:
    enum Kind { kLong, kDouble, kText, kInt, kFloat, kBool, kKinds };
    struct TextEntry {
        std::uint32_t offset;
        std::uint32_t length;  ///< kNoText for a cell never given.
    };
    static constexpr std::uint32_t kNoText = 0xFFFFFFFFu;

    const KeyData *Column(const std::string &column) const;
    /// The stored cell of a typed column of exactly the given kind, if there is one.
    template <class T>
    bool Stored(const std::string &column, CellKind kind, std::span<const T> cells, T &value) const;
    std::size_t Offset(Kind kind) const;
    std::size_t ElementSize(Kind kind) const;
    template <class T>
    const T *Array(Kind kind) const {
        return reinterpret_cast<const T *>(cells_.get() + Offset(kind));
    }
    template <class T>
    std::span<const T> List(Kind kind) const {
        if (!cells_ || !counts_[kind]) return {};
        return {Array<T>(kind), counts_[kind]};
    }

    std::shared_ptr<ColumnMap> nodeKeyDict;
    std::weak_ptr<DataList> dataList_;
    std::optional<std::string> name_;
    std::unique_ptr<std::byte[]> cells_;
    std::array<std::uint16_t, kKinds> counts_{};
    std::uint32_t charCount_ = 0;
    std::int32_t id_ = 0;
    std::uint8_t stringCount_ = 0;
};

}  // namespace DataProperty
