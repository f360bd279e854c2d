/*
 * Shifts the local clock by the gap between the two values that SetServerTime records together.
 */
#include "net/clock/time_cs_manager.h"

#include <cmath>

#include "engine/time/time.h"

void TimeCSManager::SetServerTime(std::int64_t time) {
    serverTime = time;
    gameSyncTime = LocalSecondsNow();
}

std::int64_t TimeCSManager::GetSyncTime() const {
    std::int64_t now = LocalSecondsNow();
    if (serverTime == 0) return now;
    // If server time 1000 was set at local second 400, local second 430 gives 430 + 1000 - 400 =
    // 1030.
    return now + serverTime - gameSyncTime;
}

std::int64_t TimeCSManager::LocalSecondsNow() {
    // nearbyint rounds to the nearest whole second, and a half to the even one.
    return std::int64_t(std::nearbyint(double(eng::Time::UnixMilliseconds()) / 1000.0));
}

std::int64_t TimeCSManager::SyncTimeOrLocal() {
    // During shutdown this returns before Inst() is called.
    if (CFG::IsApplicationQuit) return LocalSecondsNow();
    auto clock = Inst();
    return clock ? clock->GetSyncTime() : LocalSecondsNow();
}
