/*
 * Reads JSON into live objects, guided by the reflected type of each target. ReadFields looks up
 * each named field, ReadInto picks a reader by the type's kind, and the readers for records, lists
 * and maps call back into ReadInto for what they contain. A path such as "calls[0].method" grows
 * along the way, and Fail puts it with the file name in front of the message. References and
 * assets are resolved through the ReadScope that is passed down. With a null target the same route
 * runs on temporaries, which checks the JSON without storing it.
 */
#include "engine/content/json_fields.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>

#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/core/error.h"

namespace eng::content {

using reflect::Field;
using reflect::Kind;
using reflect::TypeInfo;
using reflect::TypeRef;

namespace {

// One loader for the whole program, empty until SetAssetLoader fills it. ReadAsset tests it for
// emptiness to choose where assets come from.
AssetLoader &Loader() {
    static AssetLoader loader;
    return loader;
}

/// A heap temporary of a type, deleted on scope exit.
class Temporary {
public:
    Temporary(const TypeRef &type, const ReadScope &scope, const std::string &where) : type_(type) {
        // Fail throws before anything is allocated, and a destructor does not run for an object
        // whose constructor threw, so p_ is never deleted unset. The type is held by reference and
        // must outlive the temporary.
        if (!type.new_value) Fail(scope, where, fmt::format("{} cannot be made here", type.cpp_name));
        p_ = type.new_value();
    }
    ~Temporary() { type_.delete_value(p_); }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;
    void *get() const { return p_; }

private:
    const TypeRef &type_;
    void *p_;
};

std::string Member(const std::string &where, const std::string &name) {
    // At the top level the path is empty, so "pos" stays "pos", and "x" inside it becomes "pos.x".
    return where.empty() ? name : where + "." + name;
}

std::string Item(const std::string &where, std::size_t i) { return fmt::format("{}[{}]", where, i); }

/// Converts through Value, turning conversion errors into file errors.
void Assign(const Json &j, const TypeRef &type, void *p, const ReadScope &scope, const std::string &where) {
    if (!type.from_value) Fail(scope, where, fmt::format("{} cannot be stored", type.cpp_name));
    try {
        type.from_value(p, JsonToValue(j));
    } catch (const Error &e) {
        Fail(scope, where, e.what());
    }
}

/// Writable instance fields of a record in declaration order, bases first.
std::vector<const Field *> FieldsInOrder(const TypeInfo &info) {
    // This order gives the list form of a record its meaning: reordering the fields of a class
    // changes what lists in existing files set.
    std::vector<const Field *> out;
    for (const Field *f : info.InstanceFields())
        if (f->writable) out.push_back(f);
    return out;
}

void ReadOneField(const Json &j, const TypeInfo &type, const Field &f, void *instance, const ReadScope &scope,
                  const std::string &where) {
    if (f.is_static) Fail(scope, where, "a static field is not stored");
    if (!f.writable) Fail(scope, where, "the field is read-only");
    // A field of a base is reached through the base's own instance pointer.
    void *self = instance ? type.FieldSelf(instance, f) : nullptr;
    if (self && f.address) {
        ReadInto(j, *f.type, f.address(self), scope, where);
        return;
    }
    // A property, or a check without an instance: read into a temporary, then set it.
    Temporary value(*f.type, scope, where);
    // Reading comes before the null check below, so a bad value is reported even when there is no
    // instance to set. It also stays outside the try block, because its errors already carry their
    // place.
    ReadInto(j, *f.type, value.get(), scope, where);
    if (!self) return;
    try {
        f.set_value(self, f.type->to_value(value.get()));
    } catch (const Error &e) {
        Fail(scope, where, e.what());
    }
}

void ReadRecord(const Json &j, const TypeRef &type, void *p, const ReadScope &scope,
                const std::string &where) {
    const TypeInfo *info = type.info;
    if (!info || !info->registered())
        Fail(scope, where, fmt::format("{} is not a registered type", type.cpp_name));
    if (j.is_object()) {
        ReadFields(j, *info, p, scope, where);
        return;
    }
    if (j.is_array()) {
        std::vector<const Field *> fields = FieldsInOrder(*info);
        // Fewer values than fields are allowed: for fields x, y and z, [1, 2] sets x and y and
        // leaves z as it was, while four values fail.
        if (j.size() > fields.size())
            Fail(scope, where,
                 fmt::format("{} takes at most {} values, got {}", info->full_name, fields.size(), j.size()));
        for (std::size_t i = 0; i < j.size(); ++i)
            ReadOneField(j[i], *info, *fields[i], p, scope, Member(where, fields[i]->name));
        return;
    }
    Fail(scope, where, fmt::format("expected an object or a list for {}", info->full_name));
}

void ReadList(const Json &j, const TypeRef &type, void *p, const ReadScope &scope, const std::string &where) {
    if (!j.is_array()) Fail(scope, where, "expected a list");
    if (!type.list_resize) Fail(scope, where, fmt::format("{} cannot be made here", type.element->cpp_name));
    if (!type.list_at) {
        // std::vector<bool> has no element addresses: convert it whole.
        Assign(j, type, p, scope, where);
        return;
    }
    // The list gets its full length before any element address is taken, since growing it later
    // could move the elements.
    type.list_resize(p, j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        ReadInto(j[i], *type.element, type.list_at(p, i), scope, Item(where, i));
}

Value MapKey(const std::string &key, const TypeRef &type, const ReadScope &scope, const std::string &where) {
    // JSON keys are text. Only whole-number keys are parsed here; for other key types the text is
    // passed on to map_set.
    if (type.kind != Kind::Int) return Value(key);
    std::int64_t n = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), n);
    // The whole key must be used up: "12" gives 12, while "12a" stops early and fails. An empty
    // key and one beyond 64 bits fail through the error code.
    if (error != std::errc() || end != key.data() + key.size())
        Fail(scope, where, fmt::format("map key \"{}\" is not a whole number", key));
    return Value(n);
}

void ReadMap(const Json &j, const TypeRef &type, void *p, const ReadScope &scope, const std::string &where) {
    if (!j.is_object()) Fail(scope, where, "expected an object");
    if (!type.map_set) Fail(scope, where, fmt::format("{} cannot be made here", type.element->cpp_name));
    // Entries from before are dropped, so afterwards the map holds just the keys in the file,
    // unlike a record, where unnamed fields keep their values.
    type.map_clear(p);
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string at = Member(where, it.key());
        Temporary value(*type.element, scope, at);
        ReadInto(it.value(), *type.element, value.get(), scope, at);
        try {
            type.map_set(p, MapKey(it.key(), *type.key, scope, at), type.element->to_value(value.get()));
        } catch (const Error &e) {
            Fail(scope, at, e.what());
        }
    }
}

void ReadReference(const Json &j, const TypeRef &type, void *p, const ReadScope &scope,
                   const std::string &where) {
    if (j.is_null()) {
        type.set_entity(p, nullptr);
        return;
    }
    // The size test refuses extra members beside "ref", so a misspelled or misplaced key is
    // reported instead of ignored.
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer() || j.size() != 1)
        Fail(scope, where, "expected a reference {\"ref\": id} or null");
    Entity *target = nullptr;
    try {
        // What an id means is up to the scope; the wanted class goes along so that the resolver
        // can take it into account.
        target = scope.resolve(j["ref"].get<std::int64_t>(), *type.info);
    } catch (const Error &e) {
        Fail(scope, where, e.what());
    }
    try {
        type.set_entity(p, target);
    } catch (const Error &e) {
        Fail(scope, where, e.what());
    }
}

/// An entry of the bundle named by the path plus an extension, of the asset's type.
std::shared_ptr<Asset> FromBundle(Bundle &bundle, const std::string &path, const TypeRef &type) {
    const std::string wanted = AsciiLower(path);
    for (const std::string &name : bundle.AssetNames()) {
        const std::string lower = AsciiLower(name);
        auto dot = lower.rfind('.');
        // Case is ignored and only the last extension is cut off. The path "ui/Button" has 9
        // characters and matches "UI/button.prefab", whose last dot is at index 9.
        if (dot == std::string::npos || lower.compare(0, dot, wanted) != 0 || dot != wanted.size()) continue;
        // An entry that yields no asset of this type does not end the search, so files that differ
        // only in extension can share a name.
        if (auto asset = bundle.LoadAsset(name, *type.asset_type, type.asset_filter)) return asset;
    }
    return nullptr;
}

void ReadAsset(const Json &j, const TypeRef &type, void *p, const ReadScope &scope,
               const std::string &where) {
    if (j.is_null()) {
        type.set_shared(p, nullptr);
        return;
    }
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string() || j.size() != 1)
        Fail(scope, where, "expected an asset {\"asset\": \"path\"} or null");
    std::string path = j["asset"].get<std::string>();
    if (!type.set_asset) Fail(scope, where, fmt::format("{} is not an asset type", type.cpp_name));
    std::string error;
    std::shared_ptr<Asset> asset;
    // The cache keeps a list for each path, because one path can be asked for as different types.
    // The type's filter picks the fitting entry, and repeated references then share one asset.
    if (scope.loaded)
        if (auto it = scope.loaded->find(path); it != scope.loaded->end())
            for (const auto &known : it->second)
                if (type.asset_filter(*known)) asset = known;
    if (!asset) {
        // An installed loader replaces the other sources completely: if it finds nothing, neither
        // the bundle nor Resources is tried. Without a loader the scope's bundle comes first, then
        // Resources.
        if (Loader()) asset = Loader()(path, type, error);
        if (!Loader() && scope.bundle) asset = FromBundle(*scope.bundle, path, type);
        if (!Loader() && !asset) asset = Resources::Load(path, *type.asset_type, type.asset_filter);
        if (asset && scope.loaded) (*scope.loaded)[path].push_back(asset);
    }
    if (!asset) Fail(scope, where, error.empty() ? fmt::format("asset \"{}\" not found", path) : error);
    try {
        type.set_asset(p, std::move(asset));
    } catch (const Error &e) {
        Fail(scope, where, e.what());
    }
}

}  // namespace

// Never returns, and callers rely on that to stop them before they use a missing function or type.
// File "a.prefab" and path "pos.x" give "a.prefab: pos.x: " and then the problem; empty parts are
// left out.
void Fail(const ReadScope &scope, const std::string &where, const std::string &problem) {
    std::string place = scope.file.empty() ? where : where.empty() ? scope.file : scope.file + ": " + where;
    if (place.empty()) throw Error(problem);
    throw Error(fmt::format("{}: {}", place, problem));
}

namespace {

/// Values are built (and later destroyed) by recursion: deeper JSON is refused first.
constexpr int kMaxValueDepth = 256;

Value ToValue(const Json &j, int depth) {
    // The outermost value has depth 0, so a value 256 levels below it is accepted and one at 257
    // throws.
    if (depth > kMaxValueDepth) throw Error(fmt::format("values nested deeper than {}", kMaxValueDepth));
    switch (j.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return Value();
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer:
            return Value(j.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            // Above the signed range it stays a number rather than wrapping to a negative.
            std::uint64_t n = j.get<std::uint64_t>();
            // 9223372036854775807 still becomes an integer; 9223372036854775808 becomes a double,
            // which may round large values.
            if (n > std::uint64_t(INT64_MAX)) return Value(double(n));
            return Value(std::int64_t(n));
        }
        case Json::value_t::number_float:
            return Value(j.get<double>());
        case Json::value_t::string:
            return Value(j.get<std::string>());
        case Json::value_t::array: {
            Value::List list;
            for (const Json &item : j) list.push_back(ToValue(item, depth + 1));
            return Value(std::move(list));
        }
        case Json::value_t::object: {
            // An object turns into a list of key and value pairs: {"a": 1} becomes [["a", 1]].
            Value::List pairs;
            for (auto it = j.begin(); it != j.end(); ++it)
                pairs.push_back(Value(Value::List{Value(it.key()), ToValue(it.value(), depth + 1)}));
            return Value(std::move(pairs));
        }
        case Json::value_t::binary:
            break;
    }
    return Value();
}

}  // namespace

Value JsonToValue(const Json &j) { return ToValue(j, 0); }

void ReadInto(const Json &j, const TypeRef &type, void *p, const ReadScope &scope, const std::string &where) {
    // A null target means check only: the value is read in full into a temporary, so the same
    // errors appear, and is then thrown away.
    if (!p) {
        Temporary value(type, scope, where);
        ReadInto(j, type, value.get(), scope, where);
        return;
    }
    switch (type.kind) {
        case Kind::Bool:
        case Kind::Int:
        case Kind::Float:
        case Kind::Text:
        case Kind::Bytes:
        case Kind::Enum:
        case Kind::Value:
            Assign(j, type, p, scope, where);
            return;
        case Kind::Record:
            ReadRecord(j, type, p, scope, where);
            return;
        case Kind::List:
            ReadList(j, type, p, scope, where);
            return;
        case Kind::Map:
            ReadMap(j, type, p, scope, where);
            return;
        case Kind::Optional:
            if (j.is_null()) {
                Assign(j, type, p, scope, where);
                return;
            } else {
                // The content is read as the element type first, so an optional record goes
                // through the same reader as a plain one, and is then handed over as a Value.
                Temporary inner(*type.element, scope, where);
                ReadInto(j, *type.element, inner.get(), scope, where);
                try {
                    type.from_value(p, type.element->to_value(inner.get()));
                } catch (const Error &e) {
                    Fail(scope, where, e.what());
                }
            }
            return;
        case Kind::Object:
            ReadReference(j, type, p, scope, where);
            return;
        case Kind::Shared:
            ReadAsset(j, type, p, scope, where);
            return;
        case Kind::Callback:
            // Fail throws, so control does not run on into the next case.
            Fail(scope, where, "callbacks are not stored; wire an event instead");
        case Kind::Void:
            break;
    }
    Fail(scope, where, fmt::format("{} cannot be stored", type.cpp_name));
}

void ReadFields(const Json &fields, const TypeInfo &type, void *self, const ReadScope &scope,
                const std::string &where) {
    if (!fields.is_object()) Fail(scope, where, "expected an object of fields");
    // Fields that the JSON does not name are left untouched. The first error ends the loop without
    // undoing anything, so fields read before it stay set.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        std::string at = Member(where, it.key());
        const Field *f = type.FindField(it.key());
        if (!f) Fail(scope, at, fmt::format("unknown field of {}", type.full_name));
        ReadOneField(it.value(), type, *f, self, scope, at);
    }
}

// Passing an empty loader brings back the search through the bundle and Resources.
void SetAssetLoader(AssetLoader loader) { Loader() = std::move(loader); }

}  // namespace eng::content
