#pragma once
/// The binding registry: what the scripts see of the native code. LuaBinder exposes every
/// marked class of the type registry as a class table at its namespace ("eng.Transform",
/// "CustomEventSystem.EventManager", "CFG" in the global table). DelegateFactory adds the
/// callback constructors: `Module.Type(fn [, self])` gives what a native callback
/// parameter takes, a function or a function bound to its first argument.

#include <string>
#include <vector>

#include "script/ports.h"

namespace eng {
class LuaState;
}

class LuaBinder {
public:
    /// Registers every exposed class, then logs the time it took.
    static void Bind(eng::LuaState &state);
};

class DelegateFactory {
public:
    /// One callback type: its module path and its name.
    struct Entry {
        std::string module;
        std::string name;
    };
    /// The callback types whose declaring classes the client has.
    static const std::vector<Entry> &Types();
    /// Registers the constructor of every callback type in its module.
    static void Init(eng::LuaState &state);
};

/// The host's port to the registry; the shell's wiring installs it.
class LuaBinderPort : public ScriptPorts::BinderPort {
public:
    void Bind(eng::LuaState &state) override { LuaBinder::Bind(state); }
    void InitDelegates(eng::LuaState &state) override { DelegateFactory::Init(state); }
};
