/*
 * Checks how PushManager turns configuration tables into dated notifications and hands them to the
 * phone. The fixture loads small tables and installs a clock set by hand. A test sets the time,
 * has the list rebuilt with GetPushList, and picks one row's entries out with Built; the
 * scheduling test goes on through SetPushMsg and reads the calls the phone recorded. The manager
 * outlives a single test, so TearDown resets it.
 */
#include <gtest/gtest.h>

#include "core/settings/setting_config.h"
#include "core/util/game_util.h"
#include "engine/time/clock.h"
#include "platform/push/push_manager.h"
#include "platform_fixture.h"
#include "support/test_env.h"

namespace {

constexpr const char *kPush = PushManager::kPushClass;

class Push : public platform_test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        eng::InstallClock(clock);
        // PushType picks the source of the time: 1 daily, 2 weekly, 4 a date, 3 a timer started
        // from code. PushTimeId is the row in that timing table. The lower-case id is the key that
        // AddDynamicPush takes, while Id becomes part of the notification's ID. Row 7 points at
        // timing 99, which does not exist, and row 6 is closed.
        Table(
            ",MessagePush\nid,name,Id,isOpen,PushType,PushTimeId,PushTitle,PushContent,LimitId,"
            "SettingConfigName\n"
            "int,string,int,int,int,int,string,string,int,string\n"
            "1,daily,7,1,1,1,Boss,Come,11,Other\n"
            "2,weekly,8,1,2,1,Week,Fight,12,Other\n"
            "3,sunday,9,1,2,2,Sun,Rest,13,Other\n"
            "4,dated,10,1,4,1,Date,Party,14,Other\n"
            "5,timer,20,1,3,0,Timer,Ready,15,Other\n"
            "6,closed,30,0,1,1,No,No,16,Other\n"
            "7,broken,40,1,1,99,Broken,Broken,17,Other\n"
            "8,guild,50,1,1,1,Guild,BBQ,18,BBQOn\n");
        Table(",DailyTimingConfig\nid,Timing\nint,string\n1,20:00:00\n");
        // Days are split by a bar and Sunday is 7, so 1|3 means Monday and Wednesday.
        Table(",WeekTimingConfig\nid,Week,Timing\nint,string,string\n1,1|3,20:00:00\n2,7,20:00:00\n");
        // 1 December at 10:00 lies before the times set in these tests, so this row yields
        // nothing.
        Table(",DateTimingConfig\nid,Timing\nint,string\n1,2026:12:01:10:00:00\n");
        Table(",SettingConfig\nid,name,param\nint,string,string\n1,PushStopTime,23:00:00|08:00:00\n");
        scripts->results["LimitUtil.IsUnlockInCShapeCall"] = eng::Value(true);
        player->roleUid = 5;
    }
    void TearDown() override {
        PushManager::ResetForTest();
        eng::InstallClock(nullptr);
        PlatformTest::TearDown();
    }
    void SetNow(int year, int month, int day, int hour, int minute = 0) {
        clock->wallMilliseconds =
            std::int64_t(LocalTimestamp::GetUnixTimeStamp({year, month, day, hour, minute, 0, 0}));
    }
    std::vector<PushInfo> Built(int id) {
        std::vector<PushInfo> out;
        // An ID is the row's Id plus a multiple of 1000: 3007 % 1000 gives 7, the daily row three
        // days ahead. This works only while Ids stay below 1000.
        for (const PushInfo &info : PushManager::Inst().list)
            if (info.ID % 1000 == id) out.push_back(info);
        return out;
    }
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>();
};

TEST_F(Push, DailyRowsSkipTodayOncePast) {
    SetNow(2026, 12, 28, 21);  // a Monday
    auto &push = PushManager::Inst();
    push.GetPushList();
    auto daily = Built(7);
    // Seven days are planned, counting today. At 21:00 today's 20:00 has passed, so offsets 1 to 6
    // remain, giving 1007 to 6007.
    ASSERT_EQ(daily.size(), 6u);
    EXPECT_EQ(daily.front().ID, 1007);
    EXPECT_EQ(daily.back().ID, 6007);
    EXPECT_EQ(daily.front().Time, (LocalDateTime{2026, 12, 29, 20, 0, 0, 0}));
    SetNow(2026, 12, 28, 19);
    push.GetPushList();
    daily = Built(7);
    // The list is rebuilt and not extended: appending would give 13 entries.
    ASSERT_EQ(daily.size(), 7u);
    EXPECT_EQ(daily.front().ID, 7);
    EXPECT_TRUE(Built(30).empty()) << "closed rows give nothing";
    EXPECT_TRUE(Built(10).empty()) << "a passed date gives nothing";
}

TEST_F(Push, WeeklyRowsLandOnTheirWeekdays) {
    SetNow(2026, 12, 30, 19);  // a Wednesday before the time
    auto &push = PushManager::Inst();
    push.GetPushList();
    auto weekly = Built(8);
    ASSERT_EQ(weekly.size(), 2u);
    EXPECT_EQ(weekly[0].ID, 8);
    EXPECT_EQ(weekly[0].Time, (LocalDateTime{2027, 1, 4, 20, 0, 0, 0})) << "next Monday";
    EXPECT_EQ(weekly[1].Time, (LocalDateTime{2026, 12, 30, 20, 0, 0, 0})) << "today";
    SetNow(2026, 12, 27, 21);  // a Sunday after the time
    push.GetPushList();
    auto sunday = Built(9);
    ASSERT_EQ(sunday.size(), 1u);
    // The slot passed an hour ago, so it moves a full week, across the year's end.
    EXPECT_EQ(sunday[0].Time, (LocalDateTime{2027, 1, 3, 20, 0, 0, 0}));
}

TEST_F(Push, GuildRowsNeedAGuildAndTheSetting) {
    SetNow(2026, 12, 28, 19);
    auto &push = PushManager::Inst();
    push.GetPushList();
    EXPECT_TRUE(Built(50).empty());
    player->guild = "Wolves";
    push.GetPushList();
    EXPECT_EQ(Built(50).size(), 7u);
    // The guild is still set, so the switch named by row 8 empties the result by itself.
    SettingConfig::mBBQOn = false;
    push.GetPushList();
    EXPECT_TRUE(Built(50).empty());
}

TEST_F(Push, MissingTimingRowIsLoggedAndSkipped) {
    SetNow(2026, 12, 28, 19);
    support::LogCapture log;
    PushManager::Inst().GetPushList();
    EXPECT_TRUE(log.Contains("[ERROR] [PushManager.GetPushList]: DailyTimingConfig has no row 99"));
    EXPECT_TRUE(Built(40).empty());
    EXPECT_FALSE(Built(7).empty());
}

TEST_F(Push, DynamicEntriesLeaveTheQuietPeriod) {
    auto &push = PushManager::Inst();
    const struct {
        int hour, minute;
        double seconds;
        LocalDateTime expected;
    } cases[] = {
        {2, 0, 3 * 3600.0, {2026, 12, 28, 8, 1, 0, 0}},  // 05:00 inside: same morning
        {23, 0, 1800.0, {2026, 12, 29, 8, 1, 0, 0}},     // 23:30 inside: next morning
        {12, 0, 3600.0, {2026, 12, 28, 13, 0, 0, 0}},    // outside: unchanged
    };
    for (const auto &c : cases) {
        // Entries pile up across calls; clearing makes index 0 this case's entry.
        push.dynamicPushList.clear();
        SetNow(2026, 12, 28, c.hour, c.minute);
        // The time is now plus the seconds; if that falls in the quiet period, it moves to one
        // minute after the period's end, 08:01.
        push.AddDynamicPush(5, c.seconds);
        ASSERT_EQ(push.dynamicPushList.size(), 1u);
        EXPECT_EQ(push.dynamicPushList[0].Time, c.expected) << c.hour << ":" << c.minute;
        EXPECT_EQ(push.dynamicPushList[0].ID, 20);
    }
    push.AddDynamicPush(1, 10);
    EXPECT_EQ(push.dynamicPushList.size(), 1u) << "only dynamic rows";
}

TEST_F(Push, SchedulingRecordsDatedNotificationsOnceUntilCleared) {
    SetNow(2026, 12, 28, 19);
    auto &push = PushManager::Inst();
    push.AddDynamicPush(5, 60);
    push.SetPushMsg();
    auto added = phone->CallsOf(kPush, "addLocalNotificationByDate");
    // Daily gives 7, Monday and Wednesday 2, Sunday 1 and the timer 1. The dated, closed, broken
    // and guild rows add nothing.
    ASSERT_EQ(added.size(), 7u + 2u + 1u + 1u);
    const auto &first = added[0].args;
    EXPECT_EQ(first.at(0).AsInt(), 0);
    EXPECT_EQ(first.at(1).AsText(), "Come");
    EXPECT_EQ(first.at(2).AsText(), "Boss");
    EXPECT_EQ(first.at(3).AsInt(), 7);
    EXPECT_EQ(first.at(4).AsInt(), 2026);
    EXPECT_EQ(first.at(7).AsInt(), 20);
    EXPECT_EQ(added.back().args.at(3).AsInt(), 20) << "dynamic entries come last";
    EXPECT_TRUE(push.dynamicPushList.empty());
    EXPECT_EQ(phone->CallsOf(kPush, "clearLocalNotifications").size(), 1u);

    // isAddLocalPush is now set, so a second call schedules nothing more until a resume clears it.
    push.SetPushMsg();
    EXPECT_EQ(phone->CallsOf(kPush, "addLocalNotificationByDate").size(), added.size());
    push.OnApplicationPause(true);
    EXPECT_TRUE(push.isAddLocalPush) << "pausing clears nothing";
    push.OnApplicationPause(false);
    EXPECT_FALSE(push.isAddLocalPush);
    EXPECT_EQ(phone->CallsOf(kPush, "clearAllNotifications").size(), 2u);
}

TEST_F(Push, CleaningWithoutARoleDoesNothing) {
    player->roleUid = 0;
    auto &push = PushManager::Inst();
    // Set by hand, so that a cleaning that went ahead would show by clearing it.
    push.isAddLocalPush = true;
    push.CleanNotification();
    EXPECT_TRUE(push.isAddLocalPush);
    EXPECT_TRUE(phone->CallsOf(kPush, "clearLocalNotifications").empty());
    EXPECT_EQ(phone->CallsOf(kPush, "init").at(0).args.at(0).AsText(), "GameManager/Managers");
}

}  // namespace
