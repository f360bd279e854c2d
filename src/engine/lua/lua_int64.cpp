/*
 * Carries 64-bit integers through Lua, whose numbers are doubles: small values are pushed as plain
 * numbers, larger ones as userdata boxes with arithmetic, comparison and text metamethods. Open
 * stores the metatable and the intern table in the registry and has to run before a box is pushed.
 * Operators read both arguments into an Operand, compute on raw bits or doubles, and hand integer
 * results to PushResult, which picks number or box again. To and ToUnsigned are the way back to
 * native code and return nothing when the value does not fit.
 */
#include "engine/lua/lua_int64.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace eng::lua_int64 {
namespace {

// Registry keys: the metatable of boxes and the weak table that interns them.
const char kMetaKey = 0;
// The address is the key, not the value: two objects have different addresses although both hold
// 0.
const char kCacheKey = 0;

struct Box {
    std::uint64_t bits;
    bool is_unsigned;
};

// Both powers of two are exact as doubles. INT64_MAX is not and would round up to 2^63, so range
// checks use "< kTwoTo63" instead of "<= INT64_MAX".
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Returns nullptr for anything but a box. The stack is level again after the pop, so a negative
// index still names the same value in the calls that follow.
Box *ToBox(lua_State *L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    if (!lua_getmetatable(L, index)) return nullptr;
    lua_pushlightuserdata(L, const_cast<char *>(&kMetaKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool ours = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    // The debug library can give any userdata this metatable: read only what is big enough.
    if (!ours || lua_objlen(L, index) < sizeof(Box)) return nullptr;
    return static_cast<Box *>(lua_touserdata(L, index));
}

// Equal bits of equal signedness give the same userdata while it is alive, so boxes work as table
// keys and compare equal by identity.
void PushBox(lua_State *L, Box box) {
    // The interning key: the eight bytes and the signedness.
    char key[sizeof(box.bits) + 1];
    // The fields are copied one by one because the struct's padding bytes have no fixed value and
    // would make equal boxes differ.
    std::memcpy(key, &box.bits, sizeof(box.bits));
    key[sizeof(box.bits)] = box.is_unsigned ? 'u' : 's';
    lua_pushlightuserdata(L, const_cast<char *>(&kCacheKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlstring(L, key, sizeof(key));
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    auto *made = static_cast<Box *>(lua_newuserdata(L, sizeof(Box)));
    *made = box;
    lua_pushlightuserdata(L, const_cast<char *>(&kMetaKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
    // The stack is now cache, box. Key and box go on top, which puts the cache at -4 for the
    // store; removing it afterwards leaves the box alone.
    lua_pushlstring(L, key, sizeof(key));
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// A number or box as a signed or unsigned 64-bit value, with the box's signedness.
struct Operand {
    bool ok = false;
    bool is_unsigned = false;
    bool is_float = false;
    std::uint64_t bits = 0;
    double number = 0;
};

// Strings are refused, even numeric ones, and a missing argument also leaves ok false.
Operand ReadOperand(lua_State *L, int index) {
    Operand op;
    if (Box *box = ToBox(L, index)) {
        op.ok = true;
        op.is_unsigned = box->is_unsigned;
        op.bits = box->bits;
        return op;
    }
    if (lua_type(L, index) == LUA_TNUMBER) {
        double d = lua_tonumber(L, index);
        op.ok = true;
        op.number = d;
        // The range is tested before the cast, since converting a double outside it is undefined.
        // Fractions, NaN, infinities and whole numbers from 2^63 up stay doubles with is_float
        // set.
        if (d == std::floor(d) && d >= -kTwoTo63 && d < kTwoTo63) {
            op.bits = std::uint64_t(std::int64_t(d));
        } else {
            op.is_float = true;
        }
        return op;
    }
    return op;
}

double AsDouble(const Operand &op) {
    if (op.is_float) return op.number;
    return op.is_unsigned ? double(op.bits) : double(std::int64_t(op.bits));
}

void PushResult(lua_State *L, std::uint64_t bits, bool is_unsigned) {
    if (is_unsigned)
        PushUnsigned(L, bits);
    else
        Push(L, std::int64_t(bits));
}

int Arithmetic(lua_State *L, char op) {
    Operand a = ReadOperand(L, 1), b = ReadOperand(L, 2);
    if (!a.ok || !b.ok)
        return luaL_error(L, "attempt to perform arithmetic on an int64 and a %s",
                          luaL_typename(L, a.ok ? 2 : 1));
    // One operand that is a double turns the whole operation into double arithmetic: the result is
    // a plain number, low digits of a large box may be lost, and division by zero raises no error
    // here.
    if (a.is_float || b.is_float) {
        double x = AsDouble(a), y = AsDouble(b);
        double r = op == '+'   ? x + y
                   : op == '-' ? x - y
                   : op == '*' ? x * y
                   : op == '/' ? x / y
                               : std::fmod(x, y);
        lua_pushnumber(L, r);
        return 1;
    }
    // Two's complement lets one unsigned operation serve both signs. An unsigned 2^63 plus -1 adds
    // the bits 2^63 and 2^64-1, wraps to 2^63-1, and is pushed as unsigned.
    bool is_unsigned = a.is_unsigned || b.is_unsigned;
    std::uint64_t x = a.bits, y = b.bits, r = 0;
    switch (op) {
        case '+':
            r = x + y;  // wraps like the machine
            break;
        case '-':
            r = x - y;
            break;
        case '*':
            r = x * y;
            break;
        case '/':
        case '%': {
            if (y == 0) return luaL_error(L, "int64 division by zero");
            if (is_unsigned) {
                r = op == '/' ? x / y : x % y;
            } else {
                std::int64_t sx = std::int64_t(x), sy = std::int64_t(y);
                // This quotient, 2^63, does not fit a signed value and the C++ division would be
                // undefined. It wraps to INT64_MIN, with remainder 0.
                if (sx == INT64_MIN && sy == -1) {
                    r = op == '/' ? x : 0;
                } else {
                    r = std::uint64_t(op == '/' ? sx / sy : sx % sy);
                }
            }
            break;
        }
    }
    PushResult(L, r, is_unsigned);
    return 1;
}

int Add(lua_State *L) { return Arithmetic(L, '+'); }
int Sub(lua_State *L) { return Arithmetic(L, '-'); }
int Mul(lua_State *L) { return Arithmetic(L, '*'); }
int Div(lua_State *L) { return Arithmetic(L, '/'); }
int Mod(lua_State *L) { return Arithmetic(L, '%'); }

int Unm(lua_State *L) {
    Box *box = ToBox(L, 1);
    if (!box) return luaL_error(L, "attempt to negate a %s", luaL_typename(L, 1));
    // Negates in two's complement without signed overflow: INT64_MIN gives itself, and an unsigned
    // n gives 2^64-n.
    PushResult(L, ~box->bits + 1, box->is_unsigned);
    return 1;
}

// -1, 0 or 1; both operands are numbers or boxes.
int Compare(lua_State *L) {
    Operand a = ReadOperand(L, 1), b = ReadOperand(L, 2);
    // luaL_error does not return, so the code below has two valid operands.
    if (!a.ok || !b.ok)
        luaL_error(L, "attempt to compare an int64 with a %s", luaL_typename(L, a.ok ? 2 : 1));
    if (a.is_float || b.is_float) {
        double x = AsDouble(a), y = AsDouble(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Raw bits alone would misplace negatives: -1 is stored as 2^64-1 and would rank above an
    // unsigned 2^63.
    if (a.is_unsigned || b.is_unsigned) {
        // A negative signed operand is below every unsigned one.
        if (!a.is_unsigned && std::int64_t(a.bits) < 0) return -1;
        if (!b.is_unsigned && std::int64_t(b.bits) < 0) return 1;
        return a.bits < b.bits ? -1 : a.bits > b.bits ? 1 : 0;
    }
    std::int64_t x = std::int64_t(a.bits), y = std::int64_t(b.bits);
    return x < y ? -1 : x > y ? 1 : 0;
}

int Lt(lua_State *L) {
    lua_pushboolean(L, Compare(L) < 0);
    return 1;
}
int Le(lua_State *L) {
    lua_pushboolean(L, Compare(L) <= 0);
    return 1;
}
// Matters for a signed and an unsigned box of the same number: they are interned apart, so they
// are different userdata and different table keys, yet equal here.
int Eq(lua_State *L) {
    lua_pushboolean(L, Compare(L) == 0);
    return 1;
}

std::string Digits(const Box &box) {
    return box.is_unsigned ? fmt::format("{}", box.bits) : fmt::format("{}", std::int64_t(box.bits));
}

int ToString(lua_State *L) {
    Box *box = ToBox(L, 1);
    if (!box) return luaL_error(L, "tostring of a %s posing as an int64", luaL_typename(L, 1));
    std::string text = Digits(*box);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Concatenation prints every digit of a box on either side.
int Concat(lua_State *L) {
    // Indices 1 and 2 count from the bottom and are not moved by the pushes, which leave the two
    // texts on top in order for lua_concat.
    for (int i = 1; i <= 2; ++i) {
        if (Box *box = ToBox(L, i)) {
            std::string text = Digits(*box);
            lua_pushlstring(L, text.data(), text.size());
        } else if (lua_isstring(L, i)) {
            lua_pushvalue(L, i);
        } else {
            return luaL_error(L, "attempt to concatenate an int64 and a %s", luaL_typename(L, i));
        }
    }
    lua_concat(L, 2);
    return 1;
}

// int64.new(value) / uint64.new(value): from a number, a decimal text or a box.
template <bool Unsigned>
int New(lua_State *L) {
    int top = lua_gettop(L);
    if (top >= 1 && lua_type(L, 1) == LUA_TSTRING) {
        const char *text = lua_tostring(L, 1);
        char *end = nullptr;
        // strtoll and strtoull set errno on overflow but do not clear it, so an old ERANGE would
        // reject a good text.
        errno = 0;
        std::uint64_t bits = 0;
        if constexpr (Unsigned) {
            if (text[0] == '-') return luaL_error(L, "uint64.new: '%s' is negative", text);
            bits = std::strtoull(text, &end, 10);
        } else {
            bits = std::uint64_t(std::strtoll(text, &end, 10));
        }
        if (end == text || *end != '\0' || errno == ERANGE)
            return luaL_error(L, "%s.new: '%s' is not a whole number in range", Unsigned ? "uint64" : "int64",
                              text);
        // Small values come back as plain numbers: int64.new("5") is 5, and isbox is false for it.
        PushResult(L, bits, Unsigned);
        return 1;
    }
    Operand op = ReadOperand(L, 1);
    if (!op.ok || op.is_float) {
        // Whole numbers from 2^63 to below 2^64 arrive marked as floats because ReadOperand tests
        // the signed range. They fit unsigned, so uint64.new(2^63) is accepted here.
        if (op.ok && std::isfinite(op.number) && Unsigned && op.number >= 0 && op.number < kTwoTo64 &&
            op.number == std::floor(op.number)) {
            PushUnsigned(L, std::uint64_t(op.number));
            return 1;
        }
        return luaL_error(L, "%s.new: expected a whole number or its text", Unsigned ? "uint64" : "int64");
    }
    PushResult(L, op.bits, Unsigned);
    return 1;
}

void MakeNamespace(lua_State *L, const char *name, lua_CFunction make) {
    lua_newtable(L);
    lua_pushcfunction(L, make);
    lua_setfield(L, -2, "new");
    lua_pushcfunction(L, [](lua_State *L) -> int {
        lua_pushboolean(L, ToBox(L, 1) != nullptr);
        return 1;
    });
    lua_setfield(L, -2, "isbox");
    // The machine compares a box only with boxes; this compares boxes and numbers alike.
    lua_pushcfunction(L, [](lua_State *L) -> int {
        lua_pushinteger(L, Compare(L));
        return 1;
    });
    lua_setfield(L, -2, "compare");
    lua_setglobal(L, name);
}

}  // namespace

// Meant to run once per state: a second run would store a new metatable, and boxes made before
// would no longer be recognised.
void Open(lua_State *L) {
    lua_pushlightuserdata(L, const_cast<char *>(&kMetaKey));
    lua_newtable(L);
    const luaL_Reg methods[] = {
        {"__add", Add}, {"__sub", Sub},           {"__mul", Mul},       {"__div", Div},
        {"__mod", Mod}, {"__unm", Unm},           {"__lt", Lt},         {"__le", Le},
        {"__eq", Eq},   {"__tostring", ToString}, {"__concat", Concat}, {nullptr, nullptr}};
    luaL_register(L, nullptr, methods);
    lua_pushliteral(L, "int64");
    lua_setfield(L, -2, "__name");
    // Makes a script's getmetatable return false instead of the table with the metamethods.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, const_cast<char *>(&kCacheKey));
    lua_newtable(L);
    lua_newtable(L);
    // Weak values let the collector take boxes that nothing else refers to; with strong ones the
    // table would keep every box made.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    MakeNamespace(L, "int64", New<false>);
    MakeNamespace(L, "uint64", New<true>);
}

void Push(lua_State *L, std::int64_t value) {
    // Both bounds are exclusive, so kBoxFrom and -kBoxFrom themselves are boxed.
    if (value > -kBoxFrom && value < kBoxFrom) {
        lua_pushnumber(L, double(value));
        return;
    }
    PushBox(L, Box{std::uint64_t(value), false});
}

void PushUnsigned(lua_State *L, std::uint64_t value) {
    if (value < std::uint64_t(kBoxFrom)) {
        lua_pushnumber(L, double(value));
        return;
    }
    PushBox(L, Box{value, true});
}

std::optional<std::int64_t> To(lua_State *L, int index) {
    if (Box *box = ToBox(L, index)) {
        // An unsigned box from 2^63 up has no signed counterpart, and a cast would turn it
        // negative.
        if (box->is_unsigned && box->bits > std::uint64_t(INT64_MAX)) return std::nullopt;
        return std::int64_t(box->bits);
    }
    if (lua_type(L, index) != LUA_TNUMBER) return std::nullopt;
    double d = lua_tonumber(L, index);
    if (d != std::floor(d) || d < -kTwoTo63 || d >= kTwoTo63) return std::nullopt;
    return std::int64_t(d);
}

std::optional<std::uint64_t> ToUnsigned(lua_State *L, int index) {
    if (Box *box = ToBox(L, index)) {
        if (!box->is_unsigned && std::int64_t(box->bits) < 0) return std::nullopt;
        return box->bits;
    }
    if (lua_type(L, index) != LUA_TNUMBER) return std::nullopt;
    double d = lua_tonumber(L, index);
    // NaN fails the floor test because it equals nothing, and infinity fails the upper bound, so
    // the cast gets only values it can represent.
    if (d != std::floor(d) || d < 0 || d >= kTwoTo64) return std::nullopt;
    return std::uint64_t(d);
}

bool IsBox(lua_State *L, int index) { return ToBox(L, index) != nullptr; }

}  // namespace eng::lua_int64
