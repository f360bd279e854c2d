/*
 * Binds script functions to clicks and keeps each one in a map under its object's id until it is
 * released. Add stores the function and sets the listener's click, Remove undoes both for one
 * object, and Clear empties the map but leaves the listeners in place. Two static helpers work out
 * module paths and fill dropdowns.
 */
#include "ui/script_clicks.h"

#include "core/tables/data_list_manager.h"
#include "engine/scene/object.h"
#include "engine/ui/dropdown.h"
#include "script/lua_manager.h"
#include "ui/ports.h"
#include "ui/widgets/ui_event_listener.h"

namespace {

void ReleaseLater(const eng::LuaFunction &function) {
    if (eng::Handle<LuaFramework::LuaManager> host = LuaFramework::LuaManager::Current())
        host->SetClearLuaFunc(function);
}

void PlayClickSound(const std::string &soundName) {
    if (auto &sound = UIPorts::Installed().sound) sound->PlayMoreAudio(soundName);
}

}  // namespace

eng::Handle<UIEventListener> ScriptClicks::Add(eng::Handle<eng::Object> object,
                                               const eng::LuaFunction &function,
                                               const std::optional<std::string> &soundName,
                                               ModuleSource module) {
    if (!object || !function.alive()) return {};
    const std::int32_t key = object->id();
    // The old entry has to go first, because emplace leaves an existing key untouched.
    if (auto found = functions.find(key); found != functions.end()) {
        ReleaseLater(found->second);
        functions.erase(found);
    }
    functions.emplace(key, function);
    eng::Handle<UIEventListener> listener = UIEventListener::Get(object);
    listener->onClick = UIEventListener::VoidDelegate(
        [function, soundName, module = std::move(module)](eng::Handle<eng::Object> clicked) {
            // The sound starts before the script runs; a released function no longer answers.
            if (soundName && !soundName->empty()) PlayClickSound(*soundName);
            // The module is asked for at each click, not at binding, so the script gets the
            // instance current at that moment.
            if (function.alive()) function.Call(module(), clicked);
        });
    return listener;
}

void ScriptClicks::Remove(eng::Handle<eng::Object> object) {
    if (!object) return;
    if (auto found = functions.find(object->id()); found != functions.end()) {
        ReleaseLater(found->second);
        functions.erase(found);
    }
    // Destroying the component also ends the press and release handlers set on it.
    if (eng::Handle<UIEventListener> listener = object->GetComponent<UIEventListener>())
        eng::Object::Destroy(listener);
}

void ScriptClicks::Clear(bool deferred) {
    for (auto &[key, function] : functions) {
        if (deferred)
            ReleaseLater(function);
        else
            function.Dispose();
    }
    functions.clear();
}

// With folder "Panels" and name "Shop", folder becomes "Panels/" for the caller too. No row gives
// "Panels/Shop"; a row with path "Mall/" gives "Mall/Shop". A mapped path gets no "/" added, so
// the table cell must end with its own.
std::string ScriptClicks::ModulePath(std::string &folder, const std::string &name, bool &noRow) {
    if (!folder.ends_with('/')) folder += '/';
    std::shared_ptr<DataProperty::Data> row =
        DataProperty::DataListManager::Inst().GetData("UIMapping", name);
    noRow = !row;
    if (!row) return folder + name;
    std::string mapped = row->GetString("path");
    return (mapped.empty() ? folder : mapped) + name;
}

void ScriptClicks::InitDropdownOptions(eng::Handle<eng::Dropdown> dropdown, const std::string &text) {
    if (!dropdown || text.empty()) return;
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = text.find('|', start);
        // "A||B" gives "A", "" and "B". After a trailing bar start equals the text's length, which
        // substr accepts, so "A|" gives "A" and "".
        items.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    dropdown->AddOptions(items);
}
