#pragma once
/// The device grade for the user settings' default display quality, answered from the
/// phone's side. The shell's wiring installs it as the core's device port.

#include "core/ports.h"

class DeviceGradePort : public CorePorts::DevicePort {
public:
    std::string GetDeviceGrade() override;
};
