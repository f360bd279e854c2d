/*
 * Passes the format and its arguments unchanged to the engine's formatter.
 */
#include "core/log/composite_format.h"

#include "engine/math/text_format.h"

namespace core {

std::string CompositeFormat(std::string_view format, const eng::Value::List &args) {
    return eng::FormatText(format, args);
}

}  // namespace core
