/*
 * Requests sent during a replay are queued as bare ids and answered later, when Process looks each
 * one up in a table of responders and, by way of LocalGateServer, calls the matching method of
 * BattlePlayBackManager. The queue is shared between the senders and Process, and queueLock guards
 * it. The table is filled at the first lookup and kept from then on.
 */
#include "battle/video/local_server.h"

#include "battle/video/battle_play_back_manager.h"
#include "core/log/log_util.h"
#include "protocol/dungeon_request.h"
#include "protocol/id_generator.h"

namespace Battle {

LocalServer &LocalServer::Inst() {
    static LocalServer server;
    return server;
}

const std::map<std::uint32_t, LocalServer::Responser> &LocalServer::Responsers() {
    if (serverResponsers.empty()) BindServerResponser();
    return serverResponsers;
}

void LocalServer::BindServerResponser() {
    using Message::IdGenerator;
    // The lambdas may hold this reference for good, because the gate is a function-local static
    // that outlives the calls made through the table.
    auto &gate = ZoneServerLib::LocalGateServer::Inst();
    serverResponsers[IdGenerator::Id<Message::ReqClientActionEnd>::Value] = [&gate] {
        gate.OnResponse_ReqClientActionEnd();
    };
    serverResponsers[IdGenerator::Id<Message::ReqDungeonBattleRecord>::Value] = [&gate] {
        gate.OnResponse_ReqDungeonBattleRecord();
    };
    serverResponsers[IdGenerator::Id<Message::ReqExitDungeon>::Value] = [&gate] {
        gate.OnResponse_ReqExitDungeon();
    };
    serverResponsers[IdGenerator::Id<Message::ReqSkipBattle>::Value] = [&gate] {
        gate.OnResponse_ReqSkipBattle();
    };
}

void LocalServer::Queue(std::uint32_t id) {
    std::lock_guard hold(queueLock);
    msgServerQueue.push_back(id);
}

void LocalServer::Send(std::uint32_t id, const protocol::IMessage &) { Queue(id); }
void LocalServer::Send(std::uint32_t id, std::span<const std::uint8_t>) { Queue(id); }

void LocalServer::SetLocalServerStart(bool start) {
    isStart = start;
    // Starting leaves the queue as it is; the clearing below belongs to stopping.
    if (start) return;
    std::lock_guard hold(queueLock);
    msgServerQueue.clear();
}

std::size_t LocalServer::Waiting() const {
    std::lock_guard hold(queueLock);
    return msgServerQueue.size();
}

void LocalServer::Process() {
    std::deque<std::uint32_t> due;
    {
        std::lock_guard hold(queueLock);
        due.swap(msgServerQueue);
    }
    // Answered outside the lock: an answer may send the next request at once, which is
    // answered in the next run.
    for (std::uint32_t id : due) {
        auto found = Responsers().find(id);
        // Queue takes ids without checking them, so one that has no responder is dropped here.
        if (found == Responsers().end()) continue;
        // The try sits inside the loop so that a std::exception costs one answer and the remaining
        // requests still get theirs.
        try {
            found->second();
        } catch (const std::exception &e) {
            BrenicLog::LogUtil::Error("LocalServer", "OnProcessProtocol", e.what());
        }
    }
}

}  // namespace Battle

namespace ZoneServerLib {

LocalGateServer &LocalGateServer::Inst() {
    static LocalGateServer gate;
    return gate;
}

namespace {
template <class F>
void WithManager(F call) {
    // With no manager instance the request is used up without an answer.
    if (auto manager = Battle::BattlePlayBackManager::Inst()) call(*manager);
}
}  // namespace

void LocalGateServer::OnResponse_ReqClientActionEnd() {
    WithManager([](auto &m) { m.OnClientActionEnd(); });
}
void LocalGateServer::OnResponse_ReqDungeonBattleRecord() {
    WithManager([](auto &m) { m.OnDungeonBattleRecord(); });
}
void LocalGateServer::OnResponse_ReqExitDungeon() {
    WithManager([](auto &m) { m.OnExitDungeon(); });
}
void LocalGateServer::OnResponse_ReqSkipBattle() {
    WithManager([](auto &m) { m.OnSkipDungeon(); });
}

}  // namespace ZoneServerLib
