/*
 * Checks the models shown on the tower, arena, hunt and loading panels. Each tool takes a
 * description, either a string of entries split by bars or the number of a table row, and places
 * models on named nodes or at listed positions. A further call replaces what the last one showed:
 * the tower parks models for reuse, while the hunt and loading tools clear their lists. Shadows
 * and the duel's effects move with time, so those cases advance frames of 0.02 s between checks.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "actors/shading/actor_preview_shader_manager.h"
#include "core/tables/data_list_manager.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "gameplay/preview_fixture.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/preview/animal_kill_preview_tool.h"
#include "presentation/preview/arena_preview_grid.h"
#include "presentation/preview/arena_preview_tool.h"
#include "presentation/preview/loading_actor.h"
#include "presentation/preview/loading_preview_tool.h"
#include "presentation/preview/tower_preview_grid.h"
#include "presentation/preview/tower_preview_tool.h"

namespace {

using StagePreviewTest = previewtest::PreviewTest;

// Gives an empty name both for a missing actor and for one at the top of the scene, so a wrong
// placement fails a comparison instead of reading through a null handle.
std::string ParentName(eng::Handle<ActorPreview> actor) {
    auto parent = actor ? actor->transform()->parent() : eng::Handle<eng::Transform>();
    return parent ? parent->object()->name : "";
}

TEST_F(StagePreviewTest, TheTowerStandsItsModelsByNumberAndParksThoseLeftOut) {
    auto panel = Panel("Panel_TowerPreview");
    ASSERT_TRUE(panel);
    auto tower = panel->GetComponent<TowerPreview::TowerPreviewTool>();
    ASSERT_EQ(tower->positionGrid.size(), 5u);
    EXPECT_EQ(tower->positionGrid[4]->PosIndex, 4);
    // An entry starts with its stand number and guid. Stands count from 1 but the grid nodes from
    // 0, so stand 1 is positionGrid[0] on Grid_0 and stand 5 is on Grid_4; the sixth entry has no
    // node and is dropped.
    tower->InitTowerPreview("1,g1,2,1|2,g2,2,1|3,g3,2,2|4,g4,2,1|5,g5,2,1|6,g6,2,1");
    ASSERT_EQ(tower->heroActorDict.size(), 5u) << "stand 6 is outside the tower";
    for (int n = 1; n <= 5; ++n) {
        auto model = tower->heroActorDict[n];
        EXPECT_EQ(ParentName(model), "Grid_" + std::to_string(n - 1));
        EXPECT_EQ(model->object()->name, std::to_string(n));
    }
    auto first = tower->heroActorDict[1];
    EXPECT_EQ(first->heroGuid, "g1");
    EXPECT_EQ(first->sm->curShadowFalloff, 0.95f);

    // The entry for stand 1 changes its guid and its last field, while stands 3 to 5 are not named
    // at all. Their models stay in heroActorDict under PoolNode, so being in that map does not
    // mean being shown.
    tower->InitTowerPreview("1,other,2,2|2,g2,2,1");
    EXPECT_EQ(tower->heroActorDict[1], first) << "the same stand reuses its model";
    EXPECT_EQ(first->mObject->name, "Player_F_01") << "rebuilt with the new look";
    EXPECT_EQ(first->heroGuid, "g1") << "keeping the guid it was made with";
    for (int n = 3; n <= 5; ++n) {
        EXPECT_TRUE(tower->positionGrid[std::size_t(n - 1)]->IsEmpty());
        EXPECT_EQ(ParentName(tower->heroActorDict[n]), "PoolNode");
    }
    // The parked model of stand 3 still exists, but the lookup answers for the stand, which is
    // empty.
    EXPECT_FALSE(tower->GetActorTransformByIndex(3));
    tower->InitTowerPreview("");
    for (auto &stand : tower->positionGrid) EXPECT_TRUE(stand->IsEmpty());
}

TEST_F(StagePreviewTest, TheArenaHasThreeStandsNumberedFromOne) {
    auto panel = Panel("Panel_ArenaPreview");
    auto arena = panel->GetComponent<ArenaPreview::ArenaTopThreePreviewTool>();
    ASSERT_TRUE(arena && arena->rt);
    EXPECT_EQ(arena->curCamera->targetTexture(), arena->rt);
    EXPECT_EQ(arena->rtSize, (eng::Vec2{1710, 1026}));
    // Stands 4 and 0 lie just outside the range 1 to 3, so one entry of three is built. Unlike the
    // tower, the node has the stand's own number: stand 2 is on Grid_2.
    arena->InitArenaPreview("2,top,2,1|4,far,2,1|0,none,2,1");
    auto node = arena->GetActorTransformByIndex(2);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->parent()->object()->name, "Grid_2");
    EXPECT_EQ(arena->heroActorDict.size(), 1u);
    EXPECT_EQ(arena->heroActorDict[2]->sm->curShadowColor.a, 0) << "the arena's shadow colour is clear";
}

TEST_F(StagePreviewTest, TheHuntStandsAnimalsAndHeroesAtTheTablesSlots) {
    auto panel = Panel("Panel_AnimalKillPreview");
    auto hunt = panel->GetComponent<AnimalKillPreviewTool>();
    ASSERT_EQ(hunt->actorPos.size(), 3u);
    EXPECT_EQ(hunt->actorPos[1], (eng::Vec3{0, 0, 0.6f}));
    EXPECT_EQ(hunt->actorPreviewNode->localPosition(), (eng::Vec3{11000, 11000, 0}));
    // The first field is a slot counted from 1, so slot 2 reads actorPos[1]. Entries become models
    // in the order given, and neither a repeated slot nor an unknown one drops an entry, which is
    // why four models are expected.
    hunt->InitPreviewActors("1,2,501|2,2,1,0,0,0,1|9,2,501|1,2,1,0,0,0");
    ASSERT_EQ(hunt->actorPreviews.size(), 4u);
    auto animal = hunt->actorPreviews[0], hero = hunt->actorPreviews[1];
    EXPECT_EQ(animal->mObject->name, "Monster_Slime_01") << "no head id: the body id names the model";
    EXPECT_EQ(animal->forward.y, -80);
    EXPECT_EQ(animal->transform()->localPosition(), (eng::Vec3{-2.4f, 0, 0}));
    EXPECT_EQ(hero->mObject->name, "Player_M_01");
    EXPECT_TRUE(hero->mWeaponObject_R);
    EXPECT_EQ(hero->forward.y, 220) << "without a head controller the angle is the yaw";
    EXPECT_EQ(hero->transform()->localPosition(), (eng::Vec3{0, 0, 0.6f}));
    EXPECT_EQ(hunt->actorPreviews[2]->transform()->localPosition(), (eng::Vec3{0, 0, 0})) << "no slot 9";
    EXPECT_EQ(hunt->GetActorByIndex(1), animal) << "two on slot 1: the first";
    EXPECT_FALSE(hunt->GetActorByIndex(5));

    ASSERT_TRUE(hero->sm);
    const float height = hero->transform()->position().y;
    // The preview node stands at a height of 11000, so the world height is large even though the
    // hero's local position is near 0. That makes a floor left at 0 easy to tell from one that has
    // been updated.
    EXPECT_GT(height, 1000);
    // Three frames are 0.06 s, still short of the 0.1 s delay; three more make 0.12 s and pass it.
    Frames(3);
    EXPECT_EQ(hero->sm->curFloorPos.y, 0) << "not before 0.1 s";
    Frames(3);
    EXPECT_EQ(hero->sm->curFloorPos.y, height) << "the shadow floor follows the height";

    hunt->InitPreviewActors("");
    EXPECT_TRUE(hunt->actorPreviews.empty());
    // The model has left the list, but its handle still works here: the object is switched off at
    // once.
    EXPECT_FALSE(hero->object()->activeSelf());
}

class LoadingPreviewTest : public previewtest::PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        panel = Panel("Panel_LoadingPreview");
        ASSERT_TRUE(panel);
        loading = panel->GetComponent<LoadingPreviewTool>();
        ASSERT_TRUE(loading && loading->rt);
    }
    // The duel must be running, because the map is read without a null check. An absent key gives
    // an empty handle and adds no entry, so asking for a missing effect does not change the map.
    eng::Handle<eng::Object> Effect(const char *key) {
        auto found = loading->animEffObjDic->find(key);
        return found == loading->animEffObjDic->end() ? eng::Handle<eng::Object>() : found->second;
    }
    eng::Handle<eng::Object> panel;
    eng::Handle<LoadingPreviewTool> loading;
};

TEST_F(LoadingPreviewTest, BuildsHeroesAndPlainModelsOnTheirNodes) {
    EXPECT_EQ(loading->rtSize, (eng::Vec2{1024, 1024})) << "the texture's own size";
    loading->InitPreview(1);
    ASSERT_EQ(loading->actorPreviews.size(), 2u);
    // The list holds both kinds of model through a common base. A failed cast gives a null handle,
    // so the assertion below also proves that the entry with a head became an ActorPreview and the
    // plain one a LoadingActor.
    auto hero = eng::Handle<ActorPreview>(dynamic_cast<ActorPreview *>(loading->actorPreviews[0].Get()));
    auto slime = eng::Handle<LoadingActor>(dynamic_cast<LoadingActor *>(loading->actorPreviews[1].Get()));
    ASSERT_TRUE(hero && slime);
    EXPECT_EQ(hero->object()->name, "1");
    EXPECT_EQ(slime->object()->name, "2");
    EXPECT_EQ(hero->transform()->parent()->object()->name, "Left");
    EXPECT_EQ(slime->transform()->parent()->object()->name, "Right");
    EXPECT_EQ(hero->mObject->name, "Player_M_01");
    EXPECT_TRUE(hero->mWeaponObject_R) << "the weapon list of the entry";
    EXPECT_EQ(hero->forward.y, 0);
    EXPECT_EQ(hero->GetCurAnimId(), "astd");
    EXPECT_EQ(slime->mObject->name, "Monster_Slime_01");
    EXPECT_EQ(slime->mCurrentAnimID, "astd");
    EXPECT_FALSE(loading->animEffObjDic) << "no duel outside configuration 4";

    loading->InitPreview(99);
    EXPECT_TRUE(loading->actorPreviews.empty()) << "no row: the old ones go and nothing is built";
    EXPECT_FALSE(hero->object()->activeSelf());
}

TEST_F(LoadingPreviewTest, TheDuelLoopsEveryOnePointThreeFiveSeconds) {
    loading->InitPreview(4);
    ASSERT_TRUE(loading->animEffObjDic);
    ASSERT_EQ(loading->animEffObjDic->size(), 5u);
    auto zuo1 = Effect("zuo1"), zuo2 = Effect("zuo2"), you2 = Effect("you2"), hit = Effect("hit");
    EXPECT_EQ(zuo1->transform()->parent()->object()->name, "PVPNode1");
    EXPECT_EQ(zuo1->transform()->localScale().x, 108);
    const struct {
        int frames;  ///< 0.02 s each, counted from the start
        // A cycle of 1.35 s is 67.5 frames. Frame 70 is 1.4 s, or 0.05 s into the second cycle, so
        // both effects are hidden again; frame 128 is 2.56 s, or 1.21 s into it, and the hit shows
        // as it did at frame 60.
        bool zuo2Shown, hitShown;
    } timeline[] = {{25, false, false}, {35, true, false},  {50, true, false}, {60, true, true},
                    {70, false, false}, {100, true, false}, {128, true, true}, {138, false, false}};
    int done = 0;
    for (const auto &step : timeline) {
        // The table counts from the start of the duel, so just the difference to the previous step
        // is run.
        Frames(step.frames - done);
        done = step.frames;
        EXPECT_EQ(zuo2->activeSelf(), step.zuo2Shown) << "at " << step.frames * 0.02f << " s";
        EXPECT_EQ(hit->activeSelf(), step.hitShown) << "at " << step.frames * 0.02f << " s";
        EXPECT_TRUE(zuo1->activeSelf());
    }
    EXPECT_EQ(Effect("zuo2"), zuo2) << "the effects are made once";
    // Frame 195 is 3.9 s; two cycles take 2.7 s of that, which leaves 1.2 s.
    Frames(195 - done);  // 1.2 s into the third cycle
    EXPECT_NEAR(you2->transform()->localPosition().z, 1.14f, 0.01f) << "the waves meet";

    loading->InitPreview(1);
    EXPECT_FALSE(loading->animEffObjDic) << "another configuration ends the duel";
    // The old handle is empty, so ending the duel destroys its effects and does not merely hide
    // them.
    EXPECT_FALSE(zuo2);
}

TEST_F(LoadingPreviewTest, AMissingDuelEffectIsSkippedAndTheOthersAreMadeOnce) {
    // Without its node the left side's effects are not made: "zuo1" has no object.
    auto left = loading->actorPreviewNode->Find("PVPNode1");
    ASSERT_TRUE(left);
    left->object()->name = "Elsewhere";
    loading->InitPreview(4);
    ASSERT_TRUE(loading->animEffObjDic);
    EXPECT_FALSE(Effect("zuo1"));
    auto you2 = Effect("you2");
    ASSERT_TRUE(you2);
    auto right = loading->actorPreviewNode->Find("PVPNode2");
    ASSERT_TRUE(right);
    // Counted after the effects were made, so the number includes them; a set made again in a
    // later cycle would raise it.
    const int made = right->childCount();
    Frames(3 * 68);  // three cycles of 1.35 s
    EXPECT_EQ(right->childCount(), made) << "no second set of effects each cycle";
    EXPECT_EQ(Effect("you2"), you2);
    loading->InitPreview(1);
    // Three of the counted children belong to the duel; what else stands under the node stays.
    EXPECT_EQ(right->childCount(), made - 3) << "the duel's effects go with it";
}

TEST_F(LoadingPreviewTest, UnsoundDescriptionsAreLoggedAndSkipped) {
    auto table = support::DataDir() / "LoadingConfig.csv";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before ParseCSV opens it. Quotes inside a quoted CSV cell are doubled, which is why the JSON
    // keys carry two.
    std::ofstream(table)
        << ",LoadingConfig,test rows\nID,Name,JsonParam\nint,string,string\n"
           "7,TooMany,\"{\"\"Count\"\":3,\"\"Model\"\":[{\"\"IsHaveHead\"\":false,"
           "\"\"ModelNode\"\":\"\"Left\"\",\"\"BodyId\"\":501}]}\"\n"
           "8,Holes,\"{\"\"Count\"\":2,\"\"Model\"\":[{\"\"ModelNode\"\":\"\"Left\"\"},"
           "{\"\"IsHaveHead\"\":false,\"\"ModelNode\"\":\"\"Nowhere\"\",\"\"BodyId\"\":\"\"501\"\"}]}\"\n"
           "9,NoJson,{broken\n";
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(table.string(), ""));
    support::LogCapture log;
    loading->InitPreview(7);
    EXPECT_EQ(loading->actorPreviews.size(), 1u) << "Count above the models: the models there are";
    EXPECT_TRUE(log.Contains("Count 3 above the 1 models"));
    loading->InitPreview(8);
    ASSERT_EQ(loading->actorPreviews.size(), 1u) << "an entry without its keys is skipped";
    EXPECT_TRUE(log.Contains("model 1 lacks IsHaveHead, ModelNode or BodyId"));
    // The name comes from the entry's place in the description, not from the number of models
    // built, so skipping the first entry leaves the second as "2". Its BodyId is written as a
    // string and is accepted like a number.
    EXPECT_EQ(loading->actorPreviews[0]->object()->name, "2");
    EXPECT_FALSE(loading->actorPreviews[0]->transform()->parent()) << "no such node: the top of the scene";
    // The model of the previous call is removed even though this row's text can't be read, so a
    // bad row shows an empty stage and not the old one.
    loading->InitPreview(9);
    EXPECT_TRUE(loading->actorPreviews.empty());
    EXPECT_TRUE(log.Contains("JsonParam is not a JSON object"));
}

}  // namespace
