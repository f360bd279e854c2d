/*
 * Builds character looks from text or protocol units and resolves their part ids to model ids
 * through the config tables. The text readers and the unit reader all end in InitActorModelData,
 * which stores the ids and asks GetModelIds for the table value of each part. Text passes through
 * SplitLook, LookNumbers and LookFromNumbers in that order; the text forms differ only in how many
 * leading items they take off first. Model ids are resolved once, at init, while the comparisons
 * look at part ids alone.
 */
#include "actors/records/actor_model_data.h"

#include <array>
#include <string_view>
#include <vector>

#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "protocol/share_model.h"
#include "resources/loader/res_manager.h"
#include "resources/paths/assets_util.h"

namespace {

// GetModelIds treats 0 and -1 alike, but IsModelDataChange skips the mount comparison only for a
// negative mount, so the two are not interchangeable.
constexpr std::int32_t kNoPart = -1;
constexpr const char *kModelPathFormat = "Character/{0}/{1}/{2}";

// The names do double duty: they select the table and form the first half of the fallback key in
// GetModelIds. Other, or a value outside the enum, gives null, which GetModelIds turns into an
// empty string.
const char *PartTable(FashionModelType type) {
    switch (type) {
        case FashionModelType::Mask:
            return "MaskModel";
        case FashionModelType::Hair:
            return "HairModel";
        case FashionModelType::Head:
            return "HeadModel";
        case FashionModelType::Weapon:
            return "WeaponModel";
        case FashionModelType::Body:
            return "BodyModel";
        case FashionModelType::Back:
            return "BackModel";
        case FashionModelType::Mount:
            return "MountModel";
        case FashionModelType::Pet:
            return "PetModel";
        default:
            return nullptr;
    }
}

std::shared_ptr<DataProperty::Data> Row(const char *table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

/// The template path of a "Model" row.
std::string ModelTemplatePath(const DataProperty::Data &model) {
    std::string path = kModelPathFormat;
    auto put = [&path](std::string_view slot, const std::string &value) {
        // The search resumes just after the inserted text, so a value that itself contains the
        // slot is not expanded again and the loop ends.
        for (auto at = path.find(slot); at != std::string::npos; at = path.find(slot, at + value.size()))
            path.replace(at, slot.size(), value);
    };
    // base_model fills both the folder and the file slot: model_path "A" with base_model "b" gives
    // "Character/A/b/b".
    std::string base = model.GetString("base_model");
    put("{0}", model.GetString("model_path"));
    put("{1}", base);
    put("{2}", base);
    return path;
}

/// The numbers of a comma-separated look; an item that is not a number reads as an absent part.
std::vector<std::int32_t> LookNumbers(const std::vector<std::string> &items, std::size_t from) {
    std::vector<std::int32_t> numbers;
    for (std::size_t i = from; i < items.size(); ++i) {
        auto value = CommonUtility::ReadIntText(items[i]);
        if (!value) {
            BrenicLog::LogUtil::ErrorFormat("ModelFashionDataUtil", "GetModelDataByStr",
                                            "look part is not a number: {0}", {items[i]});
        }
        // An unreadable item still takes its place in the list, because the meaning of a number is
        // its position. "5,x,7" gives 5, -1, 7, so the 7 stays the third part.
        numbers.push_back(value.value_or(kNoPart));
    }
    return numbers;
}

// Short lists are padded with -1 and numbers after the ninth are ignored: 10, 20 gives base 10,
// body 20 and seven absent parts.
ActorModelData LookFromNumbers(const std::vector<std::int32_t> &numbers) {
    std::array<std::int32_t, 9> parts;
    parts.fill(kNoPart);
    for (std::size_t i = 0; i < parts.size() && i < numbers.size(); ++i) parts[i] = numbers[i];
    ActorModelData data;
    // The text order and the parameter order are the same, so reordering the parameters of
    // InitActorModelData would silently change how stored looks are read.
    data.InitActorModelData(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6], parts[7],
                            parts[8]);
    return data;
}

std::vector<std::string> SplitLook(const std::string &text) {
    if (text.empty()) return {};
    return CommonUtility::SplitText(text, ",", true);
}

/// The unit's body: the fashion when worn, else the body.
std::int32_t UnitBody(const Message::Model::ModelInfo &model) {
    // Building a look and checking it for changes both go through this choice, so a unit with
    // fashion 30 over body 5 is stored and compared as 30.
    return model.FashionId() > 0 ? model.FashionId() : model.BodyId();
}

/// The unit's mount: its tactical equipment when shown, else 0.
std::int32_t UnitMount(const Message::Model::UnitInfo &info) {
    auto tactical = info.TacticalModelInfo();
    return tactical && tactical->IsShowTacticalEquip() ? tactical->TacticalEquipModelId() : 0;
}

}  // namespace

// Stores the ids as given, then resolves them. The mount is the one id that may be replaced
// afterwards, depending on the body's row.
void ActorModelData::InitActorModelData(std::int32_t actorBaseId_, std::int32_t bodyId_, std::int32_t hairId_,
                                        std::int32_t maskId_, std::int32_t headId_, std::int32_t weaponId_,
                                        std::int32_t backId_, std::int32_t mountId_, std::int32_t petId_) {
    actorBaseId = actorBaseId_;
    bodyId = bodyId_;
    hairId = hairId_;
    maskId = maskId_;
    headId = headId_;
    weaponId = weaponId_;
    backId = backId_;
    mountId = mountId_;
    petId = petId_;
    std::string body = GetModelIds(FashionModelType::Body, bodyId);
    // Cleared first so that a second init on the same record cannot keep the previous body's
    // model.
    bodyModelId = 0;
    if (!body.empty()) {
        auto value = CommonUtility::ReadIntText(body);
        if (!value)
            BrenicLog::LogUtil::ErrorFormat("ActorModelData", "InitActorModelData",
                                            "body model is not a number: {0}", {body});
        bodyModelId = value.value_or(0);
    }
    maskModelIds = GetModelIds(FashionModelType::Mask, maskId);
    headModelIds = GetModelIds(FashionModelType::Head, headId);
    hairModelIds = GetModelIds(FashionModelType::Hair, hairId);
    weaponModelIds = GetModelIds(FashionModelType::Weapon, weaponId);
    backModelIds = GetModelIds(FashionModelType::Back, backId);
    // A look without a mount takes the one named by its body's row, even when IsHideFly is set; a
    // mount that was asked for is dropped when the body has IsHideFly. With MountModel 12, mount 0
    // becomes 12; with IsHideFly, mount 9 becomes 0. Without a body row the mount stays as given.
    if (auto row = Row("BodyModel", bodyId)) {
        if (mountId <= 0)
            mountId = row->GetInt("MountModel");
        else if (row->GetBoolean("IsHideFly"))
            mountId = 0;
    }
    // Has to follow the block above, which may have changed mountId.
    mountModelIds = GetModelIds(FashionModelType::Mount, mountId);
    petModelIds = GetModelIds(FashionModelType::Pet, petId);
    isUseMirror = true;
}

std::string ActorModelData::GetModelIds(FashionModelType modelType, std::int32_t modelId) {
    if (modelId <= 0) return "";
    const char *table = PartTable(modelType);
    if (!table) return "";
    auto row = Row(table, modelId);
    if (!row) return "";
    std::string text = row->GetString("model");
    // Only bodies have a fallback, and only until the in-game resources are finished; in other
    // cases the column is returned as it stands.
    if (modelType != FashionModelType::Body || ResService::AssetsUtil::IsInGameResFinish()) return text;
    // The fallback check needs a single model number. Text that does not read as one, or that has
    // no "Model" row, is returned unchanged.
    auto modelNumber = CommonUtility::ReadIntText(text);
    auto model = modelNumber ? Row("Model", *modelNumber) : nullptr;
    if (!model) return text;
    if (!ResManager::IsInGameResWaitListByResPath(ModelTemplatePath(*model))) return text;
    // The key joins table and column text, for example "BodyModel_1203". An empty answer means no
    // replacement, so the waiting model is kept.
    std::string fallback = ResManager::GetInGameResFallback(std::string(table) + "_" + text);
    return fallback.empty() ? text : fallback;
}

// A part that other lacks still appears, with an empty string as its value, so a caller can tell
// removed from unchanged.
eng::OrderedMap<FashionModelType, std::string> ActorModelData::EqualsModelData(
    const ActorModelData &other) const {
    eng::OrderedMap<FashionModelType, std::string> changes;
    // The body's model is held as an integer, so a body without a model shows up here as "0" and
    // not as an empty string.
    if (bodyId != other.bodyId) changes[FashionModelType::Body] = std::to_string(other.bodyModelId);
    if (hairId != other.hairId) changes[FashionModelType::Hair] = other.hairModelIds;
    if (maskId != other.maskId) changes[FashionModelType::Mask] = other.maskModelIds;
    if (headId != other.headId) changes[FashionModelType::Head] = other.headModelIds;
    if (weaponId != other.weaponId) changes[FashionModelType::Weapon] = other.weaponModelIds;
    if (backId != other.backId) changes[FashionModelType::Back] = other.backModelIds;
    if (mountId != other.mountId) changes[FashionModelType::Mount] = other.mountModelIds;
    if (petId != other.petId) changes[FashionModelType::Pet] = other.petModelIds;
    return changes;
}

// The values are part ids, not model ids, so they still need GetModelIds before a model can be
// loaded.
eng::OrderedMap<FashionModelType, std::int32_t> ActorModelData::EqualsModelInfo(
    const Message::Model::ModelInfo &info) const {
    eng::OrderedMap<FashionModelType, std::int32_t> changes;
    if (bodyId != info.BodyId()) changes[FashionModelType::Body] = info.BodyId();
    if (hairId != info.HairId()) changes[FashionModelType::Hair] = info.HairId();
    if (maskId != info.MaskId()) changes[FashionModelType::Mask] = info.MaskId();
    if (headId != info.HeadId()) changes[FashionModelType::Head] = info.HeadId();
    if (weaponId != info.WeaponId()) changes[FashionModelType::Weapon] = info.WeaponId();
    if (backId != info.BackId()) changes[FashionModelType::Back] = info.BackId();
    return changes;
}

ActorModelData ModelFashionDataUtil::GetModelDataByStr(const std::string &modelStr) {
    return LookFromNumbers(LookNumbers(SplitLook(modelStr), 0));
}

// heroGuid is overwritten on every call and becomes empty for an empty text.
ActorModelData ModelFashionDataUtil::GetModelDataByStr(const std::string &modelStr, std::string &heroGuid) {
    auto items = SplitLook(modelStr);
    heroGuid = items.empty() ? "" : items[0];
    return LookFromNumbers(LookNumbers(items, 1));
}

// "3,g7,100,5" gives index 3, guid "g7", base 100, body 5 and -1 for the rest.
ActorModelData ModelFashionDataUtil::GetModelDataByFormationStr(const std::string &modelStr,
                                                                std::int32_t &index, std::string &heroGuid) {
    auto items = SplitLook(modelStr);
    // A missing or unreadable index becomes -1 without a log entry, unlike an unreadable look
    // number.
    index = items.empty() ? kNoPart : CommonUtility::ReadIntText(items[0]).value_or(kNoPart);
    heroGuid = items.size() > 1 ? items[1] : "";
    return LookFromNumbers(LookNumbers(items, 2));
}

ActorModelData ModelFashionDataUtil::GetModelDataByUnitInfo(const Message::Model::UnitInfo &info) {
    // A unit without a model is read through this default-built record. It must live as long as
    // the reference below, which may point to it.
    Message::Model::ModelInfo none;
    const auto &model = info.Model() ? *info.Model() : none;
    ActorModelData data;
    // The unit's own id serves as the base id, and the pet is passed as absent because it is not
    // read from the unit.
    data.InitActorModelData(info.Id(), UnitBody(model), model.HairId(), model.MaskId(), model.HeadId(),
                            model.WeaponId(), model.BackId(), UnitMount(info), kNoPart);
    return data;
}

// The base id and the pet take no part in the comparison.
bool ModelFashionDataUtil::IsModelDataChange(const ActorModelData &data,
                                             const Message::Model::UnitInfo &info) {
    Message::Model::ModelInfo none;
    const auto &model = info.Model() ? *info.Model() : none;
    if (data.bodyId != UnitBody(model) || data.hairId != model.HairId() || data.headId != model.HeadId() ||
        data.maskId != model.MaskId() || data.weaponId != model.WeaponId() || data.backId != model.BackId())
        return true;
    // Without tactical info the mount is not compared, so only the six parts above can report a
    // change.
    if (!info.TacticalModelInfo()) return false;
    std::int32_t mount = UnitMount(info);
    return !(data.mountId < 0 || data.mountId == mount);
}
