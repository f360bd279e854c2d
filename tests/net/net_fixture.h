#pragma once
// Shared pieces of the network tests: a loopback listener the test drives, fake ports that
// record what the connection asked of the layers above, the configuration rows, and
// helpers that build server frames and step the network in bounded loops.

#include <google/protobuf/io/coded_stream.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_manager.h"
#include "core/tables/data_list_manager.h"
#include "engine/io/poll.h"
#include "net/connection/net_protocol.h"
#include "net/frames/frame_layout.h"
#include "net/link/tcp.h"
#include "net/ports.h"
#include "protocol/login_request.h"
#include "protocol/login_response.h"
#include "protocol/scene_request.h"
#include "protocol/scene_response.h"
#include "protocol/system_msg.h"
#include "support/loopback_listener.h"

namespace net_test {

using support::Listener;

/// Records every upward call of the network client.
struct FakePorts : NetPorts::WaitPanelPort,
                   NetPorts::GatePort,
                   NetPorts::LoginRequestPort,
                   NetPorts::MovementPort,
                   NetPorts::LocalBattleServerPort {
    int waits = 0, closes = 0, reconnects = 0, keyRequests = 0;
    float waitSeconds = -1;  ///< The seconds of the last wait panel.
    NetPorts::Endpoint gate{"127.0.0.1", 1};
    std::vector<std::pair<float, float>> moves;
    bool localStarted = false;
    std::uint32_t localId = 0;
    std::vector<std::uint32_t> localGot;

    void Wait(int, float seconds) override {
        ++waits;
        waitSeconds = seconds;
    }
    void CloseWait() override { ++closes; }
    NetPorts::Endpoint CurrentGate() override { return gate; }
    void ReqReconnectLogin() override { ++reconnects; }
    void RequestBlowFishKey() override { ++keyRequests; }
    void OnMoveWritten(float x, float y) override { moves.emplace_back(x, y); }
    bool IsStart() override { return localStarted; }
    bool NeedSendServer(std::uint32_t id) override { return id != localId; }
    void Send(std::uint32_t id, const protocol::IMessage &) override { localGot.push_back(id); }
    void Send(std::uint32_t id, std::span<const std::uint8_t>) override { localGot.push_back(id); }
};

inline std::shared_ptr<FakePorts> InstallFakePorts() {
    auto fake = std::make_shared<FakePorts>();
    NetPorts::Ports ports;
    ports.waitPanel = fake;
    ports.gate = fake;
    ports.loginRequests = fake;
    ports.movement = fake;
    ports.localBattleServer = fake;
    NetPorts::Install(ports);
    return fake;
}

/// Loads "GameClientConfig" with the given "name,value" rows.
inline void LoadConfig(const std::vector<std::pair<std::string, std::string>> &rows) {
    std::string text = ",GameClientConfig\nid,name,default\nint,string,string\n";
    int id = 1;
    for (auto &[name, value] : rows) text += std::to_string(id++) + "," + name + "," + value + "\n";
    DataProperty::DataListManager::Inst().ParseCSV("", text);
}

/// Stores the wire ids of the schema files the network uses.
inline void GenerateIds() {
    Message::SystemMsg_IdGenerator::GenerateId();
    Message::LoginRequest_IdGenerator::GenerateId();
    Message::LoginResponse_IdGenerator::GenerateId();
    Message::SceneRequest_IdGenerator::GenerateId();
    Message::SceneResponse_IdGenerator::GenerateId();
}

inline std::shared_ptr<NetProtocol> MakeConnection() {
    auto protocol = std::make_shared<NetProtocol>();
    protocol->Initialize();
    return protocol;
}

/// One frame of the server: length (body + 6), result code, message id, body.
inline std::vector<std::uint8_t> ServerFrame(std::uint32_t id, const std::vector<std::uint8_t> &body,
                                             std::uint16_t code = 0) {
    std::vector<std::uint8_t> frame(8 + body.size());
    std::uint16_t length = std::uint16_t(body.size() + 6);
    frame[0] = std::uint8_t(length);
    frame[1] = std::uint8_t(length >> 8);
    frame[2] = std::uint8_t(code);
    frame[3] = std::uint8_t(code >> 8);
    for (int i = 0; i < 4; ++i) frame[4 + i] = std::uint8_t(id >> (8 * i));
    std::copy(body.begin(), body.end(), frame.begin() + 8);
    return frame;
}

/// The bytes a handler's stream is pointed at.
inline std::vector<std::uint8_t> BodyOf(protocol::InputStream &stream) {
    const void *data = nullptr;
    int size = 0;
    if (!stream.GetDirectBufferPointer(&data, &size)) return {};
    auto bytes = static_cast<const std::uint8_t *>(data);
    return {bytes, bytes + size};
}

/// Runs `step` while the condition is false, within a wall-clock bound.
template <class Condition, class Step>
bool StepUntil(Condition condition, Step step, double bound_seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound_seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        step();
    }
    return true;
}

/// Polls I/O and runs one network step of `dt` seconds.
inline void Step(NetProtocol &protocol, float dt = 0.02f) {
    eng::PollIo();
    protocol.Process(dt);
}

/// A connection that has reached the given connected state with the listener as its peer.
inline bool ConnectTo(NetProtocol &protocol, Listener &listener, bool gate, FakePorts &fake) {
    if (gate) {
        fake.gate = {"127.0.0.1", listener.port()};
        protocol.ConnectToGate(nullptr);
    } else {
        protocol.serverInfo = {"127.0.0.1", listener.port()};
        protocol.StartConnectBarrack();
    }
    auto want = gate ? NetProtocol::ConnectType::CONNECTED_GATE : NetProtocol::ConnectType::CONNECTED_BARRACK;
    return StepUntil([&] { return protocol.CurConnectType() == want && listener.Accept(); },
                     [&] { Step(protocol, 0.25f); });
}

/// Counts the times an event is raised while it lives.
class EventCounter {
public:
    explicit EventCounter(std::string name) : name_(std::move(name)) {
        CustomEventSystem::EventManager::AddListener(name_, callback_);
    }
    ~EventCounter() { CustomEventSystem::EventManager::RemoveListener(name_, callback_); }
    int count() const { return *count_; }

private:
    std::string name_;
    std::shared_ptr<int> count_ = std::make_shared<int>(0);
    CustomEventSystem::EventManager::EventListenerDelegate callback_{
        [count = count_](const eng::Value &) { ++*count; }};
};

}  // namespace net_test
