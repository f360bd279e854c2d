/*
 * Declares one static function as a set of overloads that differ just in argument count: none to
 * nine, then twelve. The count picks the overload, and an argument's position gives its
 * placeholder number, so a3 belongs to "{3}". Arguments arrive as eng::Value references, which
 * lets values of different kinds mix in one call, and the class itself holds no state.
 */
#pragma once
/// Composite formatting for the scripts with a fixed number of arguments: "{0}", "{1}", ...
/// With no argument the format text comes back unchanged.

#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

namespace LuaFramework {

// A new argument count needs a declaration here and a definition that lists the arguments in the
// same order, since the order alone ties a value to its placeholder.
class REFLECTED LuaStringUtil {
public:
    static std::string StringFormat(const std::string &format);
    // From one argument on, the text is read for placeholders: "Lv {0}" with a0 holding 5 gives
    // "Lv 5".
    static std::string StringFormat(const std::string &format, const eng::Value &a0);
    static std::string StringFormat(const std::string &format, const eng::Value &a0, const eng::Value &a1);
    static std::string StringFormat(const std::string &format, const eng::Value &a0, const eng::Value &a1,
                                    const eng::Value &a2);
    static std::string StringFormat(const std::string &format, const eng::Value &a0, const eng::Value &a1,
                                    const eng::Value &a2, const eng::Value &a3);
    static std::string StringFormat(const std::string &format, const eng::Value &a0, const eng::Value &a1,
                                    const eng::Value &a2, const eng::Value &a3, const eng::Value &a4);
    static std::string StringFormat(const std::string &format, const eng::Value &a0, const eng::Value &a1,
                                    const eng::Value &a2, const eng::Value &a3, const eng::Value &a4,
                                    const eng::Value &a5);
    static std::string StringFormat(const std::string &format, const eng::Value &a0, const eng::Value &a1,
                                    const eng::Value &a2, const eng::Value &a3, const eng::Value &a4,
                                    const eng::Value &a5, const eng::Value &a6);
    static std::string StringFormat(const std::string &format, const eng::Value &a0, const eng::Value &a1,
                                    const eng::Value &a2, const eng::Value &a3, const eng::Value &a4,
                                    const eng::Value &a5, const eng::Value &a6, const eng::Value &a7);
    static std::string StringFormat(const std::string &format, const eng::Value &a0, const eng::Value &a1,
                                    const eng::Value &a2, const eng::Value &a3, const eng::Value &a4,
                                    const eng::Value &a5, const eng::Value &a6, const eng::Value &a7,
                                    const eng::Value &a8);
    // A caller with ten, eleven or more than twelve values can use LuaUtil::StringFormat, which
    // takes them as a vector of any length.
    static std::string StringFormat(const std::string &format, const eng::Value &a0, const eng::Value &a1,
                                    const eng::Value &a2, const eng::Value &a3, const eng::Value &a4,
                                    const eng::Value &a5, const eng::Value &a6, const eng::Value &a7,
                                    const eng::Value &a8, const eng::Value &a9, const eng::Value &a10,
                                    const eng::Value &a11);
};

}  // namespace LuaFramework
