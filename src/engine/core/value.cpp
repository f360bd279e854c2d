#include "engine/core/value.h"

#include <fmt/format.h>

namespace eng {

bool Value::AsBool(bool otherwise) const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(data_);
        case Kind::Int:
            return std::get<std::int64_t>(data_) != 0;
        case Kind::Float:
            return std::get<double>(data_) != 0;
        default:
            return otherwise;
    }
}

std::int64_t Value::AsInt(std::int64_t otherwise) const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(data_) ? 1 : 0;
        case Kind::Int:
            return std::get<std::int64_t>(data_);
        case Kind::Float: {
            double d = std::get<double>(data_);
            // Out-of-range and NaN casts are undefined; clamp them.
            if (!(d == d)) return otherwise;
            if (d >= 9.2233720368547758e18) return INT64_MAX;
            if (d <= -9.2233720368547758e18) return INT64_MIN;
            return std::int64_t(d);
        }
        default:
            return otherwise;
    }
}

double Value::AsFloat(double otherwise) const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(data_) ? 1 : 0;
        case Kind::Int:
            return double(std::get<std::int64_t>(data_));
        case Kind::Float:
            return std::get<double>(data_);
        default:
            return otherwise;
    }
}

const std::string &Value::AsText() const {
    static const std::string empty;
    return kind() == Kind::Text ? std::get<std::string>(data_) : empty;
}

const Value::List &Value::AsList() const {
    static const List empty;
    return kind() == Kind::List ? *std::get<std::shared_ptr<const List>>(data_) : empty;
}

Handle<eng::Entity> Value::AsEntity() const {
    return kind() == Kind::Entity ? std::get<Handle<eng::Entity>>(data_) : Handle<eng::Entity>();
}

std::string Value::ToString() const {
    switch (kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return std::get<bool>(data_) ? "true" : "false";
        case Kind::Int:
            return fmt::format("{}", std::get<std::int64_t>(data_));
        case Kind::Float:
            return fmt::format("{}", std::get<double>(data_));
        case Kind::Text:
            return std::get<std::string>(data_);
        case Kind::List: {
            std::string out = "[";
            for (const Value &item : AsList()) {
                if (out.size() > 1) out += ", ";
                out += item.ToString();
            }
            return out + "]";
        }
        case Kind::Entity:
            return AsEntity() ? "<entity>" : "null";
        case Kind::Boxed:
            return "<boxed>";
    }
    return "";
}

bool Value::operator==(const Value &other) const {
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::List:
            return AsList() == other.AsList();
        case Kind::Boxed:
            return std::get<std::shared_ptr<const std::any>>(data_) ==
                   std::get<std::shared_ptr<const std::any>>(other.data_);
        default:
            return data_ == other.data_;
    }
}

}  // namespace eng
