#include "platform/location/localtion_helper.h"

#include "engine/device/device.h"
#include "engine/time/time.h"

namespace {

eng::Value Service(const char *method, const eng::Value::List &args = {}) {
    return eng::GetDevice().CallStatic(LocaltionHelper::kLocationClass, method, args);
}

}  // namespace

void LocaltionHelper::GetLocation(Callback cb) {
    if (isSettingGPS) return;
    callback = std::move(cb);
    StartGPS();
}

void LocaltionHelper::StartGPS() {
    isSettingGPS = true;
    running_ = false;
    if (!Service("isEnabledByUser").AsBool()) {
        GetLocaltionResult(LocaltionState::SERVICE_NOT_OPEN);
        return;
    }
    Service("start", {eng::Value(kAccuracyMeters), eng::Value(kDistanceMeters)});
    tries_ = kTries;
    waited_ = 0;
    running_ = true;
    Check();
}

void LocaltionHelper::Update() { Advance(eng::Time::deltaTime()); }

void LocaltionHelper::Advance(float deltaTime) {
    if (!running_) return;
    waited_ += deltaTime;
    while (running_ && waited_ >= kWaitSeconds) {
        waited_ -= kWaitSeconds;
        --tries_;
        Check();
    }
}

void LocaltionHelper::Check() {
    std::string status = Service("status").AsText();
    if (status == "Initializing" && tries_ > 0) return;
    running_ = false;
    if (tries_ <= 0)
        GetLocaltionResult(LocaltionState::TIME_OUT);
    else if (status == "Failed")
        GetLocaltionResult(LocaltionState::FAILED);
    else
        GetLocaltionResult(LocaltionState::SUCCESS);
}

void LocaltionHelper::StopGPS() { Service("stop"); }

void LocaltionHelper::GetLocaltionResult(LocaltionState resultType) {
    if (callback) {
        float longitude = 0, latitude = 0;
        if (resultType == LocaltionState::SUCCESS) {
            longitude = float(Service("lastLongitude").AsFloat());
            latitude = float(Service("lastLatitude").AsFloat());
        }
        // The callback stays; a later attempt replaces it.
        Callback report = callback;
        report(int(resultType), longitude, latitude);
    }
    isSettingGPS = false;
    StopGPS();
}
