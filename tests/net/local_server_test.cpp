#include <gtest/gtest.h>
#include <sstream>

#include "local_game_server.h"
#include "net/cipher/blow_fish.h"
#include "net/cipher/rsa_helper.h"
#include "net_fixture.h"
#include "support/test_env.h"

using namespace net_test;

namespace {

struct ServerFixture : testing::Test {
    std::shared_ptr<FakePorts> fake = InstallFakePorts();
    std::shared_ptr<NetProtocol> protocol;
    std::vector<std::uint32_t> replies;
    std::int32_t serverSeconds = 0;

    ServerFixture() { Make(true); }
    // May be called again: the connection is replaced and the 1004 handler registered on the new
    // one, while replies and serverSeconds keep their values.
    void Make(bool encrypt) {
        GenerateIds();
        LoadConfig({{"BlowFishEncrypt", encrypt ? "true" : "false"},
                    {"SendCacheMax", "20"},
                    {"HeartBeatTime", "60"}});
        protocol = MakeConnection();
        protocol->AddResponser(1004, [this](std::uint16_t code, protocol::InputStream &stream) {
            replies.push_back(1004);
            // A reply with a nonzero code is still counted, but its body is not parsed and
            // serverSeconds stays as it was.
            if (code == 0) serverSeconds = Message::ResServerTime::Parser.ParseFrom(stream)->Timestamp();
            return true;
        });
    }
    bool ConnectGate(const LocalGameServer &server, NetProtocol::ServerConnected then) {
        // The port is known only once the server runs, so the gate is set here, before the
        // connection is told to go there.
        fake->gate = {"127.0.0.1", server.port()};
        protocol->ConnectToGate(std::move(then));
        return StepUntil(
            [&] { return protocol->CurConnectType() == NetProtocol::ConnectType::CONNECTED_GATE; },
            [&] { Step(*protocol, 0.25f); });
    }
};

std::int32_t Now() { return std::int32_t(std::time(nullptr)); }

}  // namespace

TEST_F(ServerFixture, TheServerDeciphersTheClientsFramesAfterTheKeyExchange) {
    LocalGameServer server(false);
    ASSERT_GT(server.port(), 0);
    protocol->AddResponser(1002, [&](std::uint16_t code, protocol::InputStream &stream) {
        EXPECT_EQ(code, 0);
        auto reply = Message::ResGetBlowFishKey::Parser.ParseFrom(stream);
        // The key comes enciphered and is opened with the server's public key. Setting the cipher
        // inside the handler puts it in place before the wait below ends, so the later sends find
        // it.
        auto key = CryptoUtility::RSAHelper::DecryptString(reply->BlowfishKey(), server.PublicKey());
        protocol->blowFishInst = std::make_shared<CryptoUtility::BlowFish>(key);
        return true;
    });
    // Sending from the connected callback makes the key request the first frame, index 0 in the
    // record.
    ASSERT_TRUE(ConnectGate(server, [this] { protocol->Send(Message::ReqGetBlowFishKey()); }));
    ASSERT_TRUE(StepUntil([&] { return protocol->blowFishInst != nullptr; }, [&] { Step(*protocol); }));

    for (std::uint32_t id = 2001; id <= 2004; ++id)
        protocol->Send(id, std::vector<std::uint8_t>{std::uint8_t(id), 0xAA});
    // Sent last, so the record should hold 1 key request + 4 raw messages + 1 time request = 6
    // frames.
    protocol->Send(Message::ReqServerTime());
    ASSERT_TRUE(StepUntil([&] { return !replies.empty(); }, [&] { Step(*protocol, 0.05f); }));
    EXPECT_NEAR(serverSeconds, Now(), 5);

    auto frames = server.Frames();
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_NE(frames[0].find("\"id\": 1001"), std::string::npos);
    EXPECT_NE(frames[0].find("\"enciphered\": false"), std::string::npos) << "the key request goes plain";
    for (std::size_t i = 1; i <= 4; ++i) {
        std::uint32_t id = 2000 + std::uint32_t(i);
        std::ostringstream body;
        // For id 2001 the low byte is 2001 - 7 * 256 = 209, hex d1, so the body reads "d1aa". The
        // hex is not padded, which works because d1 to d4 all have two digits.
        body << std::hex << id % 256 << "aa";
        EXPECT_NE(frames[i].find("\"id\": " + std::to_string(id)), std::string::npos)
            << "in order: " << frames[i];
        EXPECT_NE(frames[i].find("\"body\": \"" + body.str() + "\""), std::string::npos) << frames[i];
        EXPECT_NE(frames[i].find("\"enciphered\": true"), std::string::npos) << frames[i];
        EXPECT_NE(frames[i].find("000, \"body\""), std::string::npos) << "a stamp of whole seconds";
    }
    EXPECT_NE(frames[5].find("\"id\": 1003"), std::string::npos);
}

TEST_F(ServerFixture, RepliesSentAByteAtATimeArriveWhole) {
    LocalGameServer server(true);
    ASSERT_GT(server.port(), 0);
    // The fixture's constructor turned encryption on, so the connection is rebuilt before it
    // connects.
    Make(false);
    ASSERT_TRUE(ConnectGate(server, [this] {
        protocol->Send(Message::ReqServerTime());
        protocol->Send(Message::ReqServerTime());
    }));
    // Waits for both replies, since the end of the first and the start of the second must be told
    // apart.
    ASSERT_TRUE(StepUntil([&] { return replies.size() == 2; }, [&] { Step(*protocol, 0.05f); }));
    EXPECT_NEAR(serverSeconds, Now(), 5);
    EXPECT_NE(server.Frames()[0].find("\"enciphered\": false"), std::string::npos);
}
