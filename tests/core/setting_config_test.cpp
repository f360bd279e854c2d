/*
 * Runs SettingConfig against in-memory tables, a fake sound port and a fake device port, with the
 * engine's shared preference store behind it. InitConfig takes each setting from the store if it
 * is there and otherwise from the SettingConfig table, while later setters write to the store and
 * pass music volume on to the sound port. SettingConfig keeps its values in static members, so a
 * case prepares tables and store first, calls InitConfig next and reads the settings last. The
 * fixture puts back the shared state that would otherwise leak into the next case.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "core/ports.h"
#include "core/settings/setting_config.h"
#include "engine/core/error.h"
#include "engine/io/preferences.h"
#include "table_fixture.h"

namespace {

// Records the volumes in the order they are sent, so a case can also prove that nothing was sent.
struct FakeSound : CorePorts::SoundPort {
    std::vector<float> volumes;
    bool MusicVolume(float volume) override {
        volumes.push_back(volume);
        return true;
    }
};

// asked shows whether the device was consulted at all; a stored display quality must make that
// needless.
struct FakeDevice : CorePorts::DevicePort {
    int asked = 0;
    std::string GetDeviceGrade() override {
        ++asked;
        return "low";
    }
};

struct Settings : testing::Test {
    // Serves the table texts and, on destruction, makes the registry forget its tables, so a case
    // cannot read rows loaded by an earlier one.
    tables_test::TableSource source;
    std::shared_ptr<FakeSound> sound = std::make_shared<FakeSound>();
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    // This is the process-wide store and not a copy, which is why TearDown has to empty it.
    eng::Preferences &store = eng::Preferences::Shared();

    // InitConfig keeps these when the store has nothing for them, as a fresh process has
    // them; a case must not hand its values on.
    std::string deviceName = SettingConfig::deviceName;
    std::int32_t antiAliasing = SettingConfig::mAntiAliasing, highFps = SettingConfig::mHighFps;

    void SetUp() override {
        CorePorts::Install(CorePorts::SettingsPorts{sound, device});
        // The first text row names the table, the second its columns and the third their types;
        // data follows. Settings are looked up by the name column, and param stays text until a
        // setting converts it.
        source.Csv(
            "SettingConfig",
            ",SettingConfig\nid,name,param\nint,string,string\n"
            "1,PlayerShownLow,5\n2,PlayerShownMedium,10\n3,PlayerShownHigh,20\n"
            "4,DefaultOtherPartner,1\n5,DefaultBGM,1\n6,DefaultBGMValue,0.8\n7,DefaultSE,0\n"
            "8,DefaultSEValue,0.6\n9,DefaultDarken,1\n10,DefaultDarkenTime,30\n11,DefaultDarkness,0.3\n"
            "12,DefaultDarkenEffectHiden,1\n13,HangUpOn,1\n14,SweepReAllOn,0\n15,SceneEffectCullDist,10|20|"
            "30|40\n");
        source.Csv("DisplayQuality", ",DisplayQuality\nid,name,value\nint,string,int\n1,low,1\n2,high,4\n");
        source.Csv("GameClientConfig",
                   ",GameClientConfig\nid,name,default\nint,string,string\n1,SDKLogEnable,1\n");
    }
    void TearDown() override {
        // Empty ports replace the fakes, so SettingConfig does not keep calling into objects of a
        // finished case.
        CorePorts::Install(CorePorts::SettingsPorts{});
        // What the settings stored is the next start's first start again.
        store.DeleteAll();
        SettingConfig::deviceName = deviceName;
        SettingConfig::mAntiAliasing = antiAliasing;
        SettingConfig::mHighFps = highFps;
    }
};

TEST_F(Settings, FirstStartTakesTheTableDefaults) {
    SettingConfig::InitConfig();
    EXPECT_EQ(SettingConfig::ShownPcCount(), 1);
    // The level found at the first start is also stored, so the next start reads it from there.
    EXPECT_EQ(store.GetInt("ShownPcCountLevel", -1), 1);
    // Level 1 is the medium row, 10 players. Level 0 gives the high row, 20, and level 2 the low
    // row, 5, as the other cases show.
    EXPECT_EQ(SettingConfig::PlayerShownLimit(), 10);
    EXPECT_TRUE(SettingConfig::ShowOtherPartner());
    EXPECT_EQ(store.GetInt("ShowOtherPartner", -1), 1);
    EXPECT_TRUE(SettingConfig::BGMOn());
    EXPECT_EQ(SettingConfig::BGMValue(), 0.8f);
    EXPECT_EQ(sound->volumes, std::vector<float>{0.8f});
    EXPECT_FALSE(SettingConfig::SEOn());
    EXPECT_EQ(SettingConfig::SEValue(), 0.6f);
    EXPECT_EQ(SettingConfig::deviceName, "low");
    // The device answers "low", and the DisplayQuality table turns that into 1. This value is not
    // stored, as the next check shows, so a later start asks the device again.
    EXPECT_EQ(SettingConfig::DisplayQuality(), 1);
    EXPECT_FALSE(store.HasKey("DefaultDisplayQuality"));
    EXPECT_TRUE(SettingConfig::DarkenOn());
    EXPECT_EQ(SettingConfig::DarkenWaitTime, 30);
    EXPECT_EQ(SettingConfig::Darkness, 0.3f);
    EXPECT_TRUE(SettingConfig::DarkenEffectHiden());
    EXPECT_EQ(SettingConfig::AntiAliasing(), -1);
    EXPECT_EQ(SettingConfig::HighFps(), -1);
    EXPECT_TRUE(SettingConfig::HangUpOn());
    EXPECT_FALSE(SettingConfig::SweepReAllOn());
    // A switch without a table row reads the lowest integer: off.
    EXPECT_FALSE(SettingConfig::BBQOn());
    EXPECT_EQ(store.GetInt("SDKLogEnable", -1), 1);
    // The distances 10|20|30|40 are indexed by display quality from 0, so quality 1 picks 20.
    EXPECT_EQ(SettingConfig::GetSceneEffectCullDist(), 20);
}

TEST_F(Settings, StoredValuesWin) {
    store.SetInt("ShowOtherPartner", 0);
    store.SetInt("BGMOn", 0);
    store.SetFloat("BGMValue", 0.5f);
    store.SetInt("DefaultDisplayQuality", 2);
    store.SetInt("DefaultAntiAliasing", 2);
    store.SetInt("DarkenOn", 2);
    store.SetInt("ShownPcCountLevel", 0);
    SettingConfig::InitConfig();
    EXPECT_FALSE(SettingConfig::ShowOtherPartner());
    EXPECT_FALSE(SettingConfig::BGMOn());
    EXPECT_EQ(SettingConfig::BGMValue(), 0.5f);
    // With music switched off, starting up sends no volume, although the stored 0.5 is read.
    EXPECT_TRUE(sound->volumes.empty());
    EXPECT_EQ(device->asked, 0);
    EXPECT_EQ(SettingConfig::deviceName, "high");
    EXPECT_EQ(SettingConfig::DisplayQuality(), 2);
    EXPECT_EQ(SettingConfig::AntiAliasing(), 2);
    // Only a stored 1 reads as true.
    EXPECT_FALSE(SettingConfig::DarkenOn());
    EXPECT_EQ(SettingConfig::PlayerShownLimit(), 20);
    // Stored quality 2 picks the third distance.
    EXPECT_EQ(SettingConfig::GetSceneEffectCullDist(), 30);
}

TEST_F(Settings, MusicVolumeFollowsTheSwitch) {
    SettingConfig::InitConfig();
    // Starting up has already sent 0.8; it is dropped so that the list holds just what the setters
    // send.
    sound->volumes.clear();
    SettingConfig::BGMOn(false);
    SettingConfig::BGMValue(0.4f);
    // Switching off sends 0. The new volume of 0.4 is stored but not sent while music is off, and
    // goes out when the switch comes back on.
    EXPECT_EQ(sound->volumes, std::vector<float>{0.0f});
    EXPECT_EQ(store.GetFloat("BGMValue"), 0.4f);
    // The setters save at once, leaving no unsaved change behind.
    EXPECT_FALSE(store.dirty());
    SettingConfig::BGMOn(true);
    EXPECT_EQ(sound->volumes, (std::vector<float>{0.0f, 0.4f}));
    SettingConfig::ShownPcCount(2);
    EXPECT_EQ(SettingConfig::PlayerShownLimit(), 5);
}

TEST_F(Settings, StrictDefaultsRaiseOnText) {
    // This text replaces the usual one before the table is first read; a table that is already
    // loaded would keep its old rows. "soon" cannot be read as a number, and the default raises
    // instead of falling back.
    source.Csv("SettingConfig",
               ",SettingConfig\nid,name,param\nint,string,string\n1,DefaultDarkenTime,soon\n");
    EXPECT_THROW(SettingConfig::InitConfig(), eng::Error);
    // Quality 9 lies beyond the usual four distances, and the replacement text has no distance row
    // at all.
    SettingConfig::mDisplayQuality = 9;
    EXPECT_THROW(SettingConfig::GetSceneEffectCullDist(), eng::Error);
}

}  // namespace
