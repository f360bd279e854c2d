/*
 * Turns the server's unit records into characters placed on the battlefield and answers where the
 * slots are. InitAwake reads the positions from the BattleActorPos table and has to run before
 * units are created; InitDungeon empties the record of flying weapons. The three setters pass
 * their records to CreateActor, which chooses a builder by unit type. A builder fills an info
 * record, sets its position and binds it to the CharacterManager, and heroes and monsters then get
 * their starting buffs. Slots are stored unmirrored, and heroes of team 2 are reflected through
 * the PvP centre.
 */
#include "battle/fighting_manager.h"

#include <climits>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/hud/damage_effect.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/records/hero_info.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "protocol/share_model.h"
#include "ui/ui_manager.h"

namespace BattleClientLib {

namespace {

constexpr const char *kClass = "FightingManager";
constexpr std::int32_t kAttackTeam = 1;
constexpr std::int32_t kMirroredTeam = 2;

std::shared_ptr<DataProperty::Data> Row(const char *table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

// Team 1 looks right; every other team number looks left.
std::int32_t LookAngle(std::int32_t teamType) {
    return teamType == kAttackTeam ? Actor::FORWARD_RIGHT_LOOK_ANGLE : Actor::FORWARD_LEFT_LOOK_ANGLE;
}

}  // namespace

void FightingManager::InitAwake() {
    characterMgr = CharacterManager::Inst();
    SetEnabled(false);
    InitBattlePos();
}

// Reads a position from text such as "3.5,-2", which gives {3.5, -2}. A missing row or a part that
// is no number is logged and yields a default position, so one bad row does not stop the others
// from loading.
FightingManager::Vec2 FightingManager::ParseBattlePos(const char *rowName) const {
    auto row = DataProperty::DataListManager::Inst().GetData("BattleActorPos", std::string(rowName));
    if (!row) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "ParseBattlePos", "BattleActorPos 缺少 {0}", {rowName});
        return {};
    }
    auto parts = CommonUtility::SplitText(row->GetString("ActorPos"), ",", true);
    // The part count is tested before each access, so a text with no comma ends in the error
    // branch and not in a read past the end.
    auto x = parts.size() > 0 ? CommonUtility::ReadFloatText(parts[0]) : std::nullopt;
    auto y = parts.size() > 1 ? CommonUtility::ReadFloatText(parts[1]) : std::nullopt;
    if (!x || !y) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "ParseBattlePos", "BattleActorPos {0} 的 ActorPos 无法解析",
                                        {rowName});
        return {};
    }
    return {*x, *y};
}

void FightingManager::InitBattlePos() {
    cameraTargetPos = ParseBattlePos("camera_target");
    // Slots count from 0 and rows from 1: slot 0 reads "hero1". The temporary string lives until
    // the call returns, so passing its c_str() is valid.
    for (std::size_t i = 0; i < heroPosList.size(); ++i)
        heroPosList[i] = ParseBattlePos(("hero" + std::to_string(i + 1)).c_str());
    monsterPos = ParseBattlePos("boss");
    heroChargeNearPos = ParseBattlePos("near_atk");
    flyWeaponPos = ParseBattlePos("fly_weapon");
    pvpCentrePos = ParseBattlePos("pvp_centre");
    interveneOffsetPos = ParseBattlePos("intervene_offset");
}

void FightingManager::InitDungeon(std::int32_t id) {
    dungeonId = id;
    // CreateFlyWeap refuses a team that already has an entry, so without this the next dungeon's
    // flying weapons would be ignored.
    flyDic.clear();
}

// Creates a character for each non-null record and hands the caller's list back empty, so the same
// list cannot create its units twice.
void FightingManager::SetHeroActorInfo(UnitList &list) {
    curActorData = list;
    for (const auto &info : curActorData)
        if (info) CreateActor(*info);
    curActorData.clear();
    list.clear();
}

// Works like SetHeroActorInfo, including emptying the caller's list, but holds the records in
// enemyActorData meanwhile.
void FightingManager::SetEnemyActorInfo(UnitList &list) {
    enemyActorData = list;
    for (const auto &info : enemyActorData)
        if (info) CreateActor(*info);
    enemyActorData.clear();
    list.clear();
}

void FightingManager::SetFlyWeaponActorInfo(std::shared_ptr<const Message::Model::UnitBattleInfo> info) {
    flyWeapInfo = std::move(info);
    if (flyWeapInfo) CreateActor(*flyWeapInfo);
    // The record is needed only during creation; letting go of it here keeps the message from
    // living on in this member.
    flyWeapInfo.reset();
}

void FightingManager::CreateActor(const Message::Model::UnitBattleInfo &info) {
    // The builders dereference UnitInfo() without testing it, so this check has to stay in front
    // of them.
    if (!info.UnitInfo()) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "CreateActor", "单位 {0} 缺少 UnitInfo", {info.InstanceId()});
        return;
    }
    switch (info.UnitInfo()->UnitType()) {
        case 1:
            CreateFlyWeap(info);
            break;
        case 2:
            CreateHero(info);
            break;
        case 3:
            CreateMonster(info);
            break;
        // Other unit types are passed over without a log entry.
        default:
            break;
    }
}

// Finds the character through the registry, so it must run after the unit has been bound; if the
// character is not there, the buffs are dropped.
void FightingManager::AddStartBuffs(std::int32_t instanceId, const Message::Model::UnitBattleInfo &info) {
    auto registry = CharacterManager::Inst();
    auto actor = registry ? registry->GetActorById(instanceId) : eng::Handle<Actor>();
    if (!actor) return;
    if (auto numbers = actor->DamageEffect()) numbers->ResetBuff();
    for (const auto &buff : info.BuffList())
        actor->AddBuff(buff.Id(), buff.StackNum(), buff.DuringTime(), buff.AddType());
}

void FightingManager::CreateHero(const Message::Model::UnitBattleInfo &info) {
    const auto &u = *info.UnitInfo();
    // The server always gives a slot from 1 to 5; any other would index past the slots.
    if (info.QueuePos() < 1 || info.QueuePos() > 5) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "CreateHero", "英雄 {0} 的 QueuePos {1} 不在 1-5",
                                        {u.InstanceId(), info.QueuePos()});
        return;
    }
    auto hero = std::make_shared<HeroInfo>(u);
    hero->uid = u.InstanceId();
    hero->isBattleMode = true;
    auto own = PLAYER::CurrentActorInfo();
    // 0 stands for the owner when there is no current player.
    hero->ownUid = own ? own->uid : 0;
    hero->InitModelData(u);
    hero->teamType = info.TeamType();
    // Queue positions count from 1 and slots from 0: position 3 becomes slot 2, which holds the
    // row "hero3".
    hero->originPosIndex = info.QueuePos() - 1;
    // Reads the team type to decide on mirroring, so hero->teamType has to be set before this
    // call.
    Vec2 pos = GetActorBattlePos(heroPosList[std::size_t(hero->originPosIndex)], *hero);
    hero->UpdateInitialPos(pos.x, pos.y);
    hero->lookAngle = LookAngle(hero->teamType);
    for (std::int32_t id : info.SkillList()) hero->skillIds.push_back(id);
    // A pet without an active skill, with id 0 or below, adds nothing.
    if (auto pet = u.PetInfo(); pet && pet->ActiveSkill() > 0)
        hero->petSkillIds.push_back(pet->ActiveSkill());
    if (auto registry = CharacterManager::Inst()) registry->BindHero(hero);
    AddStartBuffs(hero->id, info);
}

void FightingManager::CreateMonster(const Message::Model::UnitBattleInfo &info) {
    const auto &u = *info.UnitInfo();
    auto m = Row("MonsterConfig", u.Id());
    if (!m) {
        BrenicLog::LogUtil::Error(kClass, "CreateMonster",
                                  "MonsterConfig找不到 id:" + std::to_string(u.Id()));
        return;
    }
    auto registry = CharacterManager::Inst();
    // A monster with HumanType 1 is built as a hero record and stands in one of the five hero
    // slots, mirrored like a hero when it belongs to team 2. The others become plain monsters with
    // a free position.
    if (m->GetInt("HumanType") == 1) {
        auto hero = std::make_shared<HeroInfo>(u);
        hero->isBattleMode = true;
        hero->ownUid = u.RoleGuid();
        hero->InitMonsterHeroModelData(u.Id());
        hero->teamType = info.TeamType();
        // Slot 0 remains if the dungeon row is missing or its GenPosIndex lies outside 1 to 5. A
        // GenPosIndex of 4 gives slot 3.
        std::int32_t slot = 0;
        if (auto d = Row("DungeonMonsterConfig", u.DMId())) {
            std::int32_t index = d->GetInt("GenPosIndex");
            if (index == INT_MIN || index < 1 || index > 5)
                BrenicLog::LogUtil::Error(
                    kClass, "CreateMonster",
                    "人形怪未配置 GenPosIndex. MonsterId:" + std::to_string(hero->baseId));
            else
                slot = index - 1;
        }
        hero->originPosIndex = slot;
        Vec2 pos = GetActorBattlePos(heroPosList[std::size_t(slot)], *hero);
        hero->UpdateInitialPos(pos.x, pos.y);
        hero->lookAngle = LookAngle(hero->teamType);
        for (std::int32_t id : info.SkillList()) hero->skillIds.push_back(id);
        std::int32_t petSkill = m->GetInt("PetActiveSkill");
        if (petSkill != INT_MIN && petSkill > 0) hero->skillIds.push_back(petSkill);
        if (registry) registry->BindHero(hero);
    } else {
        auto monster = std::make_shared<MonsterInfo>(u);
        auto d = Row("DungeonMonsterConfig", u.DMId());
        // Without its dungeon row a plain monster is not created at all, whereas the human kind
        // above falls back to slot 0.
        if (!d) {
            BrenicLog::LogUtil::Error(kClass, "CreateMonster",
                                      "DungeonMonsterConfig.xlsx Not Find. ID =" + std::to_string(u.DMId()));
            return;
        }
        // The "boss" position stands unless GenPosParam supplies a readable one: "4:1.5" gives {4,
        // 1.5}. An empty or unreadable text is logged and the monster still appears.
        Vec2 pos = monsterPos;
        std::string gen = d->GetString("GenPosParam");
        if (gen.empty()) {
            BrenicLog::LogUtil::Error(
                kClass, "CreateMonster",
                "DungeonMonsterConfig 未配置GenPosParam. ID =" + std::to_string(info.ConfigId()));
        } else {
            auto parts = CommonUtility::SplitText(gen, ":", true);
            auto x = parts.size() > 0 ? CommonUtility::ReadFloatText(parts[0]) : std::nullopt;
            auto y = parts.size() > 1 ? CommonUtility::ReadFloatText(parts[1]) : std::nullopt;
            if (x && y)
                pos = {*x, *y};
            else
                BrenicLog::LogUtil::Error(
                    kClass, "CreateMonster",
                    "DungeonMonsterConfig GenPosParam 无法解析. ID =" + std::to_string(u.DMId()));
        }
        monster->UpdateInitialPos(pos.x, pos.y);
        monster->teamType = info.TeamType();
        for (std::int32_t id : info.SkillList()) monster->skillIds.push_back(id);
        if (registry) registry->BindMonster(monster);
    }
    // Reached by both kinds of monster, and only after the binding above, which the lookup inside
    // depends on.
    AddStartBuffs(u.InstanceId(), info);
}

void FightingManager::CreateFlyWeap(const Message::Model::UnitBattleInfo &info) {
    const auto &u = *info.UnitInfo();
    // One flying weapon per team and dungeon; a second one would leave the first untracked.
    if (flyDic.contains(info.TeamType())) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "CreateFlyWeap", "队伍 {0} 已有飞行武器 {1}，忽略 {2}",
                                        {info.TeamType(), *flyDic.get(info.TeamType()), u.InstanceId()});
        return;
    }
    auto hero = std::make_shared<HeroInfo>(u);
    // Hit points are set to a fixed 100 of 100 here, whatever the unit's record says.
    hero->SetHp(100, 100);
    hero->ownUid = -1;
    hero->uid = u.InstanceId();
    hero->isBattleMode = true;
    hero->InitModelData(u);
    hero->isVisable = false;
    hero->teamType = info.TeamType();
    Vec2 pos = GetActorBattlePos(flyWeaponPos, *hero);
    hero->UpdateInitialPos(pos.x, pos.y);
    hero->lookAngle = LookAngle(hero->teamType);
    for (std::int32_t id : info.SkillList()) hero->skillIds.push_back(id);
    if (auto registry = CharacterManager::Inst()) registry->BindHero(hero);
    // IsFlyActor and GetFlyActorByTeamType know the weapon only through this entry, which also
    // blocks a second one for the team.
    flyDic[hero->teamType] = u.InstanceId();
}

bool FightingManager::IsFlyActor(std::int32_t instanceId) const {
    for (const auto &[team, id] : flyDic)
        if (id == instanceId) return true;
    return false;
}

// Gives an empty handle when the team has no flying weapon or there is no registry.
eng::Handle<Actor> FightingManager::GetFlyActorByTeamType(std::int32_t teamType) const {
    const std::int32_t *id = flyDic.get(teamType);
    auto registry = CharacterManager::Inst();
    return id && registry ? registry->GetActorById(*id) : eng::Handle<Actor>();
}

FightingManager::Vec2 FightingManager::GetActorBattlePos(Vec2 pos, bool isTurn) const {
    if (!isTurn) return pos;
    // Reflects the point through the PvP centre: with the centre at (5, 1), (2, 0) becomes (8, 2).
    // Applying it twice gives the first point back.
    return {2 * pvpCentrePos.x - pos.x, 2 * pvpCentrePos.y - pos.y};
}

FightingManager::Vec2 FightingManager::GetActorBattlePos(Vec2 pos, const ActorInfo &info) const {
    const auto *hero = dynamic_cast<const HeroInfo *>(&info);
    // Only a hero record of team 2 is mirrored; a monster keeps its position whatever its team.
    return GetActorBattlePos(pos, info.IsHero() && hero && hero->teamType == kMirroredTeam);
}

FightingManager::Vec2 FightingManager::GetHeroPosByIndex(std::int32_t index, bool isTurn) const {
    // A bad index yields a default position, so callers may pass a stored slot number without
    // checking it first.
    if (index < 0 || index >= std::int32_t(heroPosList.size())) return {};
    return GetActorBattlePos(heroPosList[std::size_t(index)], isTurn);
}

FightingManager::Vec2 FightingManager::GetHeroChargePos(std::int32_t attackType, bool isTurn) const {
    // Only melee attackers have a charge position; any other attack type gets a default one,
    // unmirrored.
    if (attackType != std::int32_t(ActorAttackType::MELEE)) return {};
    return GetActorBattlePos(heroChargeNearPos, isTurn);
}

// Built anew from the registry on each call, so the result is a snapshot that does not follow
// later changes.
eng::OrderedMap<std::int32_t, eng::Handle<MonsterActor>> FightingManager::GetMonsters() const {
    eng::OrderedMap<std::int32_t, eng::Handle<MonsterActor>> monsters;
    if (auto registry = CharacterManager::Inst())
        for (const auto &[id, actor] : registry->mActorList)
            if (actor && actor->mInfo && actor->mInfo->IsMonster()) monsters[id] = actor.As<MonsterActor>();
    return monsters;
}

eng::OrderedMap<std::int32_t, eng::Handle<HeroActor>> FightingManager::GetHeros() const {
    eng::OrderedMap<std::int32_t, eng::Handle<HeroActor>> heroes;
    if (auto registry = CharacterManager::Inst())
        for (const auto &[id, actor] : registry->mActorList)
            if (actor && actor->mInfo && actor->mInfo->IsHero()) heroes[id] = actor.As<HeroActor>();
    return heroes;
}

void FightingManager::OnBattleEnd(std::int32_t teamId) {
    (void)teamId;
    SetEnabled(false);
    CustomEventSystem::EventManager::Dispatch("CAMERA_SHAKE_STOP");
}

// The parameters are taken by value because the coroutine goes on after the one-second wait, when
// the caller's own arguments may be gone.
eng::Routine FightingManager::OpenBattleEndPanel(std::string panelName, eng::Value param) {
    co_await eng::Seconds(1);
    CustomEventSystem::EventManager::Dispatch("OPEN_UI", eng::Value::Box(UIParams(panelName, param)));
}

}  // namespace BattleClientLib
