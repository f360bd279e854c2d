/*
 * Checks how reflected C++ classes behave when Lua scripts use them. The Scripted fixture installs
 * the class bindings into a fresh LuaState and exposes one Gadget as the global g. Tests then run
 * script text through Run, Eval or ErrorOf and compare either the script's globals or the C++
 * object's own fields, so that each crossing is seen from both sides. Scripts hold objects through
 * handles and do not keep the gadget alive, while records such as Point are either views into
 * their owner or values of their own. Several tests end by checking that the Lua stack is empty
 * again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/error.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_fixtures.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/reflect_fixtures.h"
#include "engine/reflect/type_registry.h"

namespace {

using eng::Value;
using fixture::Gadget;

/// A state with every registered class exposed and one gadget as the global `g`.
struct Scripted : testing::Test {
    // Declared first because the bindings are installed into it, and destroyed last because
    // members go in reverse order: the gadget dies while the state still exists.
    eng::LuaState lua;
    eng::LuaClasses &classes = eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get());
    std::unique_ptr<Gadget> gadget = std::make_unique<Gadget>();

    // The classes must be registered before anything is exposed, so that g finds its class.
    Scripted() {
        classes.RegisterAll();
        Expose("g", gadget.get());
    }
    // The script receives a handle, not ownership; the caller keeps the object alive for as long
    // as scripts are to use it.
    void Expose(const char *name, eng::Entity *entity) {
        lua.SetGlobal(name, Value(eng::Handle<eng::Entity>(entity)));
    }
    // The "=" tells Lua to use the rest of the chunk name as it stands, so errors on the first
    // line begin with "test:1: ".
    void Run(const std::string &code) { lua.DoString(code, "=test"); }
    // Takes a single expression, since the text is put behind an assignment; further values are
    // dropped. Each call overwrites the global "result", which scripts that set it themselves must
    // allow for.
    Value Eval(const std::string &expression) {
        Run("result = " + expression);
        return lua.GetGlobal("result");
    }
    // Code that raises nothing yields "no error", so a search for the expected message fails
    // instead of passing unnoticed.
    std::string ErrorOf(const std::string &code) {
        try {
            Run(code);
        } catch (const eng::Error &e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(Scripted, CallsMethodsAndReadsAndWritesFieldsAndProperties) {
    gadget->count = 2;
    // With count at 2 the results fit 2 + 1 + 10 and 2 + 1 + 2: leaving out b must give the same
    // default a C++ caller gets.
    EXPECT_EQ(Eval("g:Add(1)").AsInt(), 13);  // the C++ default of b
    EXPECT_EQ(Eval("g:Add(1, 2)").AsInt(), 5);
    EXPECT_EQ(Eval("g:Add('a', 'b')").AsText(), "ab");  // chosen by argument type
    Run("g.count = 7 g.title = 'lamp' g.ratio = 0.25 g.volume = -3");
    EXPECT_EQ(gadget->count, 7);
    EXPECT_EQ(gadget->title, "lamp");
    EXPECT_EQ(gadget->ratio, 0.25);
    EXPECT_EQ(gadget->volume(), 0.f);  // the property's setter ran
    // Computed from the fields written above, so it shows the new title and count together.
    EXPECT_EQ(Eval("g.summary").AsText(), "lamp:7");
    EXPECT_EQ(Eval("g.limit").AsInt(), 10);
    Run("g:Touch()");
    EXPECT_EQ(gadget->count, 8);
    // Statics live on the class table.
    EXPECT_EQ(Eval("fixture.Gadget.Twice(21)").AsInt(), 42);
    Run("fixture.Gadget.created = 3");
    // The write to the class table must reach the C++ static itself and not just store a key in
    // the Lua table.
    EXPECT_EQ(Gadget::created, 3);
    EXPECT_EQ(Eval("fixture.Gadget.created").AsInt(), 3);
    EXPECT_EQ(Eval("fixture.Gadget.Join({'a', 'b', 'c'})").AsText(), "a,b,c");
    EXPECT_EQ(Eval("fixture.Gadget.Join({'a', 'b'}, '-')").AsText(), "a-b");
    EXPECT_EQ(Eval("tostring(fixture.Gadget)").AsText(), "fixture.Gadget");
}

TEST_F(Scripted, ReturnsOutParametersAfterTheResult) {
    // The script passes only the 7. The out parameters take no place among the arguments and
    // follow the result in order, here false, 3 and "7".
    Run("ok, half, text = g:Split(7)");
    EXPECT_FALSE(lua.GetGlobal("ok").AsBool());
    EXPECT_EQ(lua.GetGlobal("half").AsInt(), 3);
    EXPECT_EQ(lua.GetGlobal("text").AsText(), "7");
}

TEST_F(Scripted, PushesObjectsAsTheirNearestExposedClassOncePerObject) {
    fixture::Widget widget;
    fixture::Plain plain;
    Expose("w", &widget);
    Expose("p", &plain);
    EXPECT_EQ(Eval("w:Add(2)").AsInt(), 200);  // the derived class's own Add hides the base's
    // Touch and count come from the base class and depth from the derived one. Touch raises count
    // from 0 to 1, and adding 4 gives 5.
    Run("w:Touch() w.count = w.count + 4 w.depth = 9");
    EXPECT_EQ(widget.count, 5);
    EXPECT_EQ(widget.depth, 9);
    // The object's own class is not exposed, so it appears as its nearest exposed base, and its
    // Add answers as the Widget's does: 100 for 1, as 200 for 2 above.
    EXPECT_NE(Eval("tostring(p)").AsText().find("fixture.Widget"), std::string::npos);
    EXPECT_EQ(Eval("p:Add(1)").AsInt(), 100);
    // One userdata per object: handles that come back compare and index as the object.
    Run("g:Pair(w) seen = {} seen[w] = true");
    EXPECT_EQ(gadget->partner.Get(), &widget);
    // rawequal and table keys both ignore the __eq metamethod, so they hold only if the very same
    // userdata comes back each time.
    EXPECT_TRUE(Eval("rawequal(g:Partner(), w) and seen[g.partner] and g:Self() == g").AsBool());
    Run("g.partner = nil");
    EXPECT_FALSE(gadget->partner);
    // The call goes through w, yet the message names Gadget, the class that declares Pair.
    EXPECT_NE(ErrorOf("w:Pair(fixture.Point.New())").find("fixture.Gadget.Pair"), std::string::npos);
}

TEST_F(Scripted, WritesThroughRecordFieldsReachTheOwner) {
    // Reading a record field yields a view of the owner's memory, not a copy: even pos, kept in a
    // local variable, still writes into the gadget.
    Run("g.info.cPos.x = 1 local pos = g.info.cPos pos.y = 2 g.info.label = 'home'");
    EXPECT_EQ(gadget->info.cPos.x, 1.f);
    EXPECT_EQ(gadget->info.cPos.y, 2.f);
    EXPECT_EQ(gadget->info.label, "home");
    // A record made in a script is a value of its own; a method gets a copy.
    Run("p = fixture.Point.New(3, 4) q = g:Offset(p, 1)");
    // p.x is still 3 after the call and the length of (3, 4) is 5, which makes 8; had Offset
    // changed the script's own record, the sum would differ.
    EXPECT_EQ(Eval("p.x + p.length").AsFloat(), 8.0);
    EXPECT_EQ(Eval("q.x").AsFloat(), 4.0);
    EXPECT_EQ(Eval("tostring(fixture.Point.New(1, 2, 3))").AsText(), "fixture.Point(1, 2, 3)");
    // Two separate records compare by value, and a coordinate that is left out counts as 0.
    EXPECT_TRUE(Eval("fixture.Point.New(1, 2) == fixture.Point.New(1, 2, 0)").AsBool());
    // Records also come from tables of their fields, nested ones too.
    Run("g.info.cPos = { x = 5, z = 6 } g.info.path = { { x = 1 }, fixture.Point.New(2, 0) }");
    EXPECT_EQ(gadget->info.cPos.x, 5.f);
    // y was 2 before. Assigning a table replaces the whole record, so a field the table does not
    // name falls back to its default instead of keeping its old value.
    EXPECT_EQ(gadget->info.cPos.y, 0.f);
    EXPECT_EQ(gadget->info.cPos.z, 6.f);
    ASSERT_EQ(gadget->info.path.size(), 2u);
    EXPECT_EQ(gadget->info.path[1].x, 2.f);
    Run("g.info = { label = 'set', cPos = { y = 8 } }");
    EXPECT_EQ(gadget->info.label, "set");
    EXPECT_EQ(gadget->info.cPos.y, 8.f);
    // An unknown key is an error, so a misspelt field name cannot be dropped silently.
    EXPECT_NE(ErrorOf("g.info.cPos = { w = 1 }").find("no writable field 'w'"), std::string::npos);
}

TEST_F(Scripted, EnumerationsListsMapsBytesAndBigIntegersCross) {
    EXPECT_EQ(Eval("fixture.Mood.Angry").AsInt(), 5);
    Run("g:SetMood(fixture.Mood.Angry)");
    EXPECT_EQ(gadget->info.mood, fixture::Mood::Angry);
    // The list crosses twice, into the field and back out as an argument, before it is summed: 4 +
    // 5 + 6 = 15.
    Run("g.numbers = { 4, 5, 6 } total = g:Sum(g.numbers)");
    EXPECT_EQ(gadget->numbers, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(lua.GetGlobal("total").AsInt(), 15);
    Run("g.scores = { a = 1, b = 2 }");
    EXPECT_EQ(gadget->scores.size(), 2u);
    EXPECT_EQ(*gadget->scores.get("b"), 2);
    EXPECT_EQ(Eval("g.scores.a").AsInt(), 1);
    // The doubled backslash leaves the escape to Lua, which makes a zero byte of it. The length
    // must stay 3, so nothing on the way may treat the bytes as a zero-terminated string.
    Run("g.bytes = 'a\\0b'");
    EXPECT_EQ(gadget->bytes, (std::vector<std::uint8_t>{'a', 0, 'b'}));
    EXPECT_EQ(Eval("#g.bytes").AsInt(), 3);
    // The value lies above 2^53, where a Lua number can no longer hold every integer, so it
    // travels as an int64 box made from text.
    Run("g.big = int64.new('123456789012345678')");
    EXPECT_EQ(gadget->big, 123456789012345678);
    EXPECT_EQ(Eval("tostring(g.big)").AsText(), "123456789012345678");
    Run("g.maybe = 4");
    EXPECT_EQ(gadget->maybe, 4);
    // nil empties the optional field, which is different from storing 0 in it.
    Run("g.maybe = nil g.anything = 'loose'");
    EXPECT_FALSE(gadget->maybe);
    EXPECT_EQ(gadget->anything.AsText(), "loose");
}

TEST_F(Scripted, UnsignedAndSignedBigIntegersKeepEveryDigit) {
    // The id is 2^64 - 2, so Next reaches the largest unsigned value without wrapping; signed_id
    // is the smallest signed one. Either would lose digits as a double.
    Run(R"(
        s = luatest.Serial.New()
        s.id = uint64.new('18446744073709551614')
        s.signed_id = int64.new('-9223372036854775808')
        next_id, small = tostring(s:Next()), s.id < s:Next()
    )");
    EXPECT_EQ(lua.GetGlobal("next_id").AsText(), "18446744073709551615");
    EXPECT_TRUE(lua.GetGlobal("small").AsBool());
    EXPECT_EQ(Eval("tostring(s.signed_id)").AsText(), "-9223372036854775808");
    Run("s.source = luatest.Serial.Source.Server");  // an enumeration nested in its class
    EXPECT_EQ(Eval("s.source").AsInt(), 1);
    Run("s.id = 12345");
    // A small value comes back as an ordinary number, so scripts can calculate with it as usual.
    EXPECT_EQ(Eval("type(s.id)").AsText(), "number");
}

TEST_F(Scripted, CallbacksCallScriptFunctionsAndKnowThemAgain) {
    // Callback binds the table as the function's first argument, so the second Fire arrives as
    // heard(listener, 2) and adds "L2", while plain gets just the value.
    Run(R"(
        got = {}
        listener = { name = 'L' }
        function listener.heard(self, v) got[#got + 1] = self.name .. v end
        function plain(v) got[#got + 1] = 'plain' .. v end
        g.onChanged = plain
        g:Fire(1)
        g.onChanged = Callback(listener.heard, listener)
        g:Fire(2)
        g:Remember(function(a, b) return a * b end)
        product = g:Combine(6, 7)
        result = table.concat(got, ',')
    )");
    EXPECT_EQ(lua.GetGlobal("result").AsText(), "plain1,L2");
    EXPECT_EQ(lua.GetGlobal("product").AsInt(), 42);
    // A callback field reads as a function that calls what is stored there.
    Run("got = {} local fire = g.onChanged fire(3) result = table.concat(got, ',')");
    // onChanged still holds the bound listener, so the 3 arrives with its name in front. The
    // functions look up the global got on each call and thus fill the new table.
    EXPECT_EQ(lua.GetGlobal("result").AsText(), "L3");
    // Made again from the same function (and table), a callback equals the first one.
    auto first = gadget->onChanged;
    Run("g.onChanged = Callback(listener.heard, listener)");
    EXPECT_TRUE(first == gadget->onChanged);
    // The same function with another table is another callback: both parts count for equality.
    Run("g.onChanged = Callback(listener.heard, { name = 'other' })");
    EXPECT_FALSE(first == gadget->onChanged);
    Run("g.onChanged = plain");
    auto again = gadget->onChanged;
    Run("g.onChanged = plain");
    EXPECT_TRUE(again == gadget->onChanged);
    EXPECT_FALSE(again == first);
}

TEST_F(Scripted, WorksInsideCoroutines) {
    // The callback is stored before the yield and fired after the resume, so it has to work across
    // both runs of the coroutine. Records and plain values are converted on the coroutine's own
    // stack as well.
    Run(R"(
        local co = coroutine.wrap(function()
            g.onChanged = function(v) heard = v end
            coroutine.yield()
            g:Fire(5)
            g.info.path = { fixture.Point.New(1, 2), { y = 3 } }
            g.anything = 'from a coroutine'
        end)
        co()
        co()
    )");
    EXPECT_EQ(lua.GetGlobal("heard").AsInt(), 5);
    ASSERT_EQ(gadget->info.path.size(), 2u);
    EXPECT_EQ(gadget->info.path[1].y, 3.f);
    EXPECT_EQ(gadget->anything.AsText(), "from a coroutine");
    // The main state's stack must be empty too, with nothing left behind by the work done in the
    // coroutine.
    EXPECT_EQ(lua.stack_top(), 0);
}

TEST_F(Scripted, RecordsTravelThroughCallbacksAndResults) {
    Run(R"(
        shifter = luatest.Shifter.New()
        shifter.shift = function(p) p.x = p.x + 10 return p end
        moved = shifter:Shift(fixture.Point.New(1, 2))
        function make() return fixture.Point.New(7, 8, 9) end
    )");
    // The point goes from the script through C++ into the script's function and back, and x grows
    // from 1 to 11 on the way.
    EXPECT_EQ(Eval("moved.x").AsFloat(), 11.0);
    // A native caller names the result type, and the returned record is converted to a C++ value.
    fixture::Point made = lua.GetFunction("make").Invoke<fixture::Point>();
    EXPECT_EQ(made.z, 9.f);
}

TEST_F(Scripted, SharedObjectsAreMadeWithNew) {
    // Constructor arguments pass through New: 5 and a deposit of 3 make 8, and without an argument
    // the total starts at 0.
    Run("ledger = fixture.Ledger.New(5) ledger:Deposit(3) empty = fixture.Ledger.New()");
    EXPECT_EQ(Eval("ledger.total").AsInt(), 8);
    EXPECT_EQ(Eval("empty.total").AsInt(), 0);
    EXPECT_EQ(Eval("fixture.Gadget.New").kind(), Value::Kind::Null);  // scene objects are not made by scripts
}

TEST_F(Scripted, WrongArgumentsAndDestroyedObjectsAreErrorsNamingTheMember) {
    const struct {
        const char *code, *expected;
    } cases[] = {
        {"g:Add({})", "invalid arguments to method: fixture.Gadget.Add (table)"},
        {"g:Twice(1)", "fixture.Gadget.Twice: takes 1 argument(s), got 2"},
        {"g:Sum(5)", "fixture.Gadget.Sum: argument 1: expected a list"},
        {"g:Split('x')", "fixture.Gadget.Split: argument 1: expected integer, got string"},
        {"g.count = 'many'", "fixture.Gadget.count: argument 1: expected integer"},
        {"g.summary = 'x'", "fixture.Gadget.summary: the field is read-only"},
        {"g.limit = 1", "fixture.Gadget.limit: the field is read-only"},
        {"local x = g.nothing", "fixture.Gadget.nothing: no such member"},
        {"fixture.Gadget.Touch()", "fixture.Gadget.Touch: called without an instance"},
        {"g.onChanged(1)", "fixture.Gadget.onChanged: call of an empty callback"},
        {"g:SetMood(fixture.Gadget)", "fixture.Gadget.SetMood: argument 1: expected fixture.Mood, got table"},
    };
    for (auto [code, expected] : cases) {
        std::string error = ErrorOf(code);
        EXPECT_NE(error.find(expected), std::string::npos) << code << "\n" << error;
        // rfind with position 0 can match only at the very start, so this checks a prefix.
        EXPECT_EQ(error.rfind("test:1: ", 0), 0u) << code << "\n" << error;  // the script's place first
    }
    Run("kept = g");
    // Destroys the C++ object while the script still holds it under two names. From here on each
    // use must end in an error that names the member, and IsNull is how a script can ask first.
    gadget.reset();
    EXPECT_TRUE(Eval("IsNull(kept)").AsBool());
    EXPECT_NE(ErrorOf("kept:Touch()").find("fixture.Gadget.Touch: the fixture.Gadget was destroyed"),
              std::string::npos);
    EXPECT_NE(ErrorOf("local c = kept.count").find("fixture.Gadget.count: the fixture.Gadget was destroyed"),
              std::string::npos);
    // The path to a nested record starts at the destroyed object, so the write has to be stopped
    // before it reaches that memory.
    EXPECT_NE(ErrorOf("kept.info.cPos.x = 1").find("destroyed"), std::string::npos);
    EXPECT_EQ(lua.stack_top(), 0);
}

TEST_F(Scripted, ForeignValuesWithAnObjectsMetatableAreRefused) {
    // A plain table and an int64 box are given the gadget's metatable, so its metamethods run on
    // values that hold no object. Each pcall but the last is cut to its first result; the last
    // also adds its message as a ninth entry, so the loop counts to 8.
    Run(R"(
        fake = {}
        debug.setmetatable(fake, debug.getmetatable(g))
        foreign = int64.new('123456789012345678')
        debug.setmetatable(foreign, debug.getmetatable(g))
        checks = {
            pcall(function() return fake.count end),
            pcall(function() fake.count = 1 end),
            pcall(function() return g.Touch(fake) end),
            pcall(function() return tostring(fake) end),
            pcall(function() return g:Pair(fake) end),
            pcall(function() return foreign.count end),
            pcall(function() return g.Touch(foreign) end),
            pcall(function() return g:Pair(foreign) end),
        }
        refused = true
        for i = 1, 8 do refused = refused and checks[i] == false end
    )");
    EXPECT_TRUE(lua.GetGlobal("refused").AsBool());
    // Neither the assignment nor the calls to Touch may have reached the real gadget.
    EXPECT_EQ(gadget->count, 0);
}

TEST_F(Scripted, ErrorsCrossFromScriptsThroughNativeCodeAndBack) {
    // The error starts in a script function, passes through the native Fire and ends in the
    // script's pcall. The message must keep both the native method's name and the script's own
    // text.
    Run(R"(
        g.onChanged = function(v) error('listener failed on ' .. v) end
        ok, message = pcall(function() g:Fire(9) end)
    )");
    EXPECT_FALSE(lua.GetGlobal("ok").AsBool());
    std::string message = lua.GetGlobal("message").AsText();
    EXPECT_NE(message.find("fixture.Gadget.Fire"), std::string::npos) << message;
    EXPECT_NE(message.find("listener failed on 9"), std::string::npos) << message;
    // And a native caller of the callback gets the script's error as eng::Error.
    try {
        // No script is on the way in this time: C++ calls Fire directly and must get a C++
        // exception.
        gadget->Fire(3);
        FAIL() << "no error";
    } catch (const eng::Error &e) {
        EXPECT_NE(std::string(e.what()).find("listener failed on 3"), std::string::npos);
    }
}

TEST_F(Scripted, CallbacksOutliveTheirStateSafely) {
    {
        // This second state ends with the block, while the gadget belongs to the fixture and keeps
        // the callback that was made there.
        eng::LuaState other;
        auto &other_classes = eng::LuaClasses::Install(other, eng::reflect::TypeRegistry::Get());
        other_classes.RegisterAll();
        other.SetGlobal("g", Value(eng::Handle<eng::Entity>(gadget.get())));
        other.DoString("g.onChanged = function(v) end");
        gadget->Fire(1);
    }
    EXPECT_THROW(gadget->Fire(2), eng::Error);  // the state is gone: an error, not a crash
}

}  // namespace
