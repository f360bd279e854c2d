#pragma once
/// A loosely typed value: event arguments, message texts, script results and the like.
/// Null, bool, 64-bit integer, double, UTF-8 text, a list, a handle to a scene entity,
/// or any other C++ value boxed by its type.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/handle.h"

namespace eng {

class Value {
public:
    using List = std::vector<Value>;
    enum class Kind { Null, Bool, Int, Float, Text, List, Entity, Boxed };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(std::int64_t(i)) {}
    Value(unsigned i) : data_(std::int64_t(i)) {}
    Value(std::int64_t i) : data_(i) {}
    Value(std::uint64_t i) : data_(std::int64_t(i)) {}
    Value(long long i) : data_(std::int64_t(i)) {}
    Value(float f) : data_(double(f)) {}
    Value(double f) : data_(f) {}
    Value(const char *text) : data_(std::string(text)) {}
    Value(std::string_view text) : data_(std::string(text)) {}
    Value(std::string text) : data_(std::move(text)) {}
    Value(List list) : data_(std::make_shared<const List>(std::move(list))) {}
    template <class T>
    requires std::is_base_of_v<eng::Entity, T> Value(Handle<T> handle) : data_(Handle<eng::Entity>(handle)) {}

    /// Any other value, kept by its exact type.
    template <class T>
    static Value Box(T value) {
        Value v;
        v.data_ = std::make_shared<const std::any>(std::move(value));
        return v;
    }

    Kind kind() const { return Kind(data_.index()); }
    bool is_null() const { return kind() == Kind::Null; }

    /// Numbers convert between each other; text does not parse. Others give the default.
    bool AsBool(bool otherwise = false) const;
    std::int64_t AsInt(std::int64_t otherwise = 0) const;
    double AsFloat(double otherwise = 0) const;
    /// The text, or "" for a non-text value.
    const std::string &AsText() const;
    const List &AsList() const;
    Handle<eng::Entity> AsEntity() const;
    template <class T>
    Handle<T> AsHandle() const {
        return AsEntity().As<T>();
    }

    /// The boxed value when it holds exactly a T, else nullptr.
    template <class T>
    const T *Unbox() const {
        if (kind() != Kind::Boxed) return nullptr;
        return std::any_cast<T>(std::get<std::shared_ptr<const std::any>>(data_).get());
    }

    /// The exact type of a boxed value, or typeid(void) for every other kind.
    const std::type_info &BoxedType() const {
        if (kind() != Kind::Boxed) return typeid(void);
        return std::get<std::shared_ptr<const std::any>>(data_)->type();
    }

    /// A short readable form for logs: texts as they are, lists in brackets.
    std::string ToString() const;

    bool operator==(const Value &other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<const List>,
                 Handle<eng::Entity>, std::shared_ptr<const std::any>>
        data_;
};

}  // namespace eng
