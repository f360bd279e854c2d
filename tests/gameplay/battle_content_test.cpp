// The sample battle's stored content as a cast reads it: the hit configuration and the
// sound configuration of a skill, found by the caster's model name among the package's
// resources; an animation without sounds is no error.

#include <filesystem>
#include <string>
#include <vector>

#include "actors/states/fsm_collect_client.h"
#include "actors/states/fsm_skill_client.h"
#include "actors/timeline/anim_engine.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/records/hero_info.h"
#include "battle/skill.h"
#include "battle/skill_library.h"
#include "core/settings/setting_config.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_fixture.h"
#include "engine/io/files.h"
#include "gameplay/states_fixture.h"
#include "presentation/sound/anim_sound_config.h"
#include "presentation/sound/sound_manager.h"
#include "resources/loader/res_manager.h"

namespace {

using namespace statestest;
using S = BattleClientLib::FsmStateType;

/// The error lines among the captured ones.
std::vector<std::string> Errors(const support::LogCapture &log) {
    // A line counts as an error when it holds the tag anywhere, and errors keep their captured
    // order, so a comparison with an empty list prints the offending lines when it fails.
    std::vector<std::string> errors;
    for (const auto &line : log.lines())
        if (line.find("[ERROR]") != std::string::npos) errors.push_back(line);
    return errors;
}

/// A hero whose skill-hit and audio names are its model's name, as the sample's models give.
class ModelHero : public HeroActor {
public:
    std::string GetSkillHitName() override { return baseModelName; }
    std::string GetAudioModelNmae() override { return baseModelName; }
};

// Each test stores its files, rescans the resources and only then makes the hero act; the tables,
// the hero and the current battle action are ready from SetUp.
class BattleContentTest : public StatesTest {
protected:
    std::filesystem::path resources;
    eng::Handle<Recording<ModelHero>> hero;
    eng::Handle<SoundManager> sounds;

    void SetUp() override {
        StatesTest::SetUp();
        resources = support::NewClientFolders() / "package/resources";
        // This flag and the cache below are static and outlive a test. The cache is emptied both
        // here and in TearDown, so an object loaded by one test cannot answer a lookup in the
        // next.
        CFG::assetBundleMode = false;
        ResManager::loadedObjectCache.clear();
        const auto tables = support::SourceDir() / "sample/content/tables";
        // A table that fails to parse ends SetUp with its name in the message. gtest then skips
        // the test body but still runs TearDown, so the bundle flag is set back.
        for (const char *table : {"Sound", "SkillConfig", "SkillClientEffect", "BattleActorPos"})
            ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
                (tables / (std::string(table) + ".csv")).string(), ""))
                << table;
        SettingConfig::mSEOn = true;
        sounds = SoundManager::Inst();
        ASSERT_TRUE(sounds);
        hero = Make<ModelHero, BattleClientLib::HeroInfo>(7, ActorType::Hero);
        for (S type : {S::IDLE, S::ATTACK_IDLE, S::SKILL, S::HERO_BACK}) hero->fsmManager->AddFsmState(type);
        auto battle = Battle::BattleManager::Inst();
        ASSERT_TRUE(battle);
        // The action names its actor by id and by handle; the id has to stay the 7 given to Make
        // above, or the two would point to different actors.
        action->actorId = 7;
        action->curActor = hero;
        battle->curUnitAction = action;
    }
    void TearDown() override {
        ResManager::loadedObjectCache.clear();
        // The flag is set to true outright, not to a value remembered from before SetUp.
        CFG::assetBundleMode = true;
        StatesTest::TearDown();
    }
    /// A sample data file copied to its resource path, as the packer stores it.
    void Stored(const std::string &source, const std::string &resource) {
        // The resource path comes without an extension and the source path with one:
        // "Sound/SoundConfig/Player_M_01/Player_M_01_skill1" ends up as Player_M_01_skill1.asset.
        // A missing source makes copy_file throw, which fails the test at once.
        std::filesystem::create_directories((resources / resource).parent_path());
        std::filesystem::copy_file(support::SourceDir() / "sample/content" / source,
                                   resources / (resource + ".asset"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A clip of 2205 equal samples at a rate of 22050 lasts a tenth of a second.
    void Clip(const std::string &path) {
        eng::WriteFileAtomically(resources / (path + ".wav"),
                                 audiotest::Wav(1, 22050, std::vector<std::int16_t>(2205, 3000)));
    }
    std::shared_ptr<BattleClientLib::BattleUnitAction> action =
        std::make_shared<BattleClientLib::BattleUnitAction>();
};

TEST_F(BattleContentTest, TheSlashFindsItsHitMomentAndSoundsUnderTheCastersModel) {
    // The model's name is both the folder and the file prefix of the stored paths. The hit file's
    // source lies outside any model folder, so only the path given as the second argument puts it
    // under the model.
    Stored("data/battle/Player_M_01_Slash_Hit_HitConfig.asset",
           "Effect/SkillHitConfig/Player_M_01/Player_M_01_Slash_Hit_HitConfig");
    Stored("data/sound/Player_M_01/Player_M_01_skill1.asset",
           "Sound/SoundConfig/Player_M_01/Player_M_01_skill1");
    Clip("Sound/Battle/Player_M_01_swing");
    Clip("Sound/Battle/Player_M_01_slash_hit");
    // The rescan follows the last stored file, so that all of them are known before the first
    // load.
    eng::Resources::Rescan();
    support::LogCapture log;

    auto model = BattleClientLib::SkillLibrary::GetSkillModel(100101);
    ASSERT_TRUE(model);
    // This only requests the state; the frame below lets the machine enter it, which is when the
    // two configurations are loaded.
    hero->fsmManager->SetNextFsmStateType(
        S::SKILL, true, eng::Value::Box(std::make_shared<BattleClientLib::Skill>(model, 1)));
    Frames(1);
    // The cast is unchecked and holds only while the skill state is the current one; with another
    // state current, the reads below would be undefined behaviour.
    auto &state = static_cast<BattleClientLib::FsmSkillClient &>(*hero->fsmManager->CurFsmState());
    ASSERT_TRUE(state.skillEffectTimeList) << "the hit configuration was loaded";
    EXPECT_EQ(*state.skillEffectTimeList, (std::vector<float>{0.45f})) << "the blade comes down at 0.45 s";
    ASSERT_TRUE(hero->curSkillHitConfigList);

    ASSERT_TRUE(hero->mAnimSoundConfig) << "the start animation's sounds";
    EXPECT_EQ(sounds->useSourceDic.size(), 1u) << "the swing plays as the animation starts";
    // The hit list has a single moment, so moment 1 is also the last one, hence the true. The
    // sources go from 1 to 2 and the held configuration is let go.
    hero->PlayHitSound(1, true);
    EXPECT_EQ(sounds->useSourceDic.size(), 2u) << "the first moment's hit sound";
    EXPECT_FALSE(hero->mAnimSoundConfig) << "dropped after the last hit";
    EXPECT_EQ(Errors(log), std::vector<std::string>{});
}

TEST_F(BattleContentTest, AnAnimationWithoutSoundsClearsTheHeldOnesAndLogsNothing) {
    Stored("data/sound/Player_M_01/Player_M_01_celebr.asset",
           "Sound/SoundConfig/Player_M_01/Player_M_01_celebr");
    Clip("Sound/Battle/Player_M_01_celebr");
    eng::Resources::Rescan();
    support::LogCapture log;
    hero->PlayAnimSoundConfig("celebr");
    ASSERT_TRUE(hero->mAnimSoundConfig);
    // No sound file is stored for "std". The held configuration has to become empty instead of
    // staying that of "celebr", or the next hit would play the wrong animation's sound.
    hero->PlayAnimSoundConfig("std");
    EXPECT_FALSE(hero->mAnimSoundConfig);
    // With nothing held, a hit adds no source, so the count stays at the 1 that "celebr" brought.
    hero->PlayHitSound(1, false);
    EXPECT_EQ(sounds->useSourceDic.size(), 1u) << "only the celebration's sound played";
    EXPECT_EQ(Errors(log), std::vector<std::string>{});
}

// The collect clip plays through the animation timeline, so the sound configured for it
// under the model plays with it; without the collect time the state starts nothing.
TEST_F(BattleContentTest, TheCollectClipPlaysOnTheTimelineWithItsSound) {
    // Here the second argument is the table's text itself. Its rows give the table's name, the
    // column names, the column types and then the records, one for each collect clip.
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
        "Animation.csv",
        ",Animation,\nID,Name,model_name,anim,len,effect,camera_shake\n"
        "int,string,string,string,float,string,string\n"
        "9001,Player_M_01_DXcaiji,Player_M_01,DXcaiji,1.0,,\n"
        "9002,Player_M_01_ZLcaiji,Player_M_01,ZLcaiji,1.0,,\n"));
    // The celebration's data is stored under the name of the ZLcaiji clip, so the lookup goes by
    // the stored name while the sound played is still the celebration's. DXcaiji gets no file and
    // stays silent.
    Stored("data/sound/Player_M_01/Player_M_01_celebr.asset",
           "Sound/SoundConfig/Player_M_01/Player_M_01_ZLcaiji");
    Clip("Sound/Battle/Player_M_01_celebr");
    eng::Resources::Rescan();
    support::LogCapture log;

    BattleClientLib::FSMCollectClient unset(hero);
    unset.Start(S::IDLE);
    EXPECT_TRUE(hero->calls.empty()) << "no collect time, no clip";
    EXPECT_EQ(hero->mAnimEngine->GetPlayingName(), "");

    // The silent clip goes first because a played source stays counted, as the test above shows;
    // after ZLcaiji the count could not be expected to be 0.
    const struct {
        bool treat;
        const char *clip;
        std::size_t sounds;
    } cases[] = {{false, "DXcaiji", 0}, {true, "ZLcaiji", 1}};
    for (const auto &c : cases) {
        BattleClientLib::FSMCollectClient state(hero);
        // The first parameter is the collect time, without which nothing starts; the second picks
        // the clip, false for DXcaiji and true for ZLcaiji.
        state.startParam = eng::Value(2.0);
        state.startParam2 = eng::Value(c.treat);
        state.Start(S::IDLE);
        EXPECT_EQ(hero->mAnimEngine->GetPlayingName(), c.clip);
        EXPECT_EQ(hero->calls.back(), std::string("play ") + c.clip);
        EXPECT_EQ(sounds->useSourceDic.size(), c.sounds) << c.clip;
        EXPECT_EQ(bool(hero->mAnimSoundConfig), c.sounds > 0) << c.clip;
    }
    EXPECT_EQ(Errors(log), std::vector<std::string>{});
}

}  // namespace
