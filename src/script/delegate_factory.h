#pragma once
/// The callback constructors of the scripts. Each callback type that native code takes is a
/// constructor in the module of the type that declares it: `Module.Type(fn [, self])` gives
/// what a native callback parameter takes, the function itself or the function bound to its
/// first argument. `DelegateFactory.CreateDelegate(typeName, fn [, self])` does the same by
/// the type's dotted name, and `DelegateFactory.RemoveDelegate(target, callback)` drops a
/// callback from a native event (an event object, which keeps many) or from a variable
/// that holds it alone, giving what is left.

#include <string>
#include <vector>

namespace eng {
class LuaState;
}

class DelegateFactory {
public:
    /// One callback type: its module path and its name there.
    struct Entry {
        std::string module;
        std::string name;
        std::string path() const { return module + "." + name; }
    };
    /// Every callback type the scripts can make, in registration order.
    static const std::vector<Entry> &Types();
    /// Registers the constructor of every callback type in its module, and the factory's
    /// own table. The class tables of the state must be installed first.
    static void Init(eng::LuaState &state);
};
