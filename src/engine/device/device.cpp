#include "engine/device/device.h"

#include <cstdlib>
#include <utility>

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

/// The first non-empty locale variable, as POSIX orders them.
std::string LocaleName() {
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char *value = std::getenv(variable); value && *value) return value;
    return "";
}

}  // namespace

std::string SystemLanguage() {
    if (auto setting = GetDevice().Setting("systemLanguage"); setting && !setting->empty()) return *setting;
    std::string locale = LocaleName();
    // "zh_TW.UTF-8": the language, then the region.
    std::string language = locale.substr(0, locale.find_first_of("_.@"));
    std::string region = locale.size() > language.size() + 1 && locale[language.size()] == '_'
                             ? locale.substr(language.size() + 1, 2)
                             : "";
    if (language == "zh")
        return region == "TW" || region == "HK" || region == "MO" ? "ChineseTraditional"
                                                                  : "ChineseSimplified";
    static const std::pair<const char *, const char *> names[] = {
        {"en", "English"}, {"ja", "Japanese"}, {"ko", "Korean"},     {"de", "German"},
        {"ru", "Russian"}, {"fr", "French"},   {"pt", "Portuguese"}, {"th", "Thai"},
        {"es", "Spanish"}, {"it", "Italian"},  {"id", "Indonesian"}, {"vi", "Vietnamese"},
    };
    for (auto [code, name] : names)
        if (language == code) return name;
    return "Unknown";
}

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
