#pragma once
/// The player's settings: shown players, music and sound effects, display quality,
/// anti-aliasing, frame rate, idle darkening and the activity notification switches. Most
/// live in the preference store under their own key (booleans as 1 and 0) and take their
/// first value from the table "SettingConfig" (column "param"). InitConfig loads them all
/// first thing at start.

#include <cstdint>
#include <string>

#include "engine/core/reflect_marks.h"

class REFLECTED SettingConfig {
public:
    /// The device grade once InitConfig asked for it.
    static inline std::string deviceName = "high";
    static inline std::int32_t PlayerShownLow = 0;
    static inline std::int32_t PlayerShownMedium = 0;
    static inline std::int32_t PlayerShownHigh = 0;
    static inline std::int32_t mShownPcCountLevel = 0;
    static inline bool mShowOtherPartner = true;
    static inline bool mBGMOn = true;
    static inline float mBGMValue = -1;
    static inline bool mSEOn = true;
    static inline float mSEValue = -1;
    static inline std::int32_t mDisplayQuality = -1;
    static inline std::int32_t mAntiAliasing = -1;
    static inline std::int32_t mHighFps = -1;
    static inline bool mDarkenOn = true;
    /// Seconds without touch before the screen darkens.
    static inline float DarkenWaitTime = 0;
    static inline float Darkness = 0;
    /// The screen is darkened now; kept in memory only.
    static inline bool IsDarken = false;
    static inline bool mDarkenEffectHiden = false;
    static inline bool mHangUpOn = true;
    static inline bool mSweepReAllOn = true;
    static inline bool mGuildSendOn = true;
    static inline bool mEveryDayBossAMOn = true;
    static inline bool mEveryDayBossPMOn = true;
    static inline bool mOreAttackedOn = true;
    static inline bool mBaseCarAttackedOn = true;
    static inline bool mDefenceExercisesOn = true;
    static inline bool mEnergyScrambleOn = true;
    static inline bool mBBQOn = true;
    static inline bool mCrossServerBossOn = true;

    /// Loads every setting from the store, with the tables' defaults.
    static void InitConfig();
    /// The shown-player part of InitConfig.
    static bool InitShownPc();

    static std::int32_t ShownPcCount() { return mShownPcCountLevel; }
    static void ShownPcCount(std::int32_t level);
    /// Level 0 gives PlayerShownHigh, 1 PlayerShownMedium, others PlayerShownLow.
    PROPERTY static std::int32_t PlayerShownLimit();
    static bool ShowOtherPartner() { return mShowOtherPartner; }
    static void ShowOtherPartner(bool on);
    static bool BGMOn() { return mBGMOn; }
    /// Also sets the music volume: BGMValue when on, 0 when off.
    static void BGMOn(bool on);
    static float BGMValue() { return mBGMValue; }
    /// Saves the store; sets the music volume while BGMOn.
    static void BGMValue(float volume);
    static bool SEOn() { return mSEOn; }
    static void SEOn(bool on);
    static float SEValue() { return mSEValue; }
    /// Saves the store.
    static void SEValue(float volume);
    static std::int32_t DisplayQuality() { return mDisplayQuality; }
    static void DisplayQuality(std::int32_t quality);
    static std::int32_t AntiAliasing() { return mAntiAliasing; }
    static void AntiAliasing(std::int32_t samples);
    static std::int32_t HighFps() { return mHighFps; }
    static void HighFps(std::int32_t on);
    static bool DarkenOn() { return mDarkenOn; }
    static void DarkenOn(bool on);
    static bool DarkenEffectHiden() { return mDarkenEffectHiden; }
    static void DarkenEffectHiden(bool on);
    static bool HangUpOn() { return mHangUpOn; }
    static void HangUpOn(bool on);
    static bool SweepReAllOn() { return mSweepReAllOn; }
    static void SweepReAllOn(bool on);
    static bool GuildSendOn() { return mGuildSendOn; }
    static void GuildSendOn(bool on);
    static bool EveryDayBossAMOn() { return mEveryDayBossAMOn; }
    static void EveryDayBossAMOn(bool on);
    static bool EveryDayBossPMOn() { return mEveryDayBossPMOn; }
    static void EveryDayBossPMOn(bool on);
    static bool OreAttackedOn() { return mOreAttackedOn; }
    static void OreAttackedOn(bool on);
    static bool BaseCarAttackedOn() { return mBaseCarAttackedOn; }
    static void BaseCarAttackedOn(bool on);
    static bool DefenceExercisesOn() { return mDefenceExercisesOn; }
    static void DefenceExercisesOn(bool on);
    static bool EnergyScrambleOn() { return mEnergyScrambleOn; }
    static void EnergyScrambleOn(bool on);
    static bool BBQOn() { return mBBQOn; }
    static void BBQOn(bool on);
    static bool CrossServerBossOn() { return mCrossServerBossOn; }
    static void CrossServerBossOn(bool on);

    /// The culling distance of scene effects for the current display quality, from the
    /// "|"-separated row "SceneEffectCullDist". Throws eng::Error when the entry is missing
    /// or not a number.
    static std::int32_t GetSceneEffectCullDist();
};
