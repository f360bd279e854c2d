/*
 * Keeps one process-wide set of ports, created empty on first use.
 */
#include "net/ports.h"

namespace NetPorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

}  // namespace NetPorts
