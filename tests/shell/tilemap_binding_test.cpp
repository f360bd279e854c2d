#include <gtest/gtest.h>

#include <string>

#include "engine/lua/lua_state.h"
#include "shell/lua_binder.h"
#include "world/tilemap/tilemap_grid.h"

namespace {

using Brenic::Tilemap::TilemapGrid;

class TilemapBinding : public testing::Test {
protected:
    void SetUp() override { LuaBinder::Bind(lua); }
    eng::Value Eval(const std::string &expression) {
        lua.DoString("result = " + expression, "=test");
        return lua.GetGlobal("result");
    }
    eng::LuaState lua;
};

// A script makes cells, links them through parentGrid as the link test does, and walks the
// chain back; the cell it links is its own object, which native code sees too.
TEST_F(TilemapBinding, AScriptSetsAndReadsParentGrid) {
    lua.DoString(R"(
        local Grid = Brenic.Tilemap.TilemapGrid
        start = Grid.New(1, 1)
        middle = Grid.New(1, 2)
        goal = Grid.New()
        goal.X, goal.Y = 2, 2
        middle.parentGrid = start
        goal.parentGrid = middle
        middle.G = 1
        local cells, cell = {}, goal
        while cell do
            cells[#cells + 1] = cell.X .. ',' .. cell.Y
            cell = cell.parentGrid
        end
        path = table.concat(cells, ' ')
        startHasNone = start.parentGrid == nil
        sameCell = goal.parentGrid == middle
    )",
                 "=test");
    EXPECT_EQ(Eval("path").AsText(), "2,2 1,2 1,1");
    EXPECT_TRUE(Eval("startHasNone").AsBool());
    EXPECT_TRUE(Eval("sameCell").AsBool());
    EXPECT_EQ(Eval("goal.parentGrid.G").AsInt(), 1);

    // Native code holds the script's cell itself: a later write by the script reaches it.
    eng::Value goal = lua.GetGlobal("goal");
    const TilemapGrid *native = goal.Unbox<TilemapGrid>();
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(native->parentGrid);
    lua.DoString("middle.F = 7", "=test");
    EXPECT_EQ(native->parentGrid->F, 7);
    EXPECT_EQ(native->parentGrid->parentGrid->Y, 1);

    lua.DoString("goal.parentGrid = nil", "=test");
    EXPECT_TRUE(Eval("goal.parentGrid == nil").AsBool());
    EXPECT_THROW(lua.DoString("goal.parentGrid = eng.Vec3.New(1, 2, 3)", "=test"), eng::Error);
}

}  // namespace
