#pragma once
// A battle fed as the server would feed it: the sample's character and battle tables, the
// network facade at a loopback gate that reads the client's frames, the local role as
// uid 500, and helpers that build the battle messages and run them through the handler
// table. Characters get a state machine with the battle states registered and a skill
// set of their record's skills, so that the requests the play-back makes can be read.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/fighting_manager.h"
#include "battle/records/battle_records.h"
#include "battle/skill_manager.h"
#include "core/events/event_manager.h"
#include "core/tables/data_list_manager.h"
#include "engine/scene/layers.h"
#include "gameplay/online_fixture.h"
#include "gameplay/records_fixture.h"
#include "protocol/dungeon_response.h"
#include "protocol/share_model.h"
#include "support/test_env.h"
#include "world/map/map_manager.h"

namespace battletest {

using BattleClientLib::FsmStateType;

inline const char *const kBattleTables[] = {"BattleActorPos", "DungeonMonsterConfig", "PlotTrigger",
                                            "BattleGuide", "DungeonConfig"};

/// The unit ids of the sample battle.
enum : std::int32_t {
    kHero = 11,
    kHero2 = 12,
    kFly = 19,
    kEnemyHero = 21,
    kSlime = 31,
    kSlime2 = 32,
    kCalled = 33
};
/// The sample's hero cards: both wear the knight's look, a player-shaped body.
inline constexpr std::int32_t kKnight = 3001;
inline constexpr std::int32_t kArcher = 3002;
inline constexpr std::int32_t kSlash = 100101;
inline constexpr std::int32_t kWhirl = 100102;
inline constexpr std::int32_t kReqClientActionEnd = 12109;
inline constexpr int kCharacterLayer = 9;

/// Every payload of an event while it lives.
class EventLog {
public:
    explicit EventLog(std::string name) : name_(std::move(name)) {
        CustomEventSystem::EventManager::AddListener(name_, callback_);
    }
    ~EventLog() { CustomEventSystem::EventManager::RemoveListener(name_, callback_); }
    std::vector<eng::Value> &values() const { return *values_; }
    /// The instance ids of the unit records it heard.
    std::vector<std::int32_t> UnitIds() const {
        std::vector<std::int32_t> ids;
        for (const auto &value : *values_)
            ids.push_back(value.Unbox<BattleClientLib::BattleUnitInfo>()->instanceId);
        return ids;
    }

private:
    std::string name_;
    std::shared_ptr<std::vector<eng::Value>> values_ = std::make_shared<std::vector<eng::Value>>();
    CustomEventSystem::EventManager::EventListenerDelegate callback_{
        [values = values_](const eng::Value &v) { values->push_back(v); }};
};

class BattleTest : public online_test::OnlineTest {
protected:
    net_test::Listener peer;
    eng::Handle<Battle::BattleManager> battle;
    eng::Handle<BattleClientLib::FightingManager> fighting;

    void SetUp() override {
        // The characters' layer, as the project's layer names give it; looked up once.
        eng::Layers::Define(kCharacterLayer, "Character");
        OnlineTest::SetUp();
        auto &tables = DataProperty::DataListManager::Inst();
        auto folder = support::SourceDir() / "sample/content/tables";
        for (const char *table : recordstest::kTables)
            ASSERT_TRUE(tables.ParseCSV((folder / (std::string(table) + ".csv")).string(), "")) << table;
        for (const char *table : kBattleTables)
            ASSERT_TRUE(tables.ParseCSV((folder / (std::string(table) + ".csv")).string(), "")) << table;
        support::CopyCharacterShell(package);
        CFG::assetBundleMode = false;
        PLAYER::uid = 500;
        auto own = std::make_shared<PlayerInfo>();
        own->uid = 500;
        own->id = PlayerInfo::kLoginId;
        PLAYER::CurrentActorInfo(own);
        NET::Init();
        ASSERT_TRUE(ConnectGate(peer));
        fighting = BattleClientLib::FightingManager::Inst();
        battle = Battle::BattleManager::Inst();
        ASSERT_TRUE(fighting && battle);
        battle->InitBattle(2001);
        // A battle map: characters at 0 hp are dead there.
        MapManager::Inst()->isDungeonMap = true;
    }
    void TearDown() override {
        if (battle) battle->LeaveBattleScene();
        PLAYER::CurrentActorInfo(nullptr);
        OnlineTest::TearDown();
    }

    static Message::Model::UnitBattleInfo Unit(std::int32_t id, std::int32_t unitType, std::int32_t baseId,
                                               std::int32_t team, std::int32_t queuePos, std::int64_t hp,
                                               std::vector<std::int32_t> skills = {kSlash},
                                               std::int32_t dmId = 0) {
        auto unit = std::make_unique<Message::Model::UnitInfo>(recordstest::Unit(id, unitType, baseId));
        recordstest::SetHp(*unit, hp, 1000, 0);
        unit->DMId(dmId);
        unit->RoleGuid(unitType == 2 ? 500 : 0);
        Message::Model::UnitBattleInfo info;
        info.InstanceId(id);
        info.TeamType(team);
        info.QueuePos(queuePos);
        info.SkillList() = skills;
        info.UnitInfo(std::move(unit));
        return info;
    }
    /// Two own heroes, the own flying weapon, an enemy hero and two slimes.
    static std::vector<Message::Model::UnitBattleInfo> SampleUnits() {
        return {Unit(kHero, 2, kKnight, 1, 1, 1000, {kSlash, kWhirl}),
                Unit(kHero2, 2, kArcher, 1, 2, 800),
                Unit(kFly, 1, 1003, 1, 0, 100),
                Unit(kEnemyHero, 2, kKnight, 2, 1, 900),
                Unit(kSlime, 3, 4001, 2, 0, 1000, {kSlash}, 300101),
                Unit(kSlime2, 3, 4001, 2, 0, 600, {kSlash}, 300102)};
    }
    static std::unique_ptr<Message::Model::DungeonInfo> Dungeon(std::int32_t id, std::int32_t round,
                                                                std::int32_t state) {
        auto dungeon = std::make_unique<Message::Model::DungeonInfo>();
        dungeon->DungeonId(id);
        dungeon->Round(round);
        dungeon->State(state);
        return dungeon;
    }
    static Message::ResEnterDungeon EnterMessage(const std::vector<Message::Model::UnitBattleInfo> &units,
                                                 std::int32_t state = 1) {
        Message::ResEnterDungeon msg;
        msg.Dungeon(Dungeon(2001, 1, state));
        msg.TeamType(1);
        for (const auto &unit : units)
            msg.UnitList().Add(std::make_unique<Message::Model::UnitBattleInfo>(unit));
        return msg;
    }
    bool Enter(const std::vector<Message::Model::UnitBattleInfo> &units, std::int32_t state = 1,
               std::uint16_t code = 0) {
        bool entered = Reply(12104, EnterMessage(units, state), code);
        Equip();
        return entered;
    }
    /// What the character's own set-up would give each battle character.
    static void Equip() {
        for (const auto &[id, actor] : CharacterManager::Inst()->mActorList) {
            if (!actor) continue;
            // Heroes and monsters make their own machine; its first request is taken as
            // their first tick would take it.
            if (!actor->fsmManager) actor->fsmManager = std::make_shared<BattleClientLib::FsmManager>(actor);
            actor->fsmManager->CheckNextState();
            for (auto state :
                 {FsmStateType::DEAD, FsmStateType::SKILL, FsmStateType::HERO_CHARGE, FsmStateType::HERO_BACK,
                  FsmStateType::WAIT_DAMAGE, FsmStateType::CELEDR, FsmStateType::HERO_INTERVENE})
                actor->fsmManager->AddFsmState(state);
            if (actor->skillManager) continue;
            actor->skillManager = std::make_shared<BattleClientLib::SkillManager>(actor);
            actor->skillManager->BindSkills();
        }
    }
    /// The call of one more slime, kCalled, of base id 4001.
    static Message::MsgCallMonsters CallSlime() {
        Message::MsgCallMonsters call;
        call.UnitList().Add(std::make_unique<Message::Model::UnitBattleInfo>(
            Unit(kCalled, 3, 4001, 2, 0, 500, {kSlash}, 300104)));
        return call;
    }
    static CommonUtility::Vec2 Pos(std::int32_t id) {
        return CharacterManager::Inst()->GetActorInfo(id)->cPos;
    }
    static eng::Handle<Actor> Get(std::int32_t id) { return CharacterManager::Inst()->GetActorById(id); }
    static FsmStateType Requested(std::int32_t id) { return Get(id)->fsmManager->nextStateType; }
    static void ClearRequest(std::int32_t id) { Get(id)->fsmManager->nextStateType = FsmStateType::BASE; }

    static std::unique_ptr<Message::Model::DamageInfo> Damage(std::int64_t value, std::int32_t skill,
                                                              std::int32_t moment, std::int32_t hitType = 1) {
        auto damage = std::make_unique<Message::Model::DamageInfo>();
        damage->Value(value);
        damage->SkillId(skill);
        damage->EffectIndex(moment);
        damage->HitType(hitType);
        damage->DamageType(1);
        return damage;
    }
    static std::unique_ptr<Message::Model::BuffInfo> Buff(std::int32_t id, std::int32_t stack = 1) {
        auto buff = std::make_unique<Message::Model::BuffInfo>();
        buff->Id(id);
        buff->StackNum(stack);
        buff->DuringTime(2);
        return buff;
    }
    static std::unique_ptr<Message::Model::HPInfo> Hp(std::int64_t hp) {
        auto info = std::make_unique<Message::Model::HPInfo>();
        info->Hp(hp);
        info->HpMax(1000);
        return info;
    }
    /// The caster's refresh of one cast.
    static std::unique_ptr<Message::Model::UnitBattleRefresh> Caster(std::int32_t id, std::int32_t skill,
                                                                     std::vector<std::int32_t> targets) {
        auto refresh = std::make_unique<Message::Model::UnitBattleRefresh>();
        refresh->InstanceId(id);
        auto cast = std::make_unique<Message::Model::SkillInfo>();
        cast->SkillId(skill);
        cast->TargetId() = std::move(targets);
        refresh->CastSkill(std::move(cast));
        return refresh;
    }
    static std::unique_ptr<Message::Model::UnitBattleRefresh> Target(std::int32_t id, std::int64_t finalHp) {
        auto refresh = std::make_unique<Message::Model::UnitBattleRefresh>();
        refresh->InstanceId(id);
        refresh->Hp(Hp(finalHp));
        return refresh;
    }
    static bool OperationBegin(std::int32_t id) {
        Message::MsgOperationBegin msg;
        msg.CurOperationInstanceId(id);
        return Reply(12210, msg);
    }
    using Cast = std::vector<std::unique_ptr<Message::Model::UnitBattleRefresh>>;
    static bool CastEnd(std::int32_t id, std::vector<Cast> casts) {
        Message::MsgCastSkillEnd msg;
        msg.CurOperationInstanceId(id);
        msg.Round(1);
        for (auto &cast : casts) {
            auto &record = msg.CastSkills().Add();
            for (auto &unit : cast) record.UnitList().Add(std::move(unit));
        }
        return Reply(12200, msg);
    }
    /// The client-action-end requests the gate reads while the frames run.
    int AcksWithin(int frames) {
        int acks = 0;
        for (const auto &frame : SentWithin(peer, frames)) acks += frame.id == kReqClientActionEnd;
        return acks;
    }
    /// What the caster's skill state does: each hit moment, then the end of the cast.
    static void PlayCast(int moments) {
        auto action = Battle::BattleManager::Inst()->curUnitAction;
        ASSERT_TRUE(action);
        if (moments == 0) action->DoSkillEffect(1, 0);
        for (int n = 1; n <= moments; ++n) action->DoSkillEffect(n, moments);
        action->OnCastSkillEnd();
        Battle::BattleManager::Inst()->EndAction(action->actorId);
    }
};

}  // namespace battletest
