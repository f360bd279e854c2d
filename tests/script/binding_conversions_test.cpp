#include <gtest/gtest.h>

#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_injection.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "protocol/message.h"
#include "protocol/share_model.h"
#include "script/conversion_probe.h"
#include "support/test_env.h"

namespace {

class BindingConversions : public testing::Test {
protected:
    void SetUp() override { eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get()).RegisterAll(); }
    void TearDown() override {
        ConversionProbe::Drop();
        ConversionProbe::shaper = nullptr;
        eng::LuaInjectionStation::Clear();
    }
    eng::Value Eval(const std::string &expression) {
        lua.DoString("result = " + expression, "=test");
        return lua.GetGlobal("result");
    }
    eng::LuaState lua;
};

// Native code keeps a script function as a std::function, calls it later with its
// arguments, logs a script error there and goes on, and releases the function with the
// last copy of the std::function.
TEST_F(BindingConversions, AKeptFunctionIsCalledLaterAndReleasedWhenDropped) {
    lua.DoString(R"(
        heard = {}
        alive = setmetatable({}, { __mode = 'v' })
        local fn = function(n) heard[#heard + 1] = n end
        alive[1] = fn
        ConversionProbe.Keep(fn)
        ConversionProbe.KeepShaper(function(text) return '<' .. text .. '>' end)
    )",
                 "=test");
    EXPECT_TRUE(ConversionProbe::Fire(4));
    EXPECT_TRUE(ConversionProbe::Fire(7));
    EXPECT_EQ(Eval("table.concat(heard, ',')").AsText(), "4,7");
    EXPECT_EQ(ConversionProbe::Shape("a"), "<a>");

    lua.DoString("ConversionProbe.Keep(function(n) error('bad ' .. n) end)", "=test");
    {
        support::LogCapture log;
        EXPECT_TRUE(ConversionProbe::Fire(9));
        EXPECT_TRUE(log.Contains("bad 9"));
    }

    // The first function is gone from native code: nothing holds it any more.
    lua.DoString("collectgarbage(); collectgarbage()", "=test");
    EXPECT_TRUE(Eval("alive[1] == nil").AsBool());
    lua.DoString("ConversionProbe.Keep(nil)", "=test");
    EXPECT_FALSE(ConversionProbe::Fire(1));
}

TEST_F(BindingConversions, ValuePointersTakeNilAndComeBackWhenWritable) {
    EXPECT_FLOAT_EQ(float(Eval("ConversionProbe.Length(eng.Vec2.New(3, 4))").AsFloat()), 5.0f);
    EXPECT_FLOAT_EQ(float(Eval("ConversionProbe.Length(nil)").AsFloat()), -1.0f);
    lua.DoString("ok, doubled = ConversionProbe.Double(eng.Vec2.New(1.5, -2))", "=test");
    EXPECT_TRUE(lua.GetGlobal("ok").AsBool());
    EXPECT_FLOAT_EQ(float(Eval("doubled.x").AsFloat()), 3.0f);
    EXPECT_FLOAT_EQ(float(Eval("doubled.y").AsFloat()), -4.0f);
    lua.DoString("ok, doubled = ConversionProbe.Double(nil)", "=test");
    EXPECT_FALSE(lua.GetGlobal("ok").AsBool());
    EXPECT_TRUE(lua.GetGlobal("doubled").is_null());
    EXPECT_EQ(Eval("table.concat(ConversionProbe.Numbers(true), ',')").AsText(), "1,2,3");
    EXPECT_TRUE(Eval("ConversionProbe.Numbers(false)").is_null());
}

TEST_F(BindingConversions, MessagesCrossAsTheirWireBytes) {
    Message::Model::UnitInfo info;
    info.Name("Aster");
    info.Id(12);
    lua.SetGlobal("bytes", eng::Value(protocol::ToBytes(info)));
    EXPECT_EQ(Eval("ConversionProbe.NameOf(bytes)").AsText(), "Aster");

    std::string back = Eval("ConversionProbe.Named('Briar', 31)").AsText();
    Message::Model::UnitInfo parsed;
    protocol::ParseInto(parsed, back.data(), back.size());
    EXPECT_EQ(parsed.Name(), "Briar");
    EXPECT_EQ(parsed.Id(), 31);

    // Bytes that are no message are a script error naming the member.
    EXPECT_THROW(lua.DoString("ConversionProbe.NameOf('\\255\\255\\255')", "=test"), eng::Error);
}

// A script injects a function around or instead of a native method; its other callers
// are not affected, and removing the injection restores the method.
TEST_F(BindingConversions, AnInjectedFunctionRunsAroundOrInsteadOfTheMethod) {
    const struct {
        const char *type;
        const char *calls;   // the order of the calls
        const char *result;  // what the script call gives
    } cases[] = {
        {"Before", "script,native", "<x>"},
        {"After", "native,script", "<x>"},
        {"Replace", "script", "injected"},
        {"ReplaceWithPreInvokeBase", "native,script", "injected"},
        {"ReplaceWithPostInvokeBase", "script,native", "injected"},
    };
    lua.DoString(
        "ConversionProbe.KeepShaper(function(text) calls[#calls + 1] = 'native' return '<' .. text .. '>' "
        "end)",
        "=test");
    for (const auto &c : cases) {
        lua.DoString(
            std::string("calls = {}\n"
                        "eng.LuaInjectionStation.Inject('ConversionProbe', 'Shape', eng.InjectType.") +
                c.type +
                ", function(text) calls[#calls + 1] = 'script' return 'injected' end)\n"
                "result = ConversionProbe.Shape('x')",
            "=test");
        EXPECT_EQ(lua.GetGlobal("result").AsText(), c.result) << c.type;
        EXPECT_EQ(Eval("table.concat(calls, ',')").AsText(), c.calls) << c.type;
        EXPECT_EQ(Eval("eng.LuaInjectionStation.GetInjectType('ConversionProbe', 'Shape')").AsInt(),
                  int(eng::LuaInjectionStation::GetInjectType("ConversionProbe", "Shape")))
            << c.type;
    }
    lua.DoString("calls = {}", "=test");
    EXPECT_EQ(ConversionProbe::Shape("n"), "<n>");  // native callers see the method itself
    lua.DoString("eng.LuaInjectionStation.Remove('ConversionProbe', 'Shape'); calls = {}", "=test");
    EXPECT_EQ(Eval("ConversionProbe.Shape('y')").AsText(), "<y>");
    EXPECT_EQ(Eval("table.concat(calls, ',')").AsText(), "native");
    EXPECT_THROW(
        lua.DoString("eng.LuaInjectionStation.Inject('ConversionProbe', 'Nothing', 3, print)", "=test"),
        eng::Error);
}

}  // namespace
