#pragma once
/// The triggers of a guided battle: conditions on the running battle (a time, a unit's
/// hit points falling to a share of its maximum, a monster being born) that, once met,
/// start a guide step or open a dialog, each at most once. The factory builds one from a
/// row of the table "PlotTrigger".
/// Built from: the battle guide and plot triggers.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/value.h"

class Actor;
namespace DataProperty {
class Data;
}

namespace Battle {

enum class PlotTriggerType : std::int32_t { TIME_TRIGGER = 1, HP_LESS_TRIGGER = 2, MONSTER_BORNING = 3 };
enum class PlotOperateType : std::int32_t { START_GUIDE = 1, OPEN_DIALOG = 2 };

class BasePlotTrigger {
public:
    explicit BasePlotTrigger(const DataProperty::Data &row);
    virtual ~BasePlotTrigger() = default;

    PlotTriggerType triggerType{};
    std::string triggerParams;
    PlotOperateType operateType{};
    std::string operateParams;
    /// A finished trigger is not evaluated again.
    bool isFinish = false;

    virtual void CheckCondition() {}
    /// Marks it finished and runs its operation: a guide step starts, or a dialog opens
    /// ("SET_PLOT_DIALOG" with its id, shown by the scripts' dialog panel).
    virtual void Trigger();
    virtual void Dispose() {}
    bool IsTimeTrigger() const { return triggerType == PlotTriggerType::TIME_TRIGGER; }
};

/// Nothing fires it: its condition is empty.
class TimePlotTrigger : public BasePlotTrigger {
public:
    using BasePlotTrigger::BasePlotTrigger;
    void CheckCondition() override {}
    void Trigger() override { BasePlotTrigger::Trigger(); }
};

/// Fires when the watched unit's hp is at most a share of its maximum. A watched monster
/// does not die at 0 hp until the dialog of the trigger has ended ("ON_PLOT_DIALOG_END"
/// with the trigger's operation id) or the trigger is disposed.
class HpLessPlotTrigger : public BasePlotTrigger {
public:
    explicit HpLessPlotTrigger(const DataProperty::Data &row);
    ~HpLessPlotTrigger() override;

    std::int32_t targetBaseId = 0;
    float hpLess = 0;  ///< Share of the maximum, 0 to 1.
    /// The third parameter when there is one, else -1; kept, never read.
    std::int32_t result = -1;
    eng::Handle<Actor> target;

    void CheckCondition() override;
    void Trigger() override { BasePlotTrigger::Trigger(); }
    /// Stops listening and lets a watched monster die again.
    void Dispose() override;
    /// The end of a dialog: the id of the dialog that ended.
    void OnShowDialogEnd(const eng::Value &param);

private:
    void StopListening();
    bool listening_ = false;
};

/// Fires on the birth of one monster id.
class MonsterBorningPlotTrigger : public BasePlotTrigger {
public:
    explicit MonsterBorningPlotTrigger(const DataProperty::Data &row);

    std::int32_t monsterId = 0;

    void CheckCondition() override {}
    void CheckCondition(const eng::Value &id);
    void Trigger() override { BasePlotTrigger::Trigger(); }
};

class PlotTriggerFactory {
public:
    /// The trigger of that "PlotTrigger" row, or none (logged) without a row or for an
    /// unknown kind.
    static std::shared_ptr<BasePlotTrigger> CreateTrigger(std::int32_t triggerId);
};

}  // namespace Battle
