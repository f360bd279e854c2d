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

}  // namespace WorldPorts
