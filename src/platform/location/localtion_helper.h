#pragma once
/// A one-shot position for the scripts: starts the phone's location service, waits up to
/// twenty one-second steps for it to come up, reports one result with longitude and
/// latitude, and stops the service again. Requests made while an attempt runs are dropped.

#include "core/singleton/singleton.h"
#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"

class REFLECTED LocaltionHelper : public core::ResidentSingleton<LocaltionHelper> {
public:
    enum class REFLECTED LocaltionState { SUCCESS = 0, SERVICE_NOT_OPEN = 1, TIME_OUT = 2, FAILED = 3 };
    using Callback = eng::Callback<void(int state, float longitude, float latitude)>;

    /// The phone's location service: isEnabledByUser() → bool, start(accuracy, distance),
    /// status() → "Initializing", "Running", "Failed" or "Stopped", lastLongitude(),
    /// lastLatitude(), stop().
    static constexpr const char *kLocationClass = "android.location.LocationService";
    static constexpr float kAccuracyMeters = 600;
    static constexpr float kDistanceMeters = 600;
    static constexpr int kTries = 20;
    static constexpr float kWaitSeconds = 1;

    using ResidentSingleton::Inst;

    bool isSettingGPS = false;
    Callback callback;

    void GetLocation(Callback cb);
    void StartGPS();
    /// Starts another attempt without looking at isSettingGPS.
    void updateGps() { StartGPS(); }
    void StopGPS();
    void GetLocaltionResult(LocaltionState resultType);

    /// The frame step: advances a running attempt by the frame's scaled seconds.
    void Update() override;
    /// Advances a running attempt by that many seconds.
    void Advance(float deltaTime);

    HIDDEN static void ResetForTest() { Drop(); }

private:
    /// Ends the attempt when the service is up, has failed, or the tries are used up.
    void Check();

    bool running_ = false;
    int tries_ = 0;
    float waited_ = 0;
};
