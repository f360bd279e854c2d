#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "script/held_objects_probe.h"

namespace {

using CellPtr = std::shared_ptr<ProbeCell>;

void Bind(eng::LuaState &lua) {
    eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get()).RegisterAll();
}

/// Native code hands cells to scripts as loosely typed values and takes them back: by
/// calling script functions, by calling methods by name, through callbacks and maps.
class SharedValues : public testing::Test {
protected:
    void SetUp() override { Bind(lua); }
    void TearDown() override { ProbeCellSource::relay = nullptr; }
    eng::Value Eval(const std::string &expression) {
        lua.DoString("result = " + expression, "=test");
        return lua.GetGlobal("result");
    }
    void Collect() { lua.DoString("collectgarbage(); collectgarbage()", "=test"); }
    eng::LuaState lua;
};

// A native cell handed to a script twice is one script object, and a cell the script made
// comes back as that very object, each time; writes on either side are seen by the other.
TEST_F(SharedValues, ScriptFunctionsCalledByNameSeeTheObjectItself) {
    lua.DoString(R"(
        seen = {}
        function Remember(cell) seen[#seen + 1] = cell end
        function IsNil(cell) return cell == nil end
        mine = ProbeCell.New(4)
        function Give() return mine end
    )",
                 "=test");
    auto native = std::make_shared<ProbeCell>(3);
    eng::LuaFunction remember = lua.GetFunction("Remember");
    remember.Call(native);
    remember.Call(native);
    EXPECT_TRUE(Eval("rawequal(seen[1], seen[2]) and seen[1].id == 3").AsBool());
    lua.DoString("seen[1].id = 9", "=test");
    EXPECT_EQ(native->id, 9);

    CellPtr mine = lua.GetFunction("Give").Invoke<CellPtr>();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->id, 4);
    EXPECT_EQ(lua.GetFunction("Give").Invoke<CellPtr>(), mine);
    mine->id = 40;
    EXPECT_EQ(Eval("mine.id").AsInt(), 40);
    lua.DoString("mine.id = 41", "=test");
    EXPECT_EQ(mine->id, 41);
    remember.Call(mine);
    EXPECT_TRUE(Eval("rawequal(seen[3], mine)").AsBool());

    EXPECT_EQ(lua.GetFunction("Give").Invoke<ProbeCell>().id, 41) << "a copy where a value is asked for";
    EXPECT_TRUE(lua.GetFunction("IsNil").Invoke<bool>(CellPtr()));
    lua.DoString("mine = nil", "=test");
    EXPECT_EQ(lua.GetFunction("Give").Invoke<CellPtr>(), nullptr);
}

// Methods called by name with values read from the script take its cell itself where they
// hold cells by shared pointer, a copy where they take one by value, and their results
// enter the script as one object however often they are handed over.
TEST_F(SharedValues, MethodsCalledByNameTakeAndGiveCellsAsThemselves) {
    const auto &registry = eng::reflect::TypeRegistry::Get();
    const eng::reflect::TypeInfo *type = registry.Find("ProbeCell");
    ASSERT_NE(type, nullptr);
    auto call = [&](void *self, const char *method, std::vector<eng::Value> args) {
        return registry.Invoke(self, *type, method, args);
    };
    lua.DoString("mine = ProbeCell.New(6); mine.parent = ProbeCell.New(2)", "=test");
    eng::Value mine = lua.GetGlobal("mine");

    auto native = std::make_shared<ProbeCell>(5);
    call(native.get(), "Link", {mine});
    ASSERT_EQ(native->links.size(), 1u);
    lua.DoString("mine.id = 60", "=test");
    EXPECT_EQ(native->links[0]->id, 60) << "the link is the script's cell itself";
    EXPECT_EQ(call(nullptr, "ParentIdOf", {mine}).AsInt(), 2);
    EXPECT_EQ(call(nullptr, "IdOf", {mine}).AsInt(), 60);
    EXPECT_EQ(call(nullptr, "IdOf", {eng::Value::Box(native)}).AsInt(), 5) << "a shared cell by value";
    EXPECT_EQ(call(nullptr, "ParentIdOf", {eng::Value::Box(ProbeCell(1))}).AsInt(), -1)
        << "a cell by value where a shared one is taken";

    eng::Value made = call(nullptr, "Made", {eng::Value(7)});
    lua.SetGlobal("made", made);
    lua.SetGlobal("again", made);
    EXPECT_TRUE(Eval("rawequal(made, again) and made.id == 7").AsBool());
    lua.DoString("made.parent = mine", "=test");
    const CellPtr *held = made.Unbox<CellPtr>();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ((*held)->parent, native->links[0]);

    EXPECT_THROW(call(nullptr, "ParentIdOf", {eng::Value::Box(std::make_shared<ProbeRow>())}), eng::Error);
}

// Native callbacks that a script calls, script functions that native code keeps, and maps
// of cells pass cells as themselves in both directions.
TEST_F(SharedValues, CallbacksAndMapsPassCellsAsThemselves) {
    auto source = std::make_shared<ProbeCellSource>();
    auto native = std::make_shared<ProbeCell>(1);
    CellPtr given;
    source->pick = [&](CellPtr cell) {
        given = std::move(cell);
        return native;
    };
    source->byId.insert_or_assign(1, native);
    lua.SetGlobal("source", eng::Value::Box(source));
    lua.SetGlobal("native", eng::Value::Box(native));
    lua.DoString(R"(
        mine = ProbeCell.New(2)
        pickedIsNative = rawequal(source.pick(mine), native)
        fromMap = rawequal(source.byId[1], native)
        source.byId = { [2] = mine, [3] = native }
        ProbeCellSource.KeepRelay(function(cell) relayed = cell return mine end)
    )",
                 "=test");
    EXPECT_TRUE(Eval("pickedIsNative").AsBool());
    EXPECT_TRUE(Eval("fromMap").AsBool());
    ASSERT_TRUE(given);
    lua.DoString("mine.id = 20", "=test");
    EXPECT_EQ(given->id, 20) << "the callback got the script's cell itself";
    ASSERT_EQ(source->byId.size(), 2u);
    EXPECT_EQ(source->byId.find(2)->second, given);
    EXPECT_EQ(source->byId.find(3)->second, native);

    EXPECT_EQ(ProbeCellSource::relay(native), given);
    EXPECT_TRUE(Eval("rawequal(relayed, native)").AsBool());
    // The cells hold nothing of each other; the map and the callback go with the source.
    source->pick = nullptr;
}

// Either side may let go first: the other keeps the cell, and it is freed with its last
// holder.
TEST_F(SharedValues, TheLastHolderOnEitherSideKeepsTheCell) {
    lua.DoString("function Keep(cell) kept = cell end function Give() return mine end", "=test");
    eng::LuaFunction keep = lua.GetFunction("Keep");

    auto native = std::make_shared<ProbeCell>(3);
    std::weak_ptr<ProbeCell> nativeWatch = native;
    keep.Call(native);
    native.reset();
    Collect();
    ASSERT_FALSE(nativeWatch.expired());
    EXPECT_EQ(Eval("kept.id").AsInt(), 3);
    lua.DoString("kept = nil result = nil", "=test");
    Collect();
    EXPECT_TRUE(nativeWatch.expired());

    lua.DoString("mine = ProbeCell.New(8)", "=test");
    CellPtr mine = lua.GetFunction("Give").Invoke<CellPtr>();
    std::weak_ptr<ProbeCell> mineWatch = mine;
    lua.DoString("mine = nil", "=test");
    Collect();
    ASSERT_FALSE(mineWatch.expired());
    EXPECT_EQ(mine->id, 8);
    mine->id = 80;
    keep.Call(mine);
    EXPECT_EQ(Eval("kept.id").AsInt(), 80);
    lua.DoString("kept = nil result = nil", "=test");
    Collect();
    ASSERT_FALSE(mineWatch.expired());
    mine.reset();
    EXPECT_TRUE(mineWatch.expired());
}

// A script's cell that native code holds outlives the state; a native cell that only the
// script held goes with it.
TEST(SharedValueLifetimes, TheStateMayCloseFirst) {
    CellPtr mine;
    std::weak_ptr<ProbeCell> nativeWatch;
    {
        eng::LuaState lua;
        Bind(lua);
        auto native = std::make_shared<ProbeCell>(6);
        nativeWatch = native;
        lua.SetGlobal("native", eng::Value::Box(native));
        lua.DoString("mine = ProbeCell.New(5) mine.parent = native", "=test");
        eng::Value value = lua.GetGlobal("mine");
        const CellPtr *held = value.Unbox<CellPtr>();
        ASSERT_NE(held, nullptr);
        mine = *held;
    }
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->id, 5);
    ASSERT_TRUE(mine->parent);
    EXPECT_EQ(mine->parent->id, 6) << "the parent is held by the cell";
    mine.reset();
    EXPECT_TRUE(nativeWatch.expired());
}

}  // namespace
