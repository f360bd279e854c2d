/*
 * Runs Lua code against the network functions to check what crosses the border: module tables,
 * result codes, byte strings and errors in both directions. The fixture registers the client's
 * classes in a new Lua state, then builds a connection and makes it the current one. Messages come
 * in as queued records or, in one test, as raw frames given to the link. Scripts leave their
 * results in globals, which the test reads after stepping the connection.
 */
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "net/dispatch/lua_net_util.h"
#include "net/records/socket_data.h"
#include "net_fixture.h"
#include "support/test_env.h"

using namespace net_test;
using LuaFramework::LuaNetUtil;

namespace {

/// A Lua state with the client's classes, talking to a connection on the gate.
struct LuaNetFixture : testing::Test {
    std::shared_ptr<FakePorts> fake = InstallFakePorts();
    std::shared_ptr<NetProtocol> protocol;
    eng::LuaState lua;
    Listener listener;

    LuaNetFixture() {
        // Must come before any script runs, because the scripts look up LuaFramework.LuaNetUtil by
        // name.
        eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get()).RegisterAll();
        LoadConfig({{"SendCacheMax", "10"}, {"HeartBeatTime", "60"}});
        protocol = MakeConnection();
        // Bindings are static and outlive a fixture, so those of an earlier test go before this
        // connection is taken.
        LuaNetUtil::ClearAllLuaFunction();
        LuaNetUtil::protocolSource = [this] { return protocol; };
        LuaNetUtil::ResetCurProtocol();
    }
    ~LuaNetFixture() override { LuaNetUtil::protocolSource = nullptr; }
    // The leading "=" makes Lua use "test" as the chunk name in error messages.
    void Run(const std::string &code) { lua.DoString(code, "=test"); }
    void Arrive(std::uint32_t id, std::vector<std::uint8_t> body, std::uint16_t code = 0) {
        protocol->OnMessage(SocketShared::SocketData::Get(id, body, std::uint16_t(body.size()), 0, code));
    }
};

}  // namespace

TEST_F(LuaNetFixture, AScriptBindsAHandlerWithItsModuleAndSendsRawBytes) {
    ASSERT_TRUE(ConnectTo(*protocol, listener, true, *fake));
    Run(R"(
        local Net = LuaFramework.LuaNetUtil
        Chat = { name = "chat" }
        function Chat.OnReply(self, code, bytes)
            got = self.name .. ":" .. code .. ":" .. #bytes .. ":" .. string.byte(bytes, 2)
        end
        Net.AddResponser(5001, Chat.OnReply, Chat)
        Net.AddResponser(5002, function(module, code, bytes) plain = tostring(module) .. ":" .. code end)
        Net.Send(6001, "\1\2\3")
    )");
    // Expected text "chat:0:2:9": the module's name, code 0, length 2, and the second byte, since
    // Lua counts from 1.
    Arrive(5001, {7, 9}, 0);
    // Bound without a module, so the function still gets three arguments, the first of them nil.
    Arrive(5002, {}, 12);
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(lua.GetGlobal("got").AsText(), "chat:0:2:9");
    EXPECT_EQ(lua.GetGlobal("plain").AsText(), "nil:12");
    std::vector<std::uint8_t> sent;
    // A request frame here is 16 bytes of head and 3 of body, 19 in all. The id sits at offset 4
    // and the body fills 16 to 18.
    ASSERT_TRUE(StepUntil([&] { return sent.size() >= 19; },
                          [&] {
                              eng::PollIo();
                              listener.Read(sent);
                          }));
    EXPECT_EQ(NetFrames::ReadU32(sent.data() + 4), 6001u);
    EXPECT_EQ(sent[16], 1);
    EXPECT_EQ(sent[18], 3);
}

// The frame's result code is an unsigned 16-bit number: a script sees 60027, not a negative.
TEST_F(LuaNetFixture, AScriptGetsTheResultCodeOfTheFrameUnsigned) {
    ASSERT_TRUE(ConnectTo(*protocol, listener, false, *fake));
    Run(R"(
        codes = ""
        LuaFramework.LuaNetUtil.AddResponser(5004, function(m, code, bytes) codes = codes .. code .. ";" end)
    )");
    // Read as signed 16-bit numbers, these codes would be 60027 - 65536 = -5509 and -1.
    auto high = ServerFrame(5004, {}, 60027), top = ServerFrame(5004, {1}, 65535);
    high.insert(high.end(), top.begin(), top.end());
    // Both frames, 8 + 9 = 17 bytes, go in as one block, so the link has to split them by their
    // lengths.
    protocol->tcp->Receive(high);
    protocol->Process(0);
    EXPECT_EQ(lua.GetGlobal("codes").AsText(), "60027;65535;");
}

TEST_F(LuaNetFixture, AScriptErrorIsLoggedAndTheNextMessageIsHandled) {
    Run(R"(
        count = 0
        LuaFramework.LuaNetUtil.AddResponser(5003, function(m, code, bytes)
            count = count + 1
            if code == 1 then error("bad reply") end
        end)
    )");
    // pcall keeps the error inside Lua and returns false first, the only result stored.
    Run("twice = pcall(LuaFramework.LuaNetUtil.AddResponser, 5003, print)");
    EXPECT_EQ(lua.GetGlobal("twice"), eng::Value(false)) << "a second binding fails in the script";
    Arrive(5003, {}, 1);
    Arrive(5003, {}, 0);
    support::LogCapture log;
    // The failing message ends this step, so the second message needs the next one. The script
    // counts before it raises the error, which makes the total 2.
    protocol->Process(0);
    EXPECT_TRUE(log.Contains("bad reply"));
    protocol->Process(0);
    EXPECT_EQ(lua.GetGlobal("count").AsInt(), 2);
}

TEST_F(LuaNetFixture, AHandlerMayReleaseTheScriptsAndStopTheNetworkFromInside) {
    ASSERT_TRUE(ConnectTo(*protocol, listener, true, *fake));
    Run(R"(
        calls = 0
        local Net = LuaFramework.LuaNetUtil
        Net.AddResponser(5004, function() calls = calls + 1 Net.ClearAllLuaFunction() end)
    )");
    // Bound from C++, so it still runs after the script has released its own functions.
    protocol->AddResponser(5005, [this](std::uint16_t, protocol::InputStream &) {
        protocol->Disconnect();
        return true;
    });
    Arrive(5004, {});
    Arrive(5004, {});
    Arrive(5005, {});
    // One step takes all three messages: the first releases the function while it is running, the
    // second finds nothing to call, and the third disconnects during dispatch.
    protocol->Process(0);
    EXPECT_EQ(lua.GetGlobal("calls").AsInt(), 1) << "released from inside its own call";
    EXPECT_EQ(protocol->CurConnectType(), NetProtocol::ConnectType::WAIT_CONNECTING_GATE);
}
