/*
 * Drives UI widgets from Lua as a panel's script would and checks the outcome from both sides. The
 * fixture registers the reflected classes with one Lua state, Expose hands an entity to the script
 * as a global, and Eval reads script values back for the assertions. One test taps a button that
 * has a script handler and later a native one as well; the other lets a script configure a grid
 * list and fill its items.
 */
#include <gtest/gtest.h>

#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "ui/touch_fixture.h"
#include "ui/widgets/scroll_snap.h"
#include "ui/widgets/ui_event_listener.h"
#include "ui/widgets/ui_multi_scroller.h"

using namespace eng;

namespace {

/// The widgets as a panel's script sees them: every marked class exposed to one state.
class ScriptWidgetTest : public touchtest::TouchTest {
protected:
    void SetUp() override {
        TouchTest::SetUp();
        LuaClasses::Install(lua, reflect::TypeRegistry::Get()).RegisterAll();
    }
    void Expose(const char *name, Entity *entity) { lua.SetGlobal(name, Value(Handle<Entity>(entity))); }
    // Runs the text as the right side of an assignment to the global `result`, so it takes an
    // expression, not a statement, and the next call overwrites the value.
    Value Eval(const std::string &expression) {
        lua.DoString("result = " + expression, "=test");
        return lua.GetGlobal("result");
    }
    LuaState lua;
};

}  // namespace

TEST_F(ScriptWidgetTest, AScriptsClickHandlerHearsATap) {
    auto button = Child(root, "Btn_Ok", {100, 40});
    button->AddComponent<uitest::Quad>();
    Expose("button", button.Get());
    lua.DoString(R"(
        clicks = 0
        local listener = UIEventListener.Get(button)
        listener.onClick = function(go) clicks = clicks + 1; tapped = go.name end
        listener.clickInterval = 0
    )",
                 "=panel");
    Frames(1);
    TapAt({400 / 2, 400 / 2});
    EXPECT_EQ(Eval("clicks").AsInt(), 1);
    EXPECT_EQ(Eval("tapped").AsText(), "Btn_Ok");
    // A native widget adds its handler without dropping the script's.
    auto listener = button->GetComponent<UIEventListener>();
    int native = 0;
    UIEventListener::Append(listener->onClick, [&native](Handle<Object>) { ++native; });
    TapAt({200, 200});
    EXPECT_EQ(Eval("clicks").AsInt(), 2);
    EXPECT_EQ(native, 1);
}

TEST_F(ScriptWidgetTest, AScriptFillsAGridListThroughItsItemsFocus) {
    auto view = MakeScrollView({200, 300}, 0);
    auto list = view.view->AddComponent<UIMultiScroller>();
    auto shelf = Object::Create("Shelf");
    shelf->SetActive(false);
    auto row = Object::Create("Row", shelf);
    row->AddComponent<RectTransform>();
    row->AddComponent<UIMultiScrollIndex>();
    list->itemPrefab = row;
    list->_content = view.content;
    Expose("list", list.Get());
    // The layout fields come before DataCount because the content's size is worked out from them.
    // The items already exist when onInitFinish runs, so the script attaches onFocusOn and then
    // calls RefreshItem itself to get the index reported.
    lua.DoString(R"(
        filled = {}
        list._movement = Arrangement.Vertical
        list.maxPerLine = 2
        list.cellPadiding = 5
        list.cellHeight = 40
        list.cellWidth = 90
        list.viewCount = 3
        list.onInitFinish = function()
            for i = 0, list._content.transform.childCount - 1 do
                local item = list._content.transform:GetChild(i).object:GetComponent("UIMultiScrollIndex")
                item.onFocusOn = function(index) filled[index] = true end
                item:RefreshItem()
            end
        end
        list.DataCount = 20
        list:OnValueChange(eng.Vec2.New(0, 0))
    )",
                 "=panel");
    EXPECT_EQ(view.content->owner()->childCount(), 6) << "three lines of two";
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Eval("filled[" + std::to_string(i) + "]").AsBool()) << i;
    // Twenty entries at two a line make 10 lines of 40 + 5, plus 10: 460.
    EXPECT_EQ(view.content->sizeDelta().y, 10 * 45 + 10);
}
