#include "engine/device/device.h"

#include "engine/device/desktop_device.h"

namespace eng {

namespace {
std::unique_ptr<Device> &Slot() {
    static std::unique_ptr<Device> device;
    return device;
}
}  // namespace

Device &GetDevice() {
    auto &slot = Slot();
    if (!slot) slot = std::make_unique<DesktopDevice>();
    return *slot;
}

void SetDevice(std::unique_ptr<Device> device) { Slot() = std::move(device); }

}  // namespace eng
