#include "ui/ports.h"

namespace UIPorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

}  // namespace UIPorts
