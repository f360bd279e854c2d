// The loading steps that run once or only in some scenes, the preloading over frames, and
// the zone and battle frameworks' routing of taps on characters.

#include <gtest/gtest.h>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_const.h"
#include "core/pools/game_object_pool.h"
#include "core/ports.h"
#include "engine/content/template.h"
#include "shell/frameworks/frame_work_zone.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/loading/loading_manager.h"
#include "shell/loading/preload_manager.h"
#include "shell_fixture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "world/backdrop/ui_scene_controller.h"
#include "world/map/map_manager.h"

namespace shelltest {
namespace {

using CustomEventSystem::EventConst;

// Gives each test the loading manager and an empty preload state. The tests then dispatch loading
// phases, call one loading step directly or step frames, and read the result from the managers'
// public fields.
class LoadingTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Inst() returns a reference to one shared object, so assigning a fresh one over it drops
        // the atlas list, effect sets and modes that an earlier test left behind.
        PreloadManager::Inst() = PreloadManager();
        loading = LoadingManager::Inst();
        ASSERT_TRUE(loading);
    }
    // Parses rows written inline into the same table store that ParseCSV fills from files. The
    // idspace id names the table, so a test supplies just the rows it depends on.
    static void Table(const std::string &text) { DataProperty::DataListManager::Inst().Parse("", text); }
    eng::Handle<LoadingManager> loading;
};

// Walks the two one-time steps through three situations: the login scene, where neither may run; a
// zone at the wrong phase; and a zone at ResPreloaded, where both run and their flags drop. The
// phases are dispatched by hand, so no scene has to load.
TEST_F(LoadingTest, TheFirstLoadingOutsideTheLoginInitialisesOnceAndRegistersForPushesOnce) {
    // Rows 1 and 3 have Type 1 and row 2 has Type 2. The atlas list later holds Common and Icons
    // in row order, so the Type 2 row is left out.
    Table(
        "<idspace id=\"PreloadClientConfig\">\n\t<class id=\"1\" Type=\"1\" Path=\"Common\"/>\n"
        "\t<class id=\"2\" Type=\"2\" Path=\"NotAnAtlas\"/>\n\t<class id=\"3\" Type=\"1\" Path=\"Icons\"/>\n"
        "</idspace>\n");
    auto frameworks = FrameworkManager::Inst();
    // Raises the flag that the push registration waits for. It has to stay up through the login
    // scene's loading and fall at the zone's.
    loading->SetLoadingAfterLoginState();

    // The login scene's own loading runs neither.
    frameworks->mSceneName = "Login";
    CustomEventSystem::EventManager::Dispatch(EventConst::UPDATE_LOADING_PHASE,
                                              int(LoadingPhase::ResPreloaded));
    EXPECT_TRUE(loading->isFirstLoading);
    EXPECT_TRUE(loading->IsLoadingAfterLogin());

    // Writing the scene name is enough to leave the login case, because the handler goes by this
    // name and nothing is loaded here.
    frameworks->mSceneName = "Zone";
    CustomEventSystem::EventManager::Dispatch(EventConst::UPDATE_LOADING_PHASE,
                                              int(LoadingPhase::SceneLoaded));
    EXPECT_TRUE(loading->isFirstLoading) << "only ResPreloaded counts";
    CustomEventSystem::EventManager::Dispatch(EventConst::UPDATE_LOADING_PHASE,
                                              int(LoadingPhase::ResPreloaded));
    EXPECT_FALSE(loading->isFirstLoading);
    EXPECT_FALSE(loading->IsLoadingAfterLogin()) << "the push registration went out";
    EXPECT_EQ(PreloadManager::Inst().preloadAtlasList, (std::vector<std::string>{"Common", "Icons"}));
    EXPECT_EQ(PreloadManager::Inst().preloadMode, PreloadMode::LAUNCH_GAME);

    // A later loading initialises nothing again.
    PreloadManager::Inst().preloadAtlasList.clear();
    // The list was emptied just before, so a second initialisation would show by filling it again
    // from the table, which still holds its rows.
    CustomEventSystem::EventManager::Dispatch(EventConst::UPDATE_LOADING_PHASE,
                                              int(LoadingPhase::ResPreloaded));
    EXPECT_TRUE(PreloadManager::Inst().preloadAtlasList.empty());
}

// The two checks bracket the delay: after 95 frames the scene is absent, after 105 it is present.
// The frame counts depend on the length of a fixture frame and leave a few frames for the load
// itself.
TEST_F(LoadingTest, TheBackdropSceneOfTheConfigurationLoadsTwoSecondsAfterTheFirstLoading) {
    Table(
        "<idspace id=\"CommanderClientConfig\">\n\t<class id=\"1\" Name=\"SceneName\" "
        "default=\"Backdrop\"/>\n"
        "</idspace>\n");
    AddScene("Backdrop");
    FrameworkManager::Inst()->mSceneName = "Zone";
    loading->FirstLoadingInit();
    Frames(95);
    EXPECT_FALSE(eng::SceneManager::GetSceneByName("Backdrop"));
    Frames(10);
    EXPECT_TRUE(eng::SceneManager::GetSceneByName("Backdrop"));
    EXPECT_FALSE(UISceneController::IsLoadedScene("Backdrop")) << "the preload keeps out of the registry";
}

// Three requests for one scene meet three states: not loaded, loading, and loaded. A callback list
// for each request shows which of them was answered and when.
TEST_F(LoadingTest, ABackdropSceneLoadsOnceAndALoadedOneAnswersAtOnce) {
    // The controller sits on the second root object, so a search that stopped at the first root,
    // Lake, would hand the callback an empty handle.
    WriteText(
        package_ / "resources/Fishing.scene",
        R"({"name": "Fishing", "objects": [{"name": "Lake"}, {"name": "Controls", "components": [{"type": "UISceneController"}]}]})");
    auto hidden = Hear(EventConst::CLOSE_OTHER_UI_SCENE);
    std::vector<eng::Handle<UISceneController>> first, second, third;
    loading->LoadUISceneAsync("Fishing", [&](eng::Handle<UISceneController> c) { first.push_back(c); });
    // No frame has run since the first request, so this one arrives while the load is still
    // pending.
    loading->LoadUISceneAsync("Fishing", [&](eng::Handle<UISceneController> c) { second.push_back(c); });
    EXPECT_TRUE(loading->IsAsyncLoadingScene("Fishing"));
    EXPECT_TRUE(UISceneController::IsAsyncLoadingScene("Fishing")) << "the backdrop registry sees the load";
    ASSERT_TRUE(FramesUntil([&] { return !first.empty(); }));
    ASSERT_TRUE(first[0]) << "the controller on the second root object";
    EXPECT_EQ(first[0]->object()->name, "Controls");
    EXPECT_FALSE(loading->IsAsyncLoadingScene("Fishing"));
    // The scene is loaded by now, so the callback runs before this call returns, and a caller must
    // be ready for that. The controller is the same one the first request received.
    loading->LoadUISceneAsync("Fishing", [&](eng::Handle<UISceneController> c) { third.push_back(c); });
    ASSERT_EQ(third.size(), 1u) << "called inside the request";
    EXPECT_EQ(third[0], first[0]);
    // Extra frames give a late callback for the second request time to arrive before its absence
    // is checked.
    Frames(5);
    EXPECT_TRUE(second.empty()) << "a request during the load is dropped with its callback";
    // The total equals the number of requests made, counting the one whose callback was dropped.
    EXPECT_EQ(hidden->size(), 3u);
}

// Follows a dungeon loading frame by frame. The panel request and the battle mode are in place
// when the call returns, while isLoading rises only after the end-of-frame waits.
TEST_F(LoadingTest, ADungeonLoadingPreloadsBattleEffectsFromItsFirstFrame) {
    auto &tables = DataProperty::DataListManager::Inst();
    for (const char *table : {"SceneConfig", "DungeonConfig", "MapConfig"})
        ASSERT_TRUE(tables.ParseCSV(
            (support::SourceDir() / "sample/content/tables" / (std::string(table) + ".csv")).string(), ""));
    auto opened = Hear(EventConst::OPEN_UI);
    // The game port has to report a dungeon before the loading starts, as the checks on the map
    // and the effect mode come straight after the call.
    game_->dungeon = true;
    loading->StartBattleSimulation(2001);
    EXPECT_TRUE(MapManager::Inst()->isDungeonMap);
    ASSERT_EQ(opened->size(), 1u);
    EXPECT_EQ(opened->at(0).Unbox<UIParams>()->param.AsInt(), 2001);
    // The wait's first step sets the mode before the first frame ends.
    EXPECT_EQ(PreloadManager::Inst().effPreloadMode, PreloadMode::BATTLE);
    // One frame is too early and three in total are enough. Code that reads isLoading directly
    // after the start still sees false.
    Frames(1);
    EXPECT_FALSE(loading->isLoading);
    Frames(2);
    EXPECT_TRUE(loading->isLoading) << "after the third end-of-frame wait";
    EXPECT_TRUE(FrameworkManager::Inst()->IsBattleFramework());
    EXPECT_EQ(MapManager::Inst()->curSceneName, "Zone_fight_01");
}

// Needs no shell fixture, since it works on its own manager and set. The first half covers how
// rows add up, the second how steps use the set up.
TEST(Preload, EffectRowsAddUpAndEachStepFinishesOneName) {
    PreloadManager preload;
    PreloadManager::EffectSet set;
    PreloadManager::AddEffect(set, "Hit", 3);
    PreloadManager::AddEffect(set, "Hit", 2);
    PreloadManager::AddEffect(set, "", 4);
    std::vector<std::string> names{"Slash", "", "Hit"};
    // A list counts one for each non-empty name. Hit therefore reaches 3 + 2 + 1 = 6 and Slash
    // gets 1, while the empty names, the null list and the id 1001 add no entry.
    PreloadManager::AddEffect(set, &names);
    PreloadManager::AddEffect(set, nullptr);
    PreloadManager::AddEffect(set, 1001, 1);
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set["Hit"], 6);
    EXPECT_EQ(set["Slash"], 1);
    // Without the effect pool nothing is made, yet each step finishes a name.
    preload.ProcessPreloadDict(set, PreloadManager::PreloadCountType::HALF);
    // The count type does not change how many names a step finishes: HALF still removes Hit
    // entirely and leaves Slash for the next call.
    EXPECT_EQ(set.size(), 1u);
    EXPECT_FALSE(set.contains("Hit"));
    preload.ProcessPreloadDict(set, PreloadManager::PreloadCountType::ALL);
    EXPECT_TRUE(set.empty());
    // The set is empty by now, and a step must accept that.
    preload.ProcessPreloadDict(set, PreloadManager::PreloadCountType::ONLY_ONE);
}

// The rows cover a repeated name (3 + 2 = 5), a missing count, an empty name and a count of zero.
// A missing count adds no entry, but an explicit 0 keeps one with the value 0.
TEST_F(LoadingTest, EffectPreloadRowsFillTheGeneralSetOnlyForABattleAndSkipAbsentCounts) {
    Table(
        "<idspace id=\"EffectPreload\">\n\t<class id=\"1\" Effect=\"Hit\" Count=\"3\"/>\n"
        "\t<class id=\"2\" Effect=\"Hit\" Count=\"2\"/>\n\t<class id=\"3\" Effect=\"Glow\"/>\n"
        "\t<class id=\"4\" Effect=\"\" Count=\"9\"/>\n\t<class id=\"5\" Effect=\"Zero\" "
        "Count=\"0\"/>\n</idspace>\n");
    PreloadManager &preload = PreloadManager::Inst();
    // The zone mode goes first, while the set is still empty, so an entry added by mistake would
    // be seen.
    preload.effPreloadMode = PreloadMode::ZONE;
    preload.StartPreload();
    EXPECT_TRUE(preload.preloadDict.empty());
    preload.effPreloadMode = PreloadMode::BATTLE;
    preload.StartPreload();
    // The size is checked before the lookups, and Glow through contains(), because operator[]
    // would insert a missing name and spoil both checks.
    EXPECT_EQ(preload.preloadDict.size(), 2u);
    EXPECT_EQ(preload.preloadDict["Hit"], 5);
    EXPECT_EQ(preload.preloadDict["Zero"], 0);
    EXPECT_FALSE(preload.preloadDict.contains("Glow")) << "an absent count adds nothing";

    preload.preloadAtlasList = {"A"};
    // Stopping clears the effect work and its mode, but atlases still waiting keep their place in
    // the list.
    preload.StopPreload();
    EXPECT_TRUE(preload.preloadDict.empty());
    EXPECT_EQ(preload.effPreloadMode, PreloadMode::NONE);
    EXPECT_EQ(preload.preloadAtlasList.size(), 1u) << "the atlas list stays";
}

// Runs the same effect through two sets, once with ALL and once with HALF, and counts what lies in
// the effect pool after each step.
TEST_F(LoadingTest, AStepMakesTheEffectsInstancesAndParksThemInTheEffectPool) {
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
        (support::SourceDir() / "sample/content/tables/BattleEffect.csv").string(), ""));
    // A plain template stands in for the spark's particles.
    WriteText(package_ / "resources/Effect/Battle/Spark.prefab", R"({"objects": [{"name": "Spark"}]})");
    // The prefab was written after the fixture had set up the package, so the resources are
    // scanned again to find it.
    eng::Resources::Rescan();
    auto pools = Common::GameObjectPool::GameObjectPoolManager::Inst();
    ASSERT_TRUE(pools && pools->EffectPool);
    // The pools make their objects from templates of the package.
    struct Templates : CorePorts::PoolObjectPort {
        // A path without a template gives an empty handle instead of an object.
        eng::Handle<eng::Object> InstantiateTemplate(const std::string &path) override {
            auto tree = eng::Resources::Load<eng::ObjectTree>(path);
            return tree ? tree->Instantiate() : eng::Handle<eng::Object>();
        }
        void SetUnscaleTime(eng::Handle<eng::Object>, bool) override {}
        void FadeTo(eng::Handle<eng::Object>, float, float) override {}
    };
    CorePorts::Installed().pools = std::make_shared<Templates>();
    PreloadManager &preload = PreloadManager::Inst();
    PreloadManager::AddEffect(preload.preloadDict, "Spark", 3);
    PreloadManager::AddEffect(preload.preloadSkillDict, "Spark", 3);
    preload.ProcessPreloadDict(preload.preloadDict, PreloadManager::PreloadCountType::ALL);
    // The pool is keyed by the effect's resource path, not by the name Spark used in the sets. A
    // path without a pool yet counts as 0.
    auto parked = [&] {
        auto found = pools->EffectPool->pool.find("Effect/Battle/Spark");
        return found == pools->EffectPool->pool.end() ? 0 : found->second->CurrentCount();
    };
    EXPECT_EQ(parked(), 3) << "three instances, all parked";
    preload.ProcessPreloadDict(preload.preloadSkillDict, PreloadManager::PreloadCountType::HALF);
    // HALF of 3 makes 2, and 3 + 2 = 5. The step makes new instances even though three are already
    // parked.
    EXPECT_EQ(parked(), 5) << "half of 3, rounded up";
    EXPECT_TRUE(preload.preloadDict.empty() && preload.preloadSkillDict.empty());
    // The port is installed globally, so it is removed here to keep it out of later tests.
    CorePorts::Installed().pools.reset();
}

// Twenty frames at one atlas in five start four, which leaves 12 - 4 = 8. They are taken from the
// front, Atlas0 to Atlas3, so Atlas4 is next.
TEST_F(LoadingTest, AtMostOneAtlasStartsEveryFiveFrames) {
    PreloadManager &preload = PreloadManager::Inst();
    for (int i = 0; i < 12; ++i) preload.preloadAtlasList.push_back("Atlas" + std::to_string(i));
    // The first loading sets this same mode when it fills the atlas list. Here both are set by
    // hand.
    preload.preloadMode = PreloadMode::LAUNCH_GAME;
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        preload.Process();
    }
    EXPECT_EQ(preload.preloadAtlasList.size(), 8u);
    EXPECT_EQ(preload.preloadAtlasList.front(), "Atlas4");
}

TEST_F(LoadingTest, AHeroWithoutItsUnitRowOrWithAMissingSkillRowPreloadsNothingAndLogsTheSkill) {
    // The skill list mixes three cases: 5 has a row, x is not a number, and 6 has no row.
    Table("<idspace id=\"UnitConfig\">\n\t<class id=\"7\" Skills=\"5:x:6\"/>\n</idspace>\n");
    Table("<idspace id=\"SkillConfig\">\n\t<class id=\"5\" Type=\"1\"/>\n</idspace>\n");
    auto object = eng::Object::Create("Hero");
    eng::Handle<HeroActor> hero = object->AddComponent<HeroActor>();
    hero->mInfo = std::make_shared<ActorInfo>();
    PreloadManager &preload = PreloadManager::Inst();
    support::LogCapture log;
    hero->mInfo->baseId = 8;
    preload.InitHeroSkillEffect(hero);
    EXPECT_TRUE(log.lines().empty()) << "a hero without its row has nothing to look at";
    hero->mInfo->baseId = 7;
    // The mode is still NONE here, so this entry point returns before it looks at the skills. The
    // direct call to InitHeroSkillEffect above has no such gate to show.
    preload.AddPreloadActorEffect(hero);
    EXPECT_TRUE(log.lines().empty()) << "only a battle loading looks";
    preload.effPreloadMode = PreloadMode::BATTLE;
    preload.AddPreloadActorEffect(hero);
    EXPECT_EQ(log.Count("SkillConfig.xml中不包含技能Id:6"), 1);
    // One line in total means that neither x nor skill 5 logs anything. The effect sets stay empty
    // as well, although skill 5 was found.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(preload.preloadSkillDict.empty() && preload.preloadAtkDict.empty());
}

// ---- Taps in the zone ----

class ZoneTapTest : public ShellTest {
protected:
    // Makes a player with id 1 the current one, both as the stored record and as a registered
    // character, so taps have an own character whose state the tests can switch.
    void SetUp() override {
        ShellTest::SetUp();
        registry = CharacterManager::Inst();
        ASSERT_TRUE(registry);
        auto record = std::make_shared<PlayerInfo>();
        record->id = 1;
        PLAYER::CurrentActorInfo(record);
        own = Add<PCActor>(record);
        own->isCreatedActor = true;
    }
    // These input and player values are static and would otherwise reach the next test, with a
    // target handle from this one.
    void TearDown() override {
        PLAYER::CurrentActorInfo(nullptr);
        PLAYER::inputTargetActor = {};
        PLAYER::IsPlayerInput = false;
        ShellTest::TearDown();
    }
    template <class Kind>
    eng::Handle<Kind> Add(std::shared_ptr<ActorInfo> info) {
        eng::Handle<Kind> actor = eng::Object::Create("Actor")->AddComponent<Kind>();
        actor->mInfo = info;
        // The map is taken by reference so that the insertion lands in the registry itself. NPCs
        // and other characters live in separate maps, and an id already in use is overwritten.
        CharacterManager::ActorMap &map = info->IsNPC() ? registry->mNPCActorList : registry->mActorList;
        map[info->id] = actor;
        return actor;
    }
    std::shared_ptr<NPCInfo> Npc(std::int32_t id, NPCType kind) {
        auto npc = std::make_shared<NPCInfo>();
        npc->type = ActorType::NPC;
        npc->id = id;
        npc->npcType = kind;
        return npc;
    }
    // Sets the three input values a tap consists of, then runs one input step of the zone
    // framework. With up false the finger is still down, yet the input flag is cleared all the
    // same.
    void Tap(eng::Handle<Actor> target, bool up = true) {
        PLAYER::inputTargetActor = target;
        PLAYER::InputIsUp = up;
        PLAYER::IsPlayerInput = true;
        framework.ProcessInput();
        EXPECT_FALSE(PLAYER::IsPlayerInput) << "a tap is consumed whatever it hits";
    }
    FrameWork_Zone framework;
    eng::Handle<CharacterManager> registry;
    eng::Handle<PCActor> own;
};

// Changes one condition at a time on the same gate. A plain tap raises CLICK_NPC; a finger still
// down or a following character raises nothing; a camp map raises CLICK_CAMP_NPC instead.
TEST_F(ZoneTapTest, TapsOnNpcsRaiseTheirEventsUnlessTheCharacterFollowsOrTheFingerIsDown) {
    auto clicks = Hear("CLICK_NPC");
    auto camp = Hear("CLICK_CAMP_NPC");
    eng::Handle<Actor> gate = Add<NPCActor>(Npc(12, NPCType::TransferDoor));
    support::LogCapture log;
    Tap(gate);
    ASSERT_EQ(clicks->size(), 1u);
    EXPECT_EQ(clicks->at(0).AsInt(), 12);
    EXPECT_EQ(framework.tempMsg, (std::vector<std::string>{"12", ""}));
    EXPECT_FALSE(log.Contains("CheckTargetDis")) << "a gate gets no head-up display";

    Tap(gate, false);
    // The tap now has the finger up, so following alone has to suppress it. The count checked
    // below covers this tap and the one before.
    own->isFollow = true;
    Tap(gate);
    EXPECT_EQ(clicks->size(), 1u);
    own->isFollow = false;
    own->isInCampMap = true;
    Tap(gate);
    ASSERT_EQ(camp->size(), 1u);
    EXPECT_EQ(camp->at(0).AsInt(), 12);
    EXPECT_EQ(clicks->size(), 1u);
    Tap(own);
    Tap({});
    // The sum is one zone click plus one camp click, so the last two taps added nothing to either.
    EXPECT_EQ(clicks->size() + camp->size(), 2u) << "the own character and nothing route nowhere";
}

TEST_F(ZoneTapTest, TapsOnGoodsAndPlayersRouteByTheScene) {
    auto goods = Hear("CLICK_GOODS");
    auto goodsInfo = std::make_shared<GoodsInfo>();
    goodsInfo->type = ActorType::Goods;
    goodsInfo->id = 40;
    Tap(Add<GoodsActor>(goodsInfo));
    ASSERT_EQ(goods->size(), 1u);
    EXPECT_EQ(goods->at(0).AsInt(), 40);

    auto other = std::make_shared<PlayerInfo>();
    other->id = 2;
    other->uid = 77;
    other->baseId = 3;
    other->skinId = 4;
    other->name = "Bo";
    other->level = 9;
    eng::Handle<Actor> player = Add<PCActor>(other);
    // The guild map comes first, before a player's card has filled tempMsg; in the reverse order
    // an old card could be mistaken for a new one.
    own->isInGuildMap = true;
    Tap(player);
    EXPECT_TRUE(framework.tempMsg.empty()) << "no card in a guild map";
    own->isInGuildMap = false;
    Tap(player);
    // The card carries baseId, skinId, name and level as text, in that order. The ids 2 and 77 do
    // not appear in it.
    EXPECT_EQ(framework.tempMsg, (std::vector<std::string>{"3", "4", "Bo", "9"}));
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The recorded calls add up over both frameworks, so the later counts include those of the zone.
TEST_F(ZoneTapTest, TheZoneBindsTheMapAndTheBattleLeavesItsCharactersWhenTheyEnd) {
    auto registry = CharacterManager::Inst();
    FrameWork_Zone zone;
    zone.OnBeginScene();
    EXPECT_EQ(calls_.Count("Joystick(true)"), 1);
    EXPECT_TRUE(MapManager::Inst()->curMapRoot) << "the loaded scene is bound to a map root";
    // The registry has to be working first, or finding it stopped after OnEndScene would prove
    // nothing.
    registry->SetWork(true);
    zone.OnEndScene();
    EXPECT_FALSE(registry->isWork) << "the registry stops with the zone";
    // Ending the zone also removes the own character that SetUp registered.
    EXPECT_TRUE(registry->GetAllActors().empty());
    EXPECT_EQ(calls_.Count("UI.OnEndScene(false)"), 1);
    EXPECT_EQ(calls_.Count("Joystick(false)"), 1);

    FrameWork_BattleVideo video;
    video.OnBeginScene();
    // The sum of 2 is the zone's own pair, one on and one off, so the replay's start added
    // neither.
    EXPECT_EQ(calls_.Count("Joystick(true)") + calls_.Count("Joystick(false)"), 2)
        << "a replay leaves the joystick";
    registry->SetWork(true);
    video.OnEndScene();
    EXPECT_FALSE(registry->isWork);
    EXPECT_EQ(calls_.Count("UI.OnEndScene(false)"), 2);
}

// The input values are set by hand because Tap drives the fixture's zone framework, not this
// battle one.
TEST_F(ZoneTapTest, ABattleTapOnAMonsterTargetsItAndOnAnNpcRaisesItsClick) {
    FrameWork_Battle battle;
    auto clicks = Hear("CLICK_NPC");
    auto monster = std::make_shared<MonsterInfo>();
    monster->type = ActorType::Monster;
    monster->id = 31;
    eng::Handle<Actor> slime = Add<MonsterActor>(monster);
    PLAYER::inputTargetActor = Add<NPCActor>(Npc(12, NPCType::Normal));
    PLAYER::InputIsUp = true;
    PLAYER::IsPlayerInput = true;
    battle.ProcessInput();
    EXPECT_EQ(clicks->size(), 1u);
    EXPECT_FALSE(PLAYER::IsPlayerInput);
    // InputIsUp is still true from the first tap, so only the target and the consumed flag need
    // setting again.
    PLAYER::inputTargetActor = slime;
    PLAYER::IsPlayerInput = true;
    battle.ProcessInput();
    EXPECT_FALSE(PLAYER::IsPlayerInput);
    EXPECT_EQ(clicks->size(), 1u);
    // The target is read from the own character, where the tap stores it. The click count stays at
    // 1, so a monster raises no NPC event.
    EXPECT_EQ(own->GetTargetId(), 31) << "the monster becomes the target";
}

}  // namespace
}  // namespace shelltest
