#pragma once
/// A dotted path to a number inside an instance, as animation curves name what they drive:
/// "speed", "localPosition.x", "tint.a", "info.cPos.y". The first step is a field or
/// property of the class; later steps are fields of the records on the way. A write
/// through a property reads the whole value, changes the number and writes it back.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/type_registry.h"

namespace eng::reflect {

class FieldPath {
public:
    /// The path on a class, or nullopt (with the reason in `error` when given) when a step
    /// is missing, the end is not a number or a boolean, or it cannot be written.
    static std::optional<FieldPath> Resolve(const TypeInfo &type, std::string_view path,
                                            std::string *error = nullptr);

    const std::string &path() const { return path_; }
    /// The number at the end of the path in an instance (registry convention).
    double Get(void *self) const;
    /// Writes the number (converted to the field's type; booleans take value > 0.5).
    void Set(void *self, double value) const;

private:
    FieldPath() = default;

    std::string path_;
    const Field *first_ = nullptr;
    std::vector<const Field *> rest_;  ///< Fields of records, reached by address.
    const TypeRef *leaf_ = nullptr;
};

}  // namespace eng::reflect
