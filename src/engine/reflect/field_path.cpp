/*
 * Turns a dotted text path into a chain of field descriptors once, then uses that chain to read or
 * write one number in many instances. Resolve does the checking and Get and Set repeat none of it,
 * so they rely on a path that came from Resolve. When the first step has an address, the later
 * steps just move a raw pointer along. When it is a property, the steps walk inside a temporary
 * heap copy, which Set hands back to the property's setter.
 */
#include "engine/reflect/field_path.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/error.h"

namespace eng::reflect {

namespace {

std::nullopt_t Fail(std::string *error, std::string text) {
    if (error) *error = std::move(text);
    return std::nullopt;
}

/// The leaf of a path: a number or a boolean, written through Values.
double ReadNumber(const TypeRef &leaf, const void *p) {
    Value v = leaf.to_value(p);
    return v.AsFloat();
}

void WriteNumber(const TypeRef &leaf, void *p, double value) {
    if (leaf.kind == Kind::Bool) {
        leaf.from_value(p, Value(value > 0.5));
    } else if (leaf.kind == Kind::Int) {
        // Rounded, and refused when it does not fit rather than cast out of range.
        double rounded = std::round(value);
        // NaN and infinity are tested first, because a comparison with NaN is false and would let
        // it through to the cast. std::round sends halves away from zero, so 2.5 is stored as 3
        // and -2.5 as -3.
        if (!std::isfinite(rounded) || std::fabs(rounded) > 9.0e15) throw Error("value out of range");
        leaf.from_value(p, Value(std::int64_t(rounded)));
    } else {
        leaf.from_value(p, Value(value));
    }
}

/// A heap copy of a property's value, deleted with the scope.
struct Scratch {
    const TypeRef &type;
    void *p;
    Scratch(const TypeRef &t, const Value &v) : type(t), p(t.new_value()) { t.from_value(p, v); }
    ~Scratch() { type.delete_value(p); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
};

}  // namespace

std::optional<FieldPath> FieldPath::Resolve(const TypeInfo &type, std::string_view path, std::string *error) {
    FieldPath out;
    out.path_ = std::string(path);
    const TypeInfo *at = &type;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = path.find('.', start);
        std::string_view name =
            path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Reached only when another step follows something that is no record: for "speed.x" with a
        // float speed, the first pass sets `at` to null and the second pass fails here.
        if (!at) return Fail(error, fmt::format("{}: \"{}\" is not inside a record", path, name));
        const Field *f = at->FindField(name);
        if (!f || f->is_static)
            return Fail(error, fmt::format("{}: {} has no field \"{}\"", path, at->full_name, name));
        if (!f->readable) return Fail(error, fmt::format("{}: \"{}\" is write-only", path, name));
        if (!out.first_) {
            out.first_ = f;
        } else {
            // Later steps are walked by address in Get and Set, so a property can only stand
            // first.
            if (!f->address)
                return Fail(error, fmt::format("{}: \"{}\" is a property inside a record", path, name));
            out.rest_.push_back(f);
        }
        if (dot == std::string_view::npos) {
            out.leaf_ = f->type;
            break;
        }
        at = f->type->kind == Kind::Record ? f->type->info : nullptr;
        start = dot + 1;
    }
    Kind kind = out.leaf_->kind;
    if (kind != Kind::Float && kind != Kind::Int && kind != Kind::Bool)
        return Fail(error, fmt::format("{}: not a number", path));
    bool writable = out.first_->writable && (out.first_->address || out.first_->set_value);
    // One read-only step anywhere on the way makes the whole path read-only.
    for (const Field *f : out.rest_) writable = writable && f->writable;
    if (!writable) return Fail(error, fmt::format("{}: read-only", path));
    // Set makes a Scratch copy even for a property that is itself the number, so new_value is
    // needed for paths of one step too.
    if (!out.first_->address && !out.first_->type->new_value)
        return Fail(error, fmt::format("{}: the property's value cannot be copied", path));
    return out;
}

double FieldPath::Get(void *self) const {
    if (first_->address) {
        void *p = first_->address(self);
        for (const Field *f : rest_) p = f->address(p);
        return ReadNumber(*leaf_, p);
    }
    if (rest_.empty()) return first_->get_value(self).AsFloat();
    Scratch value(*first_->type, first_->get_value(self));
    void *p = value.p;
    for (const Field *f : rest_) p = f->address(p);
    return ReadNumber(*leaf_, p);
}

void FieldPath::Set(void *self, double value) const {
    if (first_->address) {
        void *p = first_->address(self);
        for (const Field *f : rest_) p = f->address(p);
        WriteNumber(*leaf_, p, value);
        return;
    }
    Scratch whole(*first_->type, first_->get_value(self));
    void *p = whole.p;
    for (const Field *f : rest_) p = f->address(p);
    WriteNumber(*leaf_, p, value);
    // Without this call the change would stay in the scratch copy and never reach the instance.
    first_->set_value(self, first_->type->to_value(whole.p));
}

}  // namespace eng::reflect
