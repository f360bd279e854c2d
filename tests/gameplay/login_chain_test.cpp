/*
 * Drives one player's login from the first connection to the world entry and a reconnect, against
 * a local game server started for the test. Part of the chain runs in C++ and part in a Lua chunk,
 * whose handlers answer the server and leave results in Lua globals. The test steps until such a
 * global, an event count or a PLAYER field changes, and only then takes the next action. At the
 * end the frames the server recorded are compared by id, order and encryption, and the log is
 * searched for secrets.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/events/event_manager.h"
#include "net/local_game_server.h"
#include "online/net_game_req.h"
#include "online_fixture.h"
#include "support/test_env.h"

using namespace online_test;
using CustomEventSystem::EventManager;
using net_test::EventCounter;
using net_test::LocalGameServer;

namespace {

/// The scripts' part of the chain: the server time, the queue, the user login that lists
/// the role or creates one.
constexpr const char *kChainLua = R"(
local Net = LuaFramework.LuaNetUtil
for _, stem in ipairs({ 'LoginResponse', 'LoginRequest', 'ShareModel', 'SystemMsg' }) do
    assert(luapb.load(Net.LoadLuaPBFile(stem)))
end
Chain = {}
function CShapeInterface.ReBindProtocol()
    rebinds = rebinds + 1
    Net.AddResponser(1004, Chain.OnServerTime, Chain)
    Net.AddResponser(1018, Chain.OnQueue, Chain)
    Net.AddResponser(11008, Chain.OnUserLogin, Chain)
    Net.AddResponser(11010, Chain.OnCreateRole, Chain)
end
function Chain.OnServerTime(self, code, bytes)
    serverTime = pb.decode('Message.ResServerTime', bytes).Timestamp
end
function Chain.OnQueue(self, code, bytes)
    queueCount = pb.decode('Message.ResClientQueueInfo', bytes).QueueCount
end
function Chain.OnUserLogin(self, code, bytes)
    local reply = pb.decode('Message.ResUserLogin', bytes)
    if reply.RoleBase then
        listed = luapb.conv.tostring(reply.RoleBase.RoleGuid)
        return
    end
    Net.Send(11009, pb.encode('Message.ReqCreateRole', { UserId = reply.UserId, RoleName = 'Ada', Sex = 1 }))
end
function Chain.OnCreateRole(self, code, bytes)
    created = luapb.conv.tostring(pb.decode('Message.ResCreateRole', bytes).RoleBaseInfo.RoleGuid)
end
)";

class LoginChain : public OnlineTest {
protected:
    static bool Until(const std::function<bool()> &condition) {
        return StepUntil(
            condition, [] { Step(); }, 20);
    }
    // Keeps the frames' order and compares by plain substring, so the text must have the same
    // spacing as the recorded frame, as in "id": 11015.
    static std::vector<std::string> Matching(const std::vector<std::string> &frames,
                                             const std::string &text) {
        std::vector<std::string> found;
        std::copy_if(frames.begin(), frames.end(), std::back_inserter(found),
                     [&](const std::string &frame) { return frame.find(text) != std::string::npos; });
        return found;
    }
    static std::vector<std::uint32_t> RecordedIds(const std::vector<std::string> &frames) {
        std::vector<std::uint32_t> ids;
        // Reads the number after the first colon, so the id must be a frame's first field. stoul
        // skips the blank and stops at the comma: {"id": 1003, ... gives 1003.
        for (const auto &frame : frames)
            ids.push_back(std::uint32_t(std::stoul(frame.substr(frame.find(':') + 1))));
        return ids;
    }
};

}  // namespace

TEST_F(LoginChain, APlayerLogsInThroughTheKeyAndTheQueueCreatesARoleAndAsksToEnter) {
    LocalGameServer server(false, {"--queue", "1"});
    ASSERT_GT(server.port(), 0);
    Lua().DoString(kChainLua, "=chain");
    // The key stands between single quotes in a Lua chunk, so it must hold no quote, backslash or
    // line break.
    Lua().DoString("publicKey = '" + server.PublicKey() + "'", "=key");
    server.ListAsOnlyServer();
    // Frames run far ahead of the server's wall clock: no heartbeat falls due meanwhile.
    LoadConfig({{"BlowFishEncrypt", "true"}, {"SendCacheMax", "20"}, {"HeartBeatTime", "100000"}});
    // Opened before the first connection, so the counts below cover the whole login and the
    // reconnect.
    support::LogCapture log;

    NET::Init();
    ServerManager::Instance()->Init();
    ASSERT_TRUE(ServerManager::Instance()->curServerItem);
    ServerManager::Instance()->ChangeServer(1, "127.0.0.1", std::to_string(server.port()));
    ASSERT_TRUE(Until([] { return NET::IsConnectedToBarrack() && Global("serverTime") != "nil"; }));

    PLAYER::accountName = "ada";
    EventManager::Dispatch("REQ_LOGIN");
    // Waiting for "0" and not just for a value lets replies with a higher count pass by.
    ASSERT_TRUE(Until([] { return Global("queueCount") == "0"; })) << "the key reply asks for the queue";
    ASSERT_TRUE(NET::Protocol()->blowFishInst);
    EXPECT_EQ(ServerManager::Instance()->curGateServerItem->port, server.port());
    // No role exists yet, so OnUserLogin answers with 11009 and the reply to that sets created.
    // The second login below finds the role and sets listed instead.
    ServerManager::Instance()->UserLogin();
    ASSERT_TRUE(Until([] { return Global("created") != "nil"; }));
    ServerManager::Instance()->UserLogin();
    ASSERT_TRUE(Until([] { return Global("listed") != "nil"; }));
    // The value is 2^53 + 1; one pass through a double would turn it into 9007199254740992.
    EXPECT_EQ(Global("listed"), "9007199254740993") << "a guid beyond a double's reach";

    EventManager::Dispatch("REQ_CONNECT_TO_ZONE", eng::Value(Global("listed")));
    ASSERT_TRUE(Until([&] { return PLAYER::offlineToken != 0; })) << "the enter-world reply keeps its token";
    EXPECT_EQ(PLAYER::uid, 9007199254740993);
    ASSERT_TRUE(PLAYER::CurrentActorInfo());

    auto frames = server.Frames();
    EXPECT_EQ(RecordedIds(frames),
              (std::vector<std::uint32_t>{1003, 11001, 1001, 1017, 11007, 11009, 11007, 11011}));
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_NE(frames[i].find(i < 3 ? "\"enciphered\": false" : "\"enciphered\": true"), std::string::npos)
            << frames[i];
    // RoleGuid 1, varint of 2^53 + 1.
    EXPECT_NE(frames.back().find("\"body\": \"088180808080808010\""), std::string::npos) << frames.back();
    // Without a token, the zero count on the next line would prove nothing.
    ASSERT_FALSE(PLAYER::loginToken.empty());
    EXPECT_EQ(log.Count(PLAYER::loginToken), 0) << "no login token in any log";

    // A lost link: a new key, then the reconnect names the old connection's key and the
    // token of the world entry, and the server takes the role back.
    std::string firstKey = PLAYER::BlowFish;
    // Must listen before Reconnect is called, or the event could be missed.
    EventCounter back("RECONNECT_SUCCESS");
    NET::Reconnect();
    ASSERT_TRUE(Until([&] { return back.count() == 1; }));
    EXPECT_NE(PLAYER::BlowFish, firstKey);
    EXPECT_EQ(PLAYER::OldBlowFish, firstKey);
    // The earlier list is a copy from before the reconnect, so it is fetched anew.
    frames = server.Frames();
    auto reconnect = Matching(frames, "\"id\": 11015");
    ASSERT_EQ(reconnect.size(), 1u);
    EXPECT_NE(reconnect[0].find("\"enciphered\": true"), std::string::npos);
    EXPECT_EQ(log.Count(PLAYER::loginToken), 0);
    EXPECT_EQ(log.Count(firstKey), 0);
}
