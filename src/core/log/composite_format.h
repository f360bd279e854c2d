#pragma once
/// Fills a format text whose placeholders are "{0}", "{1}", ... with the text forms of the
/// arguments, as composite formatting does anywhere in the client: "{{" and "}}" stand for
/// single braces, "{n,w}" pads to width w (right-aligned, or left-aligned when w is
/// negative) and "{n:spec}" formats a number ("F2", "N0", "D3", digit patterns).

#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace core {

/// Throws eng::Error when a placeholder names a missing argument or a brace is unbalanced.
std::string CompositeFormat(std::string_view format, const eng::Value::List &args);

}  // namespace core
