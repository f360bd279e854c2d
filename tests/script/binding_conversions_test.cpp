#include <gtest/gtest.h>

#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_injection.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/object.h"
#include "protocol/message.h"
#include "protocol/share_model.h"
#include "script/conversion_probe.h"
#include "script/held_objects_probe.h"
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

// A cell a script made with New goes into a field that holds cells by shared pointer, and
// stays the script's own object there: later writes on either side are seen by both.
TEST_F(BindingConversions, AScriptMadeRecordIsStoredIntoASharedFieldAsItself) {
    lua.DoString(R"(
        a = ProbeCell.New(1)
        b = ProbeCell.New(2)
        c = ProbeCell.New()
        c.id = 4
        b.parent = a
        c.parent = b
        a.id = 10
        c.parent.id = 20
        sum = c:ChainSum()
        same = c.parent == b and c.parent.parent == a
        parentOfC = ProbeCell.ParentIdOf(c)
        byValue = ProbeCell.IdOf(c.parent)
    )",
                 "=test");
    EXPECT_EQ(Eval("sum").AsInt(), 34);
    EXPECT_EQ(Eval("b.id").AsInt(), 20);
    EXPECT_TRUE(Eval("same").AsBool());
    EXPECT_EQ(Eval("parentOfC").AsInt(), 20);
    EXPECT_EQ(Eval("byValue").AsInt(), 20);

    // Cleared with nil; a record of another class is refused with both names.
    lua.DoString("c.parent = nil", "=test");
    EXPECT_EQ(Eval("c:ChainSum()").AsInt(), 4);
    try {
        lua.DoString("c.parent = eng.Vec3.New(1, 2, 3)", "=test");
        ADD_FAILURE() << "a vector went into a cell field";
    } catch (const eng::Error &e) {
        EXPECT_NE(std::string(e.what()).find("expected ProbeCell, got eng.Vec3"), std::string::npos)
            << e.what();
    }
}

// Native-made shared cells and script-made ones mix: in fields, in lists of shared cells
// and as by-value and shared parameters.
TEST_F(BindingConversions, NativeAndScriptMadeCellsMixInFieldsListsAndParameters) {
    lua.DoString(R"(
        native = ProbeCell.Made(5)
        mine = ProbeCell.New(6)
        native.parent = mine
        mine.links = { native, ProbeCell.New(7), ProbeCell.Made(8) }
        ids = {}
        for i, cell in ipairs(mine.links) do ids[i] = cell.id end
        linkIsNative = mine.links[1] == native
        mine.links[2].id = 70
        parentOfNative = ProbeCell.ParentIdOf(native)
        sharedByValue = ProbeCell.IdOf(native)
        mineAsShared = ProbeCell.ParentIdOf(mine)
    )",
                 "=test");
    EXPECT_EQ(Eval("table.concat(ids, ',')").AsText(), "5,7,8");
    EXPECT_TRUE(Eval("linkIsNative").AsBool());
    EXPECT_EQ(Eval("mine.links[2].id").AsInt(), 70);
    EXPECT_EQ(Eval("parentOfNative").AsInt(), 6);
    EXPECT_EQ(Eval("sharedByValue").AsInt(), 5);
    EXPECT_EQ(Eval("mineAsShared").AsInt(), -1);
    // The two cells hold each other by shared pointer; the script lets go of the loop.
    lua.DoString("native.parent = nil", "=test");
}

// A record read as a field of its owner is a view; stored by shared pointer it is copied,
// since the owner keeps the record itself. A cell stored into its own field or passed to
// its own method is the object held there.
TEST_F(BindingConversions, ViewsAreCopiedAndACellMayHoldItself) {
    lua.DoString(R"(
        row = ProbeRow.New()
        row.cell.id = 3
        other = ProbeCell.New(1)
        other.parent = row.cell
        row.cell.id = 9
        viewCopied = other.parent.id .. ' ' .. row.cell.id

        loop = ProbeCell.New(5)
        loop.parent = loop
        loopHeld = loop.parent == loop
        loop.parent = nil
        loop:Link(loop)
        linkHeld = #loop.links == 1 and loop.links[1] == loop
        loop.id = 6
        text = tostring(loop)
    )",
                 "=test");
    EXPECT_EQ(Eval("viewCopied").AsText(), "3 9");
    EXPECT_TRUE(Eval("loopHeld").AsBool());
    EXPECT_TRUE(Eval("linkHeld").AsBool());
    EXPECT_EQ(Eval("loop.links[1].id").AsInt(), 6);
    EXPECT_EQ(Eval("text").AsText().rfind("ProbeCell(6", 0), 0u) << Eval("text").AsText();
    // Break the cycle, so that the cell is freed with the state.
    lua.DoString("loop.links = {}", "=test");
}

// Fields that hold components by handle and by pointer take components that a script made
// and found, of the field's class or a derived one, and refuse others with both names.
TEST_F(BindingConversions, ComponentFieldsTakeScriptMadeComponents) {
    lua.DoString(R"(
        local object = eng.Object.Create('Linked')
        first = object:AddComponent('ProbeLink')
        second = eng.Object.Create('Other'):AddComponent('ProbeLink')
        first.target = second.transform
        first.raw = object.transform
        first.next = second
        second.previous = first
        names = first.target.name .. ' ' .. first.raw.name .. ' ' .. first.next.name .. ' ' ..
            second.previous.name
        same = first.next == second and second.previous == first
    )",
                 "=test");
    EXPECT_EQ(Eval("names").AsText(), "Other Linked Other Linked");
    EXPECT_TRUE(Eval("same").AsBool());
    try {
        lua.DoString("first.next = second.transform", "=test");
        ADD_FAILURE() << "a transform went into a link field";
    } catch (const eng::Error &e) {
        EXPECT_NE(std::string(e.what()).find("expected ProbeLink, got eng.Transform"), std::string::npos)
            << e.what();
    }
    lua.DoString("first.next = nil; first.raw = nil", "=test");
    EXPECT_TRUE(Eval("first.next == nil and first.raw == nil").AsBool());
}

}  // namespace
