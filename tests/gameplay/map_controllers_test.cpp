/*
 * Checks the controllers that belong to a map: scene colour and ground light, effect groups,
 * camera settings, and the camp with its navigation mesh, its positions and the switch to and from
 * the zone. The fixtures build a small scene or load the sample's camp scene; the tests then call
 * a controller, step frames where the effect takes time, and read the result from the renderers'
 * property blocks, the zone camera or the player. The camp fixtures build on each other, so each
 * SetUp runs the base's part before adding its own objects, and TearDown ends with the base's.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "actors/actor_shadow_ctrl.h"
#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "actors/shading/actor_shader_manager.h"
#include "battle/skill_hit_config.h"
#include "camera_fixture.h"
#include "core/tables/data_list_manager.h"
#include "engine/content/json_scene_source.h"
#include "engine/io/files.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_manager.h"
#include "engine/space/nav_mesh.h"
#include "engine/time/time.h"
#include "gameplay/own_character.h"
#include "support/test_env.h"
#include "world/map/camp_map_controller.h"
#include "world/map/map_camera_config.h"
#include "world/map/map_color_controller.h"
#include "world/map/map_effect_controller.h"
#include "world/map/map_manager.h"

namespace {

using namespace cameratest;

constexpr int kMapLayer = 14;

// The fixtures call this first in SetUp, so the layer names are known before an object or a
// controller needs them.
void DefineLayers() {
    static constexpr std::pair<int, const char *> kLayers[] = {
        {10, "Tok"}, {11, "PlayerActor"}, {kMapLayer, "Map"}, {15, "AirWall"}};
    for (const auto &[layer, name] : kLayers) eng::Layers::Define(layer, name);
}

// A new object on each call: two materials with the same name can still be told apart by pointer.
std::shared_ptr<eng::Material> Named(const std::string &name) {
    auto material = eng::Material::Create("Unlit/Color");
    material->set_name(name);
    return material;
}

/// A map of two ground renderers on the layer "Map", a wall renderer beside them and an
/// effect object, with its colour controller.
class MapColours : public scripttest::HostTest {
protected:
    eng::Handle<MapColorController> colours;
    eng::Handle<eng::MeshRenderer> ground, field, wall, effect;
    // groundMat and lightMat share the name "Ground" but are two objects, so a test can see which
    // of the twins a renderer shows. The wall's material has no twin.
    std::shared_ptr<eng::Material> groundMat = Named("Ground"), lightMat = Named("Ground"),
                                   wallMat = Named("Wall");

    void SetUp() override {
        DefineLayers();
        HostTest::SetUp();
        auto map = eng::Object::Create("Map");
        ground = Renderer("Ground", map, kMapLayer, groundMat);
        field = Renderer("Field", map, kMapLayer, groundMat);
        wall = Renderer("Wall", map, 0, wallMat);
        // Stands outside the map's tree and is reached through mapEffectObjList only; it takes the
        // effect opacity, while the map's renderers take the scene colour.
        auto glow = eng::Object::Create("Glow");
        effect = Renderer("Spark", glow, 0, wallMat);
        // Lives until SetUp returns, so the controller's hooks run with its map, materials,
        // effects and textures already assigned.
        eng::DeferHooks defer;
        colours = eng::Object::Create("MapEditorTools")->AddComponent<MapColorController>();
        colours->map = map->transform();
        colours->mapLightMats = {lightMat};
        colours->mapEffectObjList = {glow};
        colours->groundTexture1 = std::make_shared<eng::Texture2D>(2, 2);
        colours->groundTexture2 = std::make_shared<eng::Texture2D>(2, 2);
    }
    static eng::Handle<eng::MeshRenderer> Renderer(const std::string &name, eng::Handle<eng::Object> parent,
                                                   int layer, std::shared_ptr<eng::Material> material) {
        auto object = eng::Object::Create(name, parent);
        object->layer(layer);
        auto renderer = object->AddComponent<eng::MeshRenderer>();
        renderer->mesh = eng::Mesh::Quad();
        renderer->sharedMaterial(std::move(material));
        return renderer;
    }
    static eng::Color SceneColor(const eng::Handle<eng::MeshRenderer> &r) {
        // Read from the renderer's own block, not its material, because Ground and Field share one
        // material.
        return r->propertyBlock().GetColor("_SceneColor");
    }
    static float Opacity(const eng::Handle<eng::MeshRenderer> &r) {
        return r->propertyBlock().GetFloat("_EffectOpacity");
    }
};

TEST_F(MapColours, ColourChangesFadeBothValuesAndStartFromWhatIsShown) {
    EXPECT_EQ(SceneColor(wall), eng::Color::white()) << "every map renderer starts white";
    EXPECT_EQ(Opacity(effect), 1);
    // Fades to black, with effect opacity 0, over one second.
    colours->SetSceneColor(eng::Color(0, 0, 0, 1), 0, 1);
    // 25 frames of 0.02 s are 0.5 s, so white has come halfway to black. The tolerance of 0.03
    // leaves room for one frame's change of 0.02.
    Frames(25);  // half of the second
    EXPECT_NEAR(SceneColor(ground).r, 0.5f, 0.03f);
    EXPECT_NEAR(SceneColor(wall).g, 0.5f, 0.03f);
    EXPECT_NEAR(Opacity(effect), 0.5f, 0.03f);
    EXPECT_EQ(colours->GetCurSceneColor(), SceneColor(ground));

    // A new change mid-way starts from the shown colour and the last opacity written.
    const float midRed = SceneColor(ground).r, midOpacity = colours->GetCurSceneEffectOpacity();
    colours->SetSceneToNormal(0);
    EXPECT_NEAR(colours->curSrcColor.r, midRed, 1e-6f);
    EXPECT_NEAR(colours->curSrcOpacity, midOpacity, 1e-6f);
    EXPECT_NEAR(colours->changeTime, 0.01f, 1e-6f) << "no change is shorter";
    // The shortest change, 0.01 s, is less than one frame, so a single frame completes it.
    Frames(1);
    EXPECT_EQ(SceneColor(field), eng::Color::white());
    EXPECT_EQ(Opacity(effect), 1);
    EXPECT_FALSE(colours->isInLerp);

    colours->SceneAllDark();
    // 60 frames are 1.2 s, enough for the fade to end at the dark grey 0.11.
    Frames(60);
    EXPECT_NEAR(SceneColor(ground).r, 0.11f, 1e-4f);
    // No frame runs before the next check, so this colour is written at once and not faded.
    colours->SetDefaultSenceColor();
    EXPECT_EQ(SceneColor(ground), eng::Color::white());
    EXPECT_EQ(colours->GetCurSceneEffectOpacity(), 0) << "the opacity of the last change stays";
}

TEST_F(MapColours, GroundLightSwapsTwinMaterialsAndSetsItsValuesOnTheGroundOnly) {
    // Compares pointers, since the names of the twins are equal.
    colours->SetMapGroundVisible(true);
    EXPECT_EQ(ground->sharedMaterial(), lightMat);
    EXPECT_EQ(field->sharedMaterial(), lightMat);
    EXPECT_EQ(wall->sharedMaterial(), wallMat) << "off the layer Map";
    colours->SetMapGroundVisible(false);
    EXPECT_EQ(ground->sharedMaterial(), groundMat);

    colours->SetGroundTexture(Battle::SkillLightTexture::TEXTURE_2);
    EXPECT_EQ(field->propertyBlock().GetTexture("_LightTextureMask"), colours->groundTexture2);
    // The first renderer has it already, so a second call touches none.
    eng::MaterialPropertyBlock block;
    // The block is read, changed and set back, so the renderer's other values survive. The mask is
    // cleared on Field only; Ground, the first renderer, keeps its texture and makes the second
    // call return early.
    field->GetPropertyBlock(block);
    block.SetTexture("_LightTextureMask", nullptr);
    field->SetPropertyBlock(block);
    colours->SetGroundTexture(Battle::SkillLightTexture::TEXTURE_2);
    EXPECT_FALSE(field->propertyBlock().GetTexture("_LightTextureMask"));

    colours->SetMapGroundLightColor({3, 0, 4}, eng::Color(1, 0, 0, 1), eng::Color(0, 0, 1, 1), 0.3f, 0.7f);
    colours->SetMapGroundLightRange(6, 0.8f);
    EXPECT_EQ(field->propertyBlock().GetVector("_WorldPos"), eng::Vec4(3, 0, 4, 0));
    EXPECT_EQ(field->propertyBlock().GetColor("_GradientColors2"), eng::Color(0, 0, 1, 1));
    // Has tells a value that was never written from one that was written as 0, which GetFloat
    // could not.
    EXPECT_FALSE(wall->propertyBlock().Has("_Max_Light_Radius"));
    float radius = 0, factor = 0;
    colours->GetCurMapGroundLight(radius, factor);
    EXPECT_EQ(radius, 6);
    EXPECT_NEAR(factor, 0.8f, 1e-6f);
    // Puts the radius back to 0 and the mask to the first texture, but leaves the scene colour to
    // its own calls.
    colours->SetMapGroundDefault();
    colours->GetCurMapGroundLight(radius, factor);
    EXPECT_EQ(radius, 0);
    EXPECT_EQ(ground->propertyBlock().GetTexture("_LightTextureMask"), colours->groundTexture1);
    EXPECT_EQ(ground->propertyBlock().GetColor("_SceneColor"), eng::Color::white()) << "the colour stays";
}

TEST_F(MapColours, AGroundLightRecordWidensTheLightEachFrameAndIsDroppedAtItsEnd) {
    MapManager::Inst()->mapColorCtrl = colours;
    auto light = std::make_shared<Battle::SkillLightData>();
    // Radius and factor grow from 0 to their full values over this one second.
    light->transitionTime = 1;
    light->lightRadius = 6;
    light->lightFactor = 1;
    colours->SetMapGroundLight(light);
    EXPECT_EQ(colours->curSkillLightData, light);
    Frames(25);  // half of the second
    // Half of radius 6 is 3. One frame adds 6 * 0.02 = 0.12, so the tolerance of 0.15 allows for
    // one frame more or less.
    EXPECT_NEAR(ground->propertyBlock().GetFloat("_Max_Light_Radius"), 3, 0.15f);
    EXPECT_NEAR(field->propertyBlock().GetFloat("_Light_Factor"), 0.5f, 0.03f);
    // 55 frames in all make 1.1 s, past the end of the record. The light keeps its full radius
    // after the record is gone.
    Frames(30);
    EXPECT_FLOAT_EQ(ground->propertyBlock().GetFloat("_Max_Light_Radius"), 6);
    EXPECT_FALSE(colours->curSkillLightData) << "dropped once it reports its end";
}

TEST_F(MapColours, TheGroundLightReachesEveryCharacterButThePlayers) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    auto character = [&](std::int32_t id, ActorType type) {
        // Both actors are of the same class and differ only in the type of their info, so it is
        // the info that decides who is lit.
        auto actor = eng::Object::Create("Actor" + std::to_string(id))->AddComponent<MonsterActor>();
        actor->mInfo = std::make_shared<ActorInfo>();
        actor->mInfo->type = type;
        actor->sm = actor->object()->AddComponent<ActorShaderManager>();
        // The list is filled by hand with one renderer, which is enough for the light and needs no
        // model or Init.
        actor->sm->renderers = {Renderer("Body", actor->object(), 0, wallMat)};
        registry->mActorList.insert_or_assign(id, eng::Handle<Actor>(actor));
        return actor->sm->renderers.front();
    };
    eng::Handle<eng::Renderer> monster = character(1, ActorType::Monster),
                               player = character(2, ActorType::PC);
    colours->SetMapGroundLightRange(4, 0.5f);
    colours->SetMapGroundLightColor({1, 0, 2}, eng::Color(1, 0, 0, 1), eng::Color(0, 1, 0, 1), 0.2f, 0.6f);
    EXPECT_EQ(monster->propertyBlock().GetFloat("_Max_Light_Radius"), 4);
    EXPECT_EQ(monster->propertyBlock().GetVector("_WorldPos"), eng::Vec4(1, 0, 2, 0));
    // Nothing at all may be written to the player, not even a radius of 0, hence Has.
    EXPECT_FALSE(player->propertyBlock().Has("_Max_Light_Radius")) << "players are not lit";
}

TEST_F(MapColours, EffectGroupsShowOneAtATimeFromTheirStartGroup) {
    auto make = [](const char *name) { return eng::Object::Create(name); };
    auto fire = make("Fire"), smoke = make("Smoke"), rain = make("Rain");
    eng::Handle<MapEffectController> effects;
    {
        eng::DeferHooks defer;
        effects = eng::Object::Create("MapEffectController")->AddComponent<MapEffectController>();
        // The key present when the controller starts becomes its default, which ShowDefaultEffect
        // returns to later. It must be set before the hooks run at the end of the block.
        effects->curKey = "Default";
        // "Default" is listed twice on purpose for the check below: the later group {smoke} wins
        // over {fire, smoke}.
        effects->effectList = {{"Default", {fire, smoke}}, {"Storm", {rain}}, {"Default", {smoke}}};
    }
    EXPECT_EQ(effects->defaultEffectKey, "Default");
    EXPECT_EQ(effects->curKey, "Default");
    rain->SetActive(true);
    // The second argument asks for the other groups to be hidden, so fire goes off here.
    effects->Show("Storm", true);
    EXPECT_TRUE(rain->activeSelf());
    EXPECT_FALSE(fire->activeSelf());
    // A key without a group still becomes the current key. With false nothing is hidden, so rain
    // stays on.
    effects->Show("Unknown", false);
    EXPECT_EQ(effects->curKey, "Unknown");
    EXPECT_TRUE(rain->activeSelf()) << "others stay unless asked";
    // Hides the other groups as well: rain goes off, and of the two "Default" groups only the last
    // one's smoke is left on.
    effects->ShowDefaultEffect();
    EXPECT_FALSE(rain->activeSelf());
    EXPECT_TRUE(smoke->activeSelf()) << "the last group of the key is shown";
    EXPECT_FALSE(fire->activeSelf());
    // Hiding a group does not touch the current key.
    effects->Hide("Storm");
    EXPECT_EQ(effects->curKey, "Default");
}

/// The camera settings of a map on the zone rig.
class MapCameras : public Cameras {};

TEST_F(MapCameras, AMapsSettingsGoToTheZoneCameraAndItsDefaultsComeBack) {
    zone->bokehComponent = zone->mainCamera->object()->GetComponent<eng::DepthOfFieldEffect>();
    // Taken before the config exists, as the value that must come back at the end.
    const eng::Vec3 defaultOffset = zone->cameraPosOffset;
    eng::Handle<MapCameraConfig> config;
    {
        // The settings are filled in before the component's hooks run, so its first frame applies
        // these values and not its defaults.
        eng::DeferHooks defer;
        config = eng::Object::Create("MapEditorTools")->AddComponent<MapCameraConfig>();
        config->bokehConfigEnabled = true;
        config->bokehAperture = 0.4f;
        config->bokehFocalLength = 80;
        config->cameraOffsetConfigEnabled = true;
        config->cameraPosOffset = {1, 5, -6};
        config->cameraRatateOffset = {30, 0, 0};
    }
    Frames(1);  // applied once when it starts
    EXPECT_EQ(zone->cameraPosOffset, eng::Vec3(1, 5, -6));
    // The focal length is divided by 1000 on the way, 80 to 0.08, while the aperture goes over
    // unchanged.
    EXPECT_NEAR(zone->bokehComponent->focalLength, 0.08f, 1e-6f);
    EXPECT_NEAR(zone->bokehComponent->aperture, 0.4f, 1e-6f);
    config->cameraOffsetConfigEnabled = false;
    // With the offset switched off, a refresh restores the zone's own offset instead of leaving
    // the last one, (1, 5, -6), in place.
    config->RefreshCameraConfig();
    EXPECT_EQ(zone->cameraPosOffset, defaultOffset);
}

/// The sample's camp scene with its settings table.
class Camp : public Cameras {
protected:
    std::filesystem::path content = support::SourceDir() / "sample/content";
    eng::Handle<CampMapController> camp;

    void SetUp() override {
        DefineLayers();
        Cameras::SetUp();
        // Parsed before Load, because the camp takes its positions and target id from this table.
        // A failure here ends SetUp and the test body does not run.
        ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
            (content / "tables/CommanderClientConfig.csv").string(), ""));
        CFG::assetBundleMode = false;
    }
    // Writes the navigation mesh into the package only on request, so a test can also load the
    // camp without one. The file must be there before the camp is first entered.
    void Load(bool withNavMesh) {
        if (withNavMesh)
            eng::WriteFileAtomically(
                package / "resources/Zone/C_yingdi_01/NavMesh.asset",
                eng::ReadTextFile(content / "data/nav/C_yingdi_01_NavMesh.asset").value_or(""));
        eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(content / "scenes"));
        // Loaded beside what is there, so the fixture's cameras and zone stay.
        auto load = eng::SceneManager::LoadSceneAsync("C_yingdi_01", eng::LoadSceneMode::Additive);
        // Loading moves on with the frames. The loop stops as soon as it is done and gives up
        // after 20 frames, and the check below then shows the error text.
        for (int i = 0; i < 20 && !load->isDone(); ++i) Frames(1);
        ASSERT_TRUE(load->isDone() && load->error.empty()) << load->error;
        // The camp moves itself out of its scene to stay across loads; it stored itself.
        camp = CampMapController::Inst();
        ASSERT_TRUE(camp);
        controller->UsePVECamera();
    }
    void TearDown() override {
        // The source is installed for the whole process and would otherwise reach into the next
        // test.
        eng::SceneManager::InstallSource(nullptr);
        Cameras::TearDown();
    }
};

TEST_F(Camp, EnteringShowsTheCampAddsItsNavigationMeshOnceAndAppliesItsCamera) {
    Load(true);
    EXPECT_FALSE(camp->object()->activeSelf()) << "kept hidden until entered";
    EXPECT_EQ(camp->GetEnterPos(), eng::Vec2(2, 2));
    EXPECT_EQ(camp->GetCheckTargetId(), 301);
    // The same path query is made before and after the first entry, so the mesh can only have come
    // from entering.
    std::vector<eng::Vec3> corners;
    EXPECT_FALSE(eng::NavMesh::CalculatePath({1, 0, 1}, {7, 0, 7}, corners))
        << "no mesh before the first entry";

    camp->SetCampMapInfo(true);
    EXPECT_TRUE(camp->object()->activeSelf());
    EXPECT_TRUE(camp->isLoadNavMesh);
    EXPECT_TRUE(eng::NavMesh::CalculatePath({1, 0, 1}, {7, 0, 7}, corners));
    EXPECT_EQ(zone->cameraPosOffset, eng::Vec3(0, 9, -9)) << "the camp's camera settings";
    EXPECT_TRUE(camp->IsWalkable({3, 0, 3}));
    EXPECT_FALSE(camp->IsWalkable({4.5f, 0, 7})) << "behind the tent's invisible wall, seen from the origin";
    EXPECT_FALSE(camp->IsWalkable({9, 0, 3})) << "off the camp's ground";

    camp->SetCampMapInfo(false);
    EXPECT_FALSE(camp->object()->activeSelf());
    camp->SetCampMapInfo(true);
    // Counts inactive children too, so a second surface could not hide from the check.
    // isLoadNavMesh was set by the first entry.
    EXPECT_EQ(camp->object()->GetComponentsInChildren<eng::NavMeshSurface>(true).size(), 1u) << "added once";

    // No frame runs before the checks: the answer follows the target that was just set, and
    // ResetTargetPos clears it again.
    camp->MoveToCheckPosition();
    EXPECT_TRUE(camp->CheckIsCheckRange());
    EXPECT_FALSE(camp->CheckIsConferRange());
    camp->ResetTargetPos();
    EXPECT_FALSE(camp->CheckIsCheckRange());
}

TEST_F(Camp, ACampWithoutItsNavigationMeshLogsOnceAndStillWorks) {
    Load(false);
    // Opened after the load, so only messages from entering and leaving count.
    support::LogCapture log;
    camp->SetCampMapInfo(true);
    camp->SetCampMapInfo(false);
    // A second entry without a mesh must not log again, so the count stays at 1.
    camp->SetCampMapInfo(true);
    EXPECT_EQ(log.Count("Camp Map NavMesh is null!"), 1);
    EXPECT_TRUE(camp->IsWalkable({3, 0, 3}));
}

TEST_F(Camp, PositionSettingsThatAreNotTwoNumbersReadAsZeroOnWhatIsMissing) {
    // Replaces the table from SetUp and has to come before Load. "north" holds no number and gives
    // (0, 0), "5" gives (5, 0), and the id "x" gives 0.
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
        "CommanderClientConfig.csv",
        ",CommanderClientConfig,camp\nID,Name,default\nint,string,string\n"
        "5,Player_Enter_Pos,north\n6,Player_Check_Pos,5\n8,CheckTargetId,x\n"));
    Load(false);
    EXPECT_EQ(camp->GetEnterPos(), eng::Vec2(0, 0));
    EXPECT_EQ(camp->playerCheckPos, eng::Vec2(5, 0));
    EXPECT_EQ(camp->playerConferPos, eng::Vec2(0, 0)) << "a missing row";
    EXPECT_EQ(camp->GetCheckTargetId(), 0);
}

/// The camp with the local player's own character built in the zone at (10, 20).
class CampWithThePlayer : public Camp {
protected:
    eng::Handle<PCActor> player;

    void SetUp() override {
        Camp::SetUp();
        // The package must hold the character data before the player is built below. The camp is
        // loaded first, so the player starts in the zone while the camp is still hidden.
        owncharacter::PrepareCharacters(package);
        Load(true);
        player = owncharacter::BuildOwnCharacter({10, 20});
        ASSERT_TRUE(player);
        zone->Init(player->transform());
    }
    void TearDown() override {
        // Done before the base clears the scene, so the own character does not outlast its
        // objects.
        owncharacter::ForgetOwnCharacter();
        Camp::TearDown();
    }
    /// Frames as the zone framework runs them: the frame, then the characters' step.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // The registry may be missing, in which case only the frame runs. The characters get
            // the time of the frame that has just been run.
            if (eng::Handle<CharacterManager> registry = CharacterManager::Inst())
                registry->ProcessActorList(eng::Time::deltaTime());
        }
    }
    // The ground plane is x and z, so the world's z becomes y here: a place (10, 20) means x = 10,
    // z = 20.
    CommonUtility::Vec2 Ground() const {
        eng::Vec3 at = player->transform()->position();
        return {at.x, at.z};
    }
};

TEST_F(CampWithThePlayer, TheCommanderEntersWalksToTheCheckAndChecksThenGoesBackToTheZone) {
    camp->SetCampMapInfo(true);
    EXPECT_TRUE(player->IsInCampMap());
    EXPECT_FALSE(player->IsSendMovePoint()) << "no move points from the camp";
    EXPECT_EQ(player->mInfo->cPos, (CommonUtility::Vec2{2, 2}));
    EXPECT_EQ(Ground(), (CommonUtility::Vec2{2, 2})) << "the model stands at the camp's entry";
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    EXPECT_TRUE(registry->GetNPCActorInfo(301) && registry->GetNPCActorInfo(302)) << "the camp's NPCs";
    // Walls count from where the commander stands.
    EXPECT_TRUE(camp->IsWalkable({3, 0, 3}));

    support::LogCapture log;
    camp->MoveToCheckPosition();
    // True at once, although the walk has yet to begin, because it depends on the target and not
    // on where the player stands.
    EXPECT_TRUE(camp->CheckIsCheckRange());
    bool checking = false;
    // The walk from (2, 2) to (6, 4) is about 4.47 units. 400 steps are only the upper limit; the
    // loop ends on the first step that finds the check state.
    for (int i = 0; i < 400 && !checking; ++i) {
        Step(1);
        // The conditional yields a temporary that the reference keeps alive for this pass. It is
        // null without a state machine or state, and that counts as not checking.
        const auto &state = player->fsmManager ? player->fsmManager->CurFsmState() : nullptr;
        checking = state && state->FsmStateType() == BattleClientLib::FsmStateType::CHECK;
    }
    EXPECT_TRUE(checking) << "it checks on arrival";
    EXPECT_NEAR(Ground().x, 6, 0.05f);
    EXPECT_NEAR(Ground().y, 4, 0.05f);
    EXPECT_TRUE(log.Contains("commander_AssessHitSound"));
    EXPECT_TRUE(log.Contains("commander_AssessVoice"));

    // Leaving puts the player back at the place it had in the zone before entering, not at the
    // check position it walked to.
    camp->SetCampMapInfo(false);
    EXPECT_FALSE(player->IsInCampMap());
    EXPECT_TRUE(player->IsSendMovePoint());
    EXPECT_EQ(Ground(), (CommonUtility::Vec2{10, 20})) << "back at its zone place";
}

TEST_F(CampWithThePlayer, TheMapSwitchesToTheCampAndBackWithTheCampsControllersInUse) {
    std::vector<bool> campUI;
    // Kept in a named variable because RemoveListener needs the same callback again.
    eng::Callback<void(const eng::Value &)> onCampUI = [&](const eng::Value &shown) {
        campUI.push_back(shown.AsBool());
    };
    // Added before the first switch, so the list holds one entry for each switch: true for the
    // camp, false for the zone.
    EventManager::AddListener(EventConst::SET_CAMP_MAIN_UI_STATE, onCampUI);
    eng::Handle<MapManager> map = MapManager::Inst();
    map->SwitchToCampMap();
    EXPECT_TRUE(player->IsInCampMap());
    EXPECT_TRUE(map->IsInUIScene()) << "the camp map counts as shown instead of the zone";
    EXPECT_EQ(map->GetMapColorController(), camp->GetMapColorController());
    EXPECT_EQ(Ground(), (CommonUtility::Vec2{2, 2}));
    map->SwitchToZoneMap();
    EXPECT_FALSE(player->IsInCampMap());
    EXPECT_FALSE(map->IsInUIScene());
    EXPECT_EQ(Ground(), (CommonUtility::Vec2{10, 20}));
    EXPECT_EQ(campUI, (std::vector<bool>{true, false}));
    // The callback writes to the local campUI by reference, so it must be gone before this
    // function returns.
    EventManager::RemoveListener(EventConst::SET_CAMP_MAIN_UI_STATE, onCampUI);
}

}  // namespace
