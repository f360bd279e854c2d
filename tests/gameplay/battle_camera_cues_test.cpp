// The battle manager's camera cues on the battle rig: the start offset by dungeon state,
// the entry animation only for a fresh battle, the attack position by attack type, and
// the sample's hit configurations.

#include <gtest/gtest.h>

#include <string>

#include "battle/battle_manager.h"
#include "battle/skill_hit_config.h"
#include "camera_fixture.h"
#include "engine/assets/data_asset.h"
#include "engine/io/files.h"
#include "support/test_env.h"
#include "world/camera_anim/camera_animation_ctrl.h"

namespace {

using Battle::DungeonState;

// Each test gets a battle rig with its own animation control and the battle manager pointed at
// that rig, because the manager's camera calls act on the rig stored in battleCamera.
class CameraCues : public cameratest::Cameras {
protected:
    eng::Handle<Battle::BattleManager> manager;

    void SetUp() override {
        Cameras::SetUp();
        auto player = battle->object()->AddComponent<CameraAnim::CameraAnimationCtrl>();
        // The rig and its animation control are linked both ways: the rig holds the control, and
        // Init hands the control its rig.
        battle->cameraAnimCtrl = player;
        player->Init(battle);
        controller->UsePVPCamera();
        CFG::assetBundleMode = false;
        // Copies the camera animations the tests name from the sample sources into the package
        // folder. A missing source is fatal here, so the test body does not run.
        for (const char *name : {"BattleEnterCameraAnim", "BattleDefaultCameraAnim", "BattleLeftMeleePos",
                                 "BattleLeftAllyPos"}) {
            auto text = eng::ReadTextFile(support::SourceDir() / "sample/content/data/camera" /
                                          (std::string(name) + ".asset"));
            ASSERT_TRUE(text) << name;
            eng::WriteFileAtomically(
                package / "resources/Camera/CameraAnim/Battle" / (std::string(name) + ".asset"), *text);
        }
        manager = Battle::BattleManager::Inst();
        manager->battleCamera = battle;
    }
};

}  // namespace

TEST_F(CameraCues, TheStartOffsetAndTheEntryFollowTheDungeonState) {
    const struct {
        DungeonState state;
        float z;
        bool entry;
    } cases[] = {{DungeonState::Open, 17.5f, true},
                 {DungeonState::Created, 17.5f, true},
                 {DungeonState::Started, 12.8f, false}};
    for (const auto &c : cases) {
        // The stop comes first so that the entry animation begun for Created cannot still be
        // current when Started is expected to show none.
        battle->StopCameraAnim();
        manager->InitDungeonState(c.state);
        manager->SetBattleStartCamera();
        EXPECT_EQ(battle->cameraPosOffset, (eng::Vec3{0, 3.5f, c.z})) << int(c.state);
        EXPECT_EQ(battle->cameraRatateOffset, (eng::Vec3{3.2f, 180, 0}));
        manager->StartEnterBattleCameraAnim();
        EXPECT_EQ(manager->IsCurAnim("BattleEnterCameraAnim"), c.entry) << int(c.state);
    }
    // The dungeon state is still Started from the last case, which played no entry, so the
    // animation seen here comes from the video flag alone.
    manager->IsVideo(true);
    manager->StartEnterBattleCameraAnim();
    EXPECT_TRUE(manager->IsCurAnim("BattleEnterCameraAnim")) << "a replay always enters";
    // The manager is reached through Inst() and outlives this test, so the flag is put back.
    manager->IsVideo(false);
}

TEST_F(CameraCues, AMeleeHeroGetsTheAttackPositionAndARangedOneTheDefault) {
    // Attack type 1 leads to the melee position, while the ranged call with type 2 falls back to
    // the default animation.
    manager->StartAttackPosCameraAnim(true, false, 1);
    EXPECT_TRUE(manager->IsCurAnim("BattleLeftMeleePos"));
    manager->StartAttackPosCameraAnim(true, true, 2);
    EXPECT_TRUE(manager->IsCurAnim("BattleDefaultCameraAnim")) << "never a ranged position";
    manager->StartSelectAllyCameraAnim();
    EXPECT_TRUE(manager->IsCurAnim("BattleLeftAllyPos"));
    // Fixing the camera replaces the ally position with the default animation at once, and the
    // manager then reports that camera animations are to be skipped.
    manager->SetBattleCameraIsFixed(true);
    EXPECT_TRUE(manager->IsCurAnim("BattleDefaultCameraAnim"));
    EXPECT_TRUE(manager->IsSkipCameraAnim());
    manager->SetBattleCameraIsFixed(false);
}

TEST(SampleHitConfigs, DecodeWithTheirMomentsInOrder) {
    const struct {
        const char *file;
        std::size_t moments;
    } cases[] = {{"Hero_Slash_Hit_HitConfig", 1}, {"Hero_skill2_start_HitConfig", 3}};
    for (const auto &c : cases) {
        auto text = eng::ReadTextFile(support::SourceDir() / "sample/content/data/battle" /
                                      (std::string(c.file) + ".asset"));
        ASSERT_TRUE(text) << c.file;
        // The cast yields null when the asset decodes to another type, so the next check covers
        // both a failed decode and a wrong type.
        auto config = std::dynamic_pointer_cast<Battle::SkillHitConfig>(eng::DecodeDataAsset(*text, c.file));
        ASSERT_TRUE(config) << c.file;
        ASSERT_EQ(config->hitData.size(), c.moments) << c.file;
        // Neighbours are compared from index 1: three moments give two strict comparisons, and a
        // single moment gives none.
        for (std::size_t i = 1; i < config->hitData.size(); ++i)
            EXPECT_LT(config->hitData[i - 1].triggerTime, config->hitData[i].triggerTime) << c.file;
    }
}
