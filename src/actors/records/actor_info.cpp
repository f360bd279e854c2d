/*
 * Builds the records behind shown characters from server messages and config tables, then keeps
 * their hit points, positions and task markers current. A record made from a unit message first
 * takes the shared ActorInfo fields; the player and monster constructors then overwrite what
 * differs for their kind. The look of such a record is a separate step, in which InitModelData or
 * InitMonsterModelData collects part ids and hands them to modelData, while the other player
 * constructors do this themselves. Table lookups can fail, and the code then falls back to a
 * partial look or leaves the old one. Client instance ids come from static counters shared by the
 * whole process.
 */
#include "actors/records/actor_info.h"

#include <algorithm>

#include "actors/character_manager.h"
#include "actors/player.h"
#include "actors/records/config_rows.h"
#include "battle/records/hero_info.h"
#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/math/random.h"
#include "protocol/share_model.h"

namespace {

using records::AtLeastZero;
using records::Row;

/// A unit without a recorded speed walks at this many map units per second.
constexpr float kDefaultUnitSpeed = 4.0f;
constexpr std::int32_t kEnemyTeam = 2;
// The HumanType of monsters shown as one complete model, for which no hair, mask, head or weapon
// parts are looked up.
constexpr std::int32_t kWholeModelHumanType = 2;
constexpr std::int32_t kPlayerStartHp = 100;

/// The integers of a ":" list; items that are not integers are logged and skipped.
std::vector<std::int32_t> TaskIds(const std::string &text, const char *method) {
    std::vector<std::int32_t> ids;
    for (const std::string &item : CommonUtility::SplitText(text, ":", false)) {
        // One bad item does not spoil the list: "12:x:7" yields 12 and 7 and logs "x".
        if (auto id = CommonUtility::ReadIntText(item))
            ids.push_back(*id);
        else
            BrenicLog::LogUtil::ErrorFormat("NPCInfo", method, "task id is not a number: {0}", {item});
    }
    return ids;
}

bool Contains(const std::vector<std::int32_t> &ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// The parts a look row gives: body, hair, mask, head, weapon, back.
struct LookRow {
    // The order of these fields matters: ReadLookRow and InitModelData fill them by position, and
    // as all six are plain integers, a reordering would compile and silently swap parts.
    std::int32_t body, hair, mask, head, weapon, back;
};
// Serves both HumanModelConfig and HeroFashionClientConfig rows, so the two tables must share
// these column names.
LookRow ReadLookRow(const DataProperty::Data &row) {
    return {row.GetInt("BodyModelId"), row.GetInt("HairModelId"),   row.GetInt("MaskModelId"),
            row.GetInt("HeadModelId"), row.GetInt("WeaponModelId"), row.GetInt("BackModelId")};
}

}  // namespace

// ---- ActorInfo ----

ActorInfo::ActorInfo(const Message::Model::UnitInfo &unit) {
    uid = unit.RoleGuid();
    // The instance id tells units apart, while baseId is the config table row, which several units
    // may share.
    id = unit.InstanceId();
    baseId = unit.Id();
    name = unit.Name();
    militaryRank = unit.MilitaryRank();
    level = unit.LvNum();
    battlePower = unit.CombatEffectiveness();
    titleId = unit.Title();
    originPosIndex = 0;
    serverId = unit.ServerId();
    // A unit without a position keeps the default cPos and dPos.
    if (auto pos = unit.Postion()) UpdateInitialPos(pos->X(), pos->Y());
    type = ActorType(unit.UnitType());
    // A recorded speed of 0 becomes 4.0 here; MonsterInfo undoes this afterwards.
    speed = unit.MoveSpeed() == 0 ? kDefaultUnitSpeed : unit.MoveSpeed();
    TakeUnitHp(unit);
    skillIds.clear();
    petSkillIds.clear();
}

void ActorInfo::TakeUnitHp(const Message::Model::UnitInfo &unit) {
    auto unitHp = unit.Hp();
    // Without an Hp part the record keeps its values. A fresh record then stays at 0 hit points,
    // so IsDead reports true.
    if (!unitHp) return;
    SetHp(unitHp->Hp(), unitHp->HpMax());
    SetShieldHp(unitHp->Shield());
}

// Gathers mount, pet and body parts separately, so a missing pet row costs only the pet and not
// the rest of the look. Everything is passed to modelData in one call at the end.
void ActorInfo::InitModelData(const Message::Model::UnitInfo &unit) {
    std::int32_t mount = 0;
    // Battle mode shows the mount even when the unit has its display turned off, so isBattleMode
    // must be set before this method is called.
    if (auto tactical = unit.TacticalModelInfo();
        tactical && (tactical->IsShowTacticalEquip() || isBattleMode))
        mount = tactical->TacticalEquipModelId();

    std::int32_t pet = 0;
    if (auto petInfo = unit.PetInfo()) {
        auto quality = Row("PetQualityConfig", petInfo->Quality());
        auto map = Row("PetQualityMap", petInfo->Id());
        if (!quality || !map) {
            BrenicLog::LogUtil::ErrorFormat("ActorInfo", "InitModelData", "pet quality rows missing: {0} {1}",
                                            {petInfo->Id(), petInfo->Quality()});
        } else {
            std::int32_t q = quality->GetInt("Quality");
            // The quality row's value picks the column of the pet's row: a Quality of 3 reads
            // column "Quality3", which holds the id for PetClientConfig.
            std::int32_t classId = map->GetInt("Quality" + std::to_string(q));
            // Below 1 there is no pet model for this quality; that counts as normal and is not
            // logged.
            if (classId >= 1) {
                if (auto client = Row("PetClientConfig", classId))
                    pet = AtLeastZero(client->GetInt("ModelId"));
                else
                    BrenicLog::LogUtil::ErrorFormat("ActorInfo", "InitModelData",
                                                    "PetClientConfig has no row {0}", {classId});
            }
        }
    }

    // Stands in for an absent model, so the reads below need no null checks.
    Message::Model::ModelInfo none;
    const auto &model = unit.Model() ? *unit.Model() : none;
    LookRow look{};
    // A unit id found in HeroCardClient takes its parts from the tables, and of the unit's own
    // model only HeroFashionId counts. A nonzero fashion replaces the card's default look. If the
    // chosen row is missing, all parts stay 0.
    if (auto card = Row("HeroCardClient", unit.Id())) {
        auto lookRow = model.HeroFashionId() != 0 ? Row("HeroFashionClientConfig", model.HeroFashionId())
                                                  : Row("HumanModelConfig", card->GetInt("ModelId"));
        if (lookRow) {
            look = ReadLookRow(*lookRow);
        } else {
            BrenicLog::LogUtil::ErrorFormat("ActorInfo", "InitModelData", "hero card {0} has no look row",
                                            {unit.Id()});
        }
        // Hero cards are shown without a back part, whatever the look row says.
        look.back = 0;
    } else {
        // A worn fashion replaces the body: FashionId 501 with BodyId 20 gives body 501, and
        // FashionId 0 gives body 20.
        look = {model.FashionId() > 0 ? model.FashionId() : model.BodyId(),
                model.HairId(),
                model.MaskId(),
                model.HeadId(),
                model.WeaponId(),
                model.BackId()};
    }
    // Both heroFashionId and sex must be stored before GetFashionMorphModelId runs, because it
    // matches on them; otherwise it would use the record's previous values.
    modelData.heroFashionId = model.HeroFashionId();
    sex = unit.Sex();
    look.body = GetFashionMorphModelId(look.body);
    modelData.InitActorModelData(unit.Id(), look.body, look.hair, look.mask, look.head, look.weapon,
                                 look.back, mount, pet);
}

std::int32_t ActorInfo::GetFashionMorphModelId(std::int32_t modelId) const {
    // Only a negative fashion skips the search; fashion 0 is still looked up in the table.
    if (modelData.heroFashionId < 0) return modelId;
    auto table = DataProperty::DataListManager::Inst().GetDataList("FashionModel");
    // Without the fashion table no body morphs.
    if (!table) return modelId;
    // Scans the rows until body, fashion and sex all match. For body 10, fashion 3 and sex 1, the
    // first row holding exactly these supplies its ModelId; with no match the body stays 10.
    for (const auto &[rowId, row] : table->GetEnumerator()) {
        if (row && row->GetInt("MorphBodyId") == modelId &&
            row->GetInt("FashionId") == modelData.heroFashionId && row->GetInt("Sex") == sex)
            return row->GetInt("ModelId");
    }
    return modelId;
}

void ActorInfo::SetHp(std::int64_t hp_, std::int64_t maxHp_) {
    // The maximum is kept at 1 or more, so a ratio of hp to maxHp never divides by zero after this
    // call. SetHp(-5, 0) stores 0 of 1. hp is not capped at maxHp.
    maxHp = std::max<std::int64_t>(maxHp_, 1);
    hp = std::max<std::int64_t>(hp_, 0);
}

void ActorInfo::SetShieldHp(std::int64_t shieldHp_) { shieldHp = std::max<std::int64_t>(shieldHp_, 0); }

void ActorInfo::UpdateInitialPos(float posX, float posY) {
    // Current and destination position are made equal, so the record starts with no distance left
    // to walk.
    cPos = {posX, posY};
    dPos = {posX, posY};
}

void ActorInfo::UpdateMoveValue(float posX, float posY, float desPosX, float desPosY, float speed_) {
    cPos = {posX, posY};
    dPos = {desPosX, desPosY};
    speed = speed_;
}

void ActorInfo::UpdateDestPosValue(float desPosX, float desPosY, float speed_) {
    // cPos is left alone: only the goal and speed change, and the walk goes on from where the
    // character is.
    dPos = {desPosX, desPosY};
    speed = speed_;
}

// ---- PlayerInfo ----

PlayerInfo::PlayerInfo(const Message::Model::RoleBaseInfo &info) {
    name = info.RoleName();
    uid = info.RoleGuid();
    level = info.LvNum();
    id = kLoginId;
    militaryRank = info.MilitaryRank();
    Message::Model::ModelInfo none;
    const auto &model = info.ModelInfo() ? *info.ModelInfo() : none;
    std::int32_t body = model.FashionId() > 0 ? model.FashionId() : model.BodyId();
    auto tactical = info.TacticalModelInfo();
    // Only the player's own display setting counts here, unlike in InitModelData, where battle
    // mode also shows the mount.
    std::int32_t mount = tactical && tactical->IsShowTacticalEquip() ? tactical->TacticalEquipModelId() : -1;
    modelData.InitActorModelData(-1, body, model.HairId(), model.MaskId(), model.HeadId(), model.WeaponId(),
                                 model.BackId(), mount, -1);
    // No hit points are read from the login message. Left at 0, the player would count as dead in
    // IsDead.
    maxHp = hp = kPlayerStartHp;
    type = ActorType::PC;
    sex = info.CommanderSex();
    titleId = info.Title();
    guildName = info.GuildName();
}

PlayerInfo::PlayerInfo(std::int64_t uid_, const std::string &name_, std::int32_t index, std::int32_t lv,
                       std::int32_t title, std::int32_t militaryRank_, std::int32_t commanderSex,
                       std::int32_t modelId, const std::string &modelStr, eng::Vec2 pos) {
    name = name_;
    uid = uid_;
    level = lv;
    id = index;
    militaryRank = militaryRank_;
    // The text form of the look is parsed into a temporary, and its parts then go through
    // InitActorModelData like those of the other constructors.
    ActorModelData parsed = ModelFashionDataUtil::GetModelDataByStr(modelStr);
    modelData.InitActorModelData(-1, parsed.bodyId, parsed.hairId, parsed.maskId, parsed.headId,
                                 parsed.weaponId, parsed.backId, parsed.mountId, -1);
    baseId = modelId;
    maxHp = hp = kPlayerStartHp;
    type = ActorType::PC;
    sex = commanderSex;
    titleId = title;
    cPos = {pos.x, pos.y};
}

PlayerInfo::PlayerInfo(const Message::Model::UnitInfo &info) : ActorInfo(info) {
    // Replaces the raw unit type stored by the base constructor, so IsPC holds whatever the
    // message carried.
    type = ActorType::PC;
    guildName = info.GuildName();
}

void PlayerInfo::InitBaseData(std::int64_t uid_, std::int32_t id_, const std::string &name_,
                              std::int32_t level_, std::int32_t militaryRank_) {
    uid = uid_;
    id = id_;
    name = name_;
    level = level_;
    militaryRank = militaryRank_;
}

// ---- MonsterInfo ----

MonsterInfo::MonsterInfo(const Message::Model::UnitInfo &unit) : ActorInfo(unit) {
    isBorning = true;
    isBattleMode = true;
    lookAngle = -130;
    type = ActorType::Monster;
    TakeUnitHp(unit);
    // The table's name wins over the one sent with the unit, which remains only when the row is
    // missing.
    if (auto text = Row("MonsterClient_Text", unit.Id())) name = text->GetString("MonsterName");
    // Monsters keep their recorded speed, 0 included.
    speed = unit.MoveSpeed();
}

// Needs baseId, which the unit constructor sets. A monster without a hero card gets its look
// through MonsterModelConfig, one with a card gets the look of that hero. Each early return for a
// missing row leaves modelData as it was.
void MonsterInfo::InitMonsterModelData(std::int32_t monsterModelId) {
    auto client = Row("MonsterClientConfig", baseId);
    auto config = Row("MonsterConfig", baseId);
    if (!client || !config) {
        BrenicLog::LogUtil::ErrorFormat("MonsterInfo", "InitMonsterModelData",
                                        "monster {0} has no config rows", {baseId});
        return;
    }
    std::int32_t card = client->GetInt("HeroCardId");
    std::int32_t humanType = config->GetInt("HumanType");
    std::int32_t pet = AtLeastZero(client->GetInt("PetModelId"));
    if (card <= 0) {
        auto monsterModel = Row("MonsterModelConfig", monsterModelId);
        if (!monsterModel) return;
        std::int32_t humanModelId = monsterModel->GetInt("ModelId");
        // For a whole model the id is used directly as the body, without a HumanModelConfig
        // lookup, and the pet is not applied.
        if (humanType == kWholeModelHumanType) {
            modelData.bodyModelId = humanModelId;
            modelData.isUseMirror = true;
            return;
        }
        auto human = Row("HumanModelConfig", humanModelId);
        if (!human) {
            BrenicLog::LogUtil::ErrorFormat("MonsterInfo", "InitMonsterModelData",
                                            "HumanModelConfig has no row {0}", {humanModelId});
            return;
        }
        LookRow look = ReadLookRow(*human);
        modelData.InitActorModelData(baseId, look.body, AtLeastZero(look.hair), AtLeastZero(look.mask),
                                     AtLeastZero(look.head), AtLeastZero(look.weapon), AtLeastZero(look.back),
                                     -1, pet);
        return;
    }
    std::int32_t fashion = client->GetInt("HeroFashionId");
    std::shared_ptr<DataProperty::Data> lookRow;
    // A fashion set on the monster takes precedence, and the hero card's row is then not read at
    // all.
    if (fashion > 0) {
        lookRow = Row("HeroFashionClientConfig", fashion);
    } else if (auto heroCard = Row("HeroCardClient", card)) {
        lookRow = Row("HumanModelConfig", heroCard->GetInt("ModelId"));
    }
    if (!lookRow) {
        BrenicLog::LogUtil::ErrorFormat("MonsterInfo", "InitMonsterModelData",
                                        "hero card {0} has no look row", {card});
        return;
    }
    LookRow look = ReadLookRow(*lookRow);
    // The card id is passed here in place of baseId, which the branch without a card uses. The
    // back part is fixed at 0, as for hero cards in InitModelData.
    modelData.InitActorModelData(card, look.body, look.hair, look.mask, look.head, AtLeastZero(look.weapon),
                                 0, -1, pet);
}

// ---- NPCInfo ----

NPCInfo::NPCInfo(std::int32_t id_, std::int32_t modelId) {
    type = ActorType::NPC;
    id = baseId = id_;
    npcModelId = modelId;
    curTasks.clear();
}

void NPCInfo::SetAllTask(const std::string &tasks) {
    isTaskNPC = !tasks.empty();
    // Ids add up over repeated calls, as earlier ones are not removed, while isTaskNPC follows
    // only the latest text.
    for (std::int32_t taskId : TaskIds(tasks, "SetAllTask"))
        if (!allTasks.contains(taskId)) allTasks[taskId] = true;
}

void NPCInfo::SetHideActorTaskList() {
    // Cleared first, so that an NPC without a row or without a HideTask text has no hiding tasks
    // rather than old ones.
    hideActorTasks.clear();
    auto row = Row("NPCConfig", id);
    if (!row) return;
    std::string hide = row->GetString("HideTask");
    if (!hide.empty()) hideActorTasks = TaskIds(hide, "SetHideActorTaskList");
}

bool NPCInfo::CheckIsHideNpc() const {
    auto registry = CharacterManager::Inst();
    // Without a registry no task can be checked, and the NPC counts as not hidden.
    if (!registry) return false;
    return std::any_of(hideActorTasks.begin(), hideActorTasks.end(),
                       [&](std::int32_t taskId) { return registry->CheckIsHaveTask(taskId); });
}

bool NPCInfo::IsShowTaskNPC(const std::vector<std::int32_t> &taskIds) const {
    return std::any_of(taskIds.begin(), taskIds.end(),
                       [&](std::int32_t taskId) { return allTasks.contains(taskId); });
}

bool NPCInfo::IsNpcBorn(std::int32_t bornTask, const std::vector<std::int32_t> &taskIds) const {
    // A bornTask of 0 or less means no such task, and the answer is false whatever the list holds.
    return bornTask > 0 && Contains(taskIds, bornTask);
}

void NPCInfo::SetTaskTip(std::int32_t taskId, TaskTipState state) {
    // Removal erases the entry instead of storing the state. NO_TASK, by contrast, is stored, so
    // its task can still be returned by GetCurTaskId.
    if (state == TaskTipState::REMOVE_TASK) {
        curTasks.erase(taskId);
        return;
    }
    curTasks[taskId] = state;
}

TaskTipState NPCInfo::GetCurTaskTip() const {
    TaskTipState strongest = TaskTipState::NO_TASK;
    for (const auto &[taskId, state] : curTasks) {
        // Nothing outranks a completed task, so the search can stop. ACCEPT_TASK replaces a weaker
        // result, while DOING_TASK counts only if nothing was found yet; doing and accept
        // therefore give accept in either order.
        if (state == TaskTipState::COMPLETE_TASK) return state;
        if (state == TaskTipState::ACCEPT_TASK)
            strongest = state;
        else if (state == TaskTipState::DOING_TASK && strongest == TaskTipState::NO_TASK)
            strongest = state;
    }
    return strongest;
}

// Takes the front entry regardless of its state, so this need not be the task whose marker
// GetCurTaskTip returns.
std::int32_t NPCInfo::GetCurTaskId() const { return curTasks.empty() ? -1 : curTasks.begin()->first; }

bool NPCInfo::IsSkipCheckVisible() const {
    // The explicit flag wins; otherwise only an NPC bound to a plot can skip the check. With
    // plotId 7 it does so while PLAYER::plotId is 0 or 7, but not while it is 5.
    if (isSkipCheckVisible) return true;
    if (plotId <= 0) return false;
    return PLAYER::plotId == 0 || PLAYER::plotId == plotId;
}

// ---- GoodsInfo and FishInfo ----

GoodsInfo::GoodsInfo(std::int32_t id_, std::int32_t goodsId) {
    id = baseId = id_;
    goodsModelId = goodsId;
    type = ActorType::Goods;
}

FishInfo::FishInfo(std::int32_t id_, std::int32_t fishId) {
    id = baseId = id_;
    type = ActorType::Fish;
    fishModelId = fishId;
}

void FishInfo::InitPosData(std::int32_t posId) {
    if (posId < 0) return;
    // The row only decides whether the points are set; their coordinates come from RandomPos. With
    // a negative id or a missing row, both points keep their values.
    if (!Row("FishBoxPosition", posId)) {
        BrenicLog::LogUtil::Error("FishInfo", "InitPosData",
                                  "FishBoxPosition is Null：" + std::to_string(posId));
        return;
    }
    RandomPos(true);
    RandomPos(false);
}

void FishInfo::RandomPos(bool isEndPos) {
    // World coordinates of the fishing scene.
    if (isEndPos) {
        // The end lies at a lower x than the start, so a fish crosses 15 to 17 units along x, with
        // small random shifts in y and z.
        endPos = {eng::Random::Range(6988.0f, 6989.0f), eng::Random::Range(1.2f, 5.5f),
                  eng::Random::Range(15.5f, 16.5f)};
    } else {
        startPos = {eng::Random::Range(7004.0f, 7005.0f), eng::Random::Range(1.2f, 5.0f),
                    eng::Random::Range(15.5f, 16.5f)};
    }
}

// ---- ActorInstanceId ----

std::int32_t ActorInstanceId::GetZoneInstanceId() {
    // Returns the current id and then advances. The call that returns 200 sets the counter back to
    // 1, so ids repeat after 200 calls, and a holder must be done with its id by then.
    std::int32_t id = CurZoneInstanceId;
    CurZoneInstanceId = id >= ZoneInstanceIdRange[1] ? ZoneInstanceIdRange[0] : id + 1;
    return id;
}

std::int32_t ActorInstanceId::GetAllyInstanceId() {
    std::int32_t id = CurAllyInstanceId;
    // Ally ids count down, hence the reversed comparison: after -9999 the next id is -1000 again.
    CurAllyInstanceId = id <= AllyInstanceIdRange[1] ? AllyInstanceIdRange[0] : id - 1;
    return id;
}

std::int32_t ActorInstanceId::GetEnemyInstanceId() {
    std::int32_t id = CurEnemyInstanceId;
    CurEnemyInstanceId = id >= EnemyInstanceIdRange[1] ? EnemyInstanceIdRange[0] : id + 1;
    return id;
}

bool PlayerInfo::IsOwnActor(const std::shared_ptr<ActorInfo> &otherInfo) const {
    // The cast gives null for a null pointer and for a record that is not a HeroInfo, so both
    // answer false. Ownership is matched by uid, not by instance id.
    auto hero = dynamic_cast<const BattleClientLib::HeroInfo *>(otherInfo.get());
    return hero && hero->ownUid == uid;
}
