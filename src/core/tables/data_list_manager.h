#pragma once
/// The one registry of configuration tables. A table is loaded lazily through one loader
/// that the resource loader registers: it finds the table's text and hands it to ParseCSV
/// or Parse, which refill the registered table object in place. Once checking is on,
/// tables unread for 300 s lose their rows at each scene change and load again on their
/// next read; tables named in "ConfigCache" are never dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/data_list.h"
#include "engine/core/callback.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"

namespace DataProperty {

class REFLECTED DataListManager {
public:
    static inline std::string CONFIG_MAPPING_ID = "ConfigMapping";
    static inline std::string CONFIG_MAPPING_RUN_TIME_ID = "ConfigMapping_RunTime";
    static inline std::string CONFIG_CACHE_ID = "ConfigCache";

    HIDDEN static DataListManager &Inst();
    /// Scripts' `Inst`: the same registry, shared, so that a script that holds it uses the
    /// registry itself and not a copy.
    PROPERTY SCRIPT_NAME(Inst) static std::shared_ptr<DataListManager> ScriptInst();
    /// The loader: given a table id, it finds the table's text and parses it.
    static inline eng::Callback<void(const std::string &)> CustomParseConfig;
    /// The current language name ("CN", "EN", ...), which localised table ids end with.
    /// The localisation installs its source; without one the language is "CN".
    HIDDEN static inline std::function<std::string()> languageSource;
    HIDDEN static std::string CurrentLanguageName();

    /// The table of the id: loaded, reloaded when dropped, or new, empty and registered.
    std::shared_ptr<DataList> GetDataList(const std::string &id);
    std::shared_ptr<Data> GetData(const std::string &id, std::int32_t rowId);
    std::shared_ptr<Data> GetData(const std::string &id, const std::string &rowName);
    bool IsParse(const std::string &id) const { return allDataList.contains(id); }
    /// Runs the loader for the id and gives what is then registered under it. A loader
    /// failure (a text that is not well formed, a row id that is not a number) is logged
    /// and leaves the table as the failed parse left it.
    void ExecuteCustomParseConfig(const std::string &id, std::shared_ptr<DataList> &table);

    /// Parses a CSV table text (or, when text is empty, the file at path) and registers it.
    bool ParseCSV(const std::string &path, const std::string &text);
    /// Parses an XML table text (or the file at path) and registers it. A text that is not
    /// well formed, or a row id that is not a number, throws eng::Error.
    bool Parse(const std::string &path, const std::string &text);
    /// The whole text of the file, or "" when there is none.
    static std::string ReadFile(const std::string &path);

    void StartCheckCache(bool on) { isStartCheckCache = on; }
    /// Drops the rows of every expired table, when checking is on.
    void CheckDataListCache();
    /// Forgets every table but "ConfigCache" and those it marks "ClearExclude".
    void ClearAllData();
    /// The number of registered tables whose rows are loaded.
    int PrintDataListCount() const;

    /// The XML steps of Parse.
    struct XmlResult {
        std::shared_ptr<DataList> table;
        std::optional<std::string> textId;  ///< The id as written; none without "idspace".
        std::string tableId;                ///< The id without the language suffix.
    };
    HIDDEN XmlResult ParseXML(const std::string &text);
    /// The CSV field at index, or none when index is negative; throws past the end.
    static std::optional<std::string> GetValueByIndex(int index, const std::vector<std::string> &record);

    HIDDEN void Register(const std::string &id, const std::shared_ptr<DataList> &table);
    HIDDEN std::shared_ptr<DataList> Registered(const std::string &id) const;

private:
    bool ParseCSVText(const std::string &path, std::string_view text);

    eng::OrderedMap<std::string, std::shared_ptr<DataList>> allDataList;
    bool isStartCheckCache = false;
};

}  // namespace DataProperty
