#pragma once
/// The script functions that native code calls by dotted name, with what each takes and
/// gives. The scripts must define them; a missing one is logged and skipped.

#include <string_view>

namespace LuaFramework::EntryPoints {

// Scene frameworks, at their begin, loaded-scene and end steps; no arguments.
inline constexpr std::string_view kBeginLogin = "FrameworkManager.BeginLogin";
inline constexpr std::string_view kEndLogin = "FrameworkManager.EndLogin";
inline constexpr std::string_view kBeginZone = "FrameworkManager.BeginZone";
inline constexpr std::string_view kLoadedZoneScene = "FrameworkManager.LoadedZoneScene";
inline constexpr std::string_view kEndZone = "FrameworkManager.EndZone";
inline constexpr std::string_view kBeginBattle = "FrameworkManager.BeginBattle";
inline constexpr std::string_view kLoadedBattleScene = "FrameworkManager.LoadedBattleScene";
inline constexpr std::string_view kEndBattle = "FrameworkManager.EndBattle";

/// No arguments: the scripts bind every reply handler again.
inline constexpr std::string_view kReBindProtocol = "CShapeInterface.ReBindProtocol";
/// No arguments; the first result, as text, is the public key.
inline constexpr std::string_view kGetPublicKey = "CShapeInterface.GetPublicKey";
/// The result code, 16-bit unsigned.
inline constexpr std::string_view kOnResAccountLoginError = "CShapeInterface.OnResAccountLoginError";
/// Text key, confirm text key, cancel text key, confirm and cancel callbacks.
inline constexpr std::string_view kShowTipsWindow = "CShapeInterface.ShowTipsWindow";
inline constexpr std::string_view kReqLogout = "CShapeInterface.ReqLogout";
inline constexpr std::string_view kRecordSDKPaySuccess = "CShapeInterface.RecordSDKPaySuccess";
/// The result code, 32-bit signed.
inline constexpr std::string_view kShowTipsByErrorCode = "ErrorCodeUtil.ShowTipsByErrorCode";
/// A limit id (and two false flags for daily rows); gives a boolean.
inline constexpr std::string_view kIsUnlockInCShapeCall = "LimitUtil.IsUnlockInCShapeCall";

/// Globals of "Main.lua": Main() once at start, OnLevelWasLoaded(buildIndex) per scene load.
inline constexpr std::string_view kMain = "Main";
inline constexpr std::string_view kOnLevelWasLoaded = "OnLevelWasLoaded";

}  // namespace LuaFramework::EntryPoints
