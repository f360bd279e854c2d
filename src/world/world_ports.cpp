#include "world/world_ports.h"

namespace WorldPorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

ShellPort &Shell() {
    static ShellPort idle;
    return Installed().shell ? *Installed().shell : idle;
}

BattlePort &Battle() {
    static BattlePort idle;
    return Installed().battle ? *Installed().battle : idle;
}

}  // namespace WorldPorts
