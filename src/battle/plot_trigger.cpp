/*
 * Turns rows of the "PlotTrigger" table into one-shot conditions that, once met, send an event
 * carrying the row's operation id. PlotTriggerFactory picks the class by the row's trigger type,
 * and the base constructor stores the parameter text before a derived one parses it. The owner
 * then polls CheckCondition or passes in the id of a born monster, and both ways end in
 * BasePlotTrigger::Trigger. The hit-point trigger also holds an event listener and a monster's
 * death delay, which Dispose gives up.
 */
#include "battle/plot_trigger.h"

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "core/util/game_util.h"

namespace Battle {

namespace {

using CustomEventSystem::EventManager;
using Listener = EventManager::EventListenerDelegate;

constexpr const char *kClass = "BasePlotTrigger";

/// A decimal int32 cell; a text that is not one is a configuration error, read as 0.
std::int32_t ReadInt(const std::string &text) {
    auto value = CommonUtility::ReadIntText(text);
    if (!value) BrenicLog::LogUtil::ErrorFormat(kClass, "ReadInt", "PlotTrigger 参数不是整数: {0}", {text});
    return value.value_or(0);
}

}  // namespace

// Both kinds are cast from the table unchecked; a row with an unknown operation still becomes
// finished in Trigger but sends nothing.
BasePlotTrigger::BasePlotTrigger(const DataProperty::Data &row)
    : triggerType(PlotTriggerType(row.GetInt("TriggerType"))),
      triggerParams(row.GetString("TriggerParams")),
      operateType(PlotOperateType(row.GetInt("OperateType"))),
      operateParams(row.GetString("OperateParams")) {}

void BasePlotTrigger::Trigger() {
    // Set before dispatching, so a listener that leads back to a condition check finds the trigger
    // finished and cannot fire it twice.
    isFinish = true;
    if (operateType == PlotOperateType::START_GUIDE)
        EventManager::Dispatch("START_GUIDE", eng::Value(ReadInt(operateParams)));
    else if (operateType == PlotOperateType::OPEN_DIALOG)
        EventManager::Dispatch("SET_PLOT_DIALOG", eng::Value(ReadInt(operateParams)));
}

HpLessPlotTrigger::HpLessPlotTrigger(const DataProperty::Data &row) : BasePlotTrigger(row) {
    // The dialog's end lifts the death delay of the watched monster.
    EventManager::AddListener("ON_PLOT_DIALOG_END",
                              Listener::Method(this, &HpLessPlotTrigger::OnShowDialogEnd));
    listening_ = true;
    // The text reads as base id, percent, result: "2001,30" watches base id 2001 with hpLess 0.3
    // and leaves result at -1. Without a percent hpLess stays 0, which is met only at 0 hp or
    // less.
    auto parts = CommonUtility::SplitText(triggerParams, ",", true);
    if (parts.size() >= 1) targetBaseId = ReadInt(parts[0]);
    if (parts.size() >= 2) {
        auto percent = CommonUtility::ReadFloatText(parts[1]);
        if (!percent)
            BrenicLog::LogUtil::ErrorFormat(kClass, "HpLessPlotTrigger", "PlotTrigger 参数不是数字: {0}",
                                            {parts[1]});
        hpLess = percent.value_or(0) / 100.0f;
    }
    result = parts.size() == 3 ? ReadInt(parts[2]) : -1;
}

// The listener is bound to this object, so it must not outlive it. Lifting the death delay is left
// to Dispose.
HpLessPlotTrigger::~HpLessPlotTrigger() { StopListening(); }

void HpLessPlotTrigger::StopListening() {
    // Dispose and the destructor both come here; the flag makes the second call do nothing.
    if (!listening_) return;
    listening_ = false;
    EventManager::RemoveListener("ON_PLOT_DIALOG_END",
                                 Listener::Method(this, &HpLessPlotTrigger::OnShowDialogEnd));
}

void HpLessPlotTrigger::Dispose() {
    result = -1;
    StopListening();
    // Nothing can lift the delay once the trigger is gone: the monster may die again.
    if (auto monster = target.As<MonsterActor>()) monster->SetDelayDead(false);
}

void HpLessPlotTrigger::CheckCondition() {
    // The unit may not exist yet when the trigger is built, so each check looks again until one is
    // found. Base id 1 stands for the player's current actor and skips the registry search;
    // otherwise the first actor with the base id is taken.
    if (!target) {
        if (targetBaseId == 1) {
            target = PLAYER::CurrentActor();
        } else if (auto registry = CharacterManager::Inst()) {
            auto actors = registry->mActorList;
            for (const auto &[id, actor] : actors) {
                if (!actor || !actor->mInfo || actor->mInfo->baseId != targetBaseId) continue;
                target = actor;
                // The delay begins on finding the monster, before its hp is compared, so a single
                // blow from above the share down to 0 hp still leaves it there for the dialog.
                if (auto monster = actor.As<MonsterActor>()) monster->SetDelayDead(true);
                break;
            }
        }
        if (!target) return;
    }
    if (isFinish || !target->mInfo) return;
    // The bound itself counts as met: with hpLess 0.5 and a maximum of 1000, 500 hp fires and 501
    // does not.
    if (hpLess * float(target->mInfo->maxHp) >= float(target->mInfo->hp)) Trigger();
}

void HpLessPlotTrigger::OnShowDialogEnd(const eng::Value &param) {
    std::int32_t dialog =
        param.kind() == eng::Value::Kind::Text ? OKTUtil::ToInt(param.AsText()) : std::int32_t(param.AsInt());
    // The event reports the end of any plot dialog, so one with a different id must leave the
    // monster's delay in place.
    if (dialog != OKTUtil::ToInt(operateParams)) return;
    if (auto monster = target.As<MonsterActor>()) monster->SetDelayDead(false);
}

MonsterBorningPlotTrigger::MonsterBorningPlotTrigger(const DataProperty::Data &row)
    : BasePlotTrigger(row), monsterId(ReadInt(triggerParams)) {}

// An overload, not an override: the inherited check without arguments does nothing here, so a
// caller needs this concrete type to pass the born monster's id.
void MonsterBorningPlotTrigger::CheckCondition(const eng::Value &id) {
    if (!isFinish && std::int32_t(id.AsInt()) == monsterId) Trigger();
}

std::shared_ptr<BasePlotTrigger> PlotTriggerFactory::CreateTrigger(std::int32_t triggerId) {
    auto row = DataProperty::DataListManager::Inst().GetData("PlotTrigger", triggerId);
    if (!row) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "CreateTrigger",
                                        "PlotTrigger.xml找不到对应的触发器配置 TriggerId:{0}", {triggerId});
        return nullptr;
    }
    // A type outside the three cases falls out of the switch to the error below, so callers must
    // expect a null result.
    switch (PlotTriggerType(row->GetInt("TriggerType"))) {
        case PlotTriggerType::TIME_TRIGGER:
            return std::make_shared<TimePlotTrigger>(*row);
        case PlotTriggerType::HP_LESS_TRIGGER:
            return std::make_shared<HpLessPlotTrigger>(*row);
        case PlotTriggerType::MONSTER_BORNING:
            return std::make_shared<MonsterBorningPlotTrigger>(*row);
    }
    BrenicLog::LogUtil::ErrorFormat(kClass, "CreateTrigger", "创建剧情Trigger失败！ TriggerId:{0}",
                                    {triggerId});
    return nullptr;
}

}  // namespace Battle
