/*
 * Drives the NET facade through its life: calls before a start, the start itself, restarts,
 * connection queries, a refused message and the public key lookup. Tests call NET::Init
 * themselves, because what happens without one is part of what they check. A start binds message
 * handlers and event listeners and stores message ids, so several tests count what it adds; a stop
 * that left a listener behind would show up as a doubled frame.
 */
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/events/event_manager.h"
#include "engine/core/error.h"
#include "online/net_game_req.h"
#include "online_fixture.h"
#include "protocol/dungeon_response.h"
#include "protocol/login_response.h"
#include "protocol/message.h"
#include "protocol/scene_response.h"
#include "protocol/title_request.h"

using namespace online_test;
using CustomEventSystem::EventManager;

namespace {

class NetFacade : public OnlineTest {};

/// The ids of the 27 native handlers, in binding order.
const std::vector<std::uint32_t> kNativeIds = {11043, 11054, 11056, 11058, 11002, 11016, 1002,  11012, 11112,
                                               11122, 1006,  27402, 12104, 12132, 12148, 12214, 12202, 12206,
                                               12210, 12230, 12208, 12122, 12200, 12118, 28624, 12110, 12134};

}  // namespace

TEST_F(NetFacade, StopsAndStepsBeforeAStartDoNothing) {
    NET::Terminate();
    NET::Process(0.1f);
    NET::SetLoginCacheState(true);
    NET::FlushCacheMsg();
    NET::Reconnect();
    EXPECT_FALSE(NET::IsConnectedToGate());
    EXPECT_FALSE(NET::IsConnectedToBarrack());
    // Without a start, opening the login connection is an error, while the calls above simply do
    // nothing.
    EXPECT_THROW(NET::StartConnectBarrack(), eng::Error);

    NET::Init();
    ASSERT_TRUE(NET::Protocol());
    NET::Terminate();
    NET::Terminate();
    EXPECT_FALSE(NET::Protocol());
}

TEST_F(NetFacade, AStartBindsTheNativeHandlersAndHasTheScriptsBindTheirs) {
    NET::Init();
    EXPECT_EQ(Global("rebinds"), "1");
    for (std::uint32_t id : kNativeIds) EXPECT_TRUE(NET::Protocol()->HasResponser(id)) << id;
    // A start leaves these ids without a handler; 11008, for one, stays free for a script to bind.
    for (std::uint32_t id : {11008u, 1004u, 1018u}) EXPECT_FALSE(NET::Protocol()->HasResponser(id)) << id;
    EXPECT_THROW(NET::Protocol()->AddResponser(11002, nullptr), eng::Error);
    EXPECT_EQ(Message::IdGenerator::Id<Message::MsgCallMonsters>::Value, 12134u);
}

// A start stores the ids of ten schema files; the classes of the other five keep id 0, and
// the scripts send and receive those by raw id.
TEST_F(NetFacade, AStartRunsTheTenIdStepsAndLeavesTheOtherFilesAtZero) {
    const std::set<std::string> run = {
        "SystemMsg",    "LoginRequest",  "LoginResponse", "DungeonRequest",     "DungeonResponse",
        "SceneRequest", "SceneResponse", "TitleResponse", "ArenaCrossRequeset", "ArenaCrossResponse"};
    const std::set<std::string> left = {"TitleRequest", "ArenaRequeset", "ArenaResponse",
                                        "GuildCollectRequest", "GuildCollectResponse"};
    NET::Init();
    // Per file: its classes, and those with an id. The battle files hold a few records that
    // travel only inside other messages and have none.
    std::map<std::string, std::pair<int, int>> classes;
    for (auto &type : protocol::AllMessageTypes()) {
        const std::string &file = type.descriptor()->file()->name();
        // Cutting the six characters of ".proto" turns LoginRequest.proto into LoginRequest. The
        // binding refers into the map, where a file seen for the first time starts at {0, 0}.
        auto &[all, withId] = classes[file.substr(0, file.size() - std::string(".proto").size())];
        ++all;
        withId += type.wireId() != 0;
    }
    for (const auto &stem : run) EXPECT_GT(classes[stem].second, 0) << stem;
    for (const auto &stem : left) {
        // Needed beside the next check: a stem that matches no file would get a fresh {0, 0} entry
        // and pass the zero test unnoticed.
        EXPECT_GT(classes[stem].first, 0) << stem;
        EXPECT_EQ(classes[stem].second, 0) << stem;
    }
    // In these six files each class must have an id; for the other four of the ten, the check
    // above asks for at least one.
    for (const char *stem :
         {"SystemMsg", "LoginRequest", "LoginResponse", "SceneRequest", "SceneResponse", "TitleResponse"})
        EXPECT_EQ(classes[stem].second, classes[stem].first) << stem;
    EXPECT_EQ(Message::IdGenerator::Id<Message::ResChangeZone>::Value, 1150u);
    EXPECT_EQ(Message::IdGenerator::Id<Message::ResPhoneOneKey>::Value, 11043u);
    // Two classes may share one id, so an id does not name a single class.
    EXPECT_EQ(Message::IdGenerator::Id<Message::MsgCrossEnterWorld>::Value, 11101u);
    EXPECT_EQ(Message::IdGenerator::Id<Message::MsgEnterScene>::Value, 11101u);
    EXPECT_EQ(Message::IdGenerator::Id<Message::ReqTitleWear>::Value, 0u);
}

TEST_F(NetFacade, EveryRequestEventKeepsOneListenerAcrossReturnsToLogin) {
    NET::Init();
    for (int i = 0; i < 3; ++i) {
        NET::SetLoginCacheState(false);
        NET::Terminate();
        NET::Init();
    }
    NET::Init();  // a start while the network runs restarts it
    // One start at the top, three in the loop and the restart make five.
    EXPECT_EQ(Global("rebinds"), "5");
    Listener peer;
    ASSERT_TRUE(ConnectGate(peer));
    EventManager::Dispatch("REQ_SERVER_TIME");
    EventManager::Dispatch("REQ_PHONE_VERIFY", eng::Value("phone-token"));
    auto frames = ReceiveFrames(peer, 2);
    // ReceiveFrames is content with two frames, so a duplicate from a leftover listener could
    // still be on its way. The extra steps let it arrive and break the exact comparison below.
    Steps(20);
    auto later = Received(peer);
    frames.insert(frames.end(), later.begin(), later.end());
    EXPECT_EQ(Ids(frames), (std::vector<std::uint32_t>{1003, 11041}));
}

TEST_F(NetFacade, TheConnectionQueriesTellTheLoginServerFromTheGate) {
    NET::Init();
    Listener login;
    NET::Protocol()->serverInfo = {"127.0.0.1", login.port()};
    NET::StartConnectBarrack();
    // Accept is tried once the client reports the link, so both ends must agree before the test
    // goes on.
    ASSERT_TRUE(StepUntil([&] { return NET::IsConnectedToBarrack() && login.Accept(); }, [] { Step(); }));
    EXPECT_TRUE(NET::IsConnectedToGate()) << "connected, to whichever server";

    Listener gate;
    ASSERT_TRUE(ConnectGate(gate));
    EXPECT_TRUE(NET::IsConnectedToGate());
    EXPECT_FALSE(NET::IsConnectedToBarrack());
}

TEST_F(NetFacade, AParsedMessageWithoutHandlerIsRefusedAndItsStreamGoesBack) {
    NET::Init();
    auto stream = NetWork::NetMsgInStream::Get();
    EXPECT_FALSE(NET::ParseServerMsg(4242, 0, stream));
    // The refusal has to return the stream too, or each unknown id would cost the pool one.
    EXPECT_TRUE(stream->isInPool);
}

TEST_F(NetFacade, APublicKeyComesFromTheScriptsAndItsAbsenceIsAnError) {
    EXPECT_THROW(NET::GetPublicKey(), eng::Error);
    // The key is looked up in the script state when asked for, so it can appear after a failed
    // call and needs no NET::Init.
    Lua().DoString("publicKey = 'AQID'", "=test");
    EXPECT_EQ(NET::GetPublicKey(), "AQID");
}
