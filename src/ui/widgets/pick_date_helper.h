#pragma once
/// Opens the phone's date picker and hands the chosen date, as the phone writes it, to a
/// script function.

#include <string>

#include "core/singleton/singleton.h"
#include "engine/core/callback.h"

class REFLECTED PickDateHelper : public core::Singleton<PickDateHelper> {
public:
    static constexpr const char *kDialogClass = "com.brenicgame.common.DatePickDialog";

    /// The object the phone answers, by path.
    std::string managerObjPath = "GameManager/Managers";

    /// Shows the picker; a second call before the answer replaces the first's function.
    HIDDEN void PickDate(eng::Callback<void(std::string)> func);
    /// The phone's answer.
    void PickDateCallback(std::string date);

private:
    eng::Callback<void(std::string)> callback_;
};
