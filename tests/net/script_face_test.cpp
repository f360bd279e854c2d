#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "net/dispatch/lua_net_util.h"
#include "net/records/socket_data.h"
#include "net_fixture.h"

using namespace net_test;
using LuaFramework::LuaNetUtil;

namespace {

/// A script function that records its calls, standing in for the script host's reference.
struct FakeFunction : NetPorts::ScriptFunction {
    bool alive = true;
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> calls;
    bool IsAlive() const override { return alive; }
    void CallWithBytes(std::uint16_t code, std::span<const std::uint8_t> bytes) override {
        calls.emplace_back(code, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    void Release() override { alive = false; }
};

struct FakeHost : NetPorts::ScriptHostPort {
    bool bundle = true;
    std::vector<std::string> asked;
    bool ReadsFromBundle() override { return bundle; }
    std::optional<std::string> ReadZipPBFile(const std::string &path) override { return Answer(path); }
    std::optional<std::string> LoadTextResource(const std::string &path) override { return Answer(path); }
    std::optional<std::string> Answer(const std::string &path) {
        asked.push_back(path);
        if (path.ends_with("missing.pb")) return std::nullopt;
        return "bytes of " + path;
    }
};

struct ScriptFaceFixture : testing::Test {
    std::shared_ptr<FakePorts> fake = InstallFakePorts();
    std::shared_ptr<NetProtocol> protocol;
    ScriptFaceFixture() {
        LoadConfig({{"SendCacheMax", "10"}});
        protocol = MakeConnection();
        // As at every network start: the old functions go, the new connection is taken.
        LuaNetUtil::ClearAllLuaFunction();
        LuaNetUtil::protocolSource = [this] { return protocol; };
        LuaNetUtil::ResetCurProtocol();
    }
    ~ScriptFaceFixture() override { LuaNetUtil::protocolSource = nullptr; }
    void Arrive(std::uint32_t id, std::vector<std::uint8_t> body, std::uint16_t code) {
        protocol->OnMessage(SocketShared::SocketData::Get(id, body, std::uint16_t(body.size()), 0, code));
    }
};

}  // namespace

TEST_F(ScriptFaceFixture, ABoundFunctionGetsEveryCodeWithTheRawBody) {
    auto function = std::make_shared<FakeFunction>();
    LuaNetUtil::AddResponser(1004, function);
    Arrive(1004, {8, 1}, 0);
    Arrive(1004, {}, 5);
    protocol->OnProcessMessageQueue();
    ASSERT_EQ(function->calls.size(), 2u);
    EXPECT_EQ(function->calls[0], (std::pair<std::uint16_t, std::vector<std::uint8_t>>{0, {8, 1}}));
    EXPECT_EQ(function->calls[1].first, 5);
    EXPECT_TRUE(function->calls[1].second.empty());
}

TEST_F(ScriptFaceFixture, AnIdWithAHandlerCannotBeBoundAgain) {
    protocol->AddResponser(11002, [](std::uint16_t, protocol::InputStream &) { return true; });
    EXPECT_THROW(LuaNetUtil::AddResponser(11002, std::make_shared<FakeFunction>()), eng::Error);
    auto function = std::make_shared<FakeFunction>();
    LuaNetUtil::AddResponser(20, function);
    EXPECT_THROW(LuaNetUtil::AddResponser(20, std::make_shared<FakeFunction>()), eng::Error);
}

TEST_F(ScriptFaceFixture, ReleasedFunctionsIgnoreTheirMessages) {
    auto function = std::make_shared<FakeFunction>();
    LuaNetUtil::AddResponser(30, function);
    EXPECT_EQ(LuaNetUtil::luaFuncList().size(), 1u);
    LuaNetUtil::ClearAllLuaFunction();
    EXPECT_FALSE(function->alive);
    EXPECT_TRUE(LuaNetUtil::luaFuncList().empty());
    Arrive(30, {1}, 0);
    protocol->OnProcessMessageQueue();
    EXPECT_TRUE(function->calls.empty());
    EXPECT_EQ(protocol->ReceiveQueueCount(), 0u) << "taken from the queue and dropped";
}

TEST_F(ScriptFaceFixture, SendsRawBytesThroughTheQueueAndNothingWithoutANetwork) {
    Listener listener;
    ASSERT_TRUE(ConnectTo(*protocol, listener, true, *fake));
    for (int i = 0; i < 2; ++i) Step(*protocol, 0.2f);
    LuaNetUtil::Send(40, "ab");
    LuaNetUtil::Send(41, "cd");
    EXPECT_EQ(protocol->GetSendQueueCount(), 1) << "paced like every request";
    LuaNetUtil::protocolSource = nullptr;
    LuaNetUtil::ResetCurProtocol();
    EXPECT_EQ(LuaNetUtil::curProtocol(), nullptr);
    LuaNetUtil::Send(42, "ef");  // before any network start: nothing happens
    EXPECT_EQ(protocol->GetSendQueueCount(), 1);
}

TEST_F(ScriptFaceFixture, DecodesBase64AndLoadsSchemaFilesFromWhereScriptsComeFrom) {
    EXPECT_EQ(LuaNetUtil::GetLuaByteBuffer("AQID"), std::string("\x01\x02\x03"));
    EXPECT_THROW(LuaNetUtil::GetLuaByteBuffer("@@@"), eng::Error);
    auto host = std::make_shared<FakeHost>();
    auto ports = NetPorts::Installed();
    ports.scriptHost = host;
    NetPorts::Install(ports);
    EXPECT_EQ(LuaNetUtil::LoadLuaPBFile("SystemMsg.pb"), "bytes of PBLua/SystemMsg.pb");
    host->bundle = false;
    EXPECT_EQ(LuaNetUtil::LoadLuaPBFile("SystemMsg.pb"), "bytes of Lua/PBLua/SystemMsg.pb");
    EXPECT_THROW(LuaNetUtil::LoadLuaPBFile("missing.pb"), eng::Error);
}
