#pragma once
/// The preference store: small integer, float and text values by key, kept in one file
/// of the persistent data folder. Changes live in memory until Save, which also runs at
/// exit; the file is replaced atomically. A key holds one value: setting it with another
/// type replaces the old value, and reading it as another type gives the default.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/io/files.h"

namespace eng {

class Preferences {
public:
    /// The process's store in "<persistent data>/preferences.json"; saved at exit.
    static Preferences &Shared();

    /// A store kept in the given file, loaded from it when it exists.
    explicit Preferences(std::filesystem::path file);

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the file when something changed since the last save.
    IoResult Save();
    bool dirty() const { return dirty_; }
    const std::filesystem::path &file() const { return file_; }

private:
    using Entry = std::variant<std::int32_t, float, std::string>;
    void Load();

    std::filesystem::path file_;
    OrderedMap<std::string, Entry> values_;
    bool dirty_ = false;
};

/// The process's preference store as the scripts see it.
class REFLECTED PreferenceStore {
public:
    static void SetInt(const std::string &key, std::int32_t value) {
        Preferences::Shared().SetInt(key, value);
    }
    static void SetFloat(const std::string &key, float value) { Preferences::Shared().SetFloat(key, value); }
    static void SetString(const std::string &key, const std::string &value) {
        Preferences::Shared().SetString(key, value);
    }
    static std::int32_t GetInt(const std::string &key, std::int32_t defaultValue = 0) {
        return Preferences::Shared().GetInt(key, defaultValue);
    }
    static float GetFloat(const std::string &key, float defaultValue = 0.0f) {
        return Preferences::Shared().GetFloat(key, defaultValue);
    }
    static std::string GetString(const std::string &key, const std::string &defaultValue = "") {
        return Preferences::Shared().GetString(key, defaultValue);
    }
    static bool HasKey(const std::string &key) { return Preferences::Shared().HasKey(key); }
    static void DeleteKey(const std::string &key) { Preferences::Shared().DeleteKey(key); }
    static void DeleteAll() { Preferences::Shared().DeleteAll(); }
    /// Writes the store now; false when the file could not be written.
    static bool Save() { return bool(Preferences::Shared().Save()); }
};

}  // namespace eng
