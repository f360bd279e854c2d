#pragma once
/// Local push notifications: reminders of daily, weekly and dated events from the table
/// "MessagePush" and its timing tables, filtered by the player's notification settings,
/// feature unlocks and guild membership, plus timers the scripts add. They are scheduled
/// through the push SDK at most once until cleared, and cleared when the application
/// resumes, when a role enters the world and when login restarts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton/singleton.h"
#include "core/util/game_util.h"
#include "engine/core/reflect_marks.h"

namespace DataProperty {
class DataList;
}

struct REFLECTED PushInfo {
    int ID = 0;
    std::string Title;
    std::string Msg;
    LocalDateTime Time;
};

class REFLECTED PushManager : public core::ResidentSingleton<PushManager> {
public:
    enum class REFLECTED PushType {
        EVERY_DAY_PUSH = 1,
        WEEK_TIME_PUSH = 2,
        DYNAMIC_PUSH = 3,
        FIXED_TIME_PUSH = 4
    };

    static constexpr const char *kPushClass = "com.brenicgame.push.LocalPush";

    using ResidentSingleton::Inst;

    std::vector<PushInfo> list;
    std::vector<PushInfo> dynamicPushList;
    HIDDEN std::shared_ptr<DataProperty::DataList> dataList;
    HIDDEN std::shared_ptr<DataProperty::DataList> pushSteDataList;
    std::vector<std::string> beginTimeStr;
    std::vector<std::string> endTimeStr;
    LocalDateTime pushStopBeginTime;
    LocalDateTime pushStopEndTime;
    bool isAddLocalPush = false;

    /// The creation steps: the SDK, the tables and the quiet period.
    void InitAwake() override;
    void InitPush();
    std::string GetRegisterID();
    bool IsPushStopped();
    void SetPushMsg();
    void AddDynamicPush(int id, double second);
    void CleanNotification();
    void GetPushList();
    /// Today (or the given date) at a "h:m:s" text, or a dated "y:m:d:h:m:s" text.
    LocalDateTime GetPushTime(const std::string &str, PushType type);
    void InitPushStopTime(const LocalDateTime &now);
    void NotificationMessage(const PushInfo &info, bool isRepeatDay);
    /// Clears the notifications when the application comes back, not when it leaves.
    void OnApplicationPause(bool paused) override;

    HIDDEN static void ResetForTest() { Drop(); }

private:
    bool Unlocked(int limitId, bool daily);
    /// The "Timing" of a timing table's row, or none (with an error line).
    std::optional<std::string> Timing(const char *table, int rowId, std::string *week = nullptr);
};
