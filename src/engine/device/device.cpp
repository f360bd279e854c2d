#include "engine/device/device.h"

#include "engine/app/frame_loop.h"
#include "engine/device/desktop_device.h"
#include "engine/scene/object.h"

namespace eng {

namespace {

std::unique_ptr<Device> &Slot() {
    static std::unique_ptr<Device> device;
    return device;
}

/// Answers go to the named scene object as an engine message, as a phone's would.
void RouteToScene(Device &device) {
    device.SetReceiver([](const DeviceMessage &m) { Object::PostMessage(m.object, m.method, m.text); });
}

/// The device is polled once a frame, with the other I/O, so its answers are delivered
/// on the main thread at the start of a frame.
void PollEveryFrame() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameLoop::AddStep(FramePhase::PollIO, "device", [] { GetDevice().Poll(); });
}

}  // namespace

Device &GetDevice() {
    auto &slot = Slot();
    if (!slot) {
        slot = std::make_unique<DesktopDevice>();
        RouteToScene(*slot);
        PollEveryFrame();
    }
    return *slot;
}

void SetDevice(std::unique_ptr<Device> device) {
    Slot() = std::move(device);
    if (Slot()) {
        RouteToScene(*Slot());
        PollEveryFrame();
    }
}

}  // namespace eng
