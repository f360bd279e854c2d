// The connection to the game server killed under the player, against the sample's own server:
// at the login screen, while the meadow loads, while the player stands in it and in the
// meadow's battle. Each ends in a reconnect, with the reconnect wait panel shown meanwhile,
// and the game goes on; with the server gone for good the gate is given up,
// "DISCONNECT_TIPS" shows its dialog, whose button takes the player back to the login screen,
// and the login server is tried again. Never a hang (every wait is bounded in the client's
// own time, and on the wall clock as well) nor an error line of the network, the loading or
// the scripts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "engine/app/frame_loop.h"
#include "engine/lua/lua_state.h"
#include "engine/time/time.h"
#include "journeys/journey_fixture.h"
#include "net/connection/net_protocol.h"
#include "net/net_fixture.h"
#include "online/net.h"
#include "script/lua_manager.h"

namespace journeys {
namespace {

using ConnectType = NetProtocol::ConnectType;

/// Kills this machine's client connections to a loopback port, as a network fault does: the
/// sockets are destroyed under their owners, which see the connection aborted.
bool CutConnectionsTo(int port) {
    const std::string command = "ss -K dst 127.0.0.1 dport = " + std::to_string(port) + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

/// Whether this machine lets the tests kill sockets (it takes the network administration
/// right): tried on a connection of its own.
bool CanCutConnections() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bool cut = false;
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), length) == 0 && listen(listener, 1) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
        const int client = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            const int accepted = accept(listener, nullptr, nullptr);
            CutConnectionsTo(ntohs(address.sin_port));
            pollfd wait{client, POLLIN, 0};
            char byte;
            cut = poll(&wait, 1, 1000) == 1 && recv(client, &byte, 1, 0) < 0 && errno == ECONNABORTED;
            close(accepted);
        }
        close(client);
    }
    close(listener);
    return cut;
}

/// The error lines that a lost connection could cause: of the network, the loading, the
/// frameworks and the scripts, less the link's own lines for a lost connection (a close by
/// the peer, or a receive that failed because the connection was cut). (The zone's models
/// and pictures are the zone journeys' to check.)
std::vector<std::string> ConnectionErrors(const std::vector<std::string> &lines) {
    static const char *const kSources[] = {
        "[Tcp.",        "[NET", "NetProtocol", "[LoadingManager", "[FrameworkManager",
        "[GameManager", "[Lua", ".lua:"};
    std::vector<std::string> found;
    for (const std::string &line : lines) {
        if (line.find("RecvComplete len = 0") != std::string::npos) continue;
        if (line.find("RecvComplete Exception : connection lost: ") != std::string::npos) continue;
        for (const char *source : kSources)
            if (line.find(source) != std::string::npos) {
                found.push_back(line);
                break;
            }
    }
    return found;
}

class ConnectionKillTest : public JourneyTest {
protected:
    bool WithGameServer() const override { return true; }

    void SetUp() override {
        if (!CanCutConnections()) GTEST_SKIP() << "this machine does not let the tests kill sockets";
        JourneyTest::SetUp();
        ASSERT_TRUE(std::ifstream(root_ / "game.port") >> gamePort_);
    }

    static ConnectType State() {
        auto protocol = NET::Protocol();
        return protocol ? protocol->CurConnectType() : ConnectType::NOT_CONNECT;
    }
    static std::size_t OtherPlayers() {
        std::size_t n = 0;
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors())
            if (actor && dynamic_cast<PCActor *>(actor.Get()) && !actor->IsMyActor()) ++n;
        return n;
    }
    static bool InZone() {
        auto frameworks = eng::Object::FindComponent<FrameworkManager>();
        return frameworks && frameworks->IsZoneFramework() &&
               frameworks->sceneState == FrameworkManager::SceneState::Process && OtherPlayers() == 2;
    }

    /// A script expression's truth; `BattleFlow()` names the sample's battle module.
    static bool Holds(const std::string &expression) {
        auto state = LuaFramework::LuaManager::GetMainState();
        state->DoString(
            "local function BattleFlow() return require('Battle/BattleFlow') end\n"
            "journeyHolds = (" +
                expression + ") and true or false",
            "=journey");
        return state->GetGlobal("journeyHolds").AsBool();
    }
    /// The login screen, connected to the login server.
    void ToTheLogin() {
        ASSERT_TRUE(FramesUntil([] { return Shown("Panel_Login") && NET::IsConnectedToBarrack(); }, 60));
        Frames(5);
    }
    /// From the login screen to the role screen's enter button, pressed.
    void LogInAndEnter() {
        Type(At(90, -70), "Ada");
        Click(At(0, -260));
        ASSERT_TRUE(FramesUntil([] { return Shown("Panel_SelectCharacter"); }, 60));
        Frames(5);
        Type(At(0, 60), "Ada");
        Click(At(0, -300));
        ASSERT_TRUE(
            FramesUntil([] { return InPanel("Panel_SelectCharacter/Group_Roles")->activeSelf(); }, 30));
        Frames(5);
        Click(At(0, -300));
    }
    /// Kills the connection and steps frames until `done`, noting whether the reconnect wait
    /// panel showed meanwhile.
    bool CutAndRunUntil(const std::function<bool()> &done, double seconds) {
        EXPECT_TRUE(CutConnectionsTo(gamePort_));
        return FramesUntil(
            [&] {
                waited_ = waited_ || Shown("Panel_Wait");
                return done();
            },
            seconds);
    }

    int gamePort_ = 0;
    bool waited_ = false;
};

TEST_F(ConnectionKillTest, AtTheLoginScreenTheLoginServerIsConnectedAgainAndTheLoginGoesOn) {
    shelltest::ErrorLines errors;
    ToTheLogin();
    ASSERT_EQ(State(), ConnectType::CONNECTED_BARRACK);
    ASSERT_TRUE(CutAndRunUntil([] { return State() != ConnectType::CONNECTED_BARRACK; }, 10));
    ASSERT_TRUE(FramesUntil(
        [&] {
            waited_ = waited_ || Shown("Panel_Wait");
            return State() == ConnectType::CONNECTED_BARRACK;
        },
        30));
    EXPECT_TRUE(waited_);
    Frames(3);
    EXPECT_FALSE(Shown("Panel_Wait"));
    LogInAndEnter();
    EXPECT_TRUE(FramesUntil([] { return InZone(); }, 60));
    EXPECT_EQ(ConnectionErrors(errors.lines), std::vector<std::string>{});
    NET::Terminate();
}

TEST_F(ConnectionKillTest, WhileTheMeadowLoadsOrInItTheGateIsReconnectedAndThePlayerStaysInTheWorld) {
    shelltest::ErrorLines errors;
    net_test::EventCounter back("RECONNECT_SUCCESS"), tips("DISCONNECT_TIPS");
    ToTheLogin();
    LogInAndEnter();

    // While loading: the loading goes on over the new connection. The new connection's key
    // and reconnect replies wait in the login cache until the loading has ended, so the
    // reconnect may take what is left of the loading (60 s) and its own time (30 s).
    ASSERT_TRUE(FramesUntil([] { return Shown("Panel_Loading"); }, 60));
    ASSERT_TRUE(CutAndRunUntil([&] { return back.count() == 1; }, 60 + 30)) << int(State());
    EXPECT_TRUE(waited_);
    ASSERT_TRUE(FramesUntil([] { return InZone(); }, 60));

    // Standing in the meadow: the next region broadcast names the walkers again.
    Frames(30);
    waited_ = false;
    ASSERT_TRUE(CutAndRunUntil([&] { return back.count() == 2; }, 30)) << int(State());
    EXPECT_TRUE(waited_);
    EXPECT_TRUE(FramesUntil([] { return InZone() && !Shown("Panel_Wait"); }, 30));
    EXPECT_EQ(State(), ConnectType::CONNECTED_GATE);
    EXPECT_EQ(tips.count(), 0);
    EXPECT_EQ(ConnectionErrors(errors.lines), std::vector<std::string>{});
    NET::Terminate();
}

TEST_F(ConnectionKillTest, InBattleTheGateIsReconnectedAndTheBattleStillSettlesAndLeadsBackToTheMeadow) {
    shelltest::ErrorLines errors;
    net_test::EventCounter back("RECONNECT_SUCCESS"), tips("DISCONNECT_TIPS");
    ToTheLogin();
    LogInAndEnter();
    ASSERT_TRUE(FramesUntil([] { return InZone(); }, 60));
    ASSERT_TRUE(SkipIntroMovie());
    Frames(30);
    Click(At(780, -350));  // the meadow's battle button
    auto frameworks = eng::Object::FindComponent<FrameworkManager>();
    ASSERT_TRUE(FramesUntil(
        [&] {
            return frameworks->IsBattleFramework() &&
                   frameworks->sceneState == FrameworkManager::SceneState::Process &&
                   Holds("BattleFlow().running");
        },
        60));
    Frames(30);
    ASSERT_TRUE(CutAndRunUntil([&] { return back.count() == 1; }, 30)) << int(State());
    EXPECT_TRUE(waited_);
    // The skip settles the battle over the new connection; its result leads back.
    int frames = 0;
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (frames++ % 30 == 0) Click(At(820, 490));
            return Holds("BattleFlow().result ~= nil");
        },
        60));
    Frames(10);
    Click(At(0, -200));
    EXPECT_TRUE(FramesUntil([] { return InZone(); }, 60));
    EXPECT_EQ(tips.count(), 0);
    EXPECT_EQ(ConnectionErrors(errors.lines), std::vector<std::string>{});
    NET::Terminate();
}

TEST_F(ConnectionKillTest, WithTheServerGoneTheGateIsGivenUpAndThePlayerIsBackAtTheLoginScreen) {
    shelltest::ErrorLines errors;
    net_test::EventCounter tips("DISCONNECT_TIPS");
    ToTheLogin();
    LogInAndEnter();
    ASSERT_TRUE(FramesUntil([] { return InZone(); }, 60));
    // Game time runs at a tenth of a second a frame, so that the gate's 30 s pass quickly.
    eng::FrameLoop::fixedFrameDelta(0.1f);
    server_.reset();
    ASSERT_TRUE(CutAndRunUntil([&] { return tips.count() == 1; }, 120)) << int(State());
    EXPECT_TRUE(waited_);
    // The dialog says the connection is lost; its button leads back to the login screen.
    ASSERT_TRUE(FramesUntil([] { return Shown("Panel_TipsWindow"); }, 5));
    Frames(30);
    EXPECT_FALSE(InLogin()) << "the player reads the dialog first";
    Click(At(0, -120));
    EXPECT_TRUE(FramesUntil([] { return InLogin(); }, 30));
    EXPECT_FALSE(Shown("Panel_TipsWindow"));
    // The login screen tries the login server again, without end.
    EXPECT_TRUE(FramesUntil([] { return State() == ConnectType::CONNECTING_BARRACK; }, 10));
    Frames(50);
    EXPECT_EQ(tips.count(), 1);
    eng::FrameLoop::fixedFrameDelta(std::nullopt);
    EXPECT_EQ(ConnectionErrors(errors.lines), std::vector<std::string>{});
    NET::Terminate();
}

}  // namespace
}  // namespace journeys
