#include "battle/battle_ports.h"

namespace BattlePorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

ShellPort &Shell() {
    static ShellPort none;
    auto &shell = Installed().shell;
    return shell ? *shell : none;
}

}  // namespace BattlePorts
