#pragma once
/// The binding registry: what the scripts see of the native code. LuaBinder gives the
/// scripts a class table for each class, single-manager base and enumeration it lists, at
/// the dotted name scripts use ("eng.Transform", "CustomEventSystem.EventManager", "CFG"
/// in the global table, "BattleUnitInfo" for `BattleClientLib.BattleUnitInfo`). Every other
/// class of the type registry stays out of the scripts' reach: an instance of one reaches
/// them as its nearest listed base, or as a value without members. The callback
/// constructors are the script host's (script/delegate_factory.h).

#include <string>
#include <utility>
#include <vector>

#include "script/delegate_factory.h"
#include "script/ports.h"

namespace eng {
class LuaState;
}

class LuaBinder {
public:
    /// One class table: the name scripts reach it by and the class's full name in the type
    /// registry, when that differs.
    struct Entry {
        Entry(std::string script_path, std::string native_name = {})
            : path(std::move(script_path)), native(std::move(native_name)) {}
        std::string path;
        std::string native;
        const std::string &type_name() const { return native.empty() ? path : native; }
    };
    /// What the binding layer gives every state before the registry's classes: the
    /// engine's base object and texture, the routine handle, the on-screen keyboard, the
    /// small value types and the table entries that walking a table gives.
    static const std::vector<Entry> &BaseClasses();
    /// The registry's classes, the global module first and then the modules, in order.
    static const std::vector<Entry> &Classes();

    /// Gives the state the base classes and the registry's classes, then logs the time it
    /// took. A listed class that the type registry lacks is logged as an error.
    static void Bind(eng::LuaState &state);
};

/// The host's port to the registry; the shell's wiring installs it.
class LuaBinderPort : public ScriptPorts::BinderPort {
public:
    void Bind(eng::LuaState &state) override { LuaBinder::Bind(state); }
};
