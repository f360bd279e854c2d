#pragma once
/// The binding registry: what the scripts see of the native code. LuaBinder exposes every
/// marked class of the type registry as a class table at its namespace ("eng.Transform",
/// "CustomEventSystem.EventManager", "CFG" in the global table), and a few classes under a
/// second name where the scripts expect them elsewhere. The callback constructors are the
/// script host's (script/delegate_factory.h).

#include <string>
#include <vector>

#include "script/delegate_factory.h"
#include "script/ports.h"

namespace eng {
class LuaState;
}

class LuaBinder {
public:
    /// A second name of a class table: where the scripts reach a class whose native scope
    /// differs ("BattlePlayBackManager" is `Battle.BattlePlayBackManager`).
    struct Alias {
        std::string name;
        std::string target;
    };
    static const std::vector<Alias> &Aliases();

    /// Registers every exposed class and the aliases, then logs the time it took.
    static void Bind(eng::LuaState &state);
};

/// The host's port to the registry; the shell's wiring installs it.
class LuaBinderPort : public ScriptPorts::BinderPort {
public:
    void Bind(eng::LuaState &state) override { LuaBinder::Bind(state); }
};
