/*
 * Turns table rows into client models and keeps them in process-wide maps, so units using the same
 * skill or effect share one object. A getter looks in its map and calls the matching create
 * function on a miss, which reads the rows, stores the model and returns it. Failed lookups are
 * not stored, so asking again for an unknown id reads the table and logs again. Buff records are
 * not cached; each one reads its type from the table when it is constructed.
 */
#include "battle/skill_library.h"

#include "actors/engines/data_wrapper.h"
#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"

namespace BattleClientLib {

namespace {

std::shared_ptr<DataProperty::Data> Row(const char *table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

/// An effect id list cell; an empty cell gives none.
std::vector<std::int32_t> EffectIds(const DataProperty::Data &row, const char *column) {
    std::string cell = row.GetString(column);
    if (cell.empty()) return {};
    return Engine::DataWrapper::ParseIntArray(cell);
}

// Fills the fields that come from the effect row. The animation names have to be read before the
// camera and hit names, which fall back to StartAnim.
void ReadPresentation(SkillModelClient &model, const DataProperty::Data &effect) {
    model.EndAnimTime = effect.GetFloat("EndAnimTime");
    std::int32_t dark = effect.GetInt("SceneDarkType");
    // Negative cells become 0 before the cast; other values are cast without a range check.
    model.SceneDarkType = ::BattleClientLib::SceneDarkType(dark < 0 ? 0 : dark);
    model.SceneDarkTime = effect.GetFloat("SceneDarkTime");
    model.ChangeWhiteTime = effect.GetFloat("ChangeWhiteTime");
    // A cell of 0 becomes -1, whereas a skill with no effect row at all keeps the member's default
    // of 0.
    if (model.ChangeWhiteTime == 0) model.ChangeWhiteTime = -1;

    auto anims = Engine::DataWrapper::ParseArray(effect.GetString("Anim"));
    // One to three names fill start, loop and end in that order, so two names give a start and a
    // loop but no end. An empty list or more than three names leaves all of them empty.
    if (anims.size() >= 1 && anims.size() <= 3) {
        model.StartAnim = anims[0];
        if (anims.size() >= 2) model.LoopAnim = anims[1];
        if (anims.size() == 3) model.EndAnim = anims[2];
    }
    model.SelfEffect = EffectIds(effect, "Effect");
    model.SkillLoopEffect = EffectIds(effect, "SkillLoopEffect");
    model.SkillEndEffect = EffectIds(effect, "SkillEndEffect");
    model.TargetHitEffect = EffectIds(effect, "TargetHitEffect");
    model.TargetEffect = EffectIds(effect, "TargetEffect");
    std::string camera = effect.GetString("CameraAnim");
    // An empty cell means the camera animation is named like the start animation, and the hit
    // configuration below follows the same rule. With no start animation either, the name stays
    // empty.
    model.CameraAnim = camera.empty() ? model.StartAnim : camera;
    std::string hit = effect.GetString("HitConfig");
    model.HitConfig = hit.empty() ? model.StartAnim : hit;
}

}  // namespace

// The list is not cleared first, so values already in it stay in front. An item that is not a
// number is logged and skipped, which shifts the later ones forward: "1|x|2.5" appends 1 and 2.5.
void SkillModelClient::SplitParamString(const std::string &text, std::vector<float> &list) {
    if (text.empty()) return;
    for (const std::string &item : CommonUtility::SplitText(text, "|", true)) {
        auto value = CommonUtility::ReadFloatText(item);
        if (!value) {
            BrenicLog::LogUtil::ErrorFormat("SkillModelClient", "SplitParamString", "not a number: {0}",
                                            {item});
            continue;
        }
        list.push_back(*value);
    }
}

std::shared_ptr<const SkillModelClient> SkillLibrary::GetSkillModel(std::int32_t skillId) {
    if (auto found = models_.find(skillId); found != models_.end()) return found->second;
    return CreateSkillModel(skillId);
}

// Calling this directly always builds a new model and replaces the cached one. Holders of the
// earlier model keep it alive through their own shared pointer and do not see the new one.
std::shared_ptr<const SkillModelClient> SkillLibrary::CreateSkillModel(std::int32_t id) {
    auto row = Row("SkillConfig", id);
    if (!row) {
        BrenicLog::LogUtil::ErrorFormat("SkillLibrary", "CreateSkillModel", " SkillConfig.xml中不包含id：{0}",
                                        {id});
        return nullptr;
    }
    auto model = std::make_shared<SkillModelClient>();
    model->Id = row->ID();
    model->Type = SkillModelClient::SkillType(row->GetInt("Type"));
    model->SkillGroup = row->GetInt("SkillGroup");
    model->SkillTargetCamp = SkillModelClient::TargetCampType(row->GetInt("TargetCamp"));
    model->TargetFilterType = SkillModelClient::FilterType(row->GetInt("TargetFilters"));
    model->AutoBattleTargetFilter = SkillModelClient::FilterType(row->GetInt("AutoBattleTargetFilter"));
    model->TargetMaxCount = row->GetInt("TargetMaxCount");
    model->IsMorphSkill = row->GetBoolean("IsMorphSkill");
    // Skills of one group share a presentation row: a skill 1203 in group 1200 reads row 1200, and
    // with group 0 it reads row 1203. A missing effect row is not logged; the model is still
    // cached, with empty animation names and no effects.
    if (auto effect = Row("SkillClientEffect", model->SkillGroup > 0 ? model->SkillGroup : model->Id))
        ReadPresentation(*model, *effect);
    models_[model->Id] = model;
    return model;
}

std::shared_ptr<const SkillEffectModel> SkillEffectLibraryClient::GetSkillEffectModel(std::int32_t id) {
    if (auto found = models_.find(id); found != models_.end()) return found->second;
    return CreateSkillEffectModel(id);
}

std::shared_ptr<const SkillEffectModel> SkillEffectLibraryClient::CreateSkillEffectModel(std::int32_t id) {
    auto row = Row("SkillEffect", id);
    if (!row) {
        BrenicLog::LogUtil::ErrorFormat("SkillEffectLibrary", "CreateSkillEffectModel",
                                        " SkillEffect.xml中不包含id：{0}", {id});
        return nullptr;
    }
    auto model = std::make_shared<SkillEffectModel>();
    model->Id = row->ID();
    // The row's name is optional; without one the model gets an empty name instead of failing.
    model->Name = row->Name().value_or("");
    models_[model->Id] = model;
    return model;
}

// The type is looked up once here, so later stack updates need no table access. A missing row is
// only logged, and the record still carries its id, stack and duration.
BuffData::BuffData(std::int32_t buffId, std::int32_t stack, std::int32_t during)
    : id(buffId), stackNum(stack), duringTime(during) {
    if (auto row = Row("BuffConfig", buffId))
        buffType = BuffType(row->GetInt("Type"));
    else
        BrenicLog::LogUtil::ErrorFormat("BuffData", "BuffData", "BuffConfig has no row {0}", {buffId});
}

}  // namespace BattleClientLib
