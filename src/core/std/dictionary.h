#pragma once
/// A dictionary from text to any value that scripts hand to native code and back, in
/// insertion order. Values are what crosses the registry as a value: numbers, texts,
/// booleans, objects, lists and boxed native values.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

namespace Std::Collections {

class REFLECTED Dictionary_string_object {
public:
    eng::OrderedMap<std::string, eng::Value> entries;

    int Count() const { return int(entries.size()); }
    /// Adds a new key; false (and nothing changes) when the key is there already.
    bool Add(const std::string &key, const eng::Value &value);
    /// Sets the key's value, adding the key when it is new.
    void Set(const std::string &key, const eng::Value &value) { entries.insert_or_assign(key, value); }
    /// The key's value, or nil when there is none.
    eng::Value Get(const std::string &key) const;
    /// The value and whether the key was there.
    bool TryGetValue(const std::string &key, eng::Value &value) const;
    bool ContainsKey(const std::string &key) const { return entries.find(key) != entries.end(); }
    bool Remove(const std::string &key);
    void Clear() { entries.clear(); }
    std::vector<std::string> Keys() const;
};

}  // namespace Std::Collections
