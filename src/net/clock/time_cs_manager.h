#pragma once
/// The client's idea of the server's time: the server seconds last given, plus the local
/// seconds elapsed since. Every outgoing frame is stamped with it. There is no monotonic
/// source: changing the device clock shifts it by as much.

#include <cstdint>

#include "core/singleton/singleton.h"
#include "engine/core/reflect_marks.h"

class REFLECTED TimeCSManager : public core::Singleton<TimeCSManager> {
public:
    std::int64_t gameSyncTime = 0;  ///< Local seconds when the server time was last set.
    std::int64_t serverTime = 0;    ///< 0 until set.

    void InitAwake() override {}

    void SetServerTime(std::int64_t time);
    /// Server seconds now; the local seconds while no server time is set.
    std::int64_t GetSyncTime() const;

    /// Seconds since 1970 UTC of the engine's clock, rounded half to even.
    static std::int64_t LocalSecondsNow();
    /// The manager's time when there is one, else the local seconds.
    static std::int64_t SyncTimeOrLocal();
};
