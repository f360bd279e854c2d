#pragma once
// The network facade started on the script host: the scripts' entry points of the login
// chain as recording stand-ins, the online ports with a recording wait panel, the
// configuration rows, a loopback peer that reads the client's frames, and replies fed
// through the handler table.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "actors/player.h"
#include "core/ports.h"
#include "engine/time/time.h"
#include "net/cipher/blow_fish.h"
#include "net/connection/net_protocol.h"
#include "net/dispatch/lua_net_util.h"
#include "net/dispatch/script_host.h"
#include "net/net_fixture.h"
#include "net/records/net_msg_stream.h"
#include "online/net.h"
#include "online/net_game_req.h"
#include "online/online_ports.h"
#include "online/server_manager.h"
#include "platform/ports.h"
#include "script/script_fixture.h"

namespace online_test {

using net_test::Listener;
using net_test::LoadConfig;
using net_test::StepUntil;

/// The scripts' side of the login chain: what native code calls is recorded in globals.
inline constexpr const char *kMainLua = R"(
tips, accountErrors, rebinds = {}, {}, 0
CShapeInterface = {}
function CShapeInterface.ReBindProtocol() rebinds = rebinds + 1 end
function CShapeInterface.GetPublicKey() return publicKey end
function CShapeInterface.OnResAccountLoginError(code) table.insert(accountErrors, code) end
ErrorCodeUtil = {}
function ErrorCodeUtil.ShowTipsByErrorCode(code) table.insert(tips, code) end
function Main() end
)";

/// Script calls of the core services, through the host.
struct HostScripts : CorePorts::ScriptPort {
    eng::Value Call(const std::string &function, const eng::Value::List &args) override {
        return LuaFramework::LuaManager::Inst()->CallValues(function, args);
    }
};

struct WaitRecorder : NetPorts::WaitPanelPort {
    int waits = 0, closes = 0;
    void Wait(int, float) override { ++waits; }
    void CloseWait() override { ++closes; }
};

/// One frame the client wrote: its id, whether it was keyed, and the body.
struct SentFrame {
    std::uint32_t id = 0;
    bool keyed = false;
    std::vector<std::uint8_t> body;
};

class OnlineTest : public scripttest::HostTest {
protected:
    std::shared_ptr<WaitRecorder> wait = std::make_shared<WaitRecorder>();
    std::vector<std::uint8_t> unread_;

    void SetUp() override {
        HostTest::SetUp();
        ForgetEarlierSessions();
        for (const char *stem : {"LoginRequest", "LoginResponse", "ShareModel", "SystemMsg"}) {
            std::ifstream in(std::string(CLIENT_PROTOCOL_DESCRIPTORS) + "/" + stem + ".pb", std::ios::binary);
            resources->builtin[std::string("Lua/PBLua/") + stem] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        NetPorts::Installed().scriptHost = std::make_shared<LuaFramework::LuaFileUtilsHost>();
        online::InstallOnlinePorts();
        NetPorts::Installed().waitPanel = wait;
        CorePorts::Installed().script = std::make_shared<HostScripts>();
        UseFolder({{"start.lua", "return ''"}, {"Main.lua", kMainLua}});
        Config(true);
        Start();
    }
    void TearDown() override {
        NET::Terminate();
        LuaFramework::LuaNetUtil::protocolSource = nullptr;
        LuaFramework::LuaNetUtil::ResetCurProtocol();
        NetPorts::Install({});
        PlatformPorts::Install({});
        CorePorts::Installed().script.reset();
        PLAYER::currentActor.reset();
        // The role that logged in is forgotten with its record, as a restart of the login
        // forgets it.
        PLAYER::Clear();
        PLAYER::CurrentActorInfo(nullptr);
        PLAYER::offlineToken = 0;
        HostTest::TearDown();
    }

    /// The connection's key of an earlier login and the pacing of the movement reports
    /// start as at the game's start: a point that an earlier case reported is not taken as
    /// this case's last report.
    static void ForgetEarlierSessions() {
        PLAYER::OldBlowFish.reset();
        NET::GAME_REQ::mLastMovePoint = {};
        NET::GAME_REQ::mLastSendPoint = {};
        NET::GAME_REQ::mMoveElapsedTime = 0;
        NET::GAME_REQ::isForceSend = false;
    }
    static void Config(bool encrypt) {
        LoadConfig({{"BlowFishEncrypt", encrypt ? "true" : "false"},
                    {"SendCacheMax", "20"},
                    {"HeartBeatTime", "60"}});
    }
    /// One frame of the game, then the network step as the frameworks run it.
    static void Step() {
        eng::FrameLoop::RunFrame();
        NET::Process(eng::Time::deltaTime());
    }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    /// The value of a script expression, as the fixture's Global shows it.
    static std::string Eval(const std::string &expression) {
        Lua().DoString("probe = " + expression, "=probe");
        return Global("probe");
    }
    /// Runs a reply through the handler table, as a recorded message would.
    static bool Reply(std::uint32_t id, const protocol::IMessage &message, std::uint16_t code = 0) {
        static std::string bytes;
        bytes = protocol::ToBytes(message);
        auto stream = NetWork::NetMsgInStream::Get();
        stream->Reset(reinterpret_cast<const std::uint8_t *>(bytes.data()), 0, int(bytes.size()));
        return NET::ParseServerMsg(id, code, stream);
    }
    /// Runs a reply as the answer to a request of the client's on the current link.
    static bool Answer(std::uint32_t id, const protocol::IMessage &message, std::uint16_t code = 0) {
        NET::Protocol()->AwaitReply(id);
        return Reply(id, message, code);
    }
    /// The connection at the gate with the listener as its peer.
    static bool ConnectGate(Listener &peer) {
        ServerManager::Instance()->curGateServerItem =
            std::make_shared<ServerItem>(1, "127.0.0.1", peer.port());
        NET::Protocol()->ConnectToGate(nullptr);
        return StepUntil(
            [&] {
                return NET::Protocol()->CurConnectType() == NetProtocol::ConnectType::CONNECTED_GATE &&
                       peer.Accept();
            },
            [] { Step(); });
    }
    /// The frames the peer has read so far, keyed ones deciphered with the connection's key.
    std::vector<SentFrame> Received(Listener &peer) {
        peer.Read(unread_);
        std::vector<SentFrame> frames;
        while (unread_.size() >= 2) {
            std::size_t length = NetFrames::ReadU16(unread_.data());
            if (unread_.size() < 2 + length) break;
            std::uint16_t plen = NetFrames::ReadU16(unread_.data() + 2);
            SentFrame frame{NetFrames::ReadU32(unread_.data() + 4), length - 6 > plen, {}};
            std::vector<std::uint8_t> payload(unread_.begin() + 8, unread_.begin() + 2 + long(length));
            if (frame.keyed) payload = NET::Protocol()->blowFishInst->Decrypt_CBC_BTM(payload);
            frame.body.assign(payload.begin() + 8, payload.begin() + plen);
            frames.push_back(std::move(frame));
            unread_.erase(unread_.begin(), unread_.begin() + 2 + long(length));
        }
        return frames;
    }
    /// Steps until the peer has read `count` more frames (within the wall-clock bound).
    std::vector<SentFrame> ReceiveFrames(Listener &peer, std::size_t count) {
        std::vector<SentFrame> got;
        StepUntil(
            [&] {
                auto more = Received(peer);
                got.insert(got.end(), more.begin(), more.end());
                return got.size() >= count;
            },
            [] { Step(); }, 5);
        return got;
    }
    /// The frames the peer reads while `frames` more frames run.
    std::vector<SentFrame> SentWithin(Listener &peer, int frames) {
        std::vector<SentFrame> got;
        for (int i = 0; i < frames; ++i) {
            Step();
            auto more = Received(peer);
            got.insert(got.end(), more.begin(), more.end());
        }
        return got;
    }
    static std::vector<std::uint32_t> Ids(const std::vector<SentFrame> &frames) {
        std::vector<std::uint32_t> ids;
        for (const auto &frame : frames) ids.push_back(frame.id);
        return ids;
    }
};

}  // namespace online_test
