/*
 * Exercises the network functions offered to scripts, with C++ lambdas in place of script
 * functions, so binding, dispatch, raw sends and schema loading are checked without running Lua
 * code. Test messages are queued with OnMessage and reach their handlers when
 * OnProcessMessageQueue runs. LuaNetUtil keeps its bound functions and its current connection in
 * static state, so the fixture clears and rewires both for each test. A change of protocolSource
 * takes effect through ResetCurProtocol.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/error.h"
#include "net/dispatch/lua_net_util.h"
#include "net/records/socket_data.h"
#include "net_fixture.h"
#include "script/lua_byte_buffer.h"

using namespace net_test;
using LuaFramework::LuaNetUtil;

namespace {

/// Stands in for a script function: records what it is called with.
struct Calls {
    std::vector<std::tuple<eng::Value, std::uint16_t, std::string>> got;
    // The function holds a pointer to this object, so the object must stay in place for as long as
    // a message can reach the binding.
    LuaNetUtil::ScriptResponser Function() {
        return LuaNetUtil::ScriptResponser(
            [this](const eng::Value &module, std::uint16_t code, std::string_view bytes) {
                // The bytes are copied because the view points into a pooled buffer that the next
                // message reuses.
                got.emplace_back(module, code, std::string(bytes));
            });
    }
};

struct FakeHost : NetPorts::ScriptHostPort {
    bool bundle = true;
    std::vector<std::string> asked;
    bool ReadsFromBundle() override { return bundle; }
    std::optional<std::string> ReadZipPBFile(const std::string &path) override { return Answer(path); }
    std::optional<std::string> LoadTextResource(const std::string &path) override { return Answer(path); }
    // Both readers answer with the path they were given, so a test can tell which path was asked
    // for. No value stands for a file that is not there.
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
        // The lambda reads the fixture's member when called; the reset below makes that connection
        // the current one.
        LuaNetUtil::protocolSource = [this] { return protocol; };
        LuaNetUtil::ResetCurProtocol();
    }
    // The lambda captures this fixture, so it must not stay behind in the static field.
    ~ScriptFaceFixture() override { LuaNetUtil::protocolSource = nullptr; }
    // Goes round the socket and the frame parser and queues a finished record. The length is
    // narrowed to 16 bits, so bodies must stay small.
    void Arrive(std::uint32_t id, std::vector<std::uint8_t> body, std::uint16_t code) {
        protocol->OnMessage(SocketShared::SocketData::Get(id, body, std::uint16_t(body.size()), 0, code));
    }
};

}  // namespace

TEST_F(ScriptFaceFixture, ABoundFunctionGetsEveryCodeWithTheRawBody) {
    Calls calls, withModule;
    LuaNetUtil::AddResponser(1004, calls.Function());
    LuaNetUtil::AddResponser(1006, withModule.Function(), eng::Value("module"));
    // The body contains a zero byte, which shows that it travels by length and does not end at the
    // first zero.
    Arrive(1004, {8, 1, 0, 7}, 0);
    Arrive(1004, {}, 5);
    // One byte after a four-byte body: stale bytes in a reused buffer would show up here.
    Arrive(1006, {3}, 0);
    protocol->OnProcessMessageQueue();
    ASSERT_EQ(calls.got.size(), 2u);
    EXPECT_EQ(calls.got[0],
              std::make_tuple(eng::Value(), std::uint16_t(0), std::string("\x08\x01\x00\x07", 4)));
    EXPECT_EQ(calls.got[1], std::make_tuple(eng::Value(), std::uint16_t(5), std::string()));
    ASSERT_EQ(withModule.got.size(), 1u);
    EXPECT_EQ(std::get<0>(withModule.got[0]), eng::Value("module")) << "the module table comes first";
    EXPECT_EQ(std::get<2>(withModule.got[0]), "\x03")
        << "only the body's bytes, not what an earlier one left";
}

TEST_F(ScriptFaceFixture, BodiesReachScriptsInOnePooledBufferThatComesBackAlsoAfterAnError) {
    // If the pool starts empty, one buffer is made and returned, giving 1. If it starts with 3,
    // one is borrowed and returned, giving 3. That is the maximum checked below.
    std::size_t pooled = LuaFramework::LuaByteBufferPool::Count();
    Calls calls;
    LuaNetUtil::AddResponser(50, calls.Function());
    LuaNetUtil::AddResponser(
        51, LuaNetUtil::ScriptResponser([](const eng::Value &, std::uint16_t, std::string_view) {
            throw eng::Error("script error");
        }));
    for (std::uint8_t i = 0; i < 3; ++i) Arrive(50, {i}, 0);
    Arrive(51, {9}, 0);
    Arrive(50, {4}, 0);
    // Three messages are delivered, the fourth throws and ends this run, and the fifth stays
    // queued.
    protocol->OnProcessMessageQueue();
    EXPECT_EQ(calls.got.size(), 3u);
    // One buffer served every message in turn and is back in the pool after the failure.
    EXPECT_EQ(LuaFramework::LuaByteBufferPool::Count(), std::max<std::size_t>(pooled, 1));
    protocol->OnProcessMessageQueue();
    ASSERT_EQ(calls.got.size(), 4u) << "the message after the failed one comes at the next step";
    EXPECT_EQ(std::get<2>(calls.got[3]), "\x04");
}

TEST_F(ScriptFaceFixture, AnIdWithAHandlerCannotBeBoundAgain) {
    protocol->AddResponser(11002, [](std::uint16_t, protocol::InputStream &) { return true; });
    Calls calls;
    // The C++ handler above already holds the id, and a script function may not replace it.
    EXPECT_THROW(LuaNetUtil::AddResponser(11002, calls.Function()), eng::Error);
    LuaNetUtil::AddResponser(20, calls.Function());
    EXPECT_THROW(LuaNetUtil::AddResponser(20, calls.Function()), eng::Error);
    // Of the three bindings tried, only the first one for id 20 succeeded; refused ones must not
    // raise the count.
    EXPECT_EQ(LuaNetUtil::LiveFunctionCount(), 1);
}

TEST_F(ScriptFaceFixture, ReleasedFunctionsIgnoreTheirMessages) {
    Calls calls;
    LuaNetUtil::AddResponser(30, calls.Function());
    EXPECT_EQ(LuaNetUtil::LiveFunctionCount(), 1);
    LuaNetUtil::ClearAllLuaFunction();
    EXPECT_EQ(LuaNetUtil::LiveFunctionCount(), 0);
    // Arrives after the release, so the message must be consumed without calling the function.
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
    // Of the two sends just made, only one is still waiting in the queue.
    EXPECT_EQ(protocol->GetSendQueueCount(), 1) << "paced like every request";
    LuaNetUtil::protocolSource = nullptr;
    // Clearing the source is not enough by itself: the current connection is dropped when it is
    // fetched again here.
    LuaNetUtil::ResetCurProtocol();
    EXPECT_EQ(LuaNetUtil::curProtocol(), nullptr);
    LuaNetUtil::Send(42, {5});  // before any network start: nothing happens
    // The count is unchanged, so the last send did not reach the connection used before.
    EXPECT_EQ(protocol->GetSendQueueCount(), 1);
}

TEST_F(ScriptFaceFixture, DecodesBase64AndLoadsSchemaFilesFromWhereScriptsComeFrom) {
    EXPECT_EQ(LuaNetUtil::GetLuaByteBuffer("AQID"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_THROW(LuaNetUtil::GetLuaByteBuffer("@@@"), eng::Error);
    auto host = std::make_shared<FakeHost>();
    // Works on a copy of the installed set, so the fake ports stay in place when the host is
    // added.
    auto ports = NetPorts::Installed();
    ports.scriptHost = host;
    NetPorts::Install(ports);
    auto text = [](std::vector<std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); };
    EXPECT_EQ(text(LuaNetUtil::LoadLuaPBFile("SystemMsg.pb")), "bytes of PBLua/SystemMsg.pb");
    // The folder depends on the host: "PBLua/" when reading from the bundle, "Lua/PBLua/"
    // otherwise.
    host->bundle = false;
    EXPECT_EQ(text(LuaNetUtil::LoadLuaPBFile("SystemMsg.pb")), "bytes of Lua/PBLua/SystemMsg.pb");
    // The host answers with no value, which the loader turns into an error.
    EXPECT_THROW(LuaNetUtil::LoadLuaPBFile("missing.pb"), eng::Error);
}
