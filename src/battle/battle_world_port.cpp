/*
 * Answers the world's battle questions by asking for the BattleManager instance on each call, so
 * the port keeps no state of its own and can be installed before a battle exists.
 */
#include "battle/battle_world_port.h"

#include <memory>

#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "world/world_ports.h"

namespace Battle {

namespace {

class BattleWorldPort : public WorldPorts::BattlePort {
public:
    bool IsFixedCamera() override {
        auto battle = BattleManager::Inst();
        return battle && battle->IsSkipCameraAnim();
    }
    float BattleSpeed() override {
        auto battle = BattleManager::Inst();
        // Without a manager the speed is 1, so a caller multiplying by it sees no change.
        return battle ? battle->BattleSpeed() : 1;
    }
    bool HasCurrentAction() override {
        auto battle = BattleManager::Inst();
        return battle && battle->GetCurBattleUnitAction();
    }
    bool IsHitMiss(int hitIndex) override {
        auto battle = BattleManager::Inst();
        // No manager or no current action counts as no miss.
        auto action = battle ? battle->GetCurBattleUnitAction() : nullptr;
        return action && action->IsHitMiss(hitIndex);
    }
};

}  // namespace

void InstallBattleWorldPort() { WorldPorts::Installed().battle = std::make_shared<BattleWorldPort>(); }

}  // namespace Battle
