#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/error.h"
#include "net/dispatch/lua_net_util.h"
#include "net/records/socket_data.h"
#include "net_fixture.h"

using namespace net_test;
using LuaFramework::LuaNetUtil;

namespace {

/// Stands in for a script function: records what it is called with.
struct Calls {
    std::vector<std::tuple<eng::Value, std::uint16_t, std::vector<std::uint8_t>>> got;
    LuaNetUtil::ScriptResponser Function() {
        return LuaNetUtil::ScriptResponser(
            [this](const eng::Value &module, std::uint16_t code, const std::vector<std::uint8_t> &bytes) {
                got.emplace_back(module, code, bytes);
            });
    }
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
    Calls calls, withModule;
    LuaNetUtil::AddResponser(1004, calls.Function());
    LuaNetUtil::AddResponser(1006, withModule.Function(), eng::Value("module"));
    Arrive(1004, {8, 1}, 0);
    Arrive(1004, {}, 5);
    Arrive(1006, {3}, 0);
    protocol->OnProcessMessageQueue();
    ASSERT_EQ(calls.got.size(), 2u);
    EXPECT_EQ(calls.got[0], std::make_tuple(eng::Value(), std::uint16_t(0), std::vector<std::uint8_t>{8, 1}));
    EXPECT_EQ(calls.got[1], std::make_tuple(eng::Value(), std::uint16_t(5), std::vector<std::uint8_t>{}));
    ASSERT_EQ(withModule.got.size(), 1u);
    EXPECT_EQ(std::get<0>(withModule.got[0]), eng::Value("module")) << "the module table comes first";
}

TEST_F(ScriptFaceFixture, AnIdWithAHandlerCannotBeBoundAgain) {
    protocol->AddResponser(11002, [](std::uint16_t, protocol::InputStream &) { return true; });
    Calls calls;
    EXPECT_THROW(LuaNetUtil::AddResponser(11002, calls.Function()), eng::Error);
    LuaNetUtil::AddResponser(20, calls.Function());
    EXPECT_THROW(LuaNetUtil::AddResponser(20, calls.Function()), eng::Error);
    EXPECT_EQ(LuaNetUtil::LiveFunctionCount(), 1);
}

TEST_F(ScriptFaceFixture, ReleasedFunctionsIgnoreTheirMessages) {
    Calls calls;
    LuaNetUtil::AddResponser(30, calls.Function());
    EXPECT_EQ(LuaNetUtil::LiveFunctionCount(), 1);
    LuaNetUtil::ClearAllLuaFunction();
    EXPECT_EQ(LuaNetUtil::LiveFunctionCount(), 0);
    Arrive(30, {1}, 0);
    protocol->OnProcessMessageQueue();
    EXPECT_TRUE(calls.got.empty());
    EXPECT_EQ(protocol->ReceiveQueueCount(), 0u) << "taken from the queue and dropped";
}

TEST_F(ScriptFaceFixture, SendsRawBytesThroughTheQueueAndNothingWithoutANetwork) {
    Listener listener;
    ASSERT_TRUE(ConnectTo(*protocol, listener, true, *fake));
    for (int i = 0; i < 2; ++i) Step(*protocol, 0.2f);
    LuaNetUtil::Send(40, {1, 2});
    LuaNetUtil::Send(41, {3, 4});
    EXPECT_EQ(protocol->GetSendQueueCount(), 1) << "paced like every request";
    LuaNetUtil::protocolSource = nullptr;
    LuaNetUtil::ResetCurProtocol();
    EXPECT_EQ(LuaNetUtil::curProtocol(), nullptr);
    LuaNetUtil::Send(42, {5});  // before any network start: nothing happens
    EXPECT_EQ(protocol->GetSendQueueCount(), 1);
}

TEST_F(ScriptFaceFixture, DecodesBase64AndLoadsSchemaFilesFromWhereScriptsComeFrom) {
    EXPECT_EQ(LuaNetUtil::GetLuaByteBuffer("AQID"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_THROW(LuaNetUtil::GetLuaByteBuffer("@@@"), eng::Error);
    auto host = std::make_shared<FakeHost>();
    auto ports = NetPorts::Installed();
    ports.scriptHost = host;
    NetPorts::Install(ports);
    auto text = [](std::vector<std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); };
    EXPECT_EQ(text(LuaNetUtil::LoadLuaPBFile("SystemMsg.pb")), "bytes of PBLua/SystemMsg.pb");
    host->bundle = false;
    EXPECT_EQ(text(LuaNetUtil::LoadLuaPBFile("SystemMsg.pb")), "bytes of Lua/PBLua/SystemMsg.pb");
    EXPECT_THROW(LuaNetUtil::LoadLuaPBFile("missing.pb"), eng::Error);
}
