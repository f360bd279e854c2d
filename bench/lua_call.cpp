// lua_call: a script calling a bound method with two numbers, over the same call to a
// hand-written native function that makes the same checks (the object's class and two
// numbers). Prints "lua_call RATIO LIMIT"; lower is better.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <string>

#include "bench_util.h"
#include "engine/core/handle.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/binder.h"

namespace {

// Highest ratio of bound time to hand-written time that passes: at 50 ns for a hand-written call,
// a bound one may take 150 ns.
constexpr double kLimit = 3;
constexpr int kCalls = 2'000'000;
constexpr int kRounds = 15;

/// The object both calls reach.
class Meter : public eng::Entity {
public:
    // Both sides add to this one sum, as main gives them the same Meter; Add's result does not
    // depend on it.
    double total = 0;
    double Add(double a, double b) {
        total += a;
        return a + b;
    }
};

void RegisterMeter() {
    using namespace eng::reflect;
    ClassBuilder<Meter>("Meter", "bench")
        .Method("Add", false, ResultOf<double>(),
                {MakeParam<double>("a", false, false), MakeParam<double>("b", false, false)}, 2,
                [](void *self, Args &a) {
                    CheckCount(a, 2, 2);
                    auto *o = SelfAs<Meter>(self);
                    Arg<double> a0(a, 0);
                    Arg<double> a1(a, 1);
                    PushResult(a, [&]() -> decltype(auto) { return o->Add(a0.get(), a1.get()); });
                })
        .Register();
}

// The hand-written side: a userdata holding a handle, checked by its metatable.
const char kHandMeta[] = "bench.HandMeter";

int HandAdd(lua_State *L) {
    // Raises a Lua error unless argument 1 is a userdata with this metatable, so the cast below
    // sees only what PushHandMeter made.
    auto *handle = static_cast<eng::Handle<Meter> *>(luaL_checkudata(L, 1, kHandMeta));
    Meter *meter = handle->Get();
    if (!meter) return luaL_error(L, "Meter.Add: the object was destroyed");
    double a = luaL_checknumber(L, 2);
    double b = luaL_checknumber(L, 3);
    lua_pushnumber(L, meter->Add(a, b));
    return 1;
}

void PushHandMeter(lua_State *L, Meter *meter) {
    // Lua allocates and owns the block; the handle is constructed in place inside it.
    new (lua_newuserdata(L, sizeof(eng::Handle<Meter>))) eng::Handle<Meter>(meter);
    // Pushes the metatable either way but returns nonzero only when it has just been created, so
    // the method table is filled once.
    if (luaL_newmetatable(L, kHandMeta)) {
        lua_newtable(L);
        lua_pushcfunction(L, HandAdd);
        lua_setfield(L, -2, "Add");
        lua_setfield(L, -2, "__index");
    }
    // Pops the metatable and leaves the userdata on top, where main's lua_setglobal takes it.
    lua_setmetatable(L, -2);
}

// Times one whole run of kCalls calls. The count is set and the function looked up before the
// clock starts.
double Seconds(eng::LuaState &lua, const char *global) {
    lua.SetGlobal("calls", eng::Value(kCalls));
    auto run = lua.GetFunction(global);
    return bench::Seconds([&] { run.Call(); });
}

}  // namespace

int main(int argc, char **argv) {
    bool ratios_only = bench::RatiosOnly(argc, argv);
    RegisterMeter();
    eng::LuaState lua;
    auto &classes = eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get());
    classes.RegisterAll();
    Meter meter;
    lua_State *L = lua.raw();
    classes.PushEntity(L, &meter);
    lua_setglobal(L, "bound");
    PushHandMeter(L, &meter);
    lua_setglobal(L, "hand");
    // Each function copies its object into a local first, so the loop pays for no global lookup of
    // it. With calls = 3 the sum would be 3 + 4 + 5 = 12.
    lua.DoString(R"(
        function run_bound() local m, s = bound, 0 for i = 1, calls do s = s + m:Add(i, 2) end return s end
        function run_hand() local m, s = hand, 0 for i = 1, calls do s = s + m:Add(i, 2) end return s end
    )");
    const bench::Ratio ratio = bench::Interleaved(
        "lua_call", kRounds, [&] { return Seconds(lua, "run_bound"); },
        [&] { return Seconds(lua, "run_hand"); });
    // Each median covers a whole run, so 0.2 s over 2,000,000 calls prints as 100 ns.
    if (!ratios_only)
        std::printf("bound %.1f ns a call, hand-written %.1f ns a call\n",
                    bench::Median(ratio.top) / kCalls * 1e9, bench::Median(ratio.bottom) / kCalls * 1e9);
    return bench::Report("lua_call", ratio, kLimit) ? 0 : 1;
}
