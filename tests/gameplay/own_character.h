#pragma once
/// The local player's own character, built as the registry builds it in a zone: the
/// sample's character tables, models and shell in the test package, then the player's
/// record made into a character by the registry and built at once, so that PLAYER finds
/// it as the current character.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/records/actor_model_data.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/engine_assets.h"
#include "engine/assets/resources.h"
#include "gameplay/records_fixture.h"
#include "support/test_env.h"

namespace owncharacter {

/// "base,body,hair,mask,head,weapon,back,mount,pet" of the sample's part tables: a sword
/// and a cape (the back ornament).
inline constexpr const char *kSwordAndCape = "1,1,0,0,0,1,1,0,0";
inline constexpr std::int64_t kOwnUid = 500;

/// What building a character reads: the character tables, the models and the shell.
inline void PrepareCharacters(const std::filesystem::path &package) {
    eng::InstallEngineAssetTypes();
    const std::filesystem::path content = support::SourceDir() / "sample/content";
    auto &tables = DataProperty::DataListManager::Inst();
    for (const char *table : recordstest::kTables)
        ASSERT_TRUE(tables.ParseCSV((content / "tables" / (std::string(table) + ".csv")).string(), ""))
            << table;
    ASSERT_TRUE(tables.ParseCSV((content / "tables/AnimIDMapping.csv").string(), ""));
    support::InstallSampleCharacters(package);
    // Resources looked up before these files came are found again.
    eng::Resources::Rescan();
}

/// A player record at the ground point (x, z) with the look of the text form.
inline std::shared_ptr<PlayerInfo> PlayerRecord(std::int64_t uid, const char *look, CommonUtility::Vec2 at) {
    auto info = std::make_shared<PlayerInfo>();
    info->id = std::int32_t(uid);
    info->uid = uid;
    info->baseId = 1;
    info->speed = 2;
    info->cPos = at;
    info->dPos = at;
    info->modelData = ModelFashionDataUtil::GetModelDataByStr(look);
    return info;
}

/// The own character standing at the ground point (x, z), made by the registry from the
/// player's record and built; none when the build failed.
inline eng::Handle<PCActor> BuildOwnCharacter(CommonUtility::Vec2 at, const char *look = kSwordAndCape) {
    PLAYER::uid = kOwnUid;
    auto info = PlayerRecord(kOwnUid, look, at);
    PLAYER::CurrentActorInfo(info);
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (!registry) return {};
    registry->CreateActor(info);
    // The registry builds its own character on the next frame; here at once.
    if (eng::Handle<PCActor> made = registry->GetActorById(info->id).As<PCActor>()) made->BuildActor();
    return PLAYER::CurrentActor();
}

/// Forgets the own character as a fresh process has none: the player's uid, record and
/// character. A case that built one calls it when it ends.
inline void ForgetOwnCharacter() {
    PLAYER::Clear();
    PLAYER::CurrentActorInfo(nullptr);
    PLAYER::ClearCurActor();
}

}  // namespace owncharacter
