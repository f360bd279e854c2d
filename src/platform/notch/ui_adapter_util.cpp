/*
 * Works out the notch insets and UI sizes lazily and keeps them in the class's static fields,
 * where a negative x means not yet computed. A model's row in "NotchAdapter" wins over the height
 * the phone reports. InitAdapterSize has to run before GetFullScreenSizeIPhoneX, which reads the
 * insets as they stand and keeps its result.
 */
#include "platform/notch/ui_adapter_util.h"

#include <cmath>

#include "core/settings/cfg.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "platform/device/phone_native_util.h"
#include "platform/notch/notch_controller.h"
#include "platform/ports.h"

namespace {
/// The inset when neither the table nor the phone gives one, in UI units.
constexpr float kDefaultInset = 90;
/// Added to the reported notch height.
constexpr float kInsetMargin = 5;

std::shared_ptr<DataProperty::Data> NotchRow(const std::optional<std::string> &model) {
    if (!model) return nullptr;
    return DataProperty::DataListManager::Inst().GetData("NotchAdapter", *model);
}
}  // namespace

void UIAdapterUtil::ResetForTest() {
    adapterLeftSize = {-1, 0};
    adapterRightSize = {-1, 0};
    isInitSpecialDevice = isSpecialDevice = false;
    deviceMode.reset();
    adapterFullSize = {-1, 0};
    adapterFullSizeIPhoneX = {-1, 0};
}

std::optional<std::string> UIAdapterUtil::GetDeviceModel() {
    // With the simulator on, the cached model is read again on each call, so a newly chosen model
    // takes effect at once.
    if (!deviceMode || CFG::notchDebug) {
        deviceMode = PhoneNativeUtil::GetPhoneModel();
        if (CFG::notchDebug)
            if (auto simulator = NotchController::Current()) deviceMode = simulator->notchMode;
    }
    return deviceMode;
}

bool UIAdapterUtil::IsSpecialDevice() {
    // Settled by the first call and kept, even when the simulated model changes later.
    if (!isInitSpecialDevice) {
        isSpecialDevice = NotchRow(GetDeviceModel()) != nullptr || PhoneNativeUtil::IsAndroidNotchEnable();
        isInitSpecialDevice = true;
    }
    return isSpecialDevice;
}

void UIAdapterUtil::InitAdapterSize() {
    // Without an enabled notch both insets stay at -1.
    if (!(adapterLeftSize.x < 0 || CFG::notchDebug) || !PhoneNativeUtil::IsAndroidNotchEnable()) return;
    if (auto row = NotchRow(GetDeviceModel())) {
        float size = row->GetFloat("size");
        adapterLeftSize.x = size;
        adapterRightSize.x = -size;
        return;
    }
    int height = PhoneNativeUtil::GetNotchHeight();
    // A reported height of 60 gives 65; 0 or less gives 90.
    float inset = height <= 0 ? kDefaultInset : float(height) + kInsetMargin;
    adapterLeftSize.x = inset;
    adapterRightSize.x = -inset;
}

eng::Vec2 UIAdapterUtil::GetFullScreenSize() {
    if (adapterFullSize.x <= 0) {
        auto &screen = PlatformPorts::Installed().screen;
        // Returned without caching, so a later call tries again once the screen is known; this
        // also keeps the division below from dividing by zero.
        if (!screen || screen->screenHeight() <= 0) return adapterFullSize;
        long long h = (long long)std::ceil(screen->referenceHeight());
        // Integer division drops the fraction: height 750 on a 2400 x 1080 screen gives 1666.
        long long width = h * screen->screenWidth() / screen->screenHeight();
        adapterFullSize = eng::Vec2(float(width), float(h));
    }
    return adapterFullSize;
}

eng::Vec2 UIAdapterUtil::GetFullScreenSizeIPhoneX() {
    if (adapterFullSizeIPhoneX.x <= 0) {
        eng::Vec2 full = GetFullScreenSize();
        // The right inset is negative, so adding it narrows the width: 1666 with insets of 80
        // gives 1506. Insets still at -1 cancel out and leave the full width.
        full.x = full.x - adapterLeftSize.x + adapterRightSize.x;
        adapterFullSizeIPhoneX = full;
    }
    return adapterFullSizeIPhoneX;
}
