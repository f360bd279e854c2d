/*
 * Two adapters without state of their own forward port calls to NET, PLAYER and ServerManager, so
 * every answer is read at the moment of the call. State that is not there yet comes back as an
 * empty value: a default endpoint, nullopt or an empty string. InstallOnlinePorts makes one object
 * of each adapter and puts it into three slots of the installed tables.
 */
#include "online/online_ports.h"
#include "battle/video/local_server.h"

#include <memory>

#include "actors/kinds/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "net/ports.h"
#include "online/net.h"
#include "online/net_game_req.h"
#include "online/server_manager.h"
#include "platform/ports.h"

namespace online {
namespace {

class NetSide : public NetPorts::GatePort, public NetPorts::LoginRequestPort, public NetPorts::MovementPort {
public:
    NetPorts::Endpoint CurrentGate() override {
        // The reference outlives the temporary pointer from Instance because the manager's own
        // static pointer keeps the object alive.
        auto &gate = ServerManager::Instance()->curGateServerItem;
        if (!gate) return {};
        return {gate->ip, gate->port};
    }
    void ReqReconnectLogin() override { NET::GAME_REQ::ReqReconnectLogin(); }
    void RequestBlowFishKey() override { NET::GAME_REQ::RequestBlowFishKey(); }
    // A written move report is what the server will echo: the own character keeps it to
    // know its echo, and the player keeps it as the last position the server received.
    void OnMoveWritten(float x, float y) override {
        auto actor = PLAYER::currentActor;
        // Without a current character neither record is written, so the two change together or not
        // at all.
        if (!actor) return;
        actor->SaveSyncPath(x, y);
        PLAYER::SaveSendMovePos(x, y);
    }
};

class PlatformSide : public PlatformPorts::PlayerPort,
                     public PlatformPorts::ServerPort,
                     public PlatformPorts::NetPort {
public:
    std::string accountName() const override { return PLAYER::accountName; }
    void accountName(const std::string &name) override { PLAYER::accountName = name; }
    std::int64_t uid() const override { return PLAYER::uid; }
    int roleCount() const override { return PLAYER::roleCount; }
    std::optional<ActorInfo> CurrentActor() const override {
        eng::Handle<PCActor> actor = PLAYER::CurrentActor();
        // A character can exist before its info does, so both are checked before the dereference
        // below.
        if (!actor || !actor->Info()) return std::nullopt;
        // The leading :: picks the global character record; the unqualified ActorInfo below is the
        // port's return type.
        const ::ActorInfo &info = *actor->Info();
        return ActorInfo{info.uid, info.name, info.level, info.militaryRank, info.sex};
    }
    std::string guildName() const override {
        // The cast gives null both for no info and for info that is not a PlayerInfo, and either
        // case yields an empty name.
        auto player = std::dynamic_pointer_cast<PlayerInfo>(PLAYER::currentActorInfo);
        return player ? player->guildName : "";
    }

    std::optional<ServerItem> curServerItem() const override {
        auto &item = ServerManager::Instance()->curServerItem;
        if (!item) return std::nullopt;
        return ServerItem{item->serverId, item->name, item->payNotifyUrl};
    }
    double GetServerTime() const override {
        // Dividing by 1000.0 keeps the fraction: 1500 ms becomes 1.5 s.
        return double(LocalTimestamp::ToMilliseconds(ServerManager::GetServerTime())) / 1000.0;
    }

    bool IsConnectedToBarrack() const override { return NET::IsConnectedToBarrack(); }
};

}  // namespace

void InstallOnlinePorts() {
    // The three slots share ownership of this one object, so it lives until the last of them is
    // replaced.
    auto net = std::make_shared<NetSide>();
    NetPorts::Installed().gate = net;
    NetPorts::Installed().loginRequests = net;
    NetPorts::Installed().movement = net;
    // The process's one local battle server; never freed through the port.
    NetPorts::Installed().localBattleServer =
        std::shared_ptr<NetPorts::LocalBattleServerPort>(&Battle::LocalServer::Inst(), [](auto *) {});
    auto platform = std::make_shared<PlatformSide>();
    PlatformPorts::Installed().player = platform;
    PlatformPorts::Installed().server = platform;
    PlatformPorts::Installed().net = platform;
}

}  // namespace online
