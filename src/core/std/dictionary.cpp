/*
 * Lookups and changes for the script dictionary, all passed on to the ordered map in `entries`. A
 * missing key is an ordinary result here, reported as nil or false.
 */
#include "core/std/dictionary.h"

namespace Std::Collections {

bool Dictionary_string_object::Add(const std::string &key, const eng::Value &value) {
    return entries.emplace(key, value).second;
}

eng::Value Dictionary_string_object::Get(const std::string &key) const {
    // A stored nil and a missing key look alike to the caller; TryGetValue tells them apart.
    const eng::Value *found = entries.get(key);
    return found ? *found : eng::Value();
}

bool Dictionary_string_object::TryGetValue(const std::string &key, eng::Value &value) const {
    const eng::Value *found = entries.get(key);
    // Overwrites the caller's value on a miss too.
    value = found ? *found : eng::Value();
    return found != nullptr;
}

bool Dictionary_string_object::Remove(const std::string &key) { return entries.erase(key) != 0; }

std::vector<std::string> Dictionary_string_object::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto &[key, value] : entries) keys.push_back(key);
    return keys;
}

}  // namespace Std::Collections
