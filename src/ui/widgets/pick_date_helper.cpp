#include "ui/widgets/pick_date_helper.h"

#include "engine/device/device.h"

void PickDateHelper::PickDate(eng::Callback<void(std::string)> func) {
    callback_ = std::move(func);
    eng::GetDevice().CallStatic(kDialogClass, "ShowDatePickDialog",
                                {eng::Value(managerObjPath), eng::Value("PickDateCallback")});
}

void PickDateHelper::PickDateCallback(std::string date) {
    // One answer a pick: the function is released once it has been called.
    auto callback = std::move(callback_);
    callback_ = {};
    if (callback) callback(date);
}
