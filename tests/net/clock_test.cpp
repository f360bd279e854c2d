/*
 * Drives the server-synchronised time and the frame stamp from a hand-set clock, so that expected
 * values are exact. The fixture installs the clock and the scene objects; the cases then move the
 * clock and read TimeCSManager directly or through the stamp bytes of NetProtocol.
 */
#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/clock.h"
#include "net/clock/time_cs_manager.h"
#include "net/connection/net_protocol.h"
#include "net/frames/frame_layout.h"

namespace {

struct ClockFixture : testing::Test {
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>();
    ClockFixture() {
        clock->wallMilliseconds = 1'700'000'000'000;
        eng::InstallClock(clock);
        auto root = eng::Object::Create("GameManager");
        eng::Object::Create("Managers", root);
    }
    // Objects are destroyed while the manual clock is still installed.
    ~ClockFixture() override {
        // The manager and its server time go with the objects; the next case makes its own.
        eng::SceneWorld::DestroyEverything();
        eng::InstallClock(nullptr);
    }
};

// Reads the stamp as little-endian by starting at the last byte: 0xD0, 0x07 and six zeros give
// 0x07D0, which is 2000.
std::int64_t StampMilliseconds() {
    auto bytes = NetProtocol::GetStampByte();
    std::int64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[std::size_t(i)];
    return value;
}

}  // namespace

TEST_F(ClockFixture, FollowsTheServerFromTheLastSetting) {
    auto manager = TimeCSManager::Inst();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetSyncTime(), 1'700'000'000);
    manager->SetServerTime(5'000);
    EXPECT_EQ(manager->GetSyncTime(), 5'000);
    clock->seconds = 7;
    EXPECT_EQ(manager->GetSyncTime(), 5'007);
    clock->wallMilliseconds -= 3'600'000;  // the device clock goes back an hour
    EXPECT_EQ(manager->GetSyncTime(), 5'007 - 3'600);
    // Zero means no server time, so the result falls back to the local clock.
    manager->SetServerTime(0);
    EXPECT_EQ(manager->GetSyncTime(), TimeCSManager::LocalSecondsNow());
}

// 1'500 rules out cutting off the fraction, and 2'500 rules out rounding halves up, which would
// give 3. The stamp is built from the rounded seconds, so 2'501 is stamped as 3000.
TEST_F(ClockFixture, RoundsHalfSecondsToEvenAndStampsWholeSeconds) {
    const struct { std::int64_t ms, seconds; } cases[] = {{1'500, 2}, {2'500, 2}, {2'499, 2}, {2'501, 3}};
    for (auto c : cases) {
        clock->wallMilliseconds = c.ms;
        EXPECT_EQ(TimeCSManager::LocalSecondsNow(), c.seconds) << c.ms;
        EXPECT_EQ(StampMilliseconds(), c.seconds * 1000) << c.ms;
    }
    // Once a server time is set, the stamp follows it instead of the local clock.
    TimeCSManager::Inst()->SetServerTime(123);
    EXPECT_EQ(StampMilliseconds(), 123'000);
}
