#pragma once
/// Script patches of native methods as the scripts see them. A script injects a function
/// for a method of a class table ("eng.Transform", "Translate"); from then on every script
/// call of that method runs the function before, after or instead of the native one, with
/// the same arguments (the instance first for instance methods). Native callers are not
/// affected. An injection is keyed by the class that declares the method.

#include <string>
#include <string_view>

#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

namespace eng {

enum class REFLECTED InjectType {
    None = 0,
    After = 1,                      ///< The native method, then the function; the native results.
    Before = 2,                     ///< The function, then the native method; the native results.
    Replace = 3,                    ///< Only the function; its results.
    ReplaceWithPreInvokeBase = 4,   ///< The native method first, then the function; its results.
    ReplaceWithPostInvokeBase = 5,  ///< The function, then the native method; the function's results.
};

class REFLECTED LuaInjectionStation {
public:
    /// Injects a script function for a method ("eng.Transform", "Translate"); None or a nil
    /// function removes the injection. An unknown class or method is an error.
    static void Inject(const std::string &className, const std::string &methodName, InjectType injectType,
                       Value function);
    static void Remove(const std::string &className, const std::string &methodName);
    static void Clear();
    /// How the method is injected (None when it is not).
    static InjectType GetInjectType(const std::string &className, const std::string &methodName);

    /// The injected script function of "Class.Method" (a boxed LuaFunction) and its type, or
    /// nullptr when there is none.
    struct Injection {
        InjectType type = InjectType::None;
        Value function;
    };
    HIDDEN static const Injection *Find(std::string_view member);
};

}  // namespace eng
