/*
 * Keeps one process-wide table from "Class.Method" to a script function and the way it joins the
 * native call. Inject, Remove and GetInjectType turn their names into a key through Key, which
 * throws for unknown ones, while Find takes a finished key. Entries whose script state has closed
 * are dropped when Find meets them.
 */
#include "engine/lua/lua_injection.h"

#include <unordered_map>

#include "engine/core/error.h"
#include "engine/lua/lua_ref.h"
#include "engine/reflect/type_registry.h"

namespace eng {

namespace {
std::unordered_map<std::string, LuaInjectionStation::Injection> &Injections() {
    static std::unordered_map<std::string, LuaInjectionStation::Injection> injections;
    return injections;
}

// FindMethod can return a group inherited from a base, so the loop finds the owner by address. A
// method that eng.Transform declares gets the key "eng.Transform.Translate" even when a derived
// class is named, and the patch then holds for every class that inherits it.
std::string Key(const std::string &className, const std::string &methodName) {
    const reflect::TypeInfo *type = reflect::TypeRegistry::Get().Find(className);
    if (!type) throw Error("LuaInjectionStation: no class " + className);
    const reflect::MethodGroup *group = type->FindMethod(methodName);
    if (!group) throw Error("LuaInjectionStation: " + className + " has no method " + methodName);
    // The class tables call a method by the class that declares it.
    for (const reflect::TypeInfo *t = type; t; t = t->base)
        for (const reflect::MethodGroup &own : t->methods)
            if (&own == group) return t->full_name + "." + methodName;
    return type->full_name + "." + methodName;
}
}  // namespace

void LuaInjectionStation::Inject(const std::string &className, const std::string &methodName,
                                 InjectType injectType, Value function) {
    std::string key = Key(className, methodName);
    if (injectType == InjectType::None || function.is_null()) {
        Injections().erase(key);
        return;
    }
    const LuaFunction *fn = function.Unbox<LuaFunction>();
    if (!fn || !fn->alive()) throw Error("LuaInjectionStation: a function is expected for " + key);
    // A method holds one injection: a second Inject replaces the first.
    Injections()[key] = Injection{injectType, function};
}

void LuaInjectionStation::Remove(const std::string &className, const std::string &methodName) {
    Injections().erase(Key(className, methodName));
}

void LuaInjectionStation::Clear() { Injections().clear(); }

InjectType LuaInjectionStation::GetInjectType(const std::string &className, const std::string &methodName) {
    const Injection *found = Find(Key(className, methodName));
    return found ? found->type : InjectType::None;
}

// The pointer refers into the table and dies with its entry, so it must not be used after script
// code that may call Remove or Clear.
const LuaInjectionStation::Injection *LuaInjectionStation::Find(std::string_view member) {
    auto &injections = Injections();
    if (injections.empty()) return nullptr;
    auto it = injections.find(std::string(member));
    if (it == injections.end()) return nullptr;
    const LuaFunction *fn = it->second.function.Unbox<LuaFunction>();
    if (!fn || !fn->alive()) {
        // The state it came from has closed.
        injections.erase(it);
        return nullptr;
    }
    return &it->second;
}

}  // namespace eng
