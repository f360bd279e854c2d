/*
 * Gives Lua scripts protobuf messages as plain tables, driven by descriptors loaded at run time
 * instead of generated classes. Scripts first pass compiled descriptor files to `luapb.load`;
 * `pb.encode` and `pb.decode` then look a message type up by its full name and walk the table or
 * the message field by field through reflection. The descriptors sit in one SchemaPool per Lua
 * state, kept in the registry and shared by the modules `luapb` and `pb`. `luapb.conv` converts
 * 64-bit integers, which a Lua number cannot hold exactly. Bad input is thrown as eng::Error
 * inside eng::GuardedCall, except that `luapb.load` returns nil and a message for bytes or files
 * it refuses.
 */
#include "script/lua_pb.h"

#include <fmt/format.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <charconv>
#include <cmath>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/core/error.h"
#include "engine/lua/lua_int64.h"
#include "engine/lua/lua_raise.h"

namespace {

namespace gpb = google::protobuf;
using FD = gpb::FieldDescriptor;

// Registry key of the state's descriptor pool.
const char kPoolKey = 0;

// Nesting deeper than this is refused rather than overflowing the native stack.
constexpr int kMaxDepth = 100;

/// The descriptors one state has loaded. The pool is rebuilt after every load, so a file
/// may come before the files it imports and no earlier miss is remembered.
struct SchemaPool {
    // Keeps the loaded files across rebuilds. The pool reads from it and the factory uses the
    // pool, so the declaration order matters: members are destroyed in reverse, factory first and
    // database last.
    gpb::SimpleDescriptorDatabase database;
    std::unique_ptr<gpb::DescriptorPool> pool;
    std::unique_ptr<gpb::DynamicMessageFactory> factory;

    // Invalidates every Descriptor pointer handed out before, so none may be kept across a load.
    void Rebuild() {
        // The factory goes before the pool it was built on; assigning the new pool first would
        // leave it pointing at freed descriptors.
        factory.reset();
        pool = std::make_unique<gpb::DescriptorPool>(&database);
        factory = std::make_unique<gpb::DynamicMessageFactory>(pool.get());
    }
    // Takes the full name with its package, such as "game.Login". The pool builds a file from the
    // database when one of its types is first asked for, so a type whose file still lacks an
    // import comes back as null.
    const gpb::Descriptor *Find(const std::string &name) {
        // Before the first load there is no pool yet; building an empty one makes the lookup a
        // plain miss and also guarantees that `factory` exists afterwards.
        if (!pool) Rebuild();
        return pool->FindMessageTypeByName(name);
    }
};

// The `__gc` handler of the registry userdata. The userdata holds just a pointer, and clearing it
// after the delete lets PoolOf recognise a closed pool if another finalizer calls in while the
// state shuts down.
int CollectPool(lua_State *L) {
    auto **pool = static_cast<SchemaPool **>(lua_touserdata(L, 1));
    delete *pool;
    *pool = nullptr;
    return 0;
}

// Finds the state's pool or creates it on first use, leaving the Lua stack as it was. The key is
// the address of kPoolKey, which no other registry user can collide with; its value is irrelevant.
SchemaPool &PoolOf(lua_State *L) {
    lua_pushlightuserdata(L, const_cast<char *>(&kPoolKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    // On first use the registry gives nil, for which lua_touserdata returns null, and the creation
    // below runs.
    if (auto **existing = static_cast<SchemaPool **>(lua_touserdata(L, -1))) {
        lua_pop(L, 1);
        if (*existing) return **existing;
        throw eng::Error("the protocol schema pool is closed");
    }
    lua_pop(L, 1);
    // The key is pushed ahead of the userdata so that the lua_rawset at the end finds key and
    // value in the order it needs.
    lua_pushlightuserdata(L, const_cast<char *>(&kPoolKey));
    auto **slot = static_cast<SchemaPool **>(lua_newuserdata(L, sizeof(SchemaPool *)));
    *slot = nullptr;
    // The slot already holds null and gets its finalizer before the pool is allocated. If a step
    // fails in between, the collector deletes a null pointer, which does nothing, and once the
    // pool exists it has an owner.
    lua_newtable(L);
    lua_pushcfunction(L, CollectPool);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    *slot = new SchemaPool();
    lua_rawset(L, LUA_REGISTRYINDEX);
    return **slot;
}

// Tests the type itself because lua_tolstring would also accept a number and turn it into a string
// in place. The explicit size keeps zero bytes, which binary messages contain.
std::string CheckText(lua_State *L, int index, const char *what) {
    size_t size = 0;
    const char *text = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &size) : nullptr;
    if (!text)
        throw eng::Error(fmt::format("{}: a string is expected, got {}", what, luaL_typename(L, index)));
    return std::string(text, size);
}

// ---- descriptor loading ----

bool LooksLikeFileName(const std::string &name) {
    // The length test also refuses a bare ".proto" of 6 characters; "a.proto" with 7 is the
    // shortest kind of name that passes.
    return name.size() > 6 && name.compare(name.size() - 6, 6, ".proto") == 0;
}

// Accepts a FileDescriptorSet or a single FileDescriptorProto and returns true, or nil and a
// message. An argument that is not a string throws instead.
int Load(lua_State *L) {
    return eng::GuardedCall(L, [L]() -> int {
        std::string bytes = CheckText(L, 1, "luapb.load");
        SchemaPool &schemas = PoolOf(L);
        std::vector<gpb::FileDescriptorProto> files;
        gpb::FileDescriptorSet set;
        // The wire format carries no type mark, and field 1 is length-delimited in both messages:
        // the files of a set, the name of a single file. A successful parse therefore proves
        // little, and the file names decide as well.
        bool is_set = set.ParseFromString(bytes) && set.file_size() > 0;
        for (const auto &file : set.file()) is_set = is_set && LooksLikeFileName(file.name());
        if (is_set) {
            files.assign(set.file().begin(), set.file().end());
        } else {
            // Also reached by an empty set; empty input parses here but has no name, so it ends in
            // the nil result.
            gpb::FileDescriptorProto file;
            if (!file.ParseFromString(bytes) || !LooksLikeFileName(file.name())) {
                lua_pushnil(L);
                lua_pushliteral(L, "luapb.load: the bytes are not a descriptor file");
                return 2;
            }
            files.push_back(std::move(file));
        }
        for (const auto &file : files) {
            // Files added earlier in this loop are found too, so a set that lists one file twice
            // passes when both copies are equal.
            gpb::FileDescriptorProto known;
            // The same file again is fine; another file under a loaded name is refused.
            if (schemas.database.FindFileByName(file.name(), &known)) {
                if (known.SerializeAsString() == file.SerializeAsString()) continue;
                lua_pushnil(L);
                lua_pushstring(
                    L,
                    fmt::format("luapb.load: {} is loaded already with other contents", file.name()).c_str());
                return 2;
            }
            // The name is new at this point, so a refusal typically means that the file defines a
            // symbol another loaded file already defines.
            if (!schemas.database.Add(file)) {
                lua_pushnil(L);
                lua_pushstring(L,
                               fmt::format("luapb.load: {} clashes with a loaded file", file.name()).c_str());
                return 2;
            }
        }
        // Done once after the whole batch. Imports are not resolved here, so true means the files
        // were stored, not that each type in them can be used yet; `luapb.has` answers that.
        schemas.Rebuild();
        lua_pushboolean(L, 1);
        return 1;
    });
}

// Tells whether a message type can be built now, imports included. Enum names and file names give
// false.
int Has(lua_State *L) {
    return eng::GuardedCall(L, [L]() -> int {
        std::string name = CheckText(L, 1, "luapb.has");
        lua_pushboolean(L, PoolOf(L).Find(name) != nullptr);
        return 1;
    });
}

// ---- encoding ----

std::string Where(const FD *field) { return std::string(field->full_name()); }

// Checks the range before the caller narrows the value: 3000000000 for an int32 field throws
// instead of wrapping to a negative number. With the int64 limits the range test cannot fail.
std::int64_t ToSigned(lua_State *L, int index, const FD *field, std::int64_t low, std::int64_t high) {
    std::optional<std::int64_t> value = eng::lua_int64::To(L, index);
    if (!value)
        throw eng::Error(
            fmt::format("{}: an integer is expected, got {}", Where(field), luaL_typename(L, index)));
    if (*value < low || *value > high)
        throw eng::Error(fmt::format("{}: {} is out of range", Where(field), *value));
    return *value;
}

// Separate from ToSigned because values above 9223372036854775807 do not fit a signed integer. The
// type has no negatives, so an upper bound is enough: 4294967296 for a uint32 field throws.
std::uint64_t ToUnsigned(lua_State *L, int index, const FD *field, std::uint64_t high) {
    std::optional<std::uint64_t> value = eng::lua_int64::ToUnsigned(L, index);
    if (!value) {
        // A negative number is not an unsigned value.
        throw eng::Error(fmt::format("{}: an unsigned integer is expected", Where(field)));
    }
    if (*value > high) throw eng::Error(fmt::format("{}: {} is out of range", Where(field), *value));
    return *value;
}

double ToDouble(lua_State *L, int index, const FD *field) {
    if (lua_type(L, index) == LUA_TNUMBER) return lua_tonumber(L, index);
    // A 64-bit integer beyond 2^53 loses its low digits here: 9007199254740993 becomes
    // 9007199254740992.
    if (auto big = eng::lua_int64::To(L, index)) return double(*big);
    throw eng::Error(fmt::format("{}: a number is expected, got {}", Where(field), luaL_typename(L, index)));
}

void EncodeTable(lua_State *L, int index, gpb::Message &message, int depth);

// Accepts the enumerator's name or its number. An unknown name throws, while a number is checked
// against the int32 range alone and not against the enum's members.
int EnumNumber(lua_State *L, int index, const FD *field) {
    if (lua_type(L, index) == LUA_TSTRING) {
        const gpb::EnumValueDescriptor *value = field->enum_type()->FindValueByName(lua_tostring(L, index));
        if (!value)
            throw eng::Error(fmt::format("{}: no enumerator {}", Where(field), lua_tostring(L, index)));
        return value->number();
    }
    return int(ToSigned(L, index, field, INT32_MIN, INT32_MAX));
}

// Stores the Lua value at `index` in a singular field; EncodeField also uses it for the key and
// the value of a map entry. Reflection setters must match the field's C++ type exactly, hence one
// case per type. Several wire types share a case: int32, sint32 and sfixed32 all arrive as
// CPPTYPE_INT32.
void SetSingle(lua_State *L, int index, gpb::Message &message, const FD *field, int depth) {
    const gpb::Reflection *r = message.GetReflection();
    switch (field->cpp_type()) {
        case FD::CPPTYPE_INT32:
            r->SetInt32(&message, field, std::int32_t(ToSigned(L, index, field, INT32_MIN, INT32_MAX)));
            return;
        case FD::CPPTYPE_INT64:
            r->SetInt64(&message, field, ToSigned(L, index, field, INT64_MIN, INT64_MAX));
            return;
        case FD::CPPTYPE_UINT32:
            r->SetUInt32(&message, field, std::uint32_t(ToUnsigned(L, index, field, UINT32_MAX)));
            return;
        case FD::CPPTYPE_UINT64:
            r->SetUInt64(&message, field, ToUnsigned(L, index, field, UINT64_MAX));
            return;
        case FD::CPPTYPE_FLOAT:
            r->SetFloat(&message, field, float(ToDouble(L, index, field)));
            return;
        case FD::CPPTYPE_DOUBLE:
            r->SetDouble(&message, field, ToDouble(L, index, field));
            return;
        case FD::CPPTYPE_BOOL:
            // Refuses anything but true and false, because Lua counts 0 and "" as true and a
            // conversion would hide the mistake.
            if (lua_type(L, index) != LUA_TBOOLEAN)
                throw eng::Error(fmt::format("{}: a boolean is expected", Where(field)));
            r->SetBool(&message, field, lua_toboolean(L, index));
            return;
        case FD::CPPTYPE_ENUM:
            r->SetEnumValue(&message, field, EnumNumber(L, index, field));
            return;
        case FD::CPPTYPE_STRING:
            // Covers both `string` and `bytes` fields. A number is refused, so scripts have to
            // call tostring themselves.
            r->SetString(&message, field, CheckText(L, index, Where(field).c_str()));
            return;
        case FD::CPPTYPE_MESSAGE:
            // MutableMessage creates the sub-message even when the table is empty, so `{}` sends a
            // present but empty message while a missing key leaves it absent.
            EncodeTable(L, index, *r->MutableMessage(&message, field), depth + 1);
            return;
    }
}

// The counterpart of SetSingle for one array element. Protobuf treats a Set call on a repeated
// field as a usage error, so the Add calls need their own switch; each appends, which makes call
// order the element order.
void AddRepeated(lua_State *L, int index, gpb::Message &message, const FD *field, int depth) {
    const gpb::Reflection *r = message.GetReflection();
    switch (field->cpp_type()) {
        case FD::CPPTYPE_INT32:
            r->AddInt32(&message, field, std::int32_t(ToSigned(L, index, field, INT32_MIN, INT32_MAX)));
            return;
        case FD::CPPTYPE_INT64:
            r->AddInt64(&message, field, ToSigned(L, index, field, INT64_MIN, INT64_MAX));
            return;
        case FD::CPPTYPE_UINT32:
            r->AddUInt32(&message, field, std::uint32_t(ToUnsigned(L, index, field, UINT32_MAX)));
            return;
        case FD::CPPTYPE_UINT64:
            r->AddUInt64(&message, field, ToUnsigned(L, index, field, UINT64_MAX));
            return;
        case FD::CPPTYPE_FLOAT:
            r->AddFloat(&message, field, float(ToDouble(L, index, field)));
            return;
        case FD::CPPTYPE_DOUBLE:
            r->AddDouble(&message, field, ToDouble(L, index, field));
            return;
        case FD::CPPTYPE_BOOL:
            if (lua_type(L, index) != LUA_TBOOLEAN)
                throw eng::Error(fmt::format("{}: a boolean is expected", Where(field)));
            r->AddBool(&message, field, lua_toboolean(L, index));
            return;
        case FD::CPPTYPE_ENUM:
            r->AddEnumValue(&message, field, EnumNumber(L, index, field));
            return;
        case FD::CPPTYPE_STRING:
            r->AddString(&message, field, CheckText(L, index, Where(field).c_str()));
            return;
        case FD::CPPTYPE_MESSAGE:
            EncodeTable(L, index, *r->AddMessage(&message, field), depth + 1);
            return;
    }
}

// `index` must be absolute, since the loops push onto the stack while still reading the table
// there.
void EncodeField(lua_State *L, int index, gpb::Message &message, const FD *field, int depth) {
    if (!field->is_repeated()) {
        SetSingle(L, index, message, field, depth);
        return;
    }
    if (!lua_istable(L, index)) throw eng::Error(fmt::format("{}: a table is expected", Where(field)));
    eng::NeedStack(L, 4);
    // Tested before the array path because a map field also counts as repeated: protobuf stores it
    // as a list of entry messages with a key and a value.
    if (field->is_map()) {
        const FD *key = field->message_type()->map_key();
        const FD *value = field->message_type()->map_value();
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            // lua_next leaves the key at top - 1 and the value at top.
            int top = lua_gettop(L);
            gpb::Message *entry = message.GetReflection()->AddMessage(&message, field);
            SetSingle(L, top - 1, *entry, key, depth);
            SetSingle(L, top, *entry, value, depth);
            // Drops the value but keeps the key, which lua_next needs to find the following pair.
            lua_pop(L, 1);
        }
        return;
    }
    // Only the elements 1 to the table's length are sent; other keys are ignored. A nil hole
    // within that length reaches AddRepeated and throws, since no field type accepts nil.
    std::size_t count = lua_objlen(L, index);
    for (std::size_t i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, int(i));
        AddRepeated(L, lua_gettop(L), message, field, depth);
        lua_pop(L, 1);
    }
}

// Fills `message` from a table whose keys are field names, recursing through SetSingle and
// AddRepeated for sub-messages.
void EncodeTable(lua_State *L, int index, gpb::Message &message, int depth) {
    const gpb::Descriptor *type = message.GetDescriptor();
    // The outermost table has depth 0, so depth 100 still passes and 101 throws. This also stops a
    // table that contains itself.
    if (depth > kMaxDepth) throw eng::Error(fmt::format("{}: nested too deeply", type->full_name()));
    if (!lua_istable(L, index))
        throw eng::Error(
            fmt::format("{}: a table is expected, got {}", type->full_name(), luaL_typename(L, index)));
    // Turns a relative index into an absolute one before anything is pushed: with 5 values on the
    // stack, -1 becomes 5 - 1 + 1 = 5.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    eng::NeedStack(L, 4);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // Has to come before lua_tostring, which would change a number key in place and confuse
        // the next lua_next.
        if (lua_type(L, -2) != LUA_TSTRING)
            throw eng::Error(fmt::format("{}: field names are strings", type->full_name()));
        std::string name = lua_tostring(L, -2);
        const FD *field = type->FindFieldByName(name);
        // An unknown key throws rather than being skipped, so a misspelt field name is noticed at
        // the call.
        if (!field) throw eng::Error(fmt::format("{} has no field {}", type->full_name(), name));
        // The visiting order does not matter for ordinary fields. If a table sets two members of
        // one oneof, the one visited last stays, and Lua gives no fixed order.
        EncodeField(L, lua_gettop(L), message, field, depth);
        lua_pop(L, 1);
    }
}

// The returned descriptor belongs to the current pool and is valid until the next load rebuilds
// it.
const gpb::Descriptor &CheckType(lua_State *L, int index, const char *what) {
    std::string name = CheckText(L, index, what);
    const gpb::Descriptor *type = PoolOf(L).Find(name);
    if (!type) throw eng::Error(fmt::format("{}: unknown message type {}", what, name));
    return *type;
}

int Encode(lua_State *L) {
    return eng::GuardedCall(L, [L]() -> int {
        const gpb::Descriptor &type = CheckType(L, 1, "pb.encode");
        // CheckType has already run Find, so the factory exists. The unique_ptr frees the message
        // when a bad field throws out of EncodeTable.
        std::unique_ptr<gpb::Message> message(PoolOf(L).factory->GetPrototype(&type)->New());
        // No table, or nil, encodes a message with no field set.
        if (!lua_isnoneornil(L, 2)) EncodeTable(L, 2, *message, 0);
        std::string bytes;
        if (!message->SerializeToString(&bytes))
            throw eng::Error("pb.encode: the message could not be written");
        lua_pushlstring(L, bytes.data(), bytes.size());
        return 1;
    });
}

// ---- decoding ----

void PushMessage(lua_State *L, const gpb::Message &message, int depth);

// Reads one singular field, or one half of a map entry, and pushes exactly one value.
void PushSingle(lua_State *L, const gpb::Message &message, const FD *field, int depth) {
    const gpb::Reflection *r = message.GetReflection();
    switch (field->cpp_type()) {
        case FD::CPPTYPE_INT32:
            // A Lua number is a double and holds every 32-bit integer exactly; the 64-bit cases go
            // through lua_int64 because a double would round them above 2^53.
            lua_pushnumber(L, r->GetInt32(message, field));
            return;
        case FD::CPPTYPE_INT64:
            eng::lua_int64::Push(L, r->GetInt64(message, field));
            return;
        case FD::CPPTYPE_UINT32:
            lua_pushnumber(L, r->GetUInt32(message, field));
            return;
        case FD::CPPTYPE_UINT64:
            eng::lua_int64::PushUnsigned(L, r->GetUInt64(message, field));
            return;
        case FD::CPPTYPE_FLOAT:
            lua_pushnumber(L, r->GetFloat(message, field));
            return;
        case FD::CPPTYPE_DOUBLE:
            lua_pushnumber(L, r->GetDouble(message, field));
            return;
        case FD::CPPTYPE_BOOL:
            lua_pushboolean(L, r->GetBool(message, field));
            return;
        case FD::CPPTYPE_ENUM:
            // Enums come back as numbers even if the script encoded them by name.
            lua_pushnumber(L, r->GetEnumValue(message, field));
            return;
        case FD::CPPTYPE_STRING: {
            // The returned reference may point into the message or at this buffer, so the buffer
            // has to live until Lua has copied the text.
            std::string scratch;
            const std::string &text = r->GetStringReference(message, field, &scratch);
            lua_pushlstring(L, text.data(), text.size());
            return;
        }
        case FD::CPPTYPE_MESSAGE:
            PushMessage(L, r->GetMessage(message, field), depth + 1);
            return;
    }
}

// As PushSingle, for element `i` of a repeated field, counted from 0.
void PushElement(lua_State *L, const gpb::Message &message, const FD *field, int i, int depth) {
    const gpb::Reflection *r = message.GetReflection();
    switch (field->cpp_type()) {
        case FD::CPPTYPE_INT32:
            lua_pushnumber(L, r->GetRepeatedInt32(message, field, i));
            return;
        case FD::CPPTYPE_INT64:
            eng::lua_int64::Push(L, r->GetRepeatedInt64(message, field, i));
            return;
        case FD::CPPTYPE_UINT32:
            lua_pushnumber(L, r->GetRepeatedUInt32(message, field, i));
            return;
        case FD::CPPTYPE_UINT64:
            eng::lua_int64::PushUnsigned(L, r->GetRepeatedUInt64(message, field, i));
            return;
        case FD::CPPTYPE_FLOAT:
            lua_pushnumber(L, r->GetRepeatedFloat(message, field, i));
            return;
        case FD::CPPTYPE_DOUBLE:
            lua_pushnumber(L, r->GetRepeatedDouble(message, field, i));
            return;
        case FD::CPPTYPE_BOOL:
            lua_pushboolean(L, r->GetRepeatedBool(message, field, i));
            return;
        case FD::CPPTYPE_ENUM:
            lua_pushnumber(L, r->GetRepeatedEnumValue(message, field, i));
            return;
        case FD::CPPTYPE_STRING: {
            std::string scratch;
            const std::string &text = r->GetRepeatedStringReference(message, field, i, &scratch);
            lua_pushlstring(L, text.data(), text.size());
            return;
        }
        case FD::CPPTYPE_MESSAGE:
            PushMessage(L, r->GetRepeatedMessage(message, field, i), depth + 1);
            return;
    }
}

// Singular scalars without presence are always set, with their defaults, so scripts read
// 0 and "" as the server meant them; absent sub-messages stay nil.
void PushMessage(lua_State *L, const gpb::Message &message, int depth) {
    const gpb::Descriptor *type = message.GetDescriptor();
    if (depth > kMaxDepth) throw eng::Error(fmt::format("{}: nested too deeply", type->full_name()));
    // Up to four slots are filled at once: the message table, a map's table, a key and a value.
    // Each nested message reserves its own, which deep nesting needs.
    eng::NeedStack(L, 6);
    const gpb::Reflection *r = message.GetReflection();
    lua_createtable(L, 0, type->field_count());
    for (int f = 0; f < type->field_count(); ++f) {
        const FD *field = type->field(f);
        std::string name(field->name());
        // Comes before the repeated test, which would also match a map and yield a list of entry
        // tables.
        if (field->is_map()) {
            const FD *key = field->message_type()->map_key();
            const FD *value = field->message_type()->map_value();
            lua_newtable(L);
            for (int i = 0, n = r->FieldSize(message, field); i < n; ++i) {
                const gpb::Message &entry = r->GetRepeatedMessage(message, field, i);
                PushSingle(L, entry, key, depth);
                PushSingle(L, entry, value, depth);
                lua_rawset(L, -3);
            }
        } else if (field->is_repeated()) {
            int n = r->FieldSize(message, field);
            // An empty repeated field still gives an empty table, so scripts can loop over it
            // without a nil check.
            lua_createtable(L, n, 0);
            for (int i = 0; i < n; ++i) {
                PushElement(L, message, field, i, depth);
                // Protobuf counts elements from 0 and Lua from 1.
                lua_rawseti(L, -2, i + 1);
            }
        } else if (field->has_presence() && !r->HasField(message, field)) {
            // Nothing has been pushed for this field, so the message table is still on top for the
            // next one. Unset `optional` scalars and oneof members stay nil in the same way.
            continue;
        } else {
            PushSingle(L, message, field, depth);
        }
        lua_setfield(L, -2, name.c_str());
    }
}

int Decode(lua_State *L) {
    return eng::GuardedCall(L, [L]() -> int {
        const gpb::Descriptor &type = CheckType(L, 1, "pb.decode");
        // Missing bytes count as an empty message, which is valid input: its scalars without
        // presence then read as their defaults.
        std::string bytes = lua_isnoneornil(L, 2) ? std::string() : CheckText(L, 2, "pb.decode");
        std::unique_ptr<gpb::Message> message(PoolOf(L).factory->GetPrototype(&type)->New());
        // Fields the descriptor does not know do not fail the parse; PushMessage walks the
        // descriptor's fields, so they just do not appear in the table.
        if (!message->ParseFromString(bytes))
            throw eng::Error(fmt::format("pb.decode: the bytes are not a valid {}", type.full_name()));
        PushMessage(L, *message, 0);
        return 1;
    });
}

// ---- 64-bit conversions ----

template <class T>
std::optional<T> ParseDecimal(const std::string &text) {
    T value{};
    const char *begin = text.data();
    const char *end = begin + text.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be consumed, so "12x", "1.5" and "" fail. Overflow fails as well:
    // "9223372036854775808" is one too large for int64 but parses as uint64.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return value;
}

int ConvInt64(lua_State *L) {
    return eng::GuardedCall(L, [L]() -> int {
        // Text is the way to write large values exactly, because a number literal in a script may
        // already have been rounded to a double.
        if (lua_type(L, 1) == LUA_TSTRING) {
            std::string text = lua_tostring(L, 1);
            auto value = ParseDecimal<std::int64_t>(text);
            if (!value) throw eng::Error("luapb.conv.int64: not a decimal integer: " + text);
            eng::lua_int64::Push(L, *value);
            return 1;
        }
        auto value = eng::lua_int64::To(L, 1);
        if (!value) throw eng::Error("luapb.conv.int64: an integer or a decimal text is expected");
        eng::lua_int64::Push(L, *value);
        return 1;
    });
}

// Works like ConvInt64 over the unsigned range, up to "18446744073709551615"; the text "-1" is
// refused because std::from_chars takes no minus sign for unsigned types.
int ConvUInt64(lua_State *L) {
    return eng::GuardedCall(L, [L]() -> int {
        if (lua_type(L, 1) == LUA_TSTRING) {
            std::string text = lua_tostring(L, 1);
            auto value = ParseDecimal<std::uint64_t>(text);
            if (!value) throw eng::Error("luapb.conv.uint64: not a decimal integer: " + text);
            eng::lua_int64::PushUnsigned(L, *value);
            return 1;
        }
        auto value = eng::lua_int64::ToUnsigned(L, 1);
        if (!value) throw eng::Error("luapb.conv.uint64: an unsigned integer or a decimal text is expected");
        eng::lua_int64::PushUnsigned(L, *value);
        return 1;
    });
}

int ConvToString(lua_State *L) {
    return eng::GuardedCall(L, [L]() -> int {
        if (auto value = eng::lua_int64::To(L, 1)) {
            std::string text = std::to_string(*value);
            lua_pushlstring(L, text.data(), text.size());
            return 1;
        }
        // Reached by values the signed reading refused.
        if (auto value = eng::lua_int64::ToUnsigned(L, 1)) {
            std::string text = std::to_string(*value);
            lua_pushlstring(L, text.data(), text.size());
            return 1;
        }
        throw eng::Error("luapb.conv.tostring: an integer is expected");
    });
}

// Returns an ordinary Lua number unchanged, fractions included. 64-bit integers become doubles and
// are rounded above 2^53, so this suits arithmetic and display rather than identifiers.
int ConvToNumber(lua_State *L) {
    return eng::GuardedCall(L, [L]() -> int {
        if (lua_type(L, 1) == LUA_TNUMBER) {
            lua_pushvalue(L, 1);
            return 1;
        }
        if (auto value = eng::lua_int64::To(L, 1)) {
            lua_pushnumber(L, double(*value));
            return 1;
        }
        if (auto value = eng::lua_int64::ToUnsigned(L, 1)) {
            lua_pushnumber(L, double(*value));
            return 1;
        }
        throw eng::Error("luapb.conv.tonumber: an integer is expected");
    });
}

// Stores the table on the stack's top as package.loaded[name] (and as the global of a
// name without dots), leaving it on the stack.
void Publish(lua_State *L, const char *name) {
    // `_LOADED` is the registry's name for package.loaded, so a later `require` of this name
    // returns the table without searching for a file. It must exist already, which the standard
    // libraries see to.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(L, -2);
    // The name is used as one flat key, so "luapb.conv" is stored with its dot and not inside the
    // `luapb` table.
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

}  // namespace

extern "C" int luaopen_luapb(lua_State *L) {
    lua_newtable(L);
    lua_pushcfunction(L, Load);
    lua_setfield(L, -2, "load");
    lua_pushcfunction(L, Has);
    lua_setfield(L, -2, "has");
    Publish(L, "luapb");
    // lua_setglobal pops what it stores, so it gets a copy and the module table stays on the stack
    // as the return value.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "luapb");
    return 1;
}

// Open `luapb` first if scripts are to reach this table as `luapb.conv`; in the other order it is
// found only under its package.loaded name.
extern "C" int luaopen_luapb_conv(lua_State *L) {
    lua_newtable(L);
    const luaL_Reg functions[] = {{"int64", ConvInt64},
                                  {"uint64", ConvUInt64},
                                  {"tostring", ConvToString},
                                  {"tonumber", ConvToNumber},
                                  {nullptr, nullptr}};
    // The entry with the null name ends the loop.
    for (const luaL_Reg *f = functions; f->name; ++f) {
        lua_pushcfunction(L, f->func);
        lua_setfield(L, -2, f->name);
    }
    Publish(L, "luapb.conv");
    // Also reachable as luapb.conv when the descriptor module is open.
    lua_getglobal(L, "luapb");
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_setfield(L, -2, "conv");
    }
    // Removes the global whether it was a table or nil, which puts the module table back on top to
    // be returned.
    lua_pop(L, 1);
    return 1;
}

// Can be opened before or after `luapb`, because the pool is created on first use by whichever
// function needs it. Types are found only once `luapb.load` has stored their files.
extern "C" int luaopen_pb(lua_State *L) {
    lua_newtable(L);
    lua_pushcfunction(L, Encode);
    lua_setfield(L, -2, "encode");
    lua_pushcfunction(L, Decode);
    lua_setfield(L, -2, "decode");
    Publish(L, "pb");
    lua_pushvalue(L, -1);
    lua_setglobal(L, "pb");
    return 1;
}
