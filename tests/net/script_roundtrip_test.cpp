/*
 * Plays a whole login from a script against the local game server, with the script loading the
 * schemas and encoding and decoding the messages itself. SetUp supplies the schema files, ports
 * and connection before it starts the script host. The script binds four handlers and sends only
 * the first request; each of the first three handlers sends the next one, and the last stores a
 * global. The test steps the connection until that global appears, and TearDown undoes the
 * process-wide settings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "local_game_server.h"
#include "net/dispatch/lua_net_util.h"
#include "net/dispatch/script_host.h"
#include "net_fixture.h"
#include "script/script_fixture.h"

using namespace net_test;
using LuaFramework::LuaNetUtil;

namespace {

/// The script host started from a folder, its schema files among the package's built-in
/// texts, and a connection on the local game server's gate.
class ScriptRoundTrip : public scripttest::HostTest {
protected:
    std::shared_ptr<FakePorts> fake;
    std::shared_ptr<NetProtocol> protocol;

    void SetUp() override {
        HostTest::SetUp();
        // Stored without the ".pb" ending, under the same bare names the script later passes to
        // LoadLuaPBFile. Binary mode keeps the bytes unchanged on every platform.
        for (const char *stem : {"LoginRequest", "LoginResponse", "ShareModel"}) {
            std::ifstream in(std::string(CLIENT_PROTOCOL_DESCRIPTORS) + "/" + stem + ".pb", std::ios::binary);
            resources->builtin[std::string("Lua/PBLua/") + stem] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        fake = InstallFakePorts();
        // Changes the installed set in place, so it has to follow InstallFakePorts, which installs
        // a new set.
        NetPorts::Installed().scriptHost = std::make_shared<LuaFramework::LuaFileUtilsHost>();
        GenerateIds();
        LoadConfig({{"BlowFishEncrypt", "false"}, {"SendCacheMax", "20"}, {"HeartBeatTime", "60"}});
        protocol = MakeConnection();
        LuaNetUtil::ClearAllLuaFunction();
        LuaNetUtil::protocolSource = [this] { return protocol; };
        LuaNetUtil::ResetCurProtocol();
        // The smallest scripts for the host to start with; the test supplies its own code later.
        UseFolder({{"start.lua", "return ''"}, {"Main.lua", "function Main() end"}});
        Start();
    }
    void TearDown() override {
        // The functions belong to the host's Lua state, so they are released before the base class
        // tears down.
        LuaNetUtil::ClearAllLuaFunction();
        LuaNetUtil::protocolSource = nullptr;
        // With the source gone, this drops the static hold on the connection, before the fixture
        // gives up its own.
        LuaNetUtil::ResetCurProtocol();
        protocol.reset();
        // An empty set lets go of the fakes and the script host, so that later tests do not find
        // them.
        NetPorts::Install({});
        HostTest::TearDown();
    }
};

}  // namespace

// The chain is 11001 to 11002, 11007 to 11008, 11009 to 11010 and 11011 to 11012, each pair a
// request and its reply. The user id and token from the first reply and the guid from the third
// are needed by later requests, so the order cannot change.
TEST_F(ScriptRoundTrip, AScriptSendsItsOwnRequestAndDecodesTheReplyWithAWholeGuid) {
    LocalGameServer server(false);
    ASSERT_GT(server.port(), 0);
    fake->gate = {"127.0.0.1", server.port()};
    protocol->ConnectToGate(nullptr);
    ASSERT_TRUE(
        StepUntil([&] { return protocol->CurConnectType() == NetProtocol::ConnectType::CONNECTED_GATE; },
                  [&] { Step(*protocol, 0.25f); }));

    // The server gives the first role the guid 2^53 + 1, which a double would read as 2^53.
    // The script logs in on this one connection, creates that role and enters with it.
    Lua().DoString(R"(
        local Net = LuaFramework.LuaNetUtil
        for _, stem in ipairs({ 'LoginResponse', 'LoginRequest', 'ShareModel' }) do
            assert(luapb.load(Net.LoadLuaPBFile(stem)))
        end
        guid = luapb.conv.int64('9007199254740993')
        Role = { name = 'role' }
        function Role.OnAccountLogin(self, code, bytes)
            local reply = pb.decode('Message.ResAccountLogin', bytes)
            self.user = reply.UserId
            Net.Send(11007, pb.encode('Message.ReqUserLogin', { UserId = reply.UserId, Token = reply.Token }))
        end
        function Role.OnUserLogin(self, code, bytes)
            Net.Send(11009, pb.encode('Message.ReqCreateRole', { UserId = self.user, RoleName = 'Ada' }))
        end
        function Role.OnCreateRole(self, code, bytes)
            local created = pb.decode('Message.ResCreateRole', bytes).RoleBaseInfo.RoleGuid
            Net.Send(11011, pb.encode('Message.ReqRoleEnterWorld', { RoleGuid = created, LanguageId = 3 }))
        end
        function Role.OnEnterWorld(self, code, bytes)
            local reply = pb.decode('Message.ResRoleEnterWorld', bytes)
            local back = reply.CurrentRole.BaseInfo.RoleGuid
            result = self.name .. ' ' .. code .. ' ' .. luapb.conv.tostring(back) .. ' ' .. tostring(back == guid)
        end
        Net.AddResponser(11002, Role.OnAccountLogin, Role)
        Net.AddResponser(11008, Role.OnUserLogin, Role)
        Net.AddResponser(11010, Role.OnCreateRole, Role)
        Net.AddResponser(11012, Role.OnEnterWorld, Role)
        Net.Send(11001, pb.encode('Message.ReqAccountLogin', { Account = 'ada', ZoneId = 1 }))
    )",
                   "=test");
    // A global that is not set reads as "nil". If a handler anywhere in the chain fails, result is
    // never set and the wait gives up after its 10 seconds.
    ASSERT_TRUE(StepUntil([&] { return Global("result") != "nil"; }, [&] { Step(*protocol, 0.05f); }));
    // The parts are the module's name, the result code, the guid as text, and its comparison with
    // the guid the script made from a string. A guid rounded to a double would end in 992 and
    // compare false.
    EXPECT_EQ(Global("result"), "role 0 9007199254740993 true");
    auto frames = server.Frames();
    // One frame for each of the four requests, the last being the entry into the world.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NE(frames[3].find("\"id\": 11011"), std::string::npos) << frames[3];
}
