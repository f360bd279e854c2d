/*
 * Holds the one set of ports, created empty on first use and returned by reference, so Install
 * replaces it for later callers.
 */
#include "platform/ports.h"

namespace PlatformPorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

}  // namespace PlatformPorts
