/*
 * Checks sound playback against small tables and generated clips: music runs on one lasting
 * source, while effects borrow sources from a pool. A sound name leads to its row in the Sound
 * table, then to a clip path or a cue sheet. Starting a pooled effect gives an id that finds its
 * source while in use; when the clip ends or is stopped, the source moves to the queue of free
 * ones. Time passes in frames of 0.02 s, so a case must run frames before a clip can end.
 * Settings, player and bundle state are static, so the fixture restores or clears them after a
 * case.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/settings/setting_config.h"
#include "core/tables/data_list_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_fixture.h"
#include "engine/io/files.h"
#include "engine/io/md5.h"
#include "engine/scene/transform.h"
#include "presentation/media/cri_atom.h"
#include "presentation/sound/anim_sound_config.h"
#include "presentation/sound/sound_manager.h"
#include "resources/bundles/asset_bundle_manager.h"
#include "resources/paths/assets_util.h"
#include "resources/update/res_xml_parser_util.h"
#include "script/script_fixture.h"
#include "support/local_actor_stand_in.h"
#include "support/test_env.h"
#include "world/map/map_manager.h"

namespace {

using Sound::AudioSourcePoolObj;

/// The sound manager on the managers' object, its clips among the package's resources.
class Sounds : public scripttest::HostTest {
protected:
    eng::Handle<SoundManager> sounds;
    std::tuple<bool, bool, float, float> settings;  ///< The sound settings before the case.

    // Clips and tables come first, then the settings, then the manager, so that its volumes are
    // the 0.5 and 0.8 the cases compare with. Bundle mode is off so that clips load from the
    // package's resources.
    void SetUp() override {
        HostTest::SetUp();
        CFG::assetBundleMode = false;
        // A tenth of a second, and a whole second.
        Clip("Sound/UI/click", 2205);
        Clip("Sound/UI/long", 22050);
        Clip("Sound/BGM/login", 22050);
        DataProperty::DataListManager::Inst().ParseCSV(
            "",
            ",Sound,sounds\nID,Name,Path,Extension,IsLoop,CueSheetID\nint,string,string,string,bool,int\n"
            "1,Click,Sound/UI/click,.wav,0,0\n"
            "2,Loop,Sound/UI/long,.wav,1,0\n"
            "3,Login,Sound/BGM/login,.wav,1,2\n"
            "4,Missing,Sound/UI/none,.wav,0,0\n");
        DataProperty::DataListManager::Inst().ParseCSV(
            "",
            ",CueSheet,sheets\nID,Name,Type,FileName_Job7\nint,string,int,string\n"
            "1,Hero_voice,7,\n2,Steps,9,\n3,PlayerVoice,2,PV_seven\n");
        // The values are saved before the lines below overwrite them; TearDown unpacks the tuple
        // in this same order.
        settings = {SettingConfig::mBGMOn, SettingConfig::mSEOn, SettingConfig::mBGMValue,
                    SettingConfig::mSEValue};
        SettingConfig::mBGMOn = true;
        SettingConfig::mSEOn = true;
        SettingConfig::mBGMValue = 0.5f;
        SettingConfig::mSEValue = 0.8f;
        sounds = SoundManager::Inst();
        ASSERT_TRUE(sounds);
    }
    void TearDown() override {
        // The current actor is static too, so one left by a case would still stand in the next.
        PLAYER::currentActor.reset();
        // The switches go back for the cases after this one; so do the bundle mapping and
        // the in-game download list, which outlive a case that fills them.
        std::tie(SettingConfig::mBGMOn, SettingConfig::mSEOn, SettingConfig::mBGMValue,
                 SettingConfig::mSEValue) = settings;
        ResService::ResXmlParserUtil::inGameWaitResDict->clear();
        BundleManager::AssetBundleManager::mAllResList.reset();
        BundleManager::AssetBundleManager::mBundleMapping.reset();
        HostTest::TearDown();
    }
    // Writes a mono clip at 22050 samples a second, so its length is samples / 22050: 2205 give
    // 0.1 s, or five frames, and 22050 give 1 s, or fifty.
    void Clip(const std::string &path, std::size_t samples) {
        eng::WriteFileAtomically(package / "resources" / (path + ".wav"),
                                 audiotest::Wav(1, 22050, std::vector<std::int16_t>(samples, 3000)));
    }
    eng::Handle<eng::AudioSource> Music() { return sounds->bgmUnitySource->Source(); }
    // The id must still be in use: a released id has no entry in useSourceDic, and neither has the
    // -1 of a refused sound.
    eng::Handle<eng::AudioSource> Pooled(std::int32_t id) { return sounds->useSourceDic.at(id)->Source(); }
    std::size_t Free() const { return sounds->notSourceQueue.size(); }
};

}  // namespace

TEST_F(Sounds, TheManagerMakesItsTwoSourcesAndTakesTheVolumesOfTheSettings) {
    ASSERT_TRUE(sounds->bgmUnitySource);
    EXPECT_EQ(sounds->bgmUnitySource->object()->name, "BgmSource");
    EXPECT_EQ(sounds->bgmUnitySource->sourceType, Sound::AudioSourceObjType::BGM);
    EXPECT_EQ(sounds->commonUnitySource->sourceType, Sound::AudioSourceObjType::Common);
    EXPECT_FLOAT_EQ(Music()->volume(), 0.5f);
    EXPECT_FLOAT_EQ(sounds->poolVolume, 0.8f);
    auto second = sounds->object()->AddComponent<SoundManager>();
    // The second component goes while the frame runs, so its handle tests false only afterwards.
    Frames(1);
    EXPECT_FALSE(second) << "a second manager destroys itself";
    EXPECT_EQ(SoundManager::Inst(), sounds);
}

TEST_F(Sounds, TheMusicThatPlaysIsNotStartedAgainUntilItStops) {
    sounds->PlaySourceBGM("Login");
    ASSERT_TRUE(Music()->isPlaying());
    EXPECT_TRUE(Music()->loop());
    // Ten frames are 0.2 s of a clip that lasts one second, so the music is still in its first
    // pass and its time can be compared.
    Frames(10);
    float played = Music()->time();
    EXPECT_GT(played, 0);
    sounds->PlaySourceBGM("Login");
    // No frame runs between the two readings, so a restart would show as a time near 0.
    EXPECT_GE(Music()->time(), played) << "not restarted";
    sounds->BGMSourceStop();
    // Stopping drops the clip as well, which is how the next request for the same music differs
    // from one made while it plays.
    EXPECT_FALSE(Music()->clip());
    sounds->PlaySourceBGM("Login");
    EXPECT_TRUE(Music()->isPlaying());
    EXPECT_LT(Music()->time(), played) << "from its start again";

    support::LogCapture log;
    sounds->PlaySourceBGM("Nope");
    EXPECT_TRUE(log.Contains("Sound.csv 配置错误Nope"));
    EXPECT_TRUE(Music()->isPlaying()) << "the source keeps what it played";
}

// The switches are read when a sound is requested and are not watched: turning them off leaves
// running sounds alone. The next music request then stops the music, even though it names the
// piece that plays, and an effect request is refused with -1 before a source is taken.
TEST_F(Sounds, SwitchesOffStopTheNextMusicAndKeepEffectsFromStarting) {
    sounds->PlaySourceBGM("Login");
    std::int32_t effect = sounds->PlayMoreAudio("Loop");
    SettingConfig::mBGMOn = false;
    SettingConfig::mSEOn = false;
    EXPECT_TRUE(Music()->isPlaying()) << "what plays goes on";
    EXPECT_TRUE(Pooled(effect)->isPlaying());
    sounds->PlaySourceBGM("Login");
    EXPECT_FALSE(Music()->isPlaying());
    sounds->PlayCommonAudio("Click");
    EXPECT_FALSE(sounds->commonUnitySource->Source()->isPlaying());
    EXPECT_EQ(sounds->PlayMoreAudio("Click"), -1);
    EXPECT_EQ(sounds->useSourceDic.size(), 1u) << "no source taken";
    EXPECT_EQ(sounds->PlayMoreAudio(""), -1);
}

// Both clips last five frames and start two frames apart, so the first is released first. The
// queue hands out its front, which is why the third request gets the first id back.
TEST_F(Sounds, PooledSourcesGoBackWhenTheirClipEndsAndAreTakenAgainOldestFirst) {
    std::int32_t first = sounds->PlayMoreAudio("Click");
    Frames(2);
    std::int32_t second = sounds->PlayMoreAudio("Click");
    ASSERT_NE(first, -1);
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(Pooled(first)->volume(), 0.8f);
    // Twelve frames have now passed since the first start and ten since the second, so both clips
    // of five frames are over.
    Frames(10);
    EXPECT_TRUE(sounds->useSourceDic.empty());
    EXPECT_EQ(Free(), 2u);
    // A free source is kept with its object switched off; taking it again must make it play, as
    // checked below.
    EXPECT_FALSE(sounds->notSourceQueue.front()->object()->activeSelf());
    EXPECT_EQ(sounds->PlayMoreAudio("Click"), first) << "the one released first";
    EXPECT_TRUE(Pooled(first)->isPlaying());
    EXPECT_EQ(sounds->notSourceQueue.size(), 1u);
    // This name has a row, but no clip stands at its path; the result is -1, as for a sound that
    // is switched off.
    EXPECT_EQ(sounds->PlayMoreAudio("Missing"), -1);
}

TEST_F(Sounds, LoopingSoundsPlayUntilStoppedByIdOrAllTogether) {
    std::int32_t a = sounds->PlayMoreAudio("Loop");
    std::int32_t b = sounds->PlayMoreAudio("Loop");
    std::int32_t c = sounds->PlayMoreAudio("Loop");
    // A hundred frames take the clip of one second through two passes; without the loop flag of
    // its row the sources would be back in the queue.
    Frames(100);
    EXPECT_EQ(sounds->useSourceDic.size(), 3u) << "two seconds and still in use";
    sounds->SourcePoolStop(b);
    EXPECT_EQ(sounds->useSourceDic.size(), 2u);
    // An id that is not in use must do no harm. The call without an id then releases the two
    // sources left, which makes three free ones with the one stopped above.
    sounds->SourcePoolStop(12345);
    sounds->SourcePoolStop();
    EXPECT_TRUE(sounds->useSourceDic.empty());
    EXPECT_EQ(Free(), 3u);
    EXPECT_NE(a, c);
}

TEST_F(Sounds, TheBattleSpeedPitchesEffectsNowAndLaterButNotTheMusic) {
    sounds->PlaySourceBGM("Login");
    std::int32_t playing = sounds->PlayMoreAudio("Loop");
    // The pitch is applied to the pooled sources in use and also remembered, so a source taken
    // afterwards starts with it.
    sounds->SetAudioPitch(2);
    std::int32_t later = sounds->PlayMoreAudio("Loop");
    EXPECT_FLOAT_EQ(Music()->pitch(), 1);
    EXPECT_FLOAT_EQ(Pooled(playing)->pitch(), 2);
    EXPECT_FLOAT_EQ(Pooled(later)->pitch(), 2);
    sounds->SetPoolSourceVolume(0.25f);
    EXPECT_FLOAT_EQ(Pooled(later)->volume(), 0.25f);
}

// The row's Type decides which names are registered. Type 7 uses the row's own name, type 9 a
// fixed name, and type 2 reads the column FileName_Job plus the player's base id and adds _01 to
// _03: base 7 gives PV_seven_01, PV_seven_02 and PV_seven_03.
TEST_F(Sounds, CueSheetsAreRegisteredByTheirRowsAndRemovedTogether) {
    // The player's sheets follow the own record's base id, also before the character
    // stands, and never a standing character's.
    auto record = std::make_shared<ActorInfo>();
    record->baseId = 7;
    PLAYER::CurrentActorInfo(record);
    PLAYER::currentActor.reset();
    auto sheets = DataProperty::DataListManager::Inst().GetDataList("CueSheet");
    EXPECT_TRUE(sounds->CheckCueType(sheets->Get(1)));
    EXPECT_TRUE(sounds->CheckCueType(sheets->Get(2)));
    EXPECT_TRUE(sounds->CheckCueType(sheets->Get(3)));
    // removeList keeps the names in the order they were registered, and the call without a name
    // later works through them.
    EXPECT_EQ(sounds->removeList, (std::vector<std::string>{"Hero_voice", "FT_PC_qianggong_W_01_run_conc",
                                                            "PV_seven_01", "PV_seven_02", "PV_seven_03"}));
    auto sheet = CriAtom::GetCueSheet("PV_seven_02");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->acbFile, "Sound/PV_seven_02.acb");
    EXPECT_EQ(sheet->awbFile, "Sound/PV_seven_02.awb");

    support::LogCapture log;
    EXPECT_FALSE(sounds->CheckCueType(nullptr));
    EXPECT_TRUE(log.Contains("CheckCueType  sheetData is null !!!!!!!!!!!!"));
    // A name without a row in the CueSheet table is not registered, so nothing is left to remove
    // for it.
    sounds->AddCueSheet("Unlisted", true);
    EXPECT_FALSE(CriAtom::GetCueSheet("Unlisted"));
    sounds->RemoveCueSheet("Hero_voice");
    // Removing one sheet by name leaves its entry in removeList, so the call without a name also
    // meets a name that has already gone. That call is what empties the list.
    EXPECT_EQ(sounds->removeList.size(), 5u);
    sounds->RemoveCueSheet();
    EXPECT_TRUE(sounds->removeList.empty());
    EXPECT_FALSE(CriAtom::GetCueSheet("PV_seven_03"));

    // A standing character of another base changes nothing.
    auto standing = std::make_shared<support::LocalActorStandIn>();
    // The table has no FileName_Job3 column, so taking the base from the standing character could
    // not give the PV_seven names expected below.
    standing->base = 3;
    PLAYER::currentActor = standing;
    EXPECT_TRUE(sounds->CheckCueType(sheets->Get(3)));
    EXPECT_EQ(sounds->removeList, (std::vector<std::string>{"PV_seven_01", "PV_seven_02", "PV_seven_03"}));
    sounds->RemoveCueSheet();
    PLAYER::currentActor.reset();
    PLAYER::CurrentActorInfo(nullptr);
}

// The Login row names sheet 2, which is Steps, and its Path becomes the cue name. A CueSheetID of
// 0, as for Click, means no cue data. The second lookup returns the object made by the first.
TEST_F(Sounds, CueDataComesFromTheSoundRowAndItsSheetAndIsKept) {
    auto login = sounds->GetCueData("Login");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->cueName, "Sound/BGM/login");
    EXPECT_EQ(login->sheetData->Name().value_or(""), "Steps");
    EXPECT_EQ(sounds->GetCueData("Login"), login);
    EXPECT_FALSE(sounds->GetCueData("Click")) << "no sheet";
    EXPECT_FALSE(sounds->GetCueData("Nope"));
}

TEST_F(Sounds, TheMiddlewaresPlaybackCallsChangeNothing) {
    support::LogCapture log;
    eng::Value handle;
    sounds->PlayCue("Tutorial_bling");
    sounds->PlayCue("x", handle, eng::Value());
    // Login is a valid row with a clip, so the silence checked below comes from the call itself
    // and not from a failed lookup.
    sounds->PlayBGM("Login");
    sounds->PlayEffectCue("x", 3);
    sounds->MusicVolume(0);
    sounds->SetBGMMute(true);
    sounds->Stop();
    EXPECT_FALSE(Music()->isPlaying());
    EXPECT_TRUE(sounds->useSourceDic.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Sounds, WhileTheirBundleWaitsEffectsAreLeftOutAndMusicPlaysItsFallback) {
    using ResService::AssetsUtil;
    Clip("Sound/BGM/calm", 2205);
    auto &tables = DataProperty::DataListManager::Inst();
    // Both sounds belong to bundles that the in-game download has not fetched yet.
    tables.ParseCSV("", ",AllResource\nid,name,BundleId\nint,string,int\n1," +
                            eng::Md5Hex("Sound/UI/click", eng::HexCase::Lower) + ",1\n2," +
                            eng::Md5Hex("Sound/BGM/login", eng::HexCase::Lower) + ",2\n");
    // The lookup goes from path to bundle: the lower-case MD5 of the sound's path is the name in
    // AllResource, its BundleId picks the row here, and that row's file is what the waiting list
    // is searched for.
    tables.ParseCSV("", ",BundlePath\nid,Path\nint,string\n1,sound/ui/click.ab\n2,sound/bgm/login.ab\n");
    tables.Parse("",
                 "<idspace id=\"InGameResFallbackConfig\"><class name=\"Sound/BGM/login\" "
                 "FallbackRes=\"Sound/BGM/calm\"/></idspace>");
    // The mapping is read in bundle mode; the clips themselves come from the package.
    CFG::assetBundleMode = true;
    BundleManager::AssetBundleManager::InitAllResources();
    CFG::assetBundleMode = false;
    // Both bundles are entered as waiting although their clips exist in the package, so what the
    // checks see is due to the waiting list and not to an absent file.
    for (const char *bundle : {"sound/ui/click.ab", "sound/bgm/login.ab"})
        ResService::ResXmlParserUtil::inGameWaitResDict->add(
            {AssetsUtil::GetBundleFileName(bundle), false, 1, "X", {}});

    support::LogCapture log;
    EXPECT_EQ(sounds->PlayMoreAudio("Click"), -1);
    EXPECT_TRUE(sounds->useSourceDic.empty());
    sounds->PlaySourceBGM("Login");
    ASSERT_TRUE(Music()->clip());
    // Login has a row in the fallback table, so its replacement is loaded; Click has none, and its
    // request ends with -1.
    EXPECT_EQ(Music()->clip()->name(), "calm");
    EXPECT_FALSE(log.Contains("Sound.csv")) << "a waiting sound is no configuration error";
}

TEST_F(Sounds, AnAnimationsSoundsPlayByHitMomentWithinTheList) {
    Sound::AnimSoundConfig config;
    config.animClip = Sound::SoundBaseConfig{"Click"};
    config.actorVoiceClip = Sound::SoundBaseConfig{""};
    // There is one hit sound, so index 0 is the sole valid one; 1 and -1 lie just outside the list
    // on either side and must play nothing. No frame runs in this case, so the click is still in
    // use when the hit sound brings the count to 2.
    config.hitClips = std::vector<Sound::SkillSoundConfig>{{{"Loop"}, 1}};
    config.InitSoundConfig({});
    EXPECT_EQ(sounds->useSourceDic.size(), 1u) << "the animation's sound; an empty voice plays nothing";
    config.PlayHitClip(1);
    config.PlayHitClip(-1);
    EXPECT_EQ(sounds->useSourceDic.size(), 1u);
    config.PlayHitClip(0);
    EXPECT_EQ(sounds->useSourceDic.size(), 2u);
}

TEST_F(Sounds, TheZoneMusicIsTheCurrentMapsAndNoMapStopsTheMusic) {
    DataProperty::DataListManager::Inst().ParseCSV(
        "", ",MapConfig,maps\nID,Name,BGM\nint,string,string\n1,Meadow,Login\n2,Quiet,\n");
    eng::Handle<MapManager> maps = MapManager::Inst();
    ASSERT_TRUE(maps);
    maps->mapData = DataProperty::DataListManager::Inst().GetData("MapConfig", 1);
    sounds->PlayCurZoneSourceBGM();
    EXPECT_TRUE(Music()->isPlaying());
    maps->mapData = DataProperty::DataListManager::Inst().GetData("MapConfig", 2);
    sounds->PlayCurZoneSourceBGM();
    EXPECT_FALSE(Music()->clip()) << "a zone without music stops it";
    // Music is started again so that the missing map has something to stop; the quiet zone has
    // already cleared the clip.
    sounds->PlaySourceBGM("Login");
    maps->mapData.reset();
    sounds->PlayCurZoneSourceBGM();
    EXPECT_FALSE(Music()->clip()) << "so does no map";
}
