/*
 * Copies the three string tables into static maps and answers lookups from those copies. Until
 * BindTable has run, lookups find nothing, and a later change in the tables shows only after it
 * runs again.
 */
#include "core/texts/text.h"

#include "core/tables/data_list_manager.h"
#include "engine/core/error.h"

namespace {

// An unknown key gives an empty string, which a caller cannot tell from a row whose text is empty.
template <class Map, class Key>
std::string Lookup(const Map &map, const Key &key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

void Bind(const std::string &tableId, std::unordered_map<std::string, std::string> &byName,
          std::unordered_map<std::int32_t, std::string> &byId) {
    auto table = DataProperty::DataListManager::Inst().GetDataList(tableId);
    if (!table) return;
    for (const auto &[id, row] : table->GetEnumerator()) {
        std::string text = row->GetString("text");
        if (!row->Name())
            throw eng::Error("table " + tableId + " has a row without a name: " + std::to_string(id));
        // emplace refuses a name already present, which exposes the duplicate; it takes a copy of
        // text because the id map receives the original below.
        if (!byName.emplace(*row->Name(), text).second)
            throw eng::Error("table " + tableId + " has the row name \"" + *row->Name() + "\" twice");
        byId.insert_or_assign(id, std::move(text));
    }
}

}  // namespace

void TEXT::BindTable() {
    // All six maps are emptied before the first Bind, so when one table throws, those after it are
    // left empty rather than stale.
    labelmap_string.clear();
    labelmap_int.clear();
    messagemap_string.clear();
    messagemap_int.clear();
    floatmap_string.clear();
    floatmap_int.clear();
    Bind("String_UI", labelmap_string, labelmap_int);
    Bind("String_Message", messagemap_string, messagemap_int);
    Bind("String_Floating", floatmap_string, floatmap_int);
}

std::string TEXT::LABEL(std::int32_t id) { return Lookup(labelmap_int, id); }
std::string TEXT::LABEL(const std::string &name) { return Lookup(labelmap_string, name); }
std::string TEXT::MESSAGE(std::int32_t id) { return Lookup(messagemap_int, id); }
std::string TEXT::MESSAGE(const std::string &name) { return Lookup(messagemap_string, name); }
std::string TEXT::FLOAT(std::int32_t id) { return Lookup(floatmap_int, id); }
std::string TEXT::FLOAT(const std::string &name) { return Lookup(floatmap_string, name); }
