#include "resources/ports.h"

namespace ResourcePorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

}  // namespace ResourcePorts
