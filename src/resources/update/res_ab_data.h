#pragma once
/// One entry of a resource version list, and the table of entries by file name that
/// keeps insertion order. A table removes its first entry in constant time, so a
/// download loop that drains a large table stays linear.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/reflect_marks.h"

namespace ResService {

/// When a listed file is fetched.
enum class REFLECTED ResABDelayType { NONE = 0, CUSTOM_LOAD = 1, IN_GAME_RES = 2 };

class REFLECTED ResABData {
public:
    /// The file name relative to the download folder.
    std::string key;
    /// The entry came from "Res_Pkg.xml".
    bool isResPkg = false;
    /// Bytes; 0 for entries of a local list. 64-bit so that totals above 2 GiB add up.
    std::int64_t size = 0;
    /// MD5 of the file as 32 upper-case hex digits.
    std::string hash;
    ResABDelayType abDelayType = ResABDelayType::NONE;
};

/// File name to entry, in insertion order.
class ResTable {
public:
    bool contains(const std::string &key) const { return index_.count(key) != 0; }
    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }

    /// The entry of the name, or null.
    const ResABData *get(const std::string &key) const;
    /// Adds the entry unless the name is there; true when added.
    bool add(const ResABData &entry);
    bool add(ResABData &&entry);
    /// Adds or replaces; a replaced entry keeps its place.
    void set(const ResABData &entry);
    bool erase(const std::string &key);
    void clear();
    /// Makes room for about that many entries.
    void reserve(std::size_t n) {
        slots_.reserve(n);
        index_.reserve(n);
    }
    /// Takes the first entry out; false when empty.
    bool takeFirst(ResABData &out);

    /// Calls fn(entry) for each entry in order.
    template <class F>
    void forEach(F &&fn) const {
        for (std::size_t i = head_; i < slots_.size(); ++i)
            if (slots_[i].live) fn(slots_[i].entry);
    }
    /// The entries in order.
    std::vector<ResABData> entries() const;

private:
    struct Slot {
        ResABData entry;
        bool live = true;
    };
    void Compact();

    std::vector<Slot> slots_;
    std::size_t head_ = 0;  ///< Slots before it are all removed.
    std::size_t dead_ = 0;  ///< Removed slots at or after head_.
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace ResService
