/*
 * Checks the order of work within a poll: the pollers run first, then the work deferred before
 * that poll. Work deferred by a poller waits for the next one, and a poller that throws is logged
 * without stopping the rest.
 */
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/io/poll.h"
#include "support/test_env.h"

namespace {

TEST(PollIo, DeferredWorkWaitsForTheNextPollAndFailuresAreContained) {
    std::vector<std::string> order;
    support::LogCapture log;
    // Added first, so an exception that escaped would keep the second poller from running.
    int failing = eng::AddPoller([] { throw eng::Error("socket poller broke"); });
    int poller = eng::AddPoller([&] {
        order.push_back("poll");
        // Defers only in the first poll, so the second adds exactly two entries.
        if (order.size() == 1) eng::RunNextPoll([&] { order.push_back("deferred by poller"); });
    });
    eng::RunNextPoll([&] { order.push_back("deferred before"); });
    eng::PollIo();
    EXPECT_EQ(order, (std::vector<std::string>{"poll", "deferred before"}));
    EXPECT_TRUE(log.Contains("socket poller broke"));
    eng::PollIo();
    EXPECT_EQ(order, (std::vector<std::string>{"poll", "deferred before", "poll", "deferred by poller"}));
    eng::RemovePoller(poller);
    eng::RemovePoller(failing);
    eng::PollIo();
    EXPECT_EQ(order.size(), 4u);
}

}  // namespace
