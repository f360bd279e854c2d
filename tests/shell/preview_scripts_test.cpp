// The scripts drive the panel previews through the bindings: the hunting stage's shadow
// routine, which a script makes and starts on the stage, and a preview's renderer list.

#include <gtest/gtest.h>

#include <string>

#include "actors/shading/actor_preview_shader_manager.h"
#include "engine/lua/lua_state.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "gameplay/preview_fixture.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/preview/animal_kill_preview_tool.h"
#include "shell/lua_binder.h"

namespace {

// Gives each case a Lua state with the bindings in place and the hunting panel's tool twice over:
// as the handle hunt for the checks and as the global hunt for the scripts. Both lead to one
// component, so what a script does can be checked from C++.
class PreviewScripts : public previewtest::PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        LuaBinder::Bind(lua);
        panel = Panel("Panel_AnimalKillPreview");
        ASSERT_TRUE(panel);
        hunt = panel->GetComponent<AnimalKillPreviewTool>();
        ASSERT_TRUE(hunt);
        lua.SetGlobal("hunt", eng::Value(eng::Handle<eng::Entity>(hunt.Get())));
    }
    void Run(const std::string &script) { lua.DoString(script, "=test"); }
    // Reads globals only, so a script must not declare as local what a check wants to see.
    std::string Text(const std::string &name) { return lua.GetGlobal(name).AsText(); }

    eng::LuaState lua;
    eng::Handle<eng::Object> panel;
    eng::Handle<AnimalKillPreviewTool> hunt;
};

TEST_F(PreviewScripts, AScriptStartsTheShadowRoutineOnTheStageAndStopsIt) {
    Run("hunt:InitPreviewActors('2,2,1,0,0,0,1')");
    ASSERT_EQ(hunt->actorPreviews.size(), 1u);
    auto hero = hunt->actorPreviews[0];
    ASSERT_TRUE(hero->sm);
    Frames(10);  // the stage's own routine has put the floor at the hero's height
    const float first = hero->transform()->position().y;
    ASSERT_EQ(hero->sm->curFloorPos.y, first);

    // The hero moves up; only a routine started now follows it.
    hero->transform()->position(hero->transform()->position() + eng::Vec3{0, 2, 0});
    // pcall turns the error of the second start into return values, and select(2, ...) keeps its
    // message. The isWaiting flag is read before the first start.
    Run(R"(
        routine = hunt:UpdatePreviewShadow()
        waiting = routine.isWaiting
        id = hunt:StartRoutine(routine)
        again = select(2, pcall(function() hunt:StartRoutine(routine) end))
    )");
    EXPECT_TRUE(lua.GetGlobal("waiting").AsBool()) << "made, not yet started";
    EXPECT_NE(Text("again").find("started already"), std::string::npos) << Text("again");
    // Two frames must stay below the wait of 0.1 s and eight in all must reach it, so the
    // fixture's frame has to last roughly between 0.0125 and 0.05 s.
    Frames(2);
    EXPECT_EQ(hero->sm->curFloorPos.y, first) << "not before 0.1 s";
    Frames(6);
    EXPECT_EQ(hero->sm->curFloorPos.y, first + 2);

    // Stopped before its wait is over, it changes nothing.
    hero->transform()->position(hero->transform()->position() + eng::Vec3{0, 2, 0});
    // No frame passes between the start and the stop, so the routine is still in its wait when it
    // is stopped.
    Run("hunt:StopRoutine(hunt:StartRoutine(hunt:UpdatePreviewShadow()))");
    // Eight frames are as many as moved the floor above, so a routine still running would have
    // brought it to first + 4 by now.
    Frames(8);
    EXPECT_EQ(hero->sm->curFloorPos.y, first + 2);

    // Its steps are the stage's: another component may not run them.
    auto other = eng::Object::Create("Other")->AddComponent<AnimalKillPreviewTool>();
    lua.SetGlobal("other", eng::Value(eng::Handle<eng::Entity>(other.Get())));
    Run("wrong = select(2, pcall(function() other:StartRoutine(hunt:UpdatePreviewShadow()) end))");
    EXPECT_NE(Text("wrong").find("the component whose method made it"), std::string::npos) << Text("wrong");
}

TEST_F(PreviewScripts, AScriptGetsAPreviewsRenderersAsObjectsAndNilWithoutAMaterialControl) {
    Run(R"(
        hunt:InitPreviewActors('2,2,1,0,0,0,1')
        local list = hunt:GetActorByIndex(2):GetActorRendererList()
        count = #list
        local parts = {}
        for _, renderer in ipairs(list) do parts[#parts + 1] = renderer.object.name end
        names = table.concat(parts, ',')
        list[1].enabled = false
    )");
    // The script's index 2 is not a position in this list, where the same hero comes first.
    auto hero = hunt->actorPreviews[0];
    const auto *bound = hero->GetActorRendererList();
    ASSERT_TRUE(bound);
    // With more than one renderer, the joined names also prove the order.
    ASSERT_GT(bound->size(), 1u);
    EXPECT_EQ(lua.GetGlobal("count").AsInt(), std::int64_t(bound->size()));
    std::string names;
    for (const auto &renderer : *bound) names += (names.empty() ? "" : ",") + renderer->object()->name;
    EXPECT_EQ(Text("names"), names);
    // Lua counts from 1, so the script's list[1] is element 0 here.
    EXPECT_FALSE((*bound)[0]->enabled()) << "the script's entries are the live renderers";
    EXPECT_NE(names.find("Weapon_Sword_01"), std::string::npos) << "the weapon's renderers are listed";

    auto plain = eng::Object::Create("Slime")->AddComponent<ActorPreview>();
    plain->InitActor(501, {});
    lua.SetGlobal("plain", eng::Value(eng::Handle<eng::Entity>(plain.Get())));
    // An empty table would not equal nil, so this tells a missing list from one without renderers.
    Run("none = plain:GetActorRendererList() == nil");
    EXPECT_TRUE(lua.GetGlobal("none").AsBool()) << "built without a camera";
}

}  // namespace
