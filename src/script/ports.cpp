#include "script/ports.h"

namespace ScriptPorts {

// The function-local static is built on first use, with all ports empty.
Ports &Installed() {
    static Ports ports;
    return ports;
}

}  // namespace ScriptPorts
