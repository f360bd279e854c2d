/*
 * Turns cell texts into typed, tightly packed rows and reads them back by column name. Writing
 * goes through RowCells, which holds one growable list per kind; Assign packs those lists into one
 * block and CopyTo unpacks them, so changing a finished row means unpack, edit and repack. Reading
 * looks the column up in the map shared with the table, takes the typed array when the kinds
 * agree, and otherwise parses the text that Get resolves. Get sees text cells only up to
 * stringCount_, so TrimExcess has to run after the texts are filled in.
 */
#include "core/tables/data.h"

#include <cfloat>
#include <climits>
#include <cstring>

#include "core/log/log_util.h"
#include "core/tables/data_list.h"
#include "core/tables/number_text.h"

namespace DataProperty {
namespace {

using BrenicLog::LogUtil;

// The values of cells skipped before a filled cell of the same kind.
constexpr std::int32_t kIntGap = INT_MIN;
// GetInt and GetLong return these gap values for an absent column too, so a cell that really holds
// the lowest value cannot be told from a missing one.
constexpr std::int64_t kLongGap = LLONG_MIN;
constexpr float kFloatGap = -FLT_MAX;
// The lowest float widened, not the lowest double.
constexpr double kDoubleGap = double(-FLT_MAX);

template <class T>
void Put(std::vector<T> &list, std::size_t index, T gap, T value) {
    if (list.size() <= index) list.resize(index + 1, gap);
    list[index] = value;
}

// Makes list[index] exist before a parser writes into it. With one cell stored and index 3, cells
// 1 to 3 get the gap value; a list that already reaches the index is left as it is.
template <class T>
void Grow(std::vector<T> &list, std::size_t index, T gap) {
    if (list.size() <= index) list.resize(index + 1, gap);
}

// The word must be given in lower case: just the letters A to Z of text are folded, so a capital
// in word could never match.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

void RowCells::clear() {
    text.clear();
    textSet.clear();
    ints.clear();
    longs.clear();
    floats.clear();
    doubles.clear();
    bools.clear();
}

// Keeps text and textSet at the same length, which Assign relies on when it walks both by one
// index. Cells skipped by the resize stay marked 0, so they read as never given rather than as
// empty.
void RowCells::StoreText(std::size_t index, std::string_view value) {
    if (text.size() <= index) {
        text.resize(index + 1);
        textSet.resize(index + 1, 0);
    }
    std::string &cell = text[index];
    cell.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The bound on i + 1 keeps a backslash at the very end as a plain character. The four
        // characters a, backslash, n, b become three; there is no escape for the backslash itself,
        // so two backslashes and an n give one backslash and a line break.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            cell += '\n';
            ++i;
        } else {
            cell += value[i];
        }
    }
    textSet[index] = 1;
}

void RowCells::Store(const KeyData &key, std::string_view value) {
    if (key.kind == CellKind::Text) {
        StoreText(key.index, value);
        return;
    }
    // An empty text is a real value for a text column but no value for a typed one: it returns
    // before Grow, so the list is not even lengthened and no error is logged.
    if (value.empty() || key.kind == CellKind::None) return;
    bool parsed = false;
    switch (key.kind) {
        case CellKind::Int: {
            Grow(ints, key.index, kIntGap);
            parsed = ParseInt32(value, ints[key.index]);
            break;
        }
        case CellKind::Long: {
            Grow(longs, key.index, kLongGap);
            parsed = ParseInt64(value, longs[key.index]);
            break;
        }
        case CellKind::Float: {
            Grow(floats, key.index, kFloatGap);
            parsed = ParseFloat(value, floats[key.index]);
            break;
        }
        case CellKind::Double: {
            Grow(doubles, key.index, kDoubleGap);
            parsed = ParseDouble(value, doubles[key.index]);
            break;
        }
        case CellKind::Bool: {
            Grow(bools, key.index, std::uint8_t(0));
            std::int32_t number = 0;
            parsed = ParseInt32(value, number);
            // The number is reduced to a flag: 3 stores 1, while 0 and -3 store 0. A failed parse
            // leaves the cell as it was, 0 if Grow has just made it.
            if (parsed) bools[key.index] = number > 0;
            break;
        }
        default:
            break;
    }
    if (!parsed)
        LogUtil::ErrorFormat("Data", "Add", " 配置文件格式错误，value:{0}  ValueType:{1}",
                             {value, key.valueType});
}

// Compares exactly, case included, against the current values of the type names, so a script that
// changes one changes how tables defined afterwards are read. Columns already defined keep the
// kind stored in their KeyData.
CellKind Data::KindOfType(std::string_view typeName) {
    if (typeName == STRING_TYPE || typeName == DATETIME_TYPE) return CellKind::Text;
    if (typeName == INT_TYPE) return CellKind::Int;
    if (typeName == LONG_TYPE) return CellKind::Long;
    if (typeName == FLOAT_TYPE) return CellKind::Float;
    if (typeName == DOUBLE_TYPE) return CellKind::Double;
    if (typeName == BOOL_TYPE) return CellKind::Bool;
    return CellKind::None;
}

Data::Data(std::shared_ptr<ColumnMap> columns, std::size_t) : nodeKeyDict(std::move(columns)) {}

// Has to agree with the element types that the list accessors and Assign use, since Offset and the
// copies are computed from it. The default covers kBool, stored as one byte per cell.
std::size_t Data::ElementSize(Kind kind) const {
    switch (kind) {
        case kLong:
            return sizeof(std::int64_t);
        case kDouble:
            return sizeof(double);
        case kText:
            return sizeof(TextEntry);
        case kInt:
            return sizeof(std::int32_t);
        case kFloat:
            return sizeof(float);
        default:
            return 1;
    }
}

// Sums the arrays that come before kind, in enum order. The enum runs from the 8-byte numbers
// through the 4-byte ones to single bytes, so each array starts aligned without padding; a new
// kind must keep that order. Offset(kKinds) is the end of the arrays, where the text characters
// begin.
std::size_t Data::Offset(Kind kind) const {
    std::size_t offset = 0;
    for (int k = 0; k < kind; ++k) offset += counts_[std::size_t(k)] * ElementSize(Kind(k));
    return offset;
}

// Replaces the block, so spans from the list accessors and views from RawText taken earlier no
// longer point at live memory. stringCount_ is not touched here; TrimExcess updates it.
void Data::Assign(const RowCells &cells) {
    counts_[kLong] = std::uint16_t(cells.longs.size());
    counts_[kDouble] = std::uint16_t(cells.doubles.size());
    counts_[kText] = std::uint16_t(cells.text.size());
    counts_[kInt] = std::uint16_t(cells.ints.size());
    counts_[kFloat] = std::uint16_t(cells.floats.size());
    counts_[kBool] = std::uint16_t(cells.bools.size());
    std::size_t chars = 0;
    for (std::size_t i = 0; i < cells.text.size(); ++i)
        if (cells.textSet[i]) chars += cells.text[i].size();
    charCount_ = std::uint32_t(chars);
    std::size_t total = Offset(kKinds) + chars;
    // The bytes can stay uninitialised because the copies below fill the whole block. A row
    // without cells has a null block, which List and CopyTo test for.
    cells_ = total ? std::make_unique_for_overwrite<std::byte[]>(total) : nullptr;
    if (!total) return;
    std::byte *block = cells_.get();
    auto copy = [&](Kind kind, const void *from) {
        std::size_t bytes = counts_[kind] * ElementSize(kind);
        if (bytes) std::memcpy(block + Offset(kind), from, bytes);
    };
    copy(kLong, cells.longs.data());
    copy(kDouble, cells.doubles.data());
    copy(kInt, cells.ints.data());
    copy(kFloat, cells.floats.data());
    copy(kBool, cells.bools.data());
    auto *entries = reinterpret_cast<TextEntry *>(block + Offset(kText));
    // Text offsets count from the start of the block, not of the character area. With one long,
    // one text "ab", one int and one bool, the arrays start at 0, 8, 16 and 20, the characters at
    // 21, and the total is 23 bytes.
    std::size_t at = Offset(kKinds);
    for (std::size_t i = 0; i < cells.text.size(); ++i) {
        if (!cells.textSet[i]) {
            // The length marks the cell as never given; an empty text that was given has length 0
            // instead, and RawText tells the two apart.
            entries[i] = {0, kNoText};
            continue;
        }
        const std::string &text = cells.text[i];
        entries[i] = {std::uint32_t(at), std::uint32_t(text.size())};
        if (!text.empty()) std::memcpy(block + at, text.data(), text.size());
        at += text.size();
    }
}

void Data::CopyTo(RowCells &cells) const {
    cells.clear();
    auto read = [&](Kind kind, auto &list) {
        using T = typename std::remove_reference_t<decltype(list)>::value_type;
        const T *from = Array<T>(kind);
        list.assign(from, from + counts_[kind]);
    };
    // Without a block there is nothing to point into, and the cleared builder already stands for
    // the empty row.
    if (!cells_) return;
    read(kLong, cells.longs);
    read(kDouble, cells.doubles);
    read(kInt, cells.ints);
    read(kFloat, cells.floats);
    read(kBool, cells.bools);
    cells.text.resize(counts_[kText]);
    cells.textSet.resize(counts_[kText]);
    for (std::size_t i = 0; i < counts_[kText]; ++i) {
        auto raw = RawText(i);
        cells.textSet[i] = raw.has_value();
        if (raw) cells.text[i].assign(raw->data(), raw->size());
    }
}

// The view points into the row's block and is valid until the next Assign. It is bounded by the
// packed count, not by stringCount_, so it also sees texts added since the last TrimExcess.
std::optional<std::string_view> Data::RawText(std::size_t index) const {
    if (index >= counts_[kText]) return std::nullopt;
    const TextEntry &entry = Array<TextEntry>(kText)[index];
    if (entry.length == kNoText) return std::nullopt;
    return std::string_view(reinterpret_cast<const char *>(cells_.get()) + entry.offset, entry.length);
}

const KeyData *Data::Column(const std::string &column) const {
    return nodeKeyDict ? nodeKeyDict->get(column) : nullptr;
}

// Fails when the column belongs to another kind or when this row's list ends before the column's
// index. A gap inside the list counts as stored, so the gap value itself is handed out.
template <class T>
bool Data::Stored(const std::string &column, CellKind kind, std::span<const T> cells, T &value) const {
    const KeyData *key = Column(column);
    if (!key || key->kind != kind || key->index >= cells.size()) return false;
    value = cells[key->index];
    return true;
}

// Returns none for an empty cell as well as for a missing one, so the getters built on it use
// their default instead of trying to parse "".
std::optional<std::string> Data::Get(const std::string &column) const {
    const KeyData *key = Column(column);
    if (!key || key->kind != CellKind::Text || key->index >= stringCount_) return std::nullopt;
    auto raw = RawText(key->index);
    if (!raw || raw->empty()) return std::nullopt;
    // "#12#" asks the table for text 12. The size test keeps a lone "#" from counting as both
    // marks, and a text whose middle is not a number, such as "#red#", falls through and is
    // returned unchanged.
    if (raw->size() >= 2 && raw->front() == '#' && raw->back() == '#') {
        std::int32_t n = 0;
        if (ParseInt32(raw->substr(1, raw->size() - 2), n)) {
            // The row refers to its table weakly, as the table owns its rows. Once the table is
            // gone, a reference reads as none, while plain texts can still be read.
            auto owner = dataList_.lock();
            return owner ? owner->GetStringById(n) : std::nullopt;
        }
    }
    return std::string(*raw);
}

std::string Data::GetString(const std::string &column) const { return Get(column).value_or(std::string()); }

// Tries the typed cell first, then the resolved text. No text gives the gap value, but a text that
// does not parse is logged and gives 0, so the two cases differ for the caller.
std::int32_t Data::GetInt(const std::string &column) const {
    std::int32_t value = 0;
    if (Stored(column, CellKind::Int, intList(), value)) return value;
    auto text = Get(column);
    if (!text) return kIntGap;
    if (ParseInt32(*text, value)) return value;
    LogUtil::ErrorFormat("Data", "GetInt", " 配置文件格式错误，key:{0} value:{1}", {column, *text});
    return 0;
}

std::int64_t Data::GetLong(const std::string &column) const {
    std::int64_t value = 0;
    if (Stored(column, CellKind::Long, longList(), value)) return value;
    auto text = Get(column);
    if (!text) return kLongGap;
    if (ParseInt64(*text, value)) return value;
    LogUtil::ErrorFormat("Data", "GetLong", "配置文件格式错误，key:{0} value:{1}", {column, *text});
    return 0;
}

float Data::GetFloat(const std::string &column) const {
    float value = 0;
    if (Stored(column, CellKind::Float, floatList(), value)) return value;
    auto text = Get(column);
    if (!text) return 0;
    if (ParseFloat(*text, value)) return value;
    LogUtil::ErrorFormat("Data", "GetFloat", " 配置文件格式错误，key:{0} value:{1}", {column, *text});
    return 0;
}

double Data::GetDouble(const std::string &column) const {
    double value = 0;
    if (Stored(column, CellKind::Double, doubleList(), value)) return value;
    auto text = Get(column);
    if (!text) return 0;
    if (ParseDouble(*text, value)) return value;
    LogUtil::ErrorFormat("Data", "GetDouble", " 配置文件格式错误，key:{0} value:{1}", {column, *text});
    return 0;
}

bool Data::GetBoolean(const std::string &column) const {
    std::uint8_t stored = 0;
    if (Stored(column, CellKind::Bool, boolList(), stored)) return stored != 0;
    auto text = Get(column);
    if (!text) return false;
    if (EqualsIgnoringCase(*text, "true")) return true;
    if (EqualsIgnoringCase(*text, "false")) return false;
    // Any other text counts as a number: "2" is true, "0" and "-1" are false. GetInt logs a text
    // that does not parse and returns 0, which makes it false.
    return GetInt(column) > 0;
}

// Reads through Get and never looks at intList, so a column of type int yields 0 and false here;
// GetInt is the call that reads those.
bool Data::TryGetValue(const std::string &column, std::int32_t &value) const {
    auto text = Get(column);
    if (!text || text->empty()) {
        value = 0;
        return false;
    }
    value = ParseInt32Strict(*text);
    return true;
}

bool Data::TryGetValue(const std::string &column, float &value) const {
    auto text = Get(column);
    if (!text || text->empty()) {
        value = 0;
        return false;
    }
    value = ParseFloatStrict(*text);
    return true;
}

bool Data::TryGetValue(const std::string &column, std::optional<std::string> &value) const {
    value = Get(column);
    if (value && !value->empty()) return true;
    // A "#n#" reference can resolve to an empty string, so value is reset to make false always
    // come with none.
    value.reset();
    return false;
}

std::vector<std::optional<std::string>> Data::GetEnumerator() const {
    std::vector<std::optional<std::string>> out;
    out.reserve(counts_[kText]);
    for (std::size_t i = 0; i < counts_[kText]; ++i) {
        auto raw = RawText(i);
        out.push_back(raw ? std::optional<std::string>(std::string(*raw)) : std::nullopt);
    }
    return out;
}

void Data::Foreach(const eng::Callback<void(const std::string &, const eng::Value &)> &callback) const {
    std::vector<std::string> names(counts_[kText]);
    if (nodeKeyDict) {
        for (const auto &[name, key] : *nodeKeyDict)
            if (key.kind == CellKind::Text && key.index < names.size()) names[key.index] = name;
    }
    // The callback may change this row; walk a copy of its texts.
    auto texts = GetEnumerator();
    for (std::size_t i = 0; i < texts.size(); ++i)
        callback(names[i], texts[i] ? eng::Value(*texts[i]) : eng::Value());
}

// Unpacks and repacks the whole row for one cell. To fill many cells, collect them in one RowCells
// and call Assign once.
void Data::Add(std::uint8_t index, const std::string &text) {
    RowCells cells;
    CopyTo(cells);
    cells.StoreText(index, text);
    Assign(cells);
}

void Data::Add(const KeyData &key, const std::string &text) {
    RowCells cells;
    CopyTo(cells);
    cells.Store(key, text);
    Assign(cells);
}

// Bypasses StoreText, so a backslash followed by n stays as two characters here.
void Data::SetData(const std::vector<std::string> &texts) {
    RowCells cells;
    CopyTo(cells);
    for (const std::string &text : texts) {
        cells.text.push_back(text);
        cells.textSet.push_back(1);
    }
    Assign(cells);
}

void Data::TrimExcess() {
    // The count is 8-bit; a table holds at most 255 text columns.
    stringCount_ = std::uint8_t(counts_[kText] > 255 ? 255 : counts_[kText]);
}

}  // namespace DataProperty
