/*
 * Builds the record of a hero-shaped unit, either from bare ids, from a server unit message, or
 * from a monster's client row. The two constructors fill identity and type, and the message one
 * also sets the look angle, speed and attack type. The model look is separate: it is set
 * afterwards, by copying a given look or by resolving a monster id through the card, fashion and
 * human model tables.
 */
#include "battle/records/hero_info.h"

#include <algorithm>

#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "protocol/share_model.h"

namespace BattleClientLib {

namespace {

constexpr std::int32_t kHeroLookAngle = -50;

// A missing row comes back as null, so each caller tests the result before reading a column.
std::shared_ptr<DataProperty::Data> Row(const char *table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

std::int32_t AtLeastZero(std::int32_t value) { return std::max(value, 0); }

}  // namespace

HeroInfo::HeroInfo(std::int64_t uid_, std::int32_t instanceId, std::int32_t heroId) {
    uid = uid_;
    id = instanceId;
    type = ActorType::Hero;
    baseId = heroId;
}

HeroInfo::HeroInfo(const Message::Model::UnitInfo &unit) : ActorInfo(unit) {
    lookAngle = kHeroLookAngle;
    type = ActorType::Hero;
    TakeUnitHp(unit);
    // Without a card row the attack type stays as the base constructor left it.
    if (auto card = Row("HeroCardClient", unit.Id()))
        attackType = ActorAttackType(card->GetInt("AttackType"));
    // Heroes keep their recorded speed, 0 included.
    speed = unit.MoveSpeed();
}

void HeroInfo::SetHeroModelData(const ActorModelData &data) {
    modelData.InitActorModelData(data.actorBaseId, data.bodyId, data.hairId, data.maskId, data.headId,
                                 data.weaponId, data.backId, -1, -1);
}

void HeroInfo::InitMonsterHeroModelData(std::int32_t monsterId) {
    auto client = Row("MonsterClientConfig", monsterId);
    if (!client) {
        BrenicLog::LogUtil::ErrorFormat("HeroInfo", "InitMonsterHeroModelData",
                                        "MonsterClientConfig has no row {0}", {monsterId});
        return;
    }
    // The raw card id is kept next to the clamped one: with -1 in the column, baseId becomes 0
    // while card still selects the human-model branch below.
    std::int32_t card = client->GetInt("HeroCardId");
    baseId = AtLeastZero(card);
    auto heroCard = Row("HeroCardClient", baseId);
    if (heroCard) attackType = ActorAttackType(heroCard->GetInt("AttackType"));
    std::int32_t pet = AtLeastZero(client->GetInt("PetModelId"));
    // No hero card: the monster wears a plain human model. baseId and attackType are already set
    // here, so a failed lookup leaves them changed and modelData untouched.
    if (card <= 0) {
        auto human = Row("HumanModelConfig", client->GetInt("ModelId"));
        if (!human) {
            BrenicLog::LogUtil::Error("HeroInfo", "InitMonsterHeroModelData",
                                      "HumanModelConfig 找不到 id: " + std::to_string(monsterId));
            return;
        }
        modelData.InitActorModelData(
            baseId, human->GetInt("BodyModelId"), AtLeastZero(human->GetInt("HairModelId")),
            AtLeastZero(human->GetInt("MaskModelId")), AtLeastZero(human->GetInt("HeadModelId")),
            AtLeastZero(human->GetInt("WeaponModelId")), AtLeastZero(human->GetInt("BackModelId")), -1, pet);
        return;
    }
    std::int32_t fashion = client->GetInt("HeroFashionId");
    std::shared_ptr<DataProperty::Data> look;
    // A fashion takes precedence over the card's own model. If its row is missing there is no fall
    // back to the card; the look stays null and the error below is logged.
    if (fashion > 0)
        look = Row("HeroFashionClientConfig", fashion);
    else if (heroCard)
        look = Row("HumanModelConfig", heroCard->GetInt("ModelId"));
    if (!look) {
        BrenicLog::LogUtil::ErrorFormat("HeroInfo", "InitMonsterHeroModelData",
                                        "hero card {0} has no look row", {card});
        return;
    }
    modelData.InitActorModelData(baseId, look->GetInt("BodyModelId"), look->GetInt("HairModelId"),
                                 look->GetInt("MaskModelId"), look->GetInt("HeadModelId"),
                                 AtLeastZero(look->GetInt("WeaponModelId")), 0, -1, pet);
}

}  // namespace BattleClientLib
