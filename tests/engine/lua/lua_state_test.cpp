/*
 * Drives a Lua state from native code: it runs chunks, looks up and calls functions, passes values
 * both ways, loads files and runs per-phase listeners. Script outcomes travel through globals that
 * the test reads once the chunk has run, while failures arrive as eng::Error, caught directly or
 * turned into text by ErrorOf. Every test builds its own LuaState, so globals do not carry over
 * from one to the next. Many end by checking that the Lua stack is empty, since a path that leaves
 * a value behind would pile up slots with each call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/error.h"
#include "engine/lua/lua_file_loader.h"
#include "engine/lua/lua_looper.h"
#include "engine/lua/lua_state.h"
#include "script_errors.h"
#include "support/test_env.h"

namespace {

using eng::LuaState;
using eng::Value;

using luatest::ErrorOf;

// Evaluates through the global `result`, overwriting whatever an earlier chunk left there.
// tostring lets booleans, numbers and boxed integers all be compared as text, so a true comparison
// comes back as "true".
std::string Eval(LuaState &lua, const std::string &expression) {
    lua.DoString("result = tostring(" + expression + ")");
    return lua.GetGlobal("result").AsText();
}

void WriteFile(const std::filesystem::path &path, const std::string &text) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before a loader opens it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(LuaState, ScriptErrorsCarryMessageAndTraceback) {
    LuaState lua;
    // ErrorOf names the chunk "=test"; Lua drops the "=" and reports positions as "test:1:". The
    // error is raised inside a named local function so that the traceback has a name to show.
    std::string error = ErrorOf(lua, "local function inner() error('broken here') end\n inner()");
    EXPECT_NE(error.find("test:1: broken here"), std::string::npos) << error;
    EXPECT_NE(error.find("stack traceback"), std::string::npos) << error;
    EXPECT_NE(error.find("inner"), std::string::npos) << error;
    EXPECT_NE(ErrorOf(lua, "x = = 1").find("unexpected symbol"), std::string::npos);
    // An error value need not be a string. A table has no text of its own, so the message has to
    // say what kind of value was thrown.
    EXPECT_NE(ErrorOf(lua, "error({})").find("table value"), std::string::npos);
    EXPECT_EQ(lua.stack_top(), 0);
}

TEST(LuaState, FindsFunctionsByDottedName) {
    LuaState lua;
    support::LogCapture log;
    lua.DoString(R"(
        function Top() return 'top' end
        Mod = { Fn = function(a, b) return a + b end, Num = 3, Sub = { Deep = function() return 'deep' end } }
        _G['.Lead'] = function() return 'lead' end
    )");
    EXPECT_EQ(lua.GetFunction("Top").Invoke<std::string>(), "top");
    EXPECT_EQ(lua.GetFunction("Mod.Fn").Invoke<int>(2, 3), 5);
    EXPECT_EQ(lua.GetFunction("Mod.Sub.Deep").Invoke<std::string>(), "deep");
    // The leading dot belongs to the key here: the function is stored in _G under the whole name
    // ".Lead", so splitting at that dot would miss it.
    EXPECT_EQ(lua.GetFunction(".Lead").Invoke<std::string>(), "lead");
    // The misses differ in kind: a number, a table, a field of a missing global, a missing global,
    // and a field of a function. Each has to give an empty function and log the full dotted name,
    // not just the part that failed.
    for (const char *missing : {"Mod.Num", "Mod.Sub", "Nope.Fn", "Nope", "Top.X"}) {
        log.Clear();
        EXPECT_FALSE(lua.GetFunction(missing)) << missing;
        EXPECT_TRUE(log.Contains(std::string("Lua function ") + missing + " not exists")) << missing;
    }
    log.Clear();
    EXPECT_FALSE(lua.GetFunction("Nope", /*quiet=*/true));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(lua.stack_top(), 0);
}

TEST(LuaState, ValuesCrossBothWays) {
    LuaState lua;
    lua.DoString("function echo(...) return ... end");
    auto echo = lua.GetFunction("echo");
    // The list starts with nil on purpose: all six results must come back, so neither the
    // arguments nor the results may be cut off at a nil. The explicit length 3 keeps the zero byte
    // in the string, which a plain literal would end at.
    auto results = echo.CallValues({Value(), Value(true), Value(42), Value(2.5),
                                    Value(std::string("a\0b", 3)), Value(Value::List{Value(1), Value("x")})});
    ASSERT_EQ(results.size(), 6u);
    EXPECT_TRUE(results[0].is_null());
    EXPECT_TRUE(results[1].AsBool());
    EXPECT_EQ(results[2].kind(), Value::Kind::Int);
    EXPECT_EQ(results[2].AsInt(), 42);
    EXPECT_EQ(results[3].AsFloat(), 2.5);
    EXPECT_EQ(results[4].AsText(), std::string("a\0b", 3));  // byte strings keep every byte
    auto list = results[5].Unbox<eng::LuaTable>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Length(), 2);
    // The native list arrives as a script table counted from 1, so its second element, "x", sits
    // at index 2.
    EXPECT_EQ(list->Get(2).AsText(), "x");
    // A value that cannot enter scripts is an error that leaves the stack as it was.
    struct Opaque {};
    EXPECT_THROW(lua.SetGlobal("x", Value::Box(Opaque{})), eng::Error);
    // A good argument stands ahead of the bad one, so a call that fails partway through its
    // arguments must also leave nothing on the stack.
    EXPECT_THROW(echo.CallValues({Value(1), Value::Box(Opaque{})}), eng::Error);
    EXPECT_EQ(lua.stack_top(), 0);
}

TEST(LuaState, ErrorsInNestedCallsReachTheNativeCaller) {
    LuaState lua;
    // outer stores the result before returning it. Written as `return fail()` it would be a tail
    // call, for which Lua keeps no calling name, and the traceback could not say 'fail'.
    lua.DoString(
        "function fail() local t = nil; return t.x end function outer() local r = fail() return r end");
    try {
        lua.GetFunction("outer").Call();
        FAIL() << "no error";
    } catch (const eng::Error &e) {
        std::string text = e.what();
        EXPECT_NE(text.find("attempt to index"), std::string::npos) << text;
        EXPECT_NE(text.find("in function 'fail'"), std::string::npos) << text;
    }
    EXPECT_EQ(lua.stack_top(), 0);
}

TEST(LuaRef, KnowsWhetherItIsAliveAndOutlivesTheState) {
    // Declared outside the block so that both references are still there after the state inside it
    // has been destroyed.
    eng::LuaFunction function;
    eng::LuaTable table;
    {
        LuaState lua;
        lua.DoString("function f() return 1 end t = { a = 1 }");
        function = lua.GetFunction("f");
        table = lua.GetTable("t");
        eng::LuaFunction copy = function;
        EXPECT_TRUE(copy.alive());
        EXPECT_TRUE(copy == lua.GetFunction("f"));  // same script function, other reference
        copy.Dispose();
        EXPECT_FALSE(function.alive());  // disposing one copy kills them all
        // The earlier reference died with its disposed copy, so a new one is taken while the
        // global still names the function.
        function = lua.GetFunction("f");
        // Once the global is cleared, the native reference is all that holds the function. The
        // forced collection would free it if the reference did not count as a use.
        lua.DoString("f = nil collectgarbage()");
        EXPECT_EQ(function.Invoke<int>(), 1);  // the reference keeps its target
        EXPECT_EQ(table.Get("a").AsInt(), 1);
    }
    EXPECT_FALSE(function.alive());
    EXPECT_FALSE(table.alive());
    EXPECT_EQ(function.state(), nullptr);
    // With no state left to run in, a call has to fail with an error instead of touching the
    // closed state.
    EXPECT_THROW(function.Call(), eng::Error);
    function.Dispose();  // harmless after the state closed
}

TEST(LuaRef, TableAccessGoesThroughMetamethodsAndReportsTheirErrors) {
    LuaState lua;
    lua.DoString(R"(
        Base = { greet = function() return 'hi' end }
        obj = setmetatable({}, { __index = Base })
        strict = setmetatable({}, { __index = function(_, k) error('no field ' .. k) end })
    )");
    auto obj = lua.GetTable("obj");
    // The table obj is empty, so greet can be found only by following __index to Base. A raw
    // lookup would miss it.
    EXPECT_TRUE(obj.GetFunction("greet"));
    EXPECT_EQ(obj.GetFunction("greet").Invoke<std::string>(), "hi");
    obj.Set("n", Value(7));
    EXPECT_EQ(obj.Get("n").AsInt(), 7);
    // The key exists but holds the number 7, which is not callable, so the lookup gives an empty
    // function.
    EXPECT_FALSE(obj.GetFunction("n"));
    try {
        // The error is raised by a script function that runs inside a plain native read, so even
        // Get can throw eng::Error.
        lua.GetTable("strict").Get("missing");
        FAIL() << "no error";
    } catch (const eng::Error &e) {
        EXPECT_NE(std::string(e.what()).find("no field missing"), std::string::npos);
    }
    EXPECT_EQ(lua.stack_top(), 0);
}

// Native code calls scripts every frame (hooks, events, listeners): a call that leaves
// garbage behind makes the collector's heap climb to its next peak, page by page.
TEST(LuaState, CallsFromNativeCodeLeaveNoScriptGarbage) {
    LuaState lua;
    lua.DoString("function f(x) return x end t = { a = 1 }");
    eng::LuaFunction function = lua.GetFunction("f");
    eng::LuaTable table = lua.GetTable("t");
    // collectgarbage('count') reports kilobytes with a fraction, hence the factor 1024 when the
    // difference is compared in bytes.
    auto scriptKb = [&lua] {
        lua.DoString("kb = collectgarbage('count')");
        return lua.GetGlobal("kb").AsFloat();
    };
    constexpr int kCalls = 10000;
    // Each way in once, so that what a first use makes for good is not counted.
    function.Invoke<int>(1);
    table.Set("a", Value(1));
    table.Get("a");
    // A full collection clears what the warm-up left, then the collector is stopped. If it kept
    // running, it could free garbage made in the loop before the second reading and hide a leak.
    lua.DoString("collectgarbage('collect') collectgarbage('stop')");
    const double before = scriptKb();
    for (int i = 0; i < kCalls; ++i) {
        function.Invoke<int>(i);
        table.Set("a", Value(i));
        table.Get("a");
    }
    // The two readings themselves make a few hundred bytes; a closure a call would make
    // hundreds of kilobytes.
    EXPECT_LT((scriptKb() - before) * 1024, 2048) << "bytes over " << kCalls << " calls of each way";
    lua.DoString("collectgarbage('restart')");
}

TEST(LuaState, BigIntegersAreInternedBoxesThatPrintEveryDigit) {
    LuaState lua;
    lua.DoString("function echo(...) return ... end");
    auto echo = lua.GetFunction("echo");
    // The switch lies at 10^14 on both sides of zero. Lua prints numbers with 14 significant
    // digits, so 99999999999999 still prints in full, while 100000000000000 as a plain number
    // would print as 1e+14. INT64_MIN is included because its magnitude does not fit in an int64.
    const struct {
        std::int64_t value;
        const char *type;
    } cases[] = {{99'999'999'999'999, "number"},    {-99'999'999'999'999, "number"},
                 {100'000'000'000'000, "userdata"}, {-100'000'000'000'000, "userdata"},
                 {INT64_MAX, "userdata"},           {INT64_MIN, "userdata"}};
    for (auto [value, type] : cases) {
        lua.SetGlobal("v", Value(value));
        EXPECT_EQ(Eval(lua, "type(v)"), type) << value;
        EXPECT_EQ(Eval(lua, "v"), std::to_string(value)) << value;
        EXPECT_EQ(echo.Invoke<std::int64_t>(value), value);
    }
    // This value is above 2^53, so a double could not hold it exactly. The two globals are set
    // separately from equal values and still have to be one box: Lua finds userdata keys by
    // identity, so t[b] sees what t[a] stored only if both are the same object.
    lua.SetGlobal("a", Value(std::int64_t(1234567890123456789)));
    lua.SetGlobal("b", Value(std::int64_t(1234567890123456789)));
    lua.DoString("t = {} t[a] = 'found'");
    EXPECT_EQ(Eval(lua, "rawequal(a, b)"), "true");
    EXPECT_EQ(Eval(lua, "t[b]"), "found");
    EXPECT_EQ(Eval(lua, "int64.new('1234567890123456789') == a"), "true");
    EXPECT_EQ(Eval(lua, "'id ' .. a"), "id 1234567890123456789");
    EXPECT_EQ(Eval(lua, "a + 1"), "1234567890123456790");
    // 100000000000001 - 2 is 99999999999999, back under the limit, so the result has to return to
    // a plain number.
    EXPECT_EQ(Eval(lua, "type(int64.new('100000000000001') - 2)"), "number");  // small again
    EXPECT_EQ(Eval(lua, "a < a + 1"), "true");
    // The three results 1, -1 and 0 are joined without separators, which gives "1-10".
    EXPECT_EQ(Eval(lua, "int64.compare(a, 5) .. int64.compare(5, a) .. int64.compare(a, b)"), "1-10");
    EXPECT_EQ(Eval(lua, "uint64.new('18446744073709551615')"), "18446744073709551615");
    EXPECT_NE(ErrorOf(lua, "int64.new('12x')").find("not a whole number"), std::string::npos);
    // Plain Lua numbers would give inf here; the boxes divide as integers and have to raise an
    // error instead.
    EXPECT_NE(ErrorOf(lua, "local x = a / 0").find("division by zero"), std::string::npos);
    // A smaller userdata given the boxes' metatable is not read as one.
    lua.DoString("p = newproxy() debug.setmetatable(p, debug.getmetatable(a))");
    for (const char *misuse :
         {"local x = p + 1", "local x = -p", "local x = tostring(p)", "local x = p .. ''"})
        EXPECT_NE(ErrorOf(lua, misuse), "") << misuse;
}

TEST(LuaState, OpensTheJsonPatternAndSocketModules) {
    LuaState lua;
    lua.OpenLpeg();
    lua.OpenCJson();
    lua.OpenSocket();
    // The chunk relies on the three modules opened above it. safe.decode returns nil for bad JSON
    // where cjson.decode would raise an error and end the chunk. R('09') ^ 1 takes one or more
    // digits, so the match on '123abc' stops at '123'. A flag whose line is not reached stays nil
    // and fails its check.
    lua.DoString(R"(
        local cjson = require 'cjson'
        local decoded = cjson.decode('{"a":[1,2,3],"b":"x"}')
        json_ok = #decoded.a == 3 and decoded.b == 'x' and cjson.encode({1, 2}) == '[1,2]'
        local safe = require 'cjson.safe'
        safe_ok = safe.decode('{bad') == nil
        local lpeg = require 'lpeg'
        local digits = lpeg.C(lpeg.R('09') ^ 1)
        lpeg_ok = digits:match('123abc') == '123'
        local socket = require 'socket'
        socket_ok = type(socket.gettime()) == 'number' and require('mime').b64('hi') == 'aGk='
    )");
    for (const char *flag : {"json_ok", "safe_ok", "lpeg_ok", "socket_ok"})
        EXPECT_TRUE(lua.GetGlobal(flag).AsBool()) << flag;
}

TEST(LuaFileLoader, FindsFilesInSearchFoldersAndReportsWhereItLooked) {
    auto root = support::DataDir() / "scripts";
    // Both folders hold UI/Panel.lua with different names inside, so the name that comes back
    // shows which folder won. The one added first has to.
    WriteFile(root / "first" / "UI" / "Panel.lua", "return { name = 'first' }");
    WriteFile(root / "second" / "UI" / "Panel.lua", "return { name = 'second' }");
    WriteFile(root / "second" / "Only.lua", "return 'only', 2");
    WriteFile(root / "second" / "Broken.lua", "return (");
    LuaState lua;
    lua.loader().AddSearchPath((root / "first").string());
    // The trailing slash must not show in the paths the loader builds: the error text checked
    // below expects a single separator before Missing.lua.
    lua.loader().AddSearchPath((root / "second").string() + "/");
    lua.loader().AddSearchPath((root / "first").string());  // already there
    EXPECT_EQ(lua.loader().search_paths().size(), 2u);

    auto results = lua.DoFile("UI/Panel.lua");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Unbox<eng::LuaTable>()->Get("name").AsText(), "first");
    // The name has no ending, yet Only.lua is found, and both values the file returns come back in
    // order.
    results = lua.DoModuleFile("Only");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].AsInt(), 2);
    // A full path is used as it is.
    EXPECT_EQ(lua.DoFile((root / "second" / "Only").string())[0].AsText(), "only");
    // `require` goes through the loader, dots naming folders.
    lua.DoString("panel = require('UI.Panel').name");
    EXPECT_EQ(lua.GetGlobal("panel").AsText(), "first");

    try {
        lua.DoFile("Missing.lua");
        FAIL() << "no error";
    } catch (const eng::Error &e) {
        std::string text = e.what();
        EXPECT_NE(text.find("cannot open Missing.lua: No such file or directory"), std::string::npos) << text;
        // Missing.lua was looked for in each folder, so the text has to name the path tried in the
        // second one as well as the plain reason.
        EXPECT_NE(text.find("no file '" + (root / "second" / "Missing.lua").string() + "'"),
                  std::string::npos)
            << text;
    }
    // Broken.lua is found but does not parse, so this error comes from compiling and not from the
    // search.
    EXPECT_THROW(lua.DoFile("Broken"), eng::Error);
    std::string error = ErrorOf(lua, "require 'Nowhere'");
    EXPECT_NE(error.find("no file '" + (root / "first" / "Nowhere.lua").string() + "'"), std::string::npos)
        << error;
    EXPECT_EQ(lua.stack_top(), 0);
}

TEST(LuaFileLoader, CanBeReplaced) {
    // Answers for one module from memory and leaves other names to the base loader. Both spellings
    // are accepted, so the test does not depend on whether a name arrives with its ending.
    struct Memory : eng::LuaFileLoader {
        std::optional<std::string> ReadFile(std::string_view name) override {
            if (name == "Main.lua" || name == "Main") return "return 'from memory'";
            return eng::LuaFileLoader::ReadFile(name);
        }
    };
    LuaState lua;
    // Ownership of the loader moves to the state. This test writes no file, so the text checked
    // below can come only from the override.
    lua.SetLoader(std::make_unique<Memory>());
    EXPECT_EQ(lua.DoFile("Main.lua")[0].AsText(), "from memory");
    lua.DoString("m = require 'Main'");
    EXPECT_EQ(lua.GetGlobal("m").AsText(), "from memory");
}

TEST(LuaLooper, CallsListenersEachPhaseAndSurvivesTheirErrors) {
    LuaState lua;
    eng::LuaLooper looper(lua);
    support::LogCapture log;
    // `local function once` makes the name visible inside its own body, so the listener can pass
    // itself to Looper.Remove. The listeners on obj are given as a function and its self, and are
    // removed by the same pair.
    lua.DoString(R"(
        calls = {}
        local obj = { name = 'obj' }
        function obj.tick(self, dt) calls[#calls + 1] = self.name .. ':' .. dt end
        local function late(dt) calls[#calls + 1] = 'late' end
        local function bad() error('listener broke') end
        local function once(dt)
            calls[#calls + 1] = 'once'
            Looper.Remove('Update', once)
            Looper.Remove('Update', obj.tick, obj)  -- removed mid-phase: not called this frame
        end
        Looper.Add('Update', once)
        Looper.Add('Update', bad)
        Looper.Add('Update', obj.tick, obj)
        Looper.Add('Update', obj.tick, obj)
        Looper.Add('LateUpdate', late)
        Looper.Add('FixedUpdate', obj.tick, obj)
    )");
    // Four Add calls were made for Update, but obj.tick with obj was added twice and counts once.
    EXPECT_EQ(looper.ListenerCount(eng::LuaLooper::Phase::Update), 3);
    // once runs and removes both itself and obj.tick, then bad fails and is logged. obj.tick is
    // skipped although it was registered when the phase began.
    looper.Update(0.5f, 0.5f);
    // Removal applied to Update alone, so the same function and self still run here and add
    // "obj:0.25".
    looper.FixedUpdate(0.25f);
    looper.LateUpdate();
    // Only bad is left in Update, so the second pass adds no call but logs the error again, which
    // makes two. A listener that fails is kept, not dropped.
    looper.Update(0.5f, 0.5f);
    lua.DoString("result = table.concat(calls, ',')");
    EXPECT_EQ(lua.GetGlobal("result").AsText(), "once,obj:0.25,late");
    EXPECT_EQ(log.Count("listener broke"), 2);
    EXPECT_NE(ErrorOf(lua, "Looper.Add('Never', print)").find("unknown phase"), std::string::npos);
}

}  // namespace
