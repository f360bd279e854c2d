/*
 * Turns table rows into PushInfo entries with a local time and hands them to the push SDK.
 * InitAwake loads the tables and the quiet period; SetPushMsg then clears old notifications, has
 * GetPushList collect the table's events and submits them together with the timers queued by
 * AddDynamicPush. isAddLocalPush blocks a second round until CleanNotification resets it. A timer
 * added after a round waits in dynamicPushList for the next one. The quiet period moves only these
 * timers, not the events from the table.
 */
#include "platform/push/push_manager.h"

#include <fmt/format.h>

#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "core/settings/setting_config.h"
#include "core/tables/data.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/device/device.h"
#include "engine/time/time.h"
#include "platform/ports.h"

using BrenicLog::LogUtil;

namespace {

constexpr const char *kClass = "PushManager";
constexpr std::int64_t kDayMs = 86400000;
constexpr std::int64_t kWeekMs = 7 * kDayMs;
// A timer that falls in the quiet period is moved to one minute after its end.
constexpr std::int64_t kQuietMarginMs = 60000;

eng::Value Sdk(const char *method, const eng::Value::List &args = {}) {
    return eng::GetDevice().CallStatic(PushManager::kPushClass, method, args);
}

LocalDateTime Now() {
    eng::CalendarTime now = eng::Time::Now();
    return {now.year, now.month, now.day, now.hour, now.minute, now.second, now.millisecond};
}

/// 1 Monday to 7 Sunday.
int Weekday() {
    int day = eng::Time::Now().dayOfWeek;
    return day == 0 ? 7 : day;
}

// Times are compared and shifted as milliseconds, so month and year ends need no handling of their
// own here.
std::int64_t Ms(const LocalDateTime &t) { return LocalTimestamp::ToMilliseconds(t); }
LocalDateTime Plus(const LocalDateTime &t, std::int64_t ms) {
    return LocalTimestamp::FromMilliseconds(Ms(t) + ms);
}

// A missing or unreadable part counts as 0, so "8:30" means 8:30:00.
int Part(const std::vector<std::string> &parts, std::size_t i) {
    return i < parts.size() ? CommonUtility::ReadIntText(parts[i]).value_or(0) : 0;
}

/// The date of t at the clock time of three "h", "m", "s" parts.
LocalDateTime At(const LocalDateTime &t, const std::vector<std::string> &hms) {
    return {t.year, t.month, t.day, Part(hms, 0), Part(hms, 1), Part(hms, 2), 0};
}

// Matches a part of the text, so the setting column may hold more than the bare switch name.
bool HasPart(const std::string &name, const char *switchName) {
    return name.find(switchName) != std::string::npos;
}

}  // namespace

void PushManager::InitAwake() {
    isAddLocalPush = false;
    InitPush();
    auto &tables = DataProperty::DataListManager::Inst();
    dataList = tables.GetDataList("MessagePush");
    pushSteDataList = tables.GetDataList("SettingConfig");
    auto row = pushSteDataList ? pushSteDataList->Get(std::string("PushStopTime")) : nullptr;
    // A text such as "22:0:0|8:0:0" gives the begin parts 22, 0, 0 and the end parts 8, 0, 0.
    // InitPushStopTime uses a side only when it has exactly three parts.
    auto period = CommonUtility::SplitText(row ? row->GetString("param") : "", "|", true);
    if (period.size() > 0) beginTimeStr = CommonUtility::SplitText(period[0], ":", true);
    if (period.size() > 1) endTimeStr = CommonUtility::SplitText(period[1], ":", true);
}

void PushManager::InitPush() {
    Sdk("setAutoWakeUp", {eng::Value(false)});
    Sdk("init", {eng::Value("GameManager/Managers")});
    Sdk("setDebugMode", {eng::Value(CFG::debugMode)});
    LogUtil::Info(kClass, "InitPush", eng::Value("Get RegisterID: " + GetRegisterID()));
    LogUtil::Info(kClass, "InitPush",
                  eng::Value(std::string("IsPushStopped() ") + (IsPushStopped() ? "True" : "False")));
}

std::string PushManager::GetRegisterID() { return Sdk("getRegistrationID").AsText(); }
bool PushManager::IsPushStopped() { return Sdk("isPushStopped").AsBool(); }

void PushManager::CleanNotification() {
    auto &player = PlatformPorts::Installed().player;
    // Before a role is chosen nothing is cleared and isAddLocalPush keeps its value.
    if (!player || player->uid() <= 0) return;
    LogUtil::Info(kClass, "CleanNotification", eng::Value("CleanNotification"));
    // Allows the next SetPushMsg to schedule again. The queued timers in dynamicPushList are left
    // alone, because SetPushMsg calls this before it submits them.
    isAddLocalPush = false;
    Sdk("clearLocalNotifications");
    Sdk("clearAllNotifications");
}

void PushManager::OnApplicationPause(bool paused) {
    if (!paused) CleanNotification();
}

LocalDateTime PushManager::GetPushTime(const std::string &str, PushType type) {
    auto parts = CommonUtility::SplitText(str, ":", true);
    LocalDateTime now = Now();
    switch (type) {
        // Both kinds give today's date at the clock time, which may already be past; GetPushList
        // shifts the result by whole days.
        case PushType::EVERY_DAY_PUSH:
        case PushType::WEEK_TIME_PUSH:
            return At(now, parts);
        case PushType::FIXED_TIME_PUSH:
            return {Part(parts, 0),
                    Part(parts, 1),
                    Part(parts, 2),
                    Part(parts, 3),
                    Part(parts, 4),
                    Part(parts, 5),
                    0};
        default:
            return now;
    }
}

std::optional<std::string> PushManager::Timing(const char *table, int rowId, std::string *week) {
    auto row = DataProperty::DataListManager::Inst().GetData(table, rowId);
    if (!row) {
        LogUtil::Error(kClass, "GetPushList",
                       eng::Value(fmt::format("{} has no row {}; the push is skipped", table, rowId)));
        return std::nullopt;
    }
    // The week text is written only when the row exists, so callers check the returned timing
    // first.
    if (week) *week = row->GetString("Week");
    return row->GetString("Timing");
}

bool PushManager::Unlocked(int limitId, bool daily) {
    auto &script = PlatformPorts::Installed().script;
    // Without the script port every feature counts as locked.
    if (!script) return false;
    eng::Value::List args{eng::Value(limitId)};
    if (daily) args = {eng::Value(limitId), eng::Value(false), eng::Value(false)};
    return script->Call("LimitUtil.IsUnlockInCShapeCall", args).AsBool();
}

// Rebuilds the list from the open rows of "MessagePush", using one reading of the clock to drop
// times already past. A row whose timing is missing is skipped and the others still go through.
void PushManager::GetPushList() {
    list.clear();
    auto &player = PlatformPorts::Installed().player;
    // With no player installed the guild events are dropped, just as for a player without a guild.
    bool noGuild = !player || player->guildName().empty();
    if (!dataList) return;
    std::int64_t now = Ms(Now());
    for (auto &[id, row] : dataList->GetEnumerator()) {
        if (row->GetInt("isOpen") != 1) continue;
        int pushId = row->GetInt("Id");
        int timeId = row->GetInt("PushTimeId");
        int limitId = row->GetInt("LimitId");
        std::string setting = row->GetString("SettingConfigName");
        PushInfo entry{pushId, row->GetString("PushTitle"), row->GetString("PushContent"), {}};
        // Rows of type DYNAMIC_PUSH end in the default case; they are scheduled only through
        // AddDynamicPush.
        switch (PushType(row->GetInt("PushType"))) {
            case PushType::EVERY_DAY_PUSH: {
                auto timing = Timing("DailyTimingConfig", timeId);
                if (!timing) break;
                LocalDateTime today = GetPushTime(*timing, PushType::EVERY_DAY_PUSH);
                // Schedules today and the next six days as separate entries.
                for (int i = 0; i <= 6; ++i) {
                    PushInfo day = entry;
                    // Each day needs an ID of its own: push 12 becomes 12, 1012, 2012 and so on to
                    // 6012. Ids in the table must therefore not differ by 1000 to 6000 in whole
                    // thousands, or two entries would share an ID.
                    day.ID = pushId + 1000 * i;
                    day.Time = Plus(today, i * kDayMs);
                    // With a timing of 12:00 and the clock at 13:00, today is dropped and six
                    // entries remain.
                    if (Ms(day.Time) <= now) continue;
                    bool unlocked = Unlocked(limitId, true);
                    if (HasPart(setting, "EveryDayBossAMOn")) {
                        // This break leaves the day loop, not the switch: a switch that is off
                        // rules out the remaining days too.
                        if (!SettingConfig::EveryDayBossAMOn() || !unlocked) break;
                    } else if (HasPart(setting, "EveryDayBossPMOn")) {
                        if (!SettingConfig::EveryDayBossPMOn() || !unlocked) break;
                    } else if (HasPart(setting, "BBQOn")) {
                        // The guild event also needs a guild. Here continue tries the next day,
                        // where the same conditions are asked again.
                        if (!unlocked || !SettingConfig::BBQOn() || noGuild) continue;
                    }
                    list.push_back(day);
                }
                break;
            }
            case PushType::WEEK_TIME_PUSH: {
                std::string week;
                auto timing = Timing("WeekTimingConfig", timeId, &week);
                if (!timing) break;
                // The week text lists weekdays from 1 to 7, as in "1|3|5"; each gives one entry at
                // its next occurrence.
                for (const std::string &dayText : CommonUtility::SplitText(week, "|", false)) {
                    int d = CommonUtility::ReadIntText(dayText).value_or(0);
                    PushInfo day = entry;
                    LocalDateTime t = GetPushTime(*timing, PushType::WEEK_TIME_PUSH);
                    int c = Weekday();
                    // On a Wednesday (3), Monday (1) is -2 + 7 = 5 days ahead and Friday (5) is 2
                    // days ahead. Wednesday itself stays today while its time is still to come,
                    // otherwise it moves a week on.
                    if (d < c)
                        day.Time = Plus(t, (d - c) * kDayMs + kWeekMs);
                    else if (d > c)
                        day.Time = Plus(t, (d - c) * kDayMs);
                    else
                        day.Time = Ms(t) <= now ? Plus(t, kWeekMs) : t;
                    bool unlocked = Unlocked(limitId, false);
                    if (HasPart(setting, "DefenceExercisesOn")) {
                        if (!unlocked || !SettingConfig::DefenceExercisesOn() || noGuild) continue;
                    } else if (HasPart(setting, "CrossServerBossOn")) {
                        if (!SettingConfig::CrossServerBossOn() || !unlocked) continue;
                    } else if (HasPart(setting, "EnergyScrambleOn")) {
                        if (!unlocked || !SettingConfig::EnergyScrambleOn() || noGuild) continue;
                    }
                    list.push_back(day);
                }
                break;
            }
            case PushType::FIXED_TIME_PUSH: {
                auto timing = Timing("DateTimingConfig", timeId);
                if (!timing) break;
                entry.Time = GetPushTime(*timing, PushType::FIXED_TIME_PUSH);
                // A dated event has a single occurrence, so once its time is reached it is left
                // out. Settings, unlocks and guild are not consulted for it.
                if (Ms(entry.Time) > now) list.push_back(entry);
                break;
            }
            default:
                break;
        }
    }
}

// Places the quiet period on the dates around t, so it must run again for each new time; the
// result stays in pushStopBeginTime and pushStopEndTime.
void PushManager::InitPushStopTime(const LocalDateTime &t) {
    if (beginTimeStr.size() == 3) pushStopBeginTime = At(t, beginTimeStr);
    if (endTimeStr.size() == 3) pushStopEndTime = At(t, endTimeStr);
    // With neither end configured, both times keep the same default value, and the range test in
    // AddDynamicPush then holds for no time.
    if (beginTimeStr.size() != 3 || endTimeStr.size() != 3) return;
    // A period over midnight: a time after the evening begin ends on the next morning; an
    // earlier time belongs to the period that began the evening before.
    if (pushStopBeginTime.hour > pushStopEndTime.hour) {
        // With 22:0:0 to 8:0:0, a t of 23:00 gives today 22:00 to tomorrow 8:00, while a t of 3:00
        // gives yesterday 22:00 to today 8:00.
        if (Ms(t) >= Ms(pushStopBeginTime))
            pushStopEndTime = Plus(pushStopEndTime, kDayMs);
        else
            pushStopBeginTime = Plus(pushStopBeginTime, -kDayMs);
    }
}

// Queues a timer the given number of seconds from now. The id must name an open row of type
// DYNAMIC_PUSH; any other id is ignored without a log line. Repeated calls with one id are not
// merged.
void PushManager::AddDynamicPush(int id, double second) {
    auto row = dataList ? dataList->Get(id) : nullptr;
    if (!row || row->GetInt("PushType") != int(PushType::DYNAMIC_PUSH) || row->GetInt("isOpen") != 1) return;
    PushInfo entry{row->GetInt("Id"), row->GetString("PushTitle"), row->GetString("PushContent"), {}};
    entry.Time = Plus(Now(), std::int64_t(second * 1000));
    // The period is placed around the timer's own time, not the present, since the timer may fall
    // on a later day.
    InitPushStopTime(entry.Time);
    // The begin itself is still allowed, the end is not. With a period of 22:00 to 8:00, a timer
    // for 23:00 moves to 8:01 the next morning.
    if (Ms(pushStopBeginTime) < Ms(entry.Time) && Ms(entry.Time) <= Ms(pushStopEndTime))
        entry.Time = Plus(pushStopEndTime, kQuietMarginMs);
    dynamicPushList.push_back(entry);
}

void PushManager::SetPushMsg() {
    if (isAddLocalPush) return;
    CleanNotification();
    // Must come after CleanNotification, which sets the flag back to false.
    isAddLocalPush = true;
    GetPushList();
    for (const PushInfo &entry : list) NotificationMessage(entry, false);
    for (const PushInfo &entry : dynamicPushList) NotificationMessage(entry, false);
    // Emptying both lists means each timer is submitted once; after a later clearing the scripts
    // have to add their timers again.
    list.clear();
    dynamicPushList.clear();
}

void PushManager::NotificationMessage(const PushInfo &info, bool) {
    const LocalDateTime &t = info.Time;
    LogUtil::DebugFormat(kClass, "NotificationMessage", "Android Push id:{6} {0}-{1}-{2} {3}:{4}:{5}",
                         {eng::Value(t.year), eng::Value(t.month), eng::Value(t.day), eng::Value(t.hour),
                          eng::Value(t.minute), eng::Value(t.second), eng::Value(info.ID)});
    // The SDK call takes the message before the title, the reverse of their order in PushInfo, and
    // the time as separate calendar fields without milliseconds.
    Sdk("addLocalNotificationByDate",
        {eng::Value(0), eng::Value(info.Msg), eng::Value(info.Title), eng::Value(info.ID), eng::Value(t.year),
         eng::Value(t.month), eng::Value(t.day), eng::Value(t.hour), eng::Value(t.minute),
         eng::Value(t.second), eng::Value()});
}
