/*
 * Drives the UI backdrops through showing and closing, walk tests, sky colours and relic effects,
 * with their scenes loaded additively beside the camera rigs. One table of kinds feeds both loops
 * over Show and Close: first with only a player record, then with a built character whose model
 * and camera hold are checked too. Showing has to save the zone position, move the player to the
 * entry and set the rig; closing has to bring the zone state back. The controller registry, the
 * scene source and the current player record are static, so the fixture fills them before each
 * test and empties them afterwards. The later tests steer a joystick over the tavern's ground and
 * over the zone's grid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actors/joystick/player_joystick.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "camera_fixture.h"
#include "core/tables/data_list_manager.h"
#include "engine/content/json_scene_source.h"
#include "engine/io/files.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/space/collider.h"
#include "gameplay/own_character.h"
#include "online/net_game_req.h"
#include "support/test_env.h"
#include "world/backdrop/ui_scene_controller.h"
#include "world/map/map_manager.h"

namespace {

using namespace cameratest;

/// The game's layers that the backdrops use, defined before any is looked up.
void DefineLayers() {
    static constexpr std::pair<int, const char *> kLayers[] = {
        {10, "Tok"}, {11, "PlayerActor"}, {14, "Map"}, {15, "AirWall"}};
    for (const auto &[layer, name] : kLayers) eng::Layers::Define(layer, name);
}

// Has to equal the number DefineLayers gives to "PlayerActor", because it is used as a bit
// position in culling masks: 1 << 11 is 2048.
constexpr int kPlayerActorLayer = 11;
// Each name is both the scene to load and the key in the controller registry, so a scene named in
// kKinds has to be listed here. Five of the seven kinds share UIScene_Backdrop.
const std::vector<std::string> kBackdrops = {"C_bar_01", "D_jidichenei_01", "UIScene_Backdrop"};

/// The sample's three backdrop scenes loaded beside the camera rigs and registered as
/// the loading manager registers them, with the settings tables of the seven kinds and a
/// local player's record standing in the zone.
class Backdrops : public Cameras {
protected:
    std::filesystem::path content = support::SourceDir() / "sample/content";
    // Starts as a bare record with no character behind it; BackdropsWithThePlayer replaces it with
    // the record of the character it builds.
    std::shared_ptr<PlayerInfo> record = std::make_shared<PlayerInfo>();
    // One entry per main UI event, in order, so a test can check both how many were raised and
    // what they said.
    std::vector<bool> mainUIShown;
    // Kept as a member so that TearDown can hand the same callback to RemoveListener. It captures
    // this, so it must not stay registered once the fixture is gone.
    eng::Callback<void(const eng::Value &)> onMainUI = [this](const eng::Value &shown) {
        mainUIShown.push_back(shown.AsBool());
    };

    void SetUp() override {
        DefineLayers();
        Cameras::SetUp();
        auto &tables = DataProperty::DataListManager::Inst();
        for (const char *table :
             {"ChangeJobClientConfig", "TavernNewSceneConfig", "GuildSceneConfig", "FishSceneClientConfig",
              "MechanicalAnimalKillSceneConfig", "RelicSceneClientConfig", "SpaceExplorationSceneConfig"})
            ASSERT_TRUE(tables.ParseCSV((content / "tables" / (std::string(table) + ".csv")).string(), ""));
        // The tavern's navigation mesh is read with its scene.
        eng::WriteFileAtomically(package / "resources/Zone/C_bar_01/NavMesh.asset",
                                 eng::ReadTextFile(content / "data/nav/C_bar_01_NavMesh.asset").value_or(""));
        // The source has to be in place before the first LoadSceneAsync below, which finds the
        // backdrop scenes through it.
        eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(content / "scenes"));
        for (const std::string &name : kBackdrops) {
            // Additive loading leaves the rigs that Cameras::SetUp built in place; the tests use
            // the rigs and the backdrops together.
            auto load = eng::SceneManager::LoadSceneAsync(name, eng::LoadSceneMode::Additive);
            // A load moves on with the frames, so it gets up to 20 of them. The assertion after
            // the loop tells a load that ran out of frames or ended in an error from a finished
            // one.
            for (int i = 0; i < 20 && !load->isDone(); ++i) Frames(1);
            ASSERT_TRUE(load->isDone() && load->error.empty()) << load->error;
            // Only root objects are looked at, and the controller is registered under the scene's
            // name, not the object's. Roots without a controller are passed over.
            for (eng::Handle<eng::Object> root : eng::SceneManager::GetSceneByName(name)->GetRootObjects())
                if (auto backdrop = root->GetComponent<UISceneController>())
                    UISceneController::SetUISceneController(name, backdrop);
            ASSERT_TRUE(UISceneController::GetUISceneController(name)) << name;
        }
        Frames(1);
        // Each backdrop's camera settings applied once as they started; the zone's own
        // offsets come back as the zone map is shown.
        zone->ResetDefaultCameraOffset();
        // (10, 20) is the zone position the whole suite relies on: a show has to save it and a
        // close has to put it back. No backdrop has this entry position, so the two cannot be
        // confused.
        record->UpdateInitialPos(10, 20);
        PLAYER::currentActorInfo = record;
        controller->UsePVECamera();
        EventManager::AddListener(EventConst::ON_CHANGE_MAIN_UI_POS, onMainUI);
    }
    // Undoes SetUp in reverse order. The listener goes while the members it writes to still exist,
    // and the registry is emptied because it keeps the first controller of a name and would
    // otherwise hold on to this test's.
    void TearDown() override {
        EventManager::RemoveListener(EventConst::ON_CHANGE_MAIN_UI_POS, onMainUI);
        PLAYER::currentActorInfo.reset();
        UISceneController::ClearAllLoadedScene();
        eng::SceneManager::InstallSource(nullptr);
        Cameras::TearDown();
    }
    static eng::Handle<UISceneController> Backdrop(const std::string &name) {
        return UISceneController::GetUISceneController(name);
    }
    // Looks at the single PlayerActor bit, so other layers a backdrop may switch on or off in the
    // mask do not affect the answer.
    bool PlayerShownOn(eng::Handle<BaseCamera> rig) const {
        return (rig->mainCamera->cullingMask & (1 << kPlayerActorLayer)) != 0;
    }
};

/// The seven backdrop kinds: where each is, its Show and Close, where the player enters
/// it, and what showing it does to the player's layer, the pinch zoom, the rig, the
/// camera's bounds and the camera's hold on the player.
struct BackdropKind {
    // Goes into SCOPED_TRACE, so a failed check inside a loop names the row it came from.
    const char *kind;
    const char *scene;
    // Filled from member function pointers; std::function takes the controller as its argument,
    // which is why the tests call c.show(*backdrop).
    std::function<void(UISceneController &)> show, close;
    // Map coordinates, where the second number is the world's z. They are compared exactly with
    // the record's cPos and with the model's place on the ground.
    CommonUtility::Vec2 enterPos;
    // hidesPlayer also decides whether main UI events are expected, and battleRig picks which
    // camera has to be current. dropsTarget is checked only where a real character exists for the
    // camera to hold.
    bool hidesPlayer, gesturesOff, battleRig, bounded, dropsTarget;
};
// The five booleans follow the order of the struct's last line. Fishing's true, false, true,
// false, false therefore reads: player hidden, pinch zoom kept, battle rig, no bounds, target
// kept. The rows run one after another on the same fixture, so a close that leaves something
// behind also upsets the next row.
const BackdropKind kKinds[] = {
    {"class change",
     "UIScene_Backdrop",
     &UISceneController::ShowChangeJobScene,
     &UISceneController::CloseChangeJobScene,
     {2, 3},
     true,
     true,
     false,
     false,
     false},
    {"tavern",
     "C_bar_01",
     &UISceneController::ShowTavernScene,
     &UISceneController::CloseTavernScene,
     {4000.5f, 14.5f},
     false,
     false,
     false,
     true,
     false},
    {"guild hall",
     "D_jidichenei_01",
     &UISceneController::ShowGuildScene,
     &UISceneController::CloseGuildScene,
     {5000, 14},
     false,
     false,
     false,
     true,
     false},
    {"fishing",
     "UIScene_Backdrop",
     &UISceneController::ShowFishScene,
     &UISceneController::CloseFishScene,
     {1.5f, 2.5f},
     true,
     false,
     true,
     false,
     false},
    {"hunting",
     "UIScene_Backdrop",
     &UISceneController::ShowMechanicalAnimalKillScene,
     &UISceneController::CloseMechanicalAnimalKillScene,
     {3.25f, 1.75f},
     true,
     true,
     false,
     false,
     true},
    {"relic",
     "UIScene_Backdrop",
     &UISceneController::ShowRelicScene,
     &UISceneController::CloseRelicScene,
     {1, 4},
     true,
     true,
     false,
     false,
     true},
    {"space exploration",
     "UIScene_Backdrop",
     &UISceneController::ShowSpaceExplorationScene,
     &UISceneController::CloseSpaceExplorationScene,
     {5, 5},
     true,
     true,
     false,
     false,
     true},
};

TEST_F(Backdrops, EachKindsShowAndCloseRestorePositionMaskAndCamera) {
    // Read once before the loop, so every row is measured against the untouched zone values and
    // not against what the previous row left.
    const eng::Vec3 zoneOffset = zone->cameraPosOffset, zoneAngles = zone->cameraRatateOffset;
    for (const BackdropKind &c : kKinds) {
        SCOPED_TRACE(c.kind);
        eng::Handle<UISceneController> backdrop = Backdrop(c.scene);
        // Drops the previous row's events; the counts below are for this row alone.
        mainUIShown.clear();
        c.show(*backdrop);
        EXPECT_TRUE(backdrop->isInUIScene);
        EXPECT_TRUE(backdrop->object()->activeSelf());
        EXPECT_EQ(record->cPos, c.enterPos) << "the player stands at the backdrop's entry";
        EXPECT_EQ(backdrop->savePosInZoneMap, (CommonUtility::Vec2{10, 20}));
        // Both branches are converted to the base handle so that the conditional has one type and
        // compares directly with CurCamera().
        eng::Handle<BaseCamera> rig =
            c.battleRig ? eng::Handle<BaseCamera>(battle) : eng::Handle<BaseCamera>(zone);
        EXPECT_EQ(controller->CurCamera(), rig);
        EXPECT_EQ(PlayerShownOn(rig), !c.hidesPlayer);
        EXPECT_EQ(zone->gestureScaleEnable, !c.gesturesOff);
        // A rig with no bounds component counts as unbounded, just like one whose component is
        // disabled.
        EXPECT_EQ(zone->numericBoundariesCamera && zone->numericBoundariesCamera->enabled(), c.bounded);
        // The vector is built from a count and a value: a kind that hides the player expects one
        // false, the others expect an empty list.
        EXPECT_EQ(mainUIShown, std::vector<bool>(c.hidesPlayer ? 1 : 0, false));
        // The backdrop's own camera settings; the fishing backdrop's are those of the shared scene.
        EXPECT_NE(zone->cameraPosOffset, zoneOffset) << "the backdrop's offsets";

        c.close(*backdrop);
        EXPECT_FALSE(backdrop->isInUIScene);
        EXPECT_FALSE(backdrop->object()->activeSelf());
        EXPECT_EQ(record->cPos, (CommonUtility::Vec2{10, 20})) << "back at the zone position";
        EXPECT_EQ(controller->CurCamera(), eng::Handle<BaseCamera>(zone));
        // Both rigs are checked, because a kind such as fishing hides the player on the battle
        // rig, which is no longer current after the close.
        EXPECT_TRUE(PlayerShownOn(zone));
        EXPECT_TRUE(PlayerShownOn(battle));
        EXPECT_TRUE(zone->gestureScaleEnable);
        EXPECT_FALSE(zone->numericBoundariesCamera && zone->numericBoundariesCamera->enabled());
        EXPECT_EQ(zone->cameraPosOffset, zoneOffset) << "the zone's offsets again";
        EXPECT_EQ(zone->cameraRatateOffset, zoneAngles);
        // The list has not been cleared since the show, so it holds the pair: false from showing,
        // true from closing.
        if (c.hidesPlayer) {
            EXPECT_EQ(mainUIShown, (std::vector<bool>{false, true}));
        }
    }
}

TEST_F(Backdrops, ShowingTwiceSavesOnceAndAWallBlocksTheWalkTest) {
    eng::Handle<UISceneController> tavern = Backdrop("C_bar_01");
    tavern->ShowTavernScene();
    // Moves the record inside the tavern before the second show. A second save would replace (10,
    // 20) with (4001, 15), and a second entry would send the player back to (4000.5, 14.5); both
    // are ruled out below.
    record->UpdateInitialPos(4001, 15);
    tavern->ShowTavernScene();
    EXPECT_EQ(tavern->savePosInZoneMap, (CommonUtility::Vec2{10, 20})) << "no second save";
    EXPECT_EQ(record->cPos, (CommonUtility::Vec2{4001, 15})) << "nothing moved";

    // Without a character the player stands at the origin, so every point is seen from
    // there: the counter's invisible wall at x 4002 lies between it and points beyond.
    ASSERT_TRUE(tavern->meshCollider) << "the ground ending in _tok on the layer Tok";
    // This point lies short of the wall at x 4002 and on the ground; the two refusals that follow
    // lie past the wall and off the ground.
    EXPECT_TRUE(tavern->IsWalkable({4001, 0, 14}));
    EXPECT_FALSE(tavern->IsWalkable({4004, 0, 14})) << "behind the wall";
    EXPECT_FALSE(tavern->IsWalkable({4010, 0, 14})) << "off the ground";
    tavern->CloseTavernScene();
}

TEST_F(Backdrops, TheRegistryKeepsTheFirstControllerOfAName) {
    eng::Handle<UISceneController> first = Backdrop("C_bar_01");
    // Offers another scene's controller under a name already taken; the call has to leave the
    // existing entry alone.
    UISceneController::SetUISceneController("C_bar_01", Backdrop("D_jidichenei_01"));
    EXPECT_EQ(Backdrop("C_bar_01"), first);
    // No controller exists for C_bar_02, so a name can be marked as loading before there is
    // anything to register under it.
    UISceneController::AddAsyncLoadingScene("C_bar_02");
    EXPECT_TRUE(UISceneController::IsAsyncLoadingScene("C_bar_02"));
    UISceneController::RemoveAsyncLoadingScene("C_bar_02");
    EXPECT_FALSE(UISceneController::IsAsyncLoadingScene("C_bar_02"));
    // A destroyed backdrop leaves the registry.
    eng::Object::DestroyImmediate(first->object());
    EXPECT_FALSE(UISceneController::IsLoadedScene("C_bar_01"));
    // Only the destroyed controller's name goes; the other backdrops stay registered.
    EXPECT_TRUE(UISceneController::IsLoadedScene("D_jidichenei_01"));
}

TEST_F(Backdrops, SkyColourChangesLerpAndAZeroTimeEndsOnTheNextFrame) {
    eng::Handle<UISceneController> backdrop = Backdrop("UIScene_Backdrop");
    // The colour is read from the renderer's property block, since that is where the transition
    // writes it.
    auto sky = backdrop->object()->FindChild("SkyBoxFog")->GetComponent<eng::Renderer>();
    auto skyColor = [&] { return sky->propertyBlock().GetColor("_SkyColor"); };
    // Starting from white, half of this one-second change takes red from 1 to 0.5 while blue stays
    // at 1. The target's alpha of 0.3 is there to show that it is not used.
    backdrop->SetSkyBoxColorTansition(1, eng::Color(0, 0.5f, 1, 0.3f));
    Frames(25);  // 0.5 s at 0.02 s a frame
    // Red falls by 0.02 a frame here, so the tolerance of 0.03 allows the transition to be one
    // frame ahead or behind.
    EXPECT_NEAR(skyColor().r, 0.5f, 0.03f) << "from the white start";
    EXPECT_NEAR(skyColor().b, 1.0f, 1e-4f);
    EXPECT_EQ(skyColor().a, 1) << "the alpha is always 1";
    // Asked for while the first change is only half done, so it also shows that a new request
    // takes over from a running one.
    backdrop->SetSkyBoxColorTansition(0, eng::Color(0.2f, 0.2f, 0.2f, 1));
    Frames(1);
    EXPECT_NEAR(skyColor().g, 0.2f, 1e-4f);
    // The flag has to drop in the same frame that reaches the colour, or the transition would go
    // on running.
    EXPECT_FALSE(backdrop->isSkyColorTransiton);
}

TEST_F(Backdrops, ABackdropWithoutItsToolsKeepsItsSkyColour) {
    auto root = eng::Object::Create("Bare");
    // The sky child has a renderer and is there before the controller is added, so a missing sky
    // cannot be the reason why no colour gets written.
    auto sky = eng::Object::Create("SkyBoxFog", root)->AddComponent<eng::MeshRenderer>();
    eng::Handle<UISceneController> bare = root->AddComponent<UISceneController>();
    bare->SetSkyBoxColorTansition(0, eng::Color(0, 0, 0, 1));
    Frames(2);
    EXPECT_FALSE(sky->HasPropertyBlock()) << "no colour was written";
    // The request is dropped and not left waiting, so the flag does not stay set on such a
    // backdrop.
    EXPECT_FALSE(bare->isSkyColorTransiton);
}

TEST_F(Backdrops, RelicAnimationsShowTheirSlotsEffectsAndAMissingSlotIsLogged) {
    eng::Handle<UISceneController> backdrop = Backdrop("UIScene_Backdrop");
    auto glow = backdrop->object()->FindChild("Effects/ChangeJobGlow");
    auto spark = backdrop->object()->FindChild("Effects/RelicSpark");
    EXPECT_FALSE(glow->activeSelf()) << "the effects start hidden";
    backdrop->EnterRelicAnim(2);
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_TRUE(spark->activeSelf());
    // Leaves by slot 1 although slot 2 was entered: the effects shown for one slot have to be
    // hidden even when the exit names another.
    backdrop->ExitRelicAnim(1);
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FALSE(spark->activeSelf()) << "slot 1 shows no exit effect";
    // Capturing starts after the valid calls, so the message looked for belongs to slot 3.
    support::LogCapture log;
    backdrop->EnterRelicAnim(3);
    EXPECT_TRUE(log.Contains("relic slot 3 has no animator"));
}

/// The backdrops with the local player's own character built in the zone at (10, 20).
class BackdropsWithThePlayer : public Backdrops {
protected:
    eng::Handle<PCActor> player;

    void SetUp() override {
        Backdrops::SetUp();
        owncharacter::PrepareCharacters(package);
        // Built at the same (10, 20) as the bare record, so the rows of kKinds need no other
        // return position.
        player = owncharacter::BuildOwnCharacter({10, 20});
        ASSERT_TRUE(player);
        // From here on record and the character share one object, so checks made through record
        // see what the character's own code writes.
        record = std::dynamic_pointer_cast<PlayerInfo>(player->mInfo);
        // Gives the zone rig the character to hold; without it Follows(zone) would have nothing to
        // find after a close.
        zone->Init(player->transform());
        Frames(1);
    }
    // The character is forgotten first, while the rigs and scenes that the base class tears down
    // are still there.
    void TearDown() override {
        owncharacter::ForgetOwnCharacter();
        Backdrops::TearDown();
    }
    // Drops the height: a model at (10, h, 20) gives (10, 20), the form in which entry and zone
    // positions are kept.
    CommonUtility::Vec2 Ground() const {
        eng::Vec3 at = player->transform()->position();
        return {at.x, at.z};
    }
    // The hold has two parts, the rig's own target transform and an entry in its camera2D. Losing
    // either one counts as not following, so a half-restored camera fails the check.
    bool Follows(eng::Handle<BaseCamera> rig) const {
        return rig->TargetTransform() == player->transform() && rig->camera2D &&
               rig->camera2D->GetCameraTarget(player->transform()) != nullptr;
    }
};

TEST_F(BackdropsWithThePlayer, TheOwnCharacterStandsInEachBackdropAndComesBackToItsZonePlace) {
    for (const BackdropKind &c : kKinds) {
        SCOPED_TRACE(c.kind);
        eng::Handle<UISceneController> backdrop = Backdrop(c.scene);
        c.show(*backdrop);
        // Checks the model's transform and not the record, so a show that changed only the numbers
        // would fail here.
        EXPECT_EQ(Ground(), c.enterPos) << "the model stands at the backdrop's entry";
        eng::Handle<BaseCamera> rig =
            c.battleRig ? eng::Handle<BaseCamera>(battle) : eng::Handle<BaseCamera>(zone);
        EXPECT_EQ(controller->CurCamera(), rig);
        // Hunting, relic and space exploration let go of the player, so Follows has to be false
        // for them while they are shown.
        EXPECT_EQ(Follows(rig), !c.dropsTarget) << "the camera holds the player unless the backdrop frees it";
        c.close(*backdrop);
        EXPECT_EQ(Ground(), (CommonUtility::Vec2{10, 20})) << "back at its zone place";
        EXPECT_EQ(controller->CurCamera(), eng::Handle<BaseCamera>(zone));
        EXPECT_TRUE(Follows(zone)) << "the zone camera follows the player again";
        // Asked after every kind, though the tavern is the one known to stop move reports; a close
        // must never leave them off.
        EXPECT_TRUE(player->IsSendMovePoint());
    }
}

TEST_F(BackdropsWithThePlayer,
       InTheTavernThePlayerFacesInSendsNoMovesMeetsItsNPCsAndWallsCountFromWhereItStands) {
    eng::Handle<UISceneController> tavern = Backdrop("C_bar_01");
    tavern->ShowTavernScene();
    // The cast drops any fraction, so the comparison is made in whole degrees.
    EXPECT_EQ(int(player->lookAngle), 180) << "Character_Enter_Rot";
    EXPECT_FALSE(player->IsSendMovePoint()) << "a tavern player reports no moves";
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    EXPECT_TRUE(registry->GetNPCActorInfo(201) && registry->GetNPCActorInfo(202)) << "the tavern's NPCs";

    // In front of the counter: the near side is open, the far side behind its wall.
    EXPECT_TRUE(tavern->IsWalkable({4001, 0, 14}));
    // The player stands at the entry, x 4000.5. The way to x 4004.5 crosses the wall at 4002, the
    // way to 4001 does not.
    EXPECT_FALSE(tavern->IsWalkable({4004.5f, 0, 15}));
    // Behind the counter it is the other way round.
    player->SetActorPos(4004, 14);
    EXPECT_TRUE(tavern->IsWalkable({4004.5f, 0, 15}));
    // From x 4004 the wall lies between the player and 4001, so the same two points swap their
    // answers. The test depends on where the character stands, not on a fixed side.
    EXPECT_FALSE(tavern->IsWalkable({4001, 0, 14}));

    // Its walks there go by the tavern's navigation mesh, and by the grid again outside.
    EXPECT_TRUE(player->IsUseNavMeshPathFinding());
    tavern->CloseTavernScene();
    EXPECT_FALSE(player->IsUseNavMeshPathFinding());
    EXPECT_TRUE(player->IsSendMovePoint());
    EXPECT_EQ(Ground(), (CommonUtility::Vec2{10, 20}));
}

TEST_F(BackdropsWithThePlayer, InTheTavernTheStickWalksOnlyOntoTheTavernsGround) {
    eng::Handle<UISceneController> tavern = Backdrop("C_bar_01");
    tavern->ShowTavernScene();
    // Makes sure the stick takes the tavern's way of testing a step; outside it the grid decides,
    // as the world test further down shows.
    ASSERT_TRUE(player->IsInTavernMap());
    auto stick = eng::Object::Create("Stick")->AddComponent<PlayerJoystick>();
    stick->JoystickTouchStart();
    // With the camera's yaw 0 a stick pointing left walks towards +x.
    controller->CurCamera()->transform()->eulerAngles({0, 0, 0});
    // A refused step has to leave the destination exactly as it was, hence the plain equality
    // below.
    const CommonUtility::Vec2 start = player->mInfo->dPos;
    // 10 times the 0.2 s between moves is 2, which would take the player from x 4000.5 to 4002.5.
    // The step is refused outright: a fifth of it would end at 4000.9, on open ground, yet no
    // shorter step is taken, unlike in the world.
    player->mInfo->speed = 10;  // a step of 2 crosses the counter's wall at x 4002
    stick->JoystickMove({-1, 0});
    EXPECT_EQ(player->mInfo->dPos, start) << "behind the wall: no walk";
    // 2.5 times 0.2 s is 0.5, which ends at x 4001, short of the wall.
    player->mInfo->speed = 2.5f;  // a step of 0.5 stays in front of it
    stick->JoystickMove({-1, 0});
    EXPECT_NEAR(player->mInfo->dPos.x, Ground().x + 0.5f, 1e-3f);
    EXPECT_NEAR(player->mInfo->dPos.y, Ground().y, 1e-3f);
    tavern->CloseTavernScene();
    eng::Object::Destroy(stick->object());
}

TEST_F(BackdropsWithThePlayer, InTheWorldTheStickTriesTheWholeStepThenShorterOnes) {
    auto map = MapManager::Inst();
    ASSERT_TRUE(map);
    ASSERT_FALSE(player->IsInTavernMap());
    auto stick = eng::Object::Create("Stick")->AddComponent<PlayerJoystick>();
    stick->JoystickTouchStart();
    // With the camera's yaw 0 a stick pointing left walks towards +x; a step of 5 units
    // puts each tried point on a cell of its own.
    controller->CurCamera()->transform()->eulerAngles({0, 0, 0});
    // Dividing by the send interval makes the step exactly 5 units whatever that interval is. The
    // fractions below then reach 5, 4, 3, 2 and 1 units ahead.
    player->mInfo->speed = 5 / NET::GAME_REQ::mSendMoveInterval;
    const eng::Vec3 from = player->transform()->position();
    // Ground under the whole stretch; the grid alone decides which points are open.
    auto ground = eng::Object::Create("Ground")->AddComponent<eng::MeshCollider>();
    // Two triangles share the diagonal from corner 0 to corner 2. With the player at x 10 the
    // sheet runs from x 8 to 18, well past the longest step's end at 15.
    ground->SetMesh({{from.x - 2, 0, from.z - 2},
                     {from.x + 8, 0, from.z - 2},
                     {from.x + 8, 0, from.z + 2},
                     {from.x - 2, 0, from.z + 2}},
                    {0, 1, 2, 0, 2, 3});
    // The map manager outlives this test, so its collider and grid are kept aside and put back at
    // the end.
    const eng::Handle<eng::MeshCollider> keptGround = map->meshCollider;
    map->SetMeshCollider(ground);
    // A high precision grid has two cells per unit, so world positions are doubled before they are
    // rounded to a cell.
    const float scale = map->isHighPrecision ? 2.0f : 1.0f;
    // With the player at (10, 20), fraction 0.8 gives x 14: cell (14, 20), or (28, 40) on a high
    // precision grid.
    auto cell = [&](float fraction) {
        return eng::GridCell{std::int16_t(std::nearbyint((from.x + 5 * fraction) * scale)),
                             std::int16_t(std::nearbyint(from.z * scale))};
    };
    const eng::WalkableGrid kept = map->grid;
    // Listed longest first, the order in which the stick tries them; the loop below relies on that
    // order.
    const float fractions[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    // Each case opens the points from one fraction down: the longest open one is taken.
    for (std::size_t first = 0; first <= std::size(fractions); ++first) {
        std::vector<eng::GridCell> open;
        // With first at 2 the cells at 0.6, 0.4 and 0.2 are open, so 1.0 and 0.8 have to be
        // refused and the walk has to end 3 units ahead. With first at 5 nothing is open.
        for (std::size_t i = first; i < std::size(fractions); ++i) open.push_back(cell(fractions[i]));
        // Replaces the whole grid, so cells opened by an earlier case are closed again.
        map->grid = eng::WalkableGrid(open);
        // A marker no walk here can produce, so an unchanged value means that no move was sent. No
        // frame is run in the loop, so every case starts from the same place.
        NET::GAME_REQ::mLastMovePoint = {-1, -1, -1};
        stick->JoystickMove({-1, 0});
        if (first == std::size(fractions)) {
            EXPECT_EQ(NET::GAME_REQ::mLastMovePoint, (eng::Vec3{-1, -1, -1})) << "nothing open: no walk";
            continue;
        }
        EXPECT_NEAR(NET::GAME_REQ::mLastMovePoint.x, from.x + 5 * fractions[first], 1e-3f)
            << fractions[first];
        EXPECT_NEAR(NET::GAME_REQ::mLastMovePoint.z, from.z, 1e-3f) << fractions[first];
    }
    // Put back before the temporary ground is destroyed, so the map is not left pointing at a
    // collider that is gone.
    map->grid = kept;
    map->SetMeshCollider(keptGround);
    eng::Object::Destroy(ground->object());
    eng::Object::Destroy(stick->object());
}

TEST_F(BackdropsWithThePlayer, ResettingTheCameraLayerPutsTheCameraBackOnTheOwnCharacterAndShowsIt) {
    // Takes away the camera's target and the player's layer, the two things the reset has to
    // restore.
    zone->RemoveCameraTargetTransform();
    zone->SetCameraCullingMask(false);
    // Proves the hold was really lost, so the check after the reset cannot pass on the old state.
    ASSERT_FALSE(Follows(zone));
    MapManager::Inst()->ResetCameraLayer();
    EXPECT_TRUE(Follows(zone));
    EXPECT_TRUE(PlayerShownOn(zone));
}

}  // namespace
