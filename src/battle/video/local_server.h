#pragma once
/// The stand-in for the game server while a battle video replays: the network sender
/// hands it the four requests it answers (action end, battle record, exit, skip) instead
/// of putting them on the wire, and each frame it answers them from the video.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <span>

#include "net/ports.h"

namespace Battle {

class LocalServer : public NetPorts::LocalBattleServerPort {
public:
    using Responser = std::function<void()>;

    static LocalServer &Inst();

    bool IsStart() override { return isStart; }
    bool NeedSendServer(std::uint32_t id) override { return !Responsers().contains(id); }
    void Send(std::uint32_t id, const protocol::IMessage &message) override;
    void Send(std::uint32_t id, std::span<const std::uint8_t> body) override;
    /// Stopping drops the requests still waiting, so that none is answered in a later
    /// replay.
    void SetLocalServerStart(bool start);
    /// Answers the queued requests in the order they were sent.
    void Process();

    /// Requests waiting for their answer, by id; the answers ignore the content.
    std::size_t Waiting() const;

private:
    LocalServer() = default;
    /// The table, built on first use: the wire ids are read then, after the network
    /// client has set them.
    const std::map<std::uint32_t, Responser> &Responsers();
    void BindServerResponser();
    void Queue(std::uint32_t id);

    std::map<std::uint32_t, Responser> serverResponsers;
    std::deque<std::uint32_t> msgServerQueue;
    mutable std::mutex queueLock;
    bool isStart = false;
};

}  // namespace Battle

namespace ZoneServerLib {

/// Forwards the local server's answers to the battle video manager.
class LocalGateServer {
public:
    static LocalGateServer &Inst();
    void OnResponse_ReqClientActionEnd();
    void OnResponse_ReqDungeonBattleRecord();
    void OnResponse_ReqExitDungeon();
    void OnResponse_ReqSkipBattle();
};

}  // namespace ZoneServerLib
