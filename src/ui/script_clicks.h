#pragma once
/// The click functions that a script module binds to the objects of its panel or widget:
/// one function per scene object, keyed by the object's identity hash. A bound object gets
/// an event listener whose click plays the click sound and then calls the function with
/// the module first. Shared by the script panel and the script component.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "engine/lua/lua_ref.h"
#include "ui/widgets/ui_event_listener.h"

namespace eng {
class Dropdown;
class Object;
}  // namespace eng

/// The script function a bound call received; a dead reference for anything else.
inline eng::LuaFunction ScriptFunction(const eng::Value &value) {
    const eng::LuaFunction *function = value.Unbox<eng::LuaFunction>();
    return function ? *function : eng::LuaFunction();
}

/// The module table as a value for the scripts: nil without one.
inline eng::Value ScriptValue(const eng::LuaTable &module) {
    return module.alive() ? eng::Value::Box(module) : eng::Value();
}

class ScriptClicks {
public:
    /// The module instance at click time.
    using ModuleSource = std::function<eng::LuaTable()>;

    std::map<std::int32_t, eng::LuaFunction> functions;

    /// Binds the function to the object's click, replacing an earlier one (which goes to
    /// the host's deferred release). None when the object or the function is none.
    eng::Handle<UIEventListener> Add(eng::Handle<eng::Object> object, const eng::LuaFunction &function,
                                     const std::optional<std::string> &soundName, ModuleSource module);
    /// Drops the object's function (deferred release) and its event listener.
    void Remove(eng::Handle<eng::Object> object);
    /// Releases every function, at the host's next update or at once, and empties the map.
    void Clear(bool deferred);

    /// The module path: the "UIMapping" row's folder (or the default folder when its cell
    /// is empty) followed by the name; folder gets a final "/" first. noRow is true when
    /// the table has no row for the name.
    static std::string ModulePath(std::string &folder, const std::string &name, bool &noRow);
    /// Appends one option per "|"-separated item of the text, empty items included.
    static void InitDropdownOptions(eng::Handle<eng::Dropdown> dropdown, const std::string &text);
};
