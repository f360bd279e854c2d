/*
 * Checks how a connection writes its frames: one at a time with the rest queued, which waiting
 * entries are dropped, when the cipher is applied, and what counts as traffic for the heartbeat.
 * The fixture joins a NetProtocol to a Listener. Tests advance the protocol with Step, which lets
 * waiting entries go out, and read the peer's side with Frames, which polls the IO and cuts the
 * bytes into ids. Connect has to come before a send that should reach the peer. The fake ports
 * record the moves written and the requests taken locally.
 */
#include <gtest/gtest.h>

#include "net/cipher/blow_fish.h"
#include "net_fixture.h"
#include "protocol/login_request.h"
#include "support/test_env.h"

using namespace net_test;

namespace {

/// A connection on the gate whose peer reads the frames it is sent.
struct SendFixture : testing::Test {
    std::shared_ptr<FakePorts> fake = InstallFakePorts();
    Listener listener;
    std::shared_ptr<NetProtocol> protocol;
    std::vector<std::uint8_t> received;

    SendFixture() {
        GenerateIds();
        LoadConfig({{"SendCacheMax", "3"}, {"HeartBeatTime", "60"}});
        protocol = MakeConnection();
    }
    void Connect() {
        ASSERT_TRUE(ConnectTo(*protocol, listener, true, *fake));
        // Past the first write's grace, with the link free.
        for (int i = 0; i < 2; ++i) Step(*protocol, 0.2f);
    }
    /// The ids of the frames the peer has, in order, once `count` have come.
    std::vector<std::uint32_t> Frames(std::size_t count) {
        std::vector<std::uint32_t> ids;
        // StepUntil's result is not looked at, so fewer ids than asked for can come back; callers
        // compare the list or its size themselves.
        StepUntil([&] { return Cut(ids) >= count; }, [&] { eng::PollIo(); }, 5);
        return ids;
    }
    // Rebuilds the ids from the front of received on each call, so repeated polling adds no id
    // twice and a frame completed by a later read is picked up then.
    std::size_t Cut(std::vector<std::uint32_t> &ids) {
        listener.Read(received);
        ids.clear();
        std::size_t at = 0;
        while (at + 8 <= received.size()) {
            // The length field leaves out its own two bytes: a frame of 32 bytes carries 30 here.
            std::size_t size = NetFrames::ReadU16(&received[at]) + 2u;
            if (at + size > received.size()) break;
            ids.push_back(NetFrames::ReadU32(&received[at + 4]));
            at += size;
        }
        return ids.size();
    }
    static std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint8_t> list) { return list; }
};

}  // namespace

TEST_F(SendFixture, ABurstLeavesOneFrameAPacedStepInOrder) {
    Connect();
    LoadConfig({{"SendCacheMax", "10"}});
    // The fixture built the connection under a limit of 3, so the live object is raised too. Four
    // requests have to wait below, and with room for three the last would be dropped.
    protocol->SendCacheMax = 10;
    for (std::uint8_t id = 1; id <= 5; ++id) protocol->Send(100 + id, Bytes({id}));
    EXPECT_EQ(protocol->GetSendQueueCount(), 4) << "the first goes at once";
    std::vector<int> queuedAfterStep;
    // Twelve steps make 0.6 s, while four waiting frames at one write per 0.1 s need 0.4 s, so the
    // queue has time to empty.
    for (int i = 0; i < 12; ++i) {
        Step(*protocol, 0.05f);
        queuedAfterStep.push_back(protocol->GetSendQueueCount());
    }
    EXPECT_EQ(queuedAfterStep.back(), 0);
    // Two 0.05 s steps per write: the queue shrinks by one every other step at most.
    for (std::size_t i = 1; i < queuedAfterStep.size(); ++i)
        EXPECT_LE(queuedAfterStep[i - 1] - queuedAfterStep[i], 1) << i;
    // A queue that shrank on each step would show a length of 3 only once; two sightings prove the
    // pause between writes.
    EXPECT_GE(std::count(queuedAfterStep.begin(), queuedAfterStep.end(), 3), 2);
    EXPECT_EQ(Frames(5), (std::vector<std::uint32_t>{101, 102, 103, 104, 105}));
}

TEST_F(SendFixture, TheQueueDropsDuplicatesAndOverflowButKeepsEveryMove) {
    Connect();
    std::uint32_t move = protocol->MoveSeqMsgId();
    ASSERT_NE(move, 0u);
    // Nothing steps the protocol until the end of the test, so the link stays busy and all that
    // follows has to wait in the queue.
    protocol->Send(1, Bytes({0}));  // makes the link busy
    protocol->Send(1005, {});
    protocol->Send(1005, {});
    EXPECT_EQ(protocol->GetSendQueueCount(), 1) << "an identical heartbeat waits once";
    Message::ReqRoleMove step;
    step.X(1.5f);
    step.Y(2.5f);
    protocol->SendMoveMsg(step);
    protocol->SendMoveMsg(step);
    EXPECT_EQ(protocol->GetSendQueueCount(), 3) << "identical moves both wait";
    protocol->Send(7, Bytes({7}));
    EXPECT_EQ(protocol->GetSendQueueCount(), 3) << "a full queue drops the request";
    // Takes out both waiting moves at once, from 3 entries to 1, and leaves the heartbeat at the
    // front.
    protocol->RemoveSendQueueById(move);
    ASSERT_EQ(protocol->GetSendQueueCount(), 1);
    EXPECT_EQ(protocol->SendQueue().front().id, 1005u);

    // The fake ends up with this one move, so the two removed above were not recorded when they
    // were queued.
    protocol->SendMoveMsg(step);
    for (int i = 0; i < 8; ++i) Step(*protocol, 0.1f);
    EXPECT_EQ(protocol->GetSendQueueCount(), 0);
    EXPECT_EQ(fake->moves, (std::vector<std::pair<float, float>>{{1.5f, 2.5f}})) << "recorded when written";
}

TEST_F(SendFixture, QueuedRequestsTakeTheKeyAndStampOfTheirSending) {
    Connect();
    protocol->Send(1, Bytes({0}));
    protocol->Send(2, Bytes({1, 2, 3}));
    // The key is set after the second request was queued. Its frame is ciphered all the same,
    // which shows that encryption happens at the write and not in the Send call.
    protocol->blowFishInst = std::make_shared<CryptoUtility::BlowFish>("0123456789abcdef");
    for (int i = 0; i < 4; ++i) Step(*protocol, 0.1f);
    ASSERT_EQ(Frames(2).size(), 2u);
    // The first frame went out at once, before there was a key; its length gives the offset at
    // which the ciphered one starts.
    std::size_t second = NetFrames::ReadU16(received.data()) + 2u;
    // Stamp and 3 bytes fill three blocks; the last is not sent: header, vector, two blocks.
    ASSERT_EQ(received.size() - second, 32u);
    EXPECT_EQ(NetFrames::ReadU16(&received[second + 2]), 11) << "protobufLen";
    CryptoUtility::BlowFish peer("0123456789abcdef");
    // The 24 bytes after the 8-byte header are the vector and two blocks. The stamp fills plain[0]
    // to plain[7], so the payload 1, 2, 3 lies at 8 to 10.
    auto plain = peer.Decrypt_CBC_BTM({received.data() + second + 8, 24});
    EXPECT_EQ(plain[8], 1);
    EXPECT_EQ(plain[10], 3);
}

TEST_F(SendFixture, SendsThatCannotGoOutAreLostOrDiverted) {
    Message::ReqHeartbeat beat;
    protocol->heartBeatWaitTime = 5;
    EXPECT_FALSE(protocol->Send(beat)) << "not connected";
    EXPECT_EQ(protocol->GetSendQueueCount(), 0);
    EXPECT_EQ(protocol->heartBeatWaitTime, 0) << "the idle time resets all the same";

    fake->localStarted = true;
    fake->localId = Message::IdGenerator::Id<Message::ReqHeartbeat>::Value;
    EXPECT_TRUE(protocol->Send(beat)) << "the local battle server took it";
    // The raw form of Send is diverted by id just like the typed one, hence two entries in
    // localGot.
    protocol->Send(fake->localId, Bytes({1}));
    EXPECT_EQ(fake->localGot.size(), 2u);
    fake->localStarted = false;

    Connect();
    support::LogCapture log;
    protocol->heartBeatWaitTime = 7;
    protocol->Send(9, std::vector<std::uint8_t>(8177));
    EXPECT_TRUE(log.lines().empty()) << "raw sends drop silently";
    Message::ReqAccountLogin login;
    login.Account(std::string(8177, 'a'));
    EXPECT_FALSE(protocol->Send(login));
    EXPECT_TRUE(log.Contains("[Protocol.Send]: message\xEF\xBC\x9A "));
    EXPECT_FALSE(log.Contains("aaaa")) << "the request's text stays out of the log";
    EXPECT_EQ(protocol->GetSendQueueCount(), 0);
    EXPECT_EQ(protocol->heartBeatWaitTime, 7) << "what could not be built was no traffic";
    Message::ReqRoleMove move;
    // The result cannot tell a written frame from a lost one, so the peer is asked instead. Its
    // single frame also shows that neither oversized request went out.
    EXPECT_FALSE(protocol->Send(move)) << "written: still false";
    EXPECT_EQ(Frames(1).size(), 1u);
}

TEST_F(SendFixture, MovementReportsNeverResetTheHeartbeatIdleTimeQueuedOrNot) {
    Connect();
    Message::ReqRoleMove move;
    const struct {
        const char *what;
        bool queued, isMove, resets;
    } cases[] = {{"direct request", false, false, true},
                 {"direct move", false, true, false},
                 {"queued request", true, false, true},
                 {"queued move", true, true, false}};
    for (auto c : cases) {
        for (int i = 0; i < 3; ++i) Step(*protocol, 0.1f);                 // the link is free again
        if (c.queued) protocol->Send(1, Bytes({std::uint8_t(c.isMove)}));  // makes the link busy
        protocol->heartBeatWaitTime = 10;
        if (c.isMove) {
            move.X(float(c.queued));
            protocol->SendMoveMsg(move);
        } else {
            protocol->Send(2, Bytes({std::uint8_t(c.queued)}));
        }
        EXPECT_EQ(protocol->GetSendQueueCount(), c.queued ? 1 : 0) << c.what;
        if (c.queued) {
            // Set again after queueing, so that only the write of the waiting request can bring it
            // below 10.
            protocol->heartBeatWaitTime = 10;
            ASSERT_TRUE(StepUntil([&] { return protocol->GetSendQueueCount() == 0; },
                                  [&] { Step(*protocol, 0.05f); }));
        }
        EXPECT_EQ(protocol->heartBeatWaitTime < 10, c.resets) << c.what;
    }
}
