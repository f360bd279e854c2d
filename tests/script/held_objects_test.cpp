#include <gtest/gtest.h>

#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/object.h"
#include "script/held_objects_probe.h"

namespace {

class HeldObjects : public testing::Test {
protected:
    void SetUp() override { eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get()).RegisterAll(); }
    eng::Value Eval(const std::string &expression) {
        lua.DoString("result = " + expression, "=test");
        return lua.GetGlobal("result");
    }
    eng::LuaState lua;
};

// A cell a script made with New goes into a field that holds cells by shared pointer, and
// stays the script's own object there: later writes on either side are seen by both.
TEST_F(HeldObjects, AScriptMadeRecordIsStoredIntoASharedFieldAsItself) {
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
TEST_F(HeldObjects, NativeAndScriptMadeCellsMixInFieldsListsAndParameters) {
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
}

// A record read as a field of its owner is a view; stored by shared pointer it is copied,
// since the owner keeps the record itself. A cell stored into its own field or passed to
// its own method is the object held there.
TEST_F(HeldObjects, ViewsAreCopiedAndACellMayHoldItself) {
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
TEST_F(HeldObjects, ComponentFieldsTakeScriptMadeComponents) {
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
