#pragma once
/// The fixed geometry of the battle scene and the turning of a dungeon's units into
/// characters: the camera target, the five hero slots of the attacking side (the
/// defending side stands point-mirrored about the battle centre), the melee charge point,
/// the monster and flying-weapon points and the step-in offset, read once from
/// "BattleActorPos"; heroes, humanoid and ordinary monsters and each team's flying-weapon
/// unit made with their first buffs.
/// Built from: the fighting manager and battle positions.

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/vec2.h"
#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/time/routine.h"

class Actor;
class ActorInfo;
class CharacterManager;
class HeroActor;
class MonsterActor;
namespace Message::Model {
class UnitBattleInfo;
}

namespace BattleClientLib {

/// What a battle character container gives.
class IActorContainer {
public:
    virtual ~IActorContainer() = default;
    virtual const eng::OrderedMap<std::int32_t, eng::Handle<Actor>> *GetPlayers() const = 0;
    virtual eng::OrderedMap<std::int32_t, eng::Handle<MonsterActor>> GetMonsters() const = 0;
    virtual eng::OrderedMap<std::int32_t, eng::Handle<HeroActor>> GetHeros() const = 0;
};

class REFLECTED FightingManager : public core::Singleton<FightingManager>, public IActorContainer {
public:
    using Vec2 = CommonUtility::Vec2;
    using UnitList = std::vector<std::shared_ptr<const Message::Model::UnitBattleInfo>>;

    eng::Handle<CharacterManager> characterMgr;
    std::int32_t round = 0;
    std::int32_t dungeonId = 0;
    Vec2 cameraTargetPos;
    std::array<Vec2, 5> heroPosList{};
    Vec2 heroChargeNearPos;
    Vec2 monsterPos;
    Vec2 flyWeaponPos;
    Vec2 pvpCentrePos;
    Vec2 interveneOffsetPos;
    /// Team type to the instance id of that team's flying-weapon unit.
    eng::OrderedMap<std::int32_t, std::int32_t> flyDic;
    std::shared_ptr<const Message::Model::UnitBattleInfo> flyWeapInfo;
    UnitList curActorData;
    UnitList enemyActorData;

    std::int32_t Round() const { return round; }
    void Round(std::int32_t value) { round = value; }
    std::int32_t DungeonId() const { return dungeonId; }
    Vec2 InterveneOffsetPos() const { return interveneOffsetPos; }

    void InitAwake() override;
    void SetEnabled(bool on) { enabled(on); }
    void InitBattlePos();
    void InitDungeon(std::int32_t id);
    /// Creates every unit of the list at once, then empties the caller's list.
    void SetHeroActorInfo(UnitList &list);
    void SetEnemyActorInfo(UnitList &list);
    void UpdateHeroActorInfo(const UnitList &list) { curActorData = list; }
    void UpdateEnemyActorInfo(const UnitList &list) { enemyActorData = list; }
    void SetFlyWeaponActorInfo(std::shared_ptr<const Message::Model::UnitBattleInfo> info);
    void UpdateFlyWeaponActorInfo(std::shared_ptr<const Message::Model::UnitBattleInfo> info) {
        flyWeapInfo = std::move(info);
    }
    void CreateActor(const Message::Model::UnitBattleInfo &info);
    bool IsFlyActor(std::int32_t instanceId) const;
    eng::Handle<Actor> GetFlyActorByTeamType(std::int32_t teamType) const;
    Vec2 GetHeroPosByIndex(std::int32_t index, bool isTurn) const;
    Vec2 GetHeroChargePos(std::int32_t attackType, bool isTurn) const;
    Vec2 GetActorBattlePos(Vec2 pos, bool isTurn) const;
    Vec2 GetActorBattlePos(Vec2 pos, const ActorInfo &info) const;
    Vec2 GetTargetCameraPos() const { return cameraTargetPos; }

    const eng::OrderedMap<std::int32_t, eng::Handle<Actor>> *GetPlayers() const override { return nullptr; }
    eng::OrderedMap<std::int32_t, eng::Handle<MonsterActor>> GetMonsters() const override;
    eng::OrderedMap<std::int32_t, eng::Handle<HeroActor>> GetHeros() const override;

    void OnBattleEnd(std::int32_t teamId);
    void ShowBattleResult(bool isWin) { (void)isWin; }
    /// Opens the panel after 1 s.
    eng::Routine OpenBattleEndPanel(std::string panelName, eng::Value param);

private:
    void CreateHero(const Message::Model::UnitBattleInfo &info);
    void CreateMonster(const Message::Model::UnitBattleInfo &info);
    void CreateFlyWeap(const Message::Model::UnitBattleInfo &info);
    /// The character's first buffs.
    void AddStartBuffs(std::int32_t instanceId, const Message::Model::UnitBattleInfo &info);
    Vec2 ParseBattlePos(const char *rowName) const;
};

}  // namespace BattleClientLib
