/*
 * Checks a location request against a fake service: the helper starts it, polls its status as time
 * advances and reports once, with state 0 for success, 1 for disabled, 2 for a timeout and 3 for a
 * failure. Ask collects the reports, and Seconds moves the helper on without a frame loop. The
 * helper is a shared instance that drops a request while another runs, so a request has to finish
 * before the next Ask counts.
 */
#include <gtest/gtest.h>

#include "platform/location/localtion_helper.h"
#include "platform_fixture.h"

namespace {

constexpr const char *kService = LocaltionHelper::kLocationClass;

class Location : public platform_test::PlatformTest {
protected:
    struct Report {
        int state;
        float longitude, latitude;
    };
    std::vector<Report> reports;
    LocaltionHelper &helper = LocaltionHelper::Inst();
    void Ask() {
        helper.GetLocation([this](int s, float lon, float lat) { reports.push_back({s, lon, lat}); });
    }
    // Two half-second steps make a second, so Seconds(3) calls Advance six times.
    void Seconds(int n) {
        for (int i = 0; i < n * 2; ++i) helper.Advance(0.5f);
    }
};

TEST_F(Location, DisabledServiceReportsOnceAndNeverStarts) {
    Ask();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, 1);
    EXPECT_EQ(reports[0].longitude, 0);
    EXPECT_TRUE(phone->CallsOf(kService, "start").empty());
    EXPECT_FALSE(helper.isSettingGPS);
}

TEST_F(Location, SuccessGivesTheLastPositionAndStopsTheService) {
    phone->SetResult(kService, "isEnabledByUser", eng::Value(true));
    phone->SetResult(kService, "status", eng::Value("Initializing"));
    phone->SetResult(kService, "lastLongitude", eng::Value(116.4));
    phone->SetResult(kService, "lastLatitude", eng::Value(39.9));
    Ask();
    auto start = phone->CallsOf(kService, "start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_FLOAT_EQ(float(start[0].args.at(0).AsFloat()), 600);
    Ask();  // dropped while running
    Seconds(3);
    EXPECT_TRUE(reports.empty());
    phone->SetResult(kService, "status", eng::Value("Running"));
    Seconds(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, 0);
    EXPECT_FLOAT_EQ(reports[0].longitude, 116.4f);
    EXPECT_FLOAT_EQ(reports[0].latitude, 39.9f);
    EXPECT_EQ(phone->CallsOf(kService, "stop").size(), 1u);
    Seconds(5);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(Location, ServiceThatStaysInitialisingTimesOutAfterTwentyWaits) {
    phone->SetResult(kService, "isEnabledByUser", eng::Value(true));
    phone->SetResult(kService, "status", eng::Value("Initializing"));
    Ask();
    // After 19 seconds there is still no report; the twentieth brings the timeout, which also
    // frees the helper for the Ask further down.
    Seconds(19);
    EXPECT_TRUE(reports.empty());
    Seconds(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, 2);
    Seconds(30);
    EXPECT_EQ(reports.size(), 1u);
    // A failing service reports FAILED at once.
    phone->SetResult(kService, "status", eng::Value("Failed"));
    Ask();
    // No time is advanced after Ask, so the failed status is read and reported within GetLocation
    // itself.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].state, 3);
}

}  // namespace
