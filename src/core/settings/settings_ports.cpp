/*
 * Builds the single SettingsPorts on the first call and returns that same object afterwards.
 */
#include "core/ports.h"

namespace CorePorts {

SettingsPorts &InstalledSettings() {
    static SettingsPorts ports;
    return ports;
}

}  // namespace CorePorts
