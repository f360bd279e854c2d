#include "battle/battle_ports.h"

namespace BattlePorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

namespace {

// What answers while no port is installed: entering a dungeon loads nothing.
class IdleShell final : public ShellPort {
public:
    void StartBattleSimulation(std::int32_t) override {}
    bool IsZoneFramework() override { return false; }
};

}  // namespace

ShellPort &Shell() {
    static IdleShell none;
    auto &shell = Installed().shell;
    return shell ? *shell : none;
}

}  // namespace BattlePorts
