#pragma once
/// Fills a format text whose placeholders are "{0}", "{1}", ... with the text forms of the
/// arguments. "{{" and "}}" stand for single braces; "{n,w}" pads to width w (right-aligned,
/// or left-aligned when w is negative); a ":spec" part is accepted and ignored.

#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace core {

/// The text form of one argument: a null value gives "".
std::string ArgumentText(const eng::Value &value);

/// Throws eng::Error when a placeholder names a missing argument or a brace is unbalanced.
std::string CompositeFormat(std::string_view format, const eng::Value::List &args);

}  // namespace core
