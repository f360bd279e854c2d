// Characters built from their records on the sample's models: the body with its pieces,
// animations on body and pieces over real frames, model changes, walks along the zone's
// grid with facing, server and client moves, and the combat calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/records/actor_model_data.h"
#include "battle/battle_types.h"
#include "battle/skill_hit_config.h"
#include "battle/skill_library.h"
#include "core/events/event_manager.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/app/engine_assets.h"
#include "engine/app/frame_loop.h"
#include "engine/content/template.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "engine/time/time.h"
#include "gameplay/own_character.h"
#include "gameplay/records_fixture.h"
#include "gameplay/world_fixture.h"
#include "resources/loader/res_manager.h"
#include "support/test_env.h"
#include "support/test_window.h"

namespace {

using Brenic::Share::Common::Battle::DamageHitType;
using Brenic::Share::Common::Battle::DamageType;
using CommonUtility::Vec2;
using CustomEventSystem::EventManager;

/// "base,body,hair,mask,head,weapon,back,mount,pet" of the sample's part tables.
constexpr const char *kSwordAndCape = "1,1,0,0,0,1,1,0,0";

class ActorTest : public worldtest::WorldTest {
protected:
    std::vector<eng::Handle<Actor>> made;

    void SetUp() override {
        WorldTest::SetUp();
        eng::InstallEngineAssetTypes();
        auto &tables = DataProperty::DataListManager::Inst();
        // A table keeps the columns of its first load: a fresh NPC table starts with the walk
        // columns that the sample's NPCs leave out, before the sample's rows are read.
        tables.Register("NPCConfig", std::make_shared<DataProperty::DataList>());
        ASSERT_TRUE(tables.ParseCSV("NPCConfig.csv", NpcLayoutWithWalkColumns()));
        for (const char *table : recordstest::kTables) {
            if (std::string(table) == "BuffConfig") continue;
            ASSERT_TRUE(tables.ParseCSV((content / "tables" / (std::string(table) + ".csv")).string(), ""))
                << table;
        }
        // The buffs of these tests: a defence, a stun and a morph into the other body.
        ASSERT_TRUE(tables.ParseCSV("BuffConfig.csv",
                                    ",BuffConfig,buffs\nID,Name,Type,BuffEvents,ActionType\n"
                                    "int,string,int,string,int\n1,Shield_Wall,0,,0\n"
                                    "2,Stun,10,,1\n70,Other,64,5:1,0\n"));
        ASSERT_TRUE(tables.ParseCSV(
            "MorphConfig.csv",
            ",MorphConfig,morphs\nID,Name,SkillList,ClientSkillList,Model,IsNewModel,PlayAnim\n"
            "int,string,string,string,string,bool,string\n1,Other,101|102,201,5:2,1,celebr\n"));
        ASSERT_TRUE(tables.ParseCSV((content / "tables/AnimIDMapping.csv").string(), ""));
        // The sample's character models and the character shell, where the loader finds them.
        support::InstallSampleCharacters(package);
        PLAYER::uid = 500;
    }
    void TearDown() override {
        // A walk the case left under way ends with it: its end range and callback too.
        PLAYER::StopClientFindPathState();
        owncharacter::ForgetOwnCharacter();
        WorldTest::TearDown();
    }

    /// The sample's NPC table head with the walk-target columns added, and one row.
    std::string NpcLayoutWithWalkColumns() const {
        std::istringstream file(eng::ReadTextFile((content / "tables/NPCConfig.csv").string()).value_or(""));
        std::string title, names, types;
        std::getline(file, title);
        std::getline(file, names);
        std::getline(file, types);
        return title + "\n" + names + ",TargetPos,IsTransforNpc,Distance,TransforPosX,TransforPosY\n" +
               types + ",string,bool,float,float,float\n1,Layout\n";
    }

    /// A player record at (x, y) with the look of the text form.
    static std::shared_ptr<PlayerInfo> Record(std::int64_t uid, const char *look, Vec2 at = {5, 8}) {
        return owncharacter::PlayerRecord(uid, look, at);
    }

    /// A character on the shell, built as a player character's build runs.
    eng::Handle<Actor> Build(std::shared_ptr<ActorInfo> info) {
        auto tree = ResManager::ResLoad<eng::ObjectTree>("Character/BasePrefab/Character");
        EXPECT_TRUE(tree);
        if (!tree) return {};
        eng::Handle<eng::Object> shell = eng::Instantiate(*tree);
        eng::Handle<Actor> actor = shell->AddComponent<PCActor>();
        actor->SetActorInfo(std::move(info));
        actor->BuildActor();
        actor->CreateActorModel();
        actor->InitMotion();
        actor->BindWeapon();
        actor->BindBack();
        actor->BindMount();
        actor->RefreshBackOffset();
        actor->InitAudio();
        actor->OnBuildActorFinish();
        made.push_back(actor);
        // The own character is found through the registry; others would be hidden by the shown-player limit.
        if (actor->mInfo == PLAYER::CurrentActorInfo())
            CharacterManager::Inst()->UpdateActorList(actor, actor->mInfo);
        return actor;
    }

    /// Frames as the zone framework runs them: the frame, then every character's step.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            eng::FrameLoop::RunFrame();
            for (auto &actor : made)
                if (actor) actor->Process(eng::Time::deltaTime());
        }
    }

    static eng::Handle<eng::Transform> Node(const eng::Handle<Actor> &actor, const std::string &name) {
        return actor->mObject->transform()->Find("Bip001/" + name);
    }
};

TEST_F(ActorTest, ARecordBuildsItsBodyWithColliderPiecesAndClips) {
    auto info = Record(500, kSwordAndCape);
    PLAYER::CurrentActorInfo(info);
    auto tree = ResManager::ResLoad<eng::ObjectTree>("Character/BasePrefab/Character");
    ASSERT_TRUE(tree);
    eng::Handle<eng::Object> shell = eng::Instantiate(*tree);
    eng::Handle<Actor> actor = shell->AddComponent<PCActor>();
    actor->SetActorInfo(info);
    EXPECT_EQ(actor->PlayAnim("walk"), 0) << "before the build the request is kept";
    EXPECT_EQ(actor->mSavedAnim, "walk");
    EXPECT_EQ(actor->actorModelType, Actor::ActorModelType::PLAYER);
    EXPECT_EQ(actor->Position(), Vec2(5, 8));
    actor->CreateActorModel();
    actor->InitMotion();
    actor->BindWeapon();
    actor->BindBack();
    actor->RefreshBackOffset();
    // The base's end of build: a player character's own would play its idle over the request.
    actor->Actor::OnBuildActorFinish();
    made.push_back(actor);

    ASSERT_TRUE(actor->mObject);
    EXPECT_EQ(actor->transform()->GetChild(0)->object(), actor->mObject) << "the body is the first child";
    EXPECT_EQ(actor->mCurrentAnim, "walk") << "the kept request plays at the end of the build";
    EXPECT_EQ(actor->mSavedAnim, "NONE");
    ASSERT_TRUE(actor->actorCollider);
    EXPECT_EQ(actor->actorCollider->size, (eng::Vec3{0.6f, 1.8f, 0.6f}));
    EXPECT_EQ(actor->actorCollider->center, (eng::Vec3{0, 0.9f, 0}));
    EXPECT_NEAR(actor->GetAnimLen("walk"), 0.8f, 1e-6);
    EXPECT_EQ(actor->GetAnimLen("nothing"), 0);
    EXPECT_TRUE(actor->HasAnim("celebr"));

    ASSERT_TRUE(actor->mWeaponObject_R);
    EXPECT_EQ(actor->mWeaponObject_R->transform()->parent(), Node(actor, "Dummy_Weapon_R"));
    EXPECT_FALSE(actor->mWeaponObject_L);
    ASSERT_TRUE(actor->mBackObject);
    EXPECT_EQ(actor->mBackObject->transform()->parent(), Node(actor, "Dummy_Back"));
    EXPECT_EQ(actor->mBackObject->transform()->localPosition(), (eng::Vec3{0, 0, 0.1f}));
    EXPECT_TRUE(actor->mBackDummyRef) << "the follower node for mounts";
    EXPECT_EQ(actor->transform()->position(), (eng::Vec3{5, actor->viewPosition.y, 8}));
    EXPECT_EQ(actor->GetDummyByName("Dummy_Hit"), Node(actor, "Dummy_Hit"));
    EXPECT_EQ(actor->GetNearestDummyHit({}), Node(actor, "Dummy_Hit"));
}

TEST_F(ActorTest, AWalkMovesTheWeaponWithItsBoneOverFrames) {
    auto actor = Build(Record(900, kSwordAndCape));
    ASSERT_TRUE(actor && actor->mAnimator && actor->mWeaponAnimtor_R == eng::Handle<eng::Animator>());
    actor->PlayAnim("walk");
    EXPECT_EQ(actor->mAnimator->GetInteger("AnimID"), 2);
    EXPECT_EQ(actor->mBackAnimtor, eng::Handle<eng::Animator>()) << "the cape's template has no animator";
    EXPECT_EQ(actor->PlayAnim("walk"), 0) << "the same animation again does nothing";
    EXPECT_NEAR(actor->PlayAnim("walk", true), 0.8f, 1e-6) << "forced, it plays again";

    auto hand = Node(actor, "Dummy_Weapon_R");
    // A zone character's animator leaves its bones alone while no camera sees it (nothing
    // draws here); one that always animates, as in a battle, walks them.
    const eng::Vec3 unseen = hand->position();
    Step(3);
    EXPECT_EQ(hand->position(), unseen);
    actor->SetAnimatorNotCulling();
    Step(3);
    const eng::Vec3 first = hand->position();
    EXPECT_EQ(actor->mWeaponObject_R->transform()->position(), first) << "the weapon hangs on the hand";
    Step(5);
    const eng::Vec3 second = hand->position();
    EXPECT_NE(first, second) << "two frames of a walk pose the hand differently";
    EXPECT_EQ(actor->mWeaponObject_R->transform()->position(), second);

    actor->ResetCurAnim();
    EXPECT_GT(actor->PlayAnim("std"), 0);
    EXPECT_EQ(actor->mAnimator->GetInteger("AnimID"), 1);
    actor->StopAnim();
    EXPECT_FALSE(actor->mAnimator->enabled());
}

TEST_F(ActorTest, ABodyChangeKeepsThePiecesAndAMissingRowKeepsTheOldLook) {
    auto actor = Build(Record(900, kSwordAndCape));
    ASSERT_TRUE(actor && actor->mWeaponObject_R && actor->mBackObject);
    const auto weapon = actor->mWeaponObject_R;
    const auto cape = actor->mBackObject;
    const auto oldBody = actor->mObject;

    ActorModelData look = ModelFashionDataUtil::GetModelDataByStr("1,2,0,0,0,1,1,0,0");
    ASSERT_EQ(look.bodyModelId, 102);
    actor->ChangeActorModel(look, true);
    EXPECT_FALSE(oldBody) << "the old body is destroyed at once";
    ASSERT_TRUE(actor->mObject);
    EXPECT_EQ(actor->mObject->name, "Player_F_01(Clone)");
    EXPECT_EQ(actor->mWeaponObject_R, weapon) << "the same weapon object";
    EXPECT_EQ(weapon->transform()->parent(), Node(actor, "Dummy_Weapon_R")) << "on the new body's hand";
    EXPECT_EQ(actor->mBackObject, cape);
    EXPECT_EQ(actor->mInfo->modelData.bodyModelId, 102);
    EXPECT_EQ(actor->GetBaseModelName(), "Player_F_01");
    // A player character's idle: standing sideways, on its shown mount.
    EXPECT_EQ(actor->mCurrentAnim, "stdR_fly") << "the idle plays after the change";
    EXPECT_EQ(actor->actorCollider->size, (eng::Vec3{0.6f, 1.7f, 0.6f}));

    ActorModelData missing = look;
    missing.bodyId = 99;
    missing.bodyModelId = 9999;
    actor->ChangeActorModel(missing, true);
    EXPECT_EQ(actor->modelData->ID(), 102) << "the old row stays";
    EXPECT_EQ(actor->mInfo->modelData.bodyModelId, 102) << "and so does the record's look";
    EXPECT_EQ(actor->mWeaponObject_R, weapon);
}

TEST_F(ActorTest, EveryBoundBackPieceIsRemovedAndWeaponsStayOnAnEmptyList) {
    auto info = Record(900, kSwordAndCape);
    info->modelData.backModelIds = "901||901";
    auto actor = Build(info);
    ASSERT_TRUE(actor);
    ASSERT_EQ(actor->mBackObjects.size(), 2u);
    auto first = actor->mBackObjects[0];
    actor->BindBack();
    EXPECT_FALSE(first) << "a rebind removes all earlier pieces";
    EXPECT_EQ(actor->mBackObjects.size(), 2u);
    actor->RemoveBack();
    EXPECT_TRUE(actor->mBackObjects.empty());
    EXPECT_FALSE(actor->mBackObject);

    const auto weapon = actor->mWeaponObject_R;
    actor->mInfo->modelData.weaponModelIds = "";
    actor->BindWeapon();
    EXPECT_EQ(actor->mWeaponObject_R, weapon) << "an empty weapon list keeps the weapons";
    actor->RemoveAllModelComponent();
    EXPECT_FALSE(weapon);
}

TEST_F(ActorTest, TheOwnCharacterWalksTheGridRoundTheWallFacingEachLeg) {
    EnterMeadow();
    auto info = Record(500, kSwordAndCape, {6, 2});
    PLAYER::CurrentActorInfo(info);
    auto actor = Build(info);
    ASSERT_TRUE(actor && actor->IsMyActor());
    EXPECT_EQ(PLAYER::CurrentActor(), actor);
    PLAYER::IsFindPathInClient = true;
    info->dPos = {9, 8};
    actor->OnMoveStart(RunType::Normal);
    EXPECT_EQ(actor->mCurrentAnim, "walk");
    EXPECT_EQ(actor->mMoveFrom, Vec2(6, 2));
    ASSERT_FALSE(actor->mPath.empty()) << "the wall between the two needs corners";

    std::vector<float> yaws{actor->lookAngle};
    bool arrived = false;
    for (int frame = 0; frame < 2000 && !arrived; ++frame) {
        eng::FrameLoop::RunFrame();
        actor->OnMove(eng::Time::deltaTime());
        arrived = actor->CheckMoveEnd();
        const Vec2 at = actor->Position();
        ASSERT_TRUE(
            map->IsWalkableAt(std::int32_t(std::nearbyint(at.x)), std::int32_t(std::nearbyint(at.y)), false))
            << "left the walkable cells at " << at.x << "," << at.y;
        if (yaws.back() != actor->lookAngle) yaws.push_back(actor->lookAngle);
        actor->BindPosition(false, false);
    }
    ASSERT_TRUE(arrived);
    actor->OnMoveStop();
    EXPECT_EQ(actor->Position(), Vec2(9, 8)) << "the last corner exactly";
    EXPECT_EQ(info->cPos, Vec2(9, 8));
    EXPECT_GE(yaws.size(), 2u) << "it turned at a corner";
    EXPECT_EQ(actor->transform()->position().x, 9);
    EXPECT_EQ(std::int32_t(actor->transform()->eulerAngles().y + 0.5f) % 360,
              std::int32_t(actor->lookAngle) % 360);
    EXPECT_FALSE(actor->isMoving);
}

TEST_F(ActorTest, ServerMovesWalkOnOrSnap) {
    const struct {
        Vec2 shown, reported, dest;
        bool own, force, snaps, ignored;
    } cases[] = {
        {{0, 5}, {0, 3}, {0, 0}, false, false, true, false},      // 5 against 3 at speed 2
        {{0, 3.5f}, {0, 3}, {0, 0}, false, false, false, false},  // gap 0.5
        {{0, 3}, {0, 0}, {0, 0}, false, false, true, false},      // the server's 0 counts as 1
        {{0, 0}, {0, 0}, {0, 0.3f}, true, false, false, true},    // the own echo
        {{0, 0}, {0, 0}, {0, 0.5f}, true, true, true, false},     // forced bind of the own
    };
    for (const auto &c : cases) {
        auto info = Record(c.own ? 500 : 901, kSwordAndCape, c.shown);
        PLAYER::CurrentActorInfo(c.own ? info : nullptr);
        auto actor = Build(info);
        ASSERT_TRUE(actor);
        actor->mDuration = -1;
        actor->mPath.push_back({1, 1});
        actor->SetupMovement(c.reported.x, c.reported.y, c.dest.x, c.dest.y, c.force);
        const std::string at = std::to_string(c.shown.y) + " -> " + std::to_string(c.reported.y);
        EXPECT_EQ(info->dPos, c.dest) << at;
        if (c.snaps) {
            EXPECT_EQ(actor->Position(), c.reported) << at;
            EXPECT_TRUE(actor->mPath.empty()) << at;
        } else {
            EXPECT_EQ(actor->Position(), c.shown) << at;
            EXPECT_EQ(actor->mDuration != -1, !c.ignored) << at;
        }
    }
}

TEST_F(ActorTest, FacingAnglesAndTheTurnTakeTheShortWay) {
    const struct {
        float x, y, angle;
    } angles[] = {{1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {0, 1, 360}, {0, 0, 360}};
    for (auto [x, y, angle] : angles) EXPECT_FLOAT_EQ(Actor::CalcForwardAngle(x, y), angle) << x << "," << y;

    auto info = Record(900, kSwordAndCape);
    info->modelData.headId = 1;  // a head model picks move types instead of yaws
    auto actor = Build(info);
    ASSERT_TRUE(actor);
    const struct {
        float angle;
        Actor::MoveType type;
    } sectors[] = {{20, Actor::MoveType::Down},      {20.5f, Actor::MoveType::Left},
                   {160, Actor::MoveType::Up},       {200, Actor::MoveType::Up},
                   {200.5f, Actor::MoveType::Right}, {340, Actor::MoveType::Down}};
    for (auto [angle, type] : sectors) {
        actor->SetForward(angle);
        EXPECT_EQ(actor->moveType, type) << angle;
    }
    EXPECT_EQ(actor->lookAngle, Actor::FORWARD_DOWN_LOOK_ANGLE);

    // From 350 toward 10 the turn passes 360, not 180.
    actor->forward.y = 350;
    actor->lookAngle = 10;
    float previous = actor->forward.y;
    for (int i = 0; i < 30; ++i) {
        eng::FrameLoop::RunFrame();
        actor->ProcessForward();
        EXPECT_GE(actor->forward.y, previous);
        previous = actor->forward.y;
    }
    EXPECT_NEAR(actor->forward.y, 370, 0.5f);
}

TEST_F(ActorTest, EachClientWalkRequestReplacesTheOneKeptForReplay) {
    EnterMeadow();
    auto info = Record(500, kSwordAndCape, {2, 2});
    PLAYER::CurrentActorInfo(info);
    auto actor = Build(info);
    ASSERT_TRUE(actor);
    int arrivals = 0;
    actor->SetActorMoveToPos(PathFindType::COMMON, 8, 8, 0.5f, [&arrivals] { ++arrivals; });
    ASSERT_TRUE(actor->clientPathData);
    EXPECT_EQ(actor->clientPathData->targetPos, Vec2(8, 8));
    EXPECT_EQ(info->dPos, Vec2(8, 8));
    actor->SetActorMoveToPos(PathFindType::COMMON, 2, 8, 0.5f, [&arrivals] { arrivals += 10; });
    EXPECT_EQ(actor->clientPathData->targetPos, Vec2(2, 8)) << "the new request replaces the old";

    // Already within the end range: the callback runs at once and no walk starts.
    actor->SetActorMoveToPos(PathFindType::COMMON, 2.2f, 2, 0.5f, [&arrivals] { arrivals += 100; });
    EXPECT_EQ(arrivals, 100);
    EXPECT_FALSE(PLAYER::IsFindPathInClient);
    EXPECT_EQ(actor->clientPathData->targetPos, Vec2(2, 8)) << "an arrival on the spot keeps the kept walk";

    support::LogCapture log;
    actor->SetActorMoveToNpc(PathFindType::COMMON, 424242, nullptr);
    EXPECT_TRUE(log.Contains("找不到NPC，Id:424242"));
}

TEST_F(ActorTest, AnNpcsTargetSpotCountsOnlyInItsOwnScene) {
    EnterMeadow();
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
        "NPCConfig.csv",
        ",NPCConfig,walk targets\nID,Name,SceneId,IsTransforNpc,PosX,PosY,Radius,TargetPos\n"
        "int,string,int,bool,float,float,float,string\n"
        "90,Here,1001,0,6,7,1.5,\"9,9\"\n91,Short,1001,0,6,7,1.5,9\n"
        "92,Portal,1002,1,6,7,1.5,\"9,9\"\n"));
    auto info = Record(500, kSwordAndCape, {2, 2});
    PLAYER::CurrentActorInfo(info);
    auto actor = Build(info);
    ASSERT_TRUE(actor);

    actor->SetActorMoveToNpc(PathFindType::COMMON, 90, nullptr);
    EXPECT_EQ(info->dPos, Vec2(9, 9)) << "in the NPC's scene the walk heads for its target spot";

    support::LogCapture log;
    actor->SetActorMoveToNpc(PathFindType::COMMON, 91, nullptr);
    EXPECT_EQ(info->dPos, Vec2(6, 7)) << "an unreadable spot leaves the NPC's own position";
    EXPECT_TRUE(log.Contains("TargetPos of 91"));

    // A portal NPC in another scene: after the load the walk resumes to the row's position
    // with its radius, not to the spot that only counts in that scene's own request.
    actor->SetActorMoveToNpc(PathFindType::COMMON, 92, nullptr);
    map->sceneId = 1002;
    PLAYER::OnLoadingEndMoveCallback();
    ASSERT_TRUE(actor->clientPathData);
    EXPECT_EQ(actor->clientPathData->targetPos, Vec2(6, 7));
    EXPECT_FLOAT_EQ(actor->clientPathData->endRange, 1.5f);
}

TEST_F(ActorTest, ThePlayerLayerReachesEveryDescendantOfAPiece) {
    // The game's layer of the own character and NPCs, as its settings define it.
    eng::Layers::Define(11, "PlayerActor");
    const int layer = eng::Layers::NameToLayer("PlayerActor");
    auto info = Record(500, kSwordAndCape);
    PLAYER::CurrentActorInfo(info);
    auto actor = Build(info);
    ASSERT_TRUE(actor);
    // A piece whose middle node already sits on the layer, above a node that does not.
    auto piece = eng::Object::Create("Piece");
    auto middle = eng::Object::Create("Middle", piece);
    auto leaf = eng::Object::Create("Leaf", middle);
    leaf->SetActive(false);
    middle->layer(layer);
    actor->SetPlayerActorLayer(piece);
    EXPECT_EQ(piece->layer(), layer);
    EXPECT_EQ(leaf->layer(), layer) << "an inactive node below a node already on the layer goes too";
    eng::Object::DestroyImmediate(piece);
}

TEST_F(ActorTest, AWalkAcrossThreeScenesPassesTwoGatesAndArrivesOnce) {
    // The sample's gates: 3 leads from the meadow to the valley, 7 from the valley to the peak.
    auto &tables = DataProperty::DataListManager::Inst();
    for (const char *table : {"NPCModelConfig", "SceneTransforConfig"})
        ASSERT_TRUE(tables.ParseCSV((content / "tables" / (std::string(table) + ".csv")).string(), ""))
            << table;
    EnterMeadow();
    CharacterManager::Inst()->EnterZoneInitNPC();
    auto info = Record(500, kSwordAndCape, {2, 2});
    PLAYER::CurrentActorInfo(info);
    auto actor = Build(info);
    ASSERT_TRUE(actor);
    int arrivals = 0;
    auto walkingTo = [&actor]() -> std::int32_t {
        if (!actor->clientPathData || actor->clientPathData->type != ActorClientPathType::NpcId) return 0;
        return actor->clientPathData->targetId;
    };

    // The target lies in the peak, on the spot where the character will stand there.
    actor->SetActorMoveToPos(PathFindType::COMMON, 1003, 2, 2, 0.5f, [&arrivals] { ++arrivals; });
    EXPECT_EQ(walkingTo(), 3) << "the first leg ends at the meadow's gate to the valley";
    EXPECT_EQ(PLAYER::crossScenePath, (std::vector<std::int32_t>{1002, 1003}));

    map->sceneId = 1002;
    PLAYER::OnLoadingEndMoveCallback();
    EXPECT_EQ(walkingTo(), 7) << "in the valley the walk heads for its gate to the peak";
    EXPECT_EQ(arrivals, 0);

    map->sceneId = 1003;
    PLAYER::OnLoadingEndMoveCallback();
    EXPECT_EQ(arrivals, 1) << "in the peak the character stands at the target";
    PLAYER::OnLoadingEndMoveCallback();
    EXPECT_EQ(arrivals, 1) << "the walk's end runs once";
}

TEST_F(ActorTest, BuffsHitsAndSkillsRaiseTheirEventsAndKeepTheirCounts) {
    auto actor = Build(Record(900, kSwordAndCape));
    ASSERT_TRUE(actor);
    std::vector<std::string> events;
    const EventManager::EventListenerDelegate record = [&events](const eng::Value &value) {
        events.push_back(value.AsText());
    };
    for (const char *name : {"ON_ADD_BUFF", "ON_REMOVE_BUFF", "ON_BATTLE_HIT"})
        EventManager::AddListener(name, record);

    actor->AddBuff(2, 1, 3, 0);
    actor->AddBuff(2, 4, 3, 0);
    actor->AddBuff(1, 1, 2, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"900|2|1|3", "900|2|4|3"}))
        << "a resisted buff raises nothing";
    EXPECT_EQ(actor->buffIdDict.size(), 1u);
    EXPECT_EQ(actor->buffIdDict[2]->stackNum, 4);
    EXPECT_TRUE(actor->InBuffState(Actor::BuffType::Dizziness));
    EXPECT_FALSE(actor->IsInDefenseState());
    actor->AddBuff(1, 1, 2, 0);
    EXPECT_TRUE(actor->IsInDefenseState());
    actor->RemoveBuff(2, 4);
    actor->RemoveBuff(7, 1);
    EXPECT_FALSE(actor->InBuffState(Actor::BuffType::Dizziness));
    EXPECT_EQ(events.back(), "900|7|1") << "removing an absent buff still tells the scripts";
    EXPECT_EQ(actor->mCurrentAnim, "stdR") << "the end of a stun plays the player's idle";

    events.clear();
    actor->OnHit(120, 5, 0, 0, DamageType::Physical, DamageHitType::Normal);
    actor->OnHit(-40, 5, 0, 0, DamageType::Physical, DamageHitType::Normal);
    EXPECT_EQ(events, (std::vector<std::string>{"900|120", "900|-40"}));
    EXPECT_TRUE(actor->IsAlive()) << "outside dungeons every character lives";

    actor->mInfo->skillIds = {11, 12};
    actor->ReplaceSkill(99, 13);
    EXPECT_EQ(actor->mInfo->skillIds, (std::vector<std::int32_t>{11, 12}))
        << "an absent id leaves the list alone";
    actor->ReplaceSkill(12, 13);
    EXPECT_EQ(actor->mInfo->skillIds, (std::vector<std::int32_t>{11, 13}));

    auto target = Build(Record(901, kSwordAndCape, {7, 8}));
    actor->SetTarget(target, true);
    EXPECT_EQ(actor->GetTargetId(), 901);
    EXPECT_EQ(actor->lookAngle, Actor::FORWARD_LEFT_LOOK_ANGLE) << "the target stands on the +x side";

    auto config = std::make_shared<Battle::SkillHitConfig>();
    actor->SetHitConfig(config);
    ASSERT_TRUE(actor->curSkillHitConfigList);
    actor->StopSkillHitConfig();
    EXPECT_FALSE(actor->curSkillHitConfigList);
    for (const char *name : {"ON_ADD_BUFF", "ON_REMOVE_BUFF", "ON_BATTLE_HIT"})
        EventManager::RemoveListener(name, record);
}

}  // namespace

namespace {

TEST_F(ActorTest, HeadListsSkipMissingRowsAndTheMirrorFollowsTheFacing) {
    auto info = Record(900, kSwordAndCape);
    info->baseId = 424242;  // no client row, as for an NPC
    info->modelData.isUseMirror = true;
    auto actor = Build(info);
    ASSERT_TRUE(actor);
    EXPECT_FALSE(actor->GetBaseClientData());
    {
        support::LogCapture log;
        EXPECT_FALSE(actor->GetHeadPathList());
        EXPECT_TRUE(log.Contains(" HeroCardClient ID 0"));
    }
    {
        support::LogCapture log;
        info->modelData.headModelIds = "803||9999";
        EXPECT_FALSE(actor->GetHeadPathList()) << "one missing row voids the list";
        EXPECT_TRUE(log.Contains("Error Model ID 9999 HeroCardClient ID 0"));
    }
    info->modelData.headModelIds = "803";
    auto paths = actor->GetHeadPathList();
    ASSERT_TRUE(paths);
    EXPECT_EQ(*paths, (std::vector<std::string>{"Character/Head/Head_M_01_zheng/Head_M_01_zheng_head"}));

    // Without a head model, outside battle: facing the right half turns the model and mirrors it.
    actor->SetForward(90.0f);
    auto model = actor->mObject->transform();
    EXPECT_LT(model->localScale().z, 0);
    EXPECT_NEAR(model->localEulerAngles().y, 180, 1e-3);
    actor->SetForward(270.0f);
    EXPECT_GT(model->localScale().z, 0);
    EXPECT_NEAR(model->localEulerAngles().y, 0, 1e-3);
}

}  // namespace

namespace {

/// Where the pixels of one colour lie in a picture: their count and centre.
template <class Match>
std::tuple<int, double, double> Pixels(const eng::Image &image, Match match) {
    double sumX = 0, sumY = 0;
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (match(image.GetPixel(x, y))) sumX += x, sumY += y, ++count;
    return {count, count ? sumX / count : -1, count ? sumY / count : -1};
}

/// The man's blue tunic and the sword's silver blade, as the character shader lights them.
bool Tunic(eng::Color c) { return c.b > 0.5f && c.r < 0.35f && c.g < 0.5f; }
bool Blade(eng::Color c) { return c.r > 0.6f && c.g > 0.6f && c.b > 0.6f; }

TEST_F(ActorTest, ASampleCharacterDrawsItsModelAndItsSwordMovesWithTheWalk) {
    constexpr int kWidth = 160, kHeight = 160;
    if (!support::OpenTestWindow(kWidth, kHeight, "actor")) GTEST_SKIP() << "no GL context";
    auto actor = Build(Record(900, kSwordAndCape));
    ASSERT_TRUE(actor && actor->mWeaponObject_R && actor->bodyRenderer);
    // The shading component binds the model's renderers and the pieces'.
    auto *bound = actor->GetActorRendererList();
    ASSERT_TRUE(bound);
    auto has = [bound](eng::Handle<eng::Renderer> renderer) {
        return std::find(bound->begin(), bound->end(), renderer) != bound->end();
    };
    EXPECT_TRUE(has(eng::Handle<eng::Renderer>(actor->bodyRenderer)));
    auto sword = actor->mWeaponObject_R->GetComponentsInChildren<eng::Renderer>(true);
    ASSERT_FALSE(sword.empty());
    EXPECT_TRUE(has(sword.front()));
    EXPECT_GT(actor->bodyRenderer->propertyBlock().GetFloat("_OutLineWidth"), 0) << "the row's outline";

    auto camera = eng::Object::Create("View")->AddComponent<eng::Camera>();
    auto target = std::make_shared<eng::RenderTexture>(kWidth, kHeight);
    camera->targetTexture(target);
    camera->backgroundColor = {0, 0, 0, 1};
    camera->fieldOfView = 30;
    // Beside the character (it faces -z at yaw 0), on its sword's side.
    actor->SetForwardImmediate(0);
    camera->transform()->position({0, 1.1f, 8});
    camera->transform()->LookAt({5, 1.1f, 8});

    actor->PlayAnim("walk");
    Step(4);
    eng::Image first = target->ReadPixels();
    first.SavePng(support::PicturePath("actor_walk_1.png"));
    Step(10);
    eng::Image second = target->ReadPixels();
    second.SavePng(support::PicturePath("actor_walk_2.png"));

    auto [tunic, tunicX, tunicY] = Pixels(first, Tunic);
    EXPECT_GT(tunic, 150) << "the body's model is drawn in its colour";
    EXPECT_NEAR(tunicX, kWidth / 2.0, 10) << "where the character stands";
    auto [count1, x1, y1] = Pixels(first, Blade);
    auto [count2, x2, y2] = Pixels(second, Blade);
    ASSERT_GT(count1, 20) << "the sword is drawn";
    ASSERT_GT(count2, 20);
    EXPECT_GT(std::abs(y2 - y1) + std::abs(x2 - x1), 1.0) << "the hand carries the sword over the frames";
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) changed += !(first.GetPixel(x, y) == second.GetPixel(x, y));
    EXPECT_GT(changed, 100) << "two frames of a walk differ";

    // A fade reaches the model's renderers.
    actor->SetActorOpacity(0);
    Step(1);
    eng::Image faded = target->ReadPixels();
    EXPECT_LT(std::get<0>(Pixels(faded, Tunic)), tunic / 10) << "opacity 0 hides the body";
}

}  // namespace

namespace {

TEST_F(ActorTest, AMountHangsOnTheBackFollowerAndLiftsTheBackPiece) {
    // The sample's horse stands on its own node at the feet; a mount row may name the back
    // node instead, and then rides the follower that trails it.
    auto models = DataProperty::DataListManager::Inst().GetDataList("Model");
    auto horse = DataProperty::DataListManager::Inst().GetData("Model", 401);
    ASSERT_TRUE(models && horse);
    const std::string own_node = horse->GetString("dummy");
    models->SetCsvNodeData(horse, "dummy", "Dummy_Back");
    auto info = Record(900, kSwordAndCape);
    info->modelData.mountModelIds = "401";
    auto actor = Build(info);
    models->SetCsvNodeData(horse, "dummy", own_node);
    ASSERT_TRUE(actor && actor->mMountObject && actor->mBackObject);
    EXPECT_TRUE(actor->IsShowMount());
    EXPECT_EQ(actor->mMountDummy, actor->mBackDummyRef) << "a back mount rides the follower node";
    EXPECT_EQ(actor->mMountObject->transform()->parent(), actor->mBackDummyRef);
    EXPECT_EQ(actor->mBackInitPos, (eng::Vec3{0, 0, 0.1f}));
    EXPECT_EQ(actor->mBackPos, (eng::Vec3{0, 0.3f, 0.1f})) << "lifted while mounted";

    // Facing left mirrors the back piece; up then puts it on the other side.
    actor->mBackPos = {0.2f, 0.3f, -0.1f};
    actor->SetBackForwardByMoveType(Actor::MoveType::Left);
    actor->moveType = Actor::MoveType::Left;
    EXPECT_TRUE(actor->MyBackIsMirror());
    actor->SetBackForwardByMoveType(Actor::MoveType::Up);
    EXPECT_FLOAT_EQ(actor->mBackObject->transform()->localPosition().x, 0.2f);
    actor->SetBackForwardByMoveType(Actor::MoveType::Right);
    actor->moveType = Actor::MoveType::Right;
    actor->SetBackForwardByMoveType(Actor::MoveType::Up);
    EXPECT_FLOAT_EQ(actor->mBackObject->transform()->localPosition().x, -0.2f);

    actor->RemoveMount();
    EXPECT_FALSE(actor->IsShowMount());
    EXPECT_TRUE(actor->mMountObjects.empty());
}

TEST_F(ActorTest, AMorphBuffSwapsTheModelAndTheSkills) {
    auto actor = Build(Record(900, kSwordAndCape));
    ASSERT_TRUE(actor && actor->mWeaponObject_R);
    std::vector<std::string> morphs;
    const EventManager::EventListenerDelegate record = [&morphs](const eng::Value &) {
        morphs.push_back("morph");
    };
    EventManager::AddListener("ON_BATTLE_ACTOR_MORPH", record);

    float animTime = -1;
    EXPECT_FALSE(actor->OnActorMorphSkill(animTime)) << "no morph is pending";
    EXPECT_EQ(animTime, 0);
    actor->mInfo->morphBuffId = 70;
    EXPECT_TRUE(actor->OnActorMorphSkill(animTime));
    EventManager::RemoveListener("ON_BATTLE_ACTOR_MORPH", record);
    EXPECT_EQ(morphs.size(), 1u);
    EXPECT_EQ(actor->mInfo->morphBuffId, -1);
    EXPECT_EQ(actor->mInfo->modelData.bodyModelId, 102);
    EXPECT_EQ(actor->GetBaseModelName(), "Player_F_01");
    EXPECT_FALSE(actor->mWeaponObject_R) << "a new model drops the old pieces";
    EXPECT_EQ(actor->mInfo->skillIds, (std::vector<std::int32_t>{101, 102}));
    ASSERT_TRUE(actor->mInfo->skillReplaceIds);
    EXPECT_EQ(*actor->mInfo->skillReplaceIds, (std::vector<std::int32_t>{201}));
    EXPECT_TRUE(actor->skillManager) << "the skills are bound again";
    EXPECT_NEAR(animTime, 0.6f, 1e-6) << "the length of the morph's animation";
}

}  // namespace

namespace {

TEST_F(ActorTest, AFollowerIsPlacedOnItsLeaderFirstAndWalksLater) {
    auto leader = Build(Record(901, kSwordAndCape, {5, 8}));
    auto follower = Build(Record(902, kSwordAndCape, {2, 8}));
    ASSERT_TRUE(leader && follower);
    CharacterManager::Inst()->UpdateActorList(leader, leader->mInfo);
    follower->isFollow = true;
    follower->followTarget = 901;
    follower->isInitFollow = true;
    follower->ProcessFollow();
    EXPECT_EQ(follower->Position(), Vec2(5, 8)) << "a distant follower starts on its leader";
    EXPECT_FALSE(follower->isInitFollow);
    EXPECT_TRUE(Actor::CheckActorRange(follower, leader, 2));

    leader->SetActorPos(9, 8);
    follower->ProcessFollow();
    EXPECT_EQ(follower->Position(), Vec2(5, 8)) << "later it walks instead of jumping";
    EXPECT_EQ(follower->mInfo->dPos, Vec2(9, 8));
    EXPECT_FALSE(Actor::CheckActorRange(follower, leader, 2))
        << "the range is compared with the squared distance";
    EXPECT_TRUE(Actor::CheckActorRange(follower, leader, 16));
}

}  // namespace
