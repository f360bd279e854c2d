/*
 * Holds the program's one set of ports, built on first use.
 */
#include "core/ports.h"

namespace CorePorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

}  // namespace CorePorts
