#pragma once
/// The native reply handlers that the facade binds to wire ids: the login chain and the
/// connection key (net_game_res_login.cpp), world entry, scene and region broadcast, and
/// the battle messages. Each takes the result code and a stream on the body, reads the
/// body only when the code is 0, and returns a flag that the dispatcher does not use.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/reflect_marks.h"
#include "online/net.h"
#include "protocol/message.h"

namespace Message {
class MsgCastSkillEnd;
class ResEnterDungeon;
}  // namespace Message

class REFLECTED NET::GAME_RES {
public:
    /// Runs the ten wire id steps, then binds the 27 native handlers in their order.
    static void BindGateProtocol();

    // ---- Login and key ----
    HIDDEN static bool OnResPhoneVerify(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResUmengPhoneVerify(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResTarselLogin(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResQuickSDKLogin(std::uint16_t errorCode, protocol::InputStream &stream);
    /// Switches the connection to the gate the reply names; the chain goes on there.
    HIDDEN static bool OnResAccountLogin(std::uint16_t errorCode, protocol::InputStream &stream);
    /// Unwraps the key, installs the cipher, then sends the user login, the queue request
    /// or (for a chosen role) the reconnect login.
    HIDDEN static bool OnGetBlowFishKey(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResHeartbeat(std::uint16_t errorCode, protocol::InputStream &stream);

    // ---- World entry, scene and region broadcast ----
    HIDDEN static bool OnResRoleEnterWorld(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResEnterScene(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnMsgRegionBroadCast(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResTitleWear(std::uint16_t errorCode, protocol::InputStream &stream);

    // ---- Battle ----
    HIDDEN static bool OnResEnterDungeon(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResNextEnterDungeon(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnMsgMechanicalResEnterDungeon(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnDungeonStateRefresh(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResBattleStart(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResRoundBegin(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResOperationBegin(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResOperationBeginCheckEnd(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResRoundEnd(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResBattleVideo(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnMsgCastSkillEnd(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResSkipBattleUnitInfo(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResArenaCrossBattleVideo(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnResClientActionEnd(std::uint16_t errorCode, protocol::InputStream &stream);
    HIDDEN static bool OnMsgCallMonsters(std::uint16_t errorCode, protocol::InputStream &stream);
    /// The guild collecting video piece, forwarded by the scripts; bound to no id.
    HIDDEN static bool OnResGuildCollectBattleVideo(std::uint16_t errorCode, protocol::InputStream &stream);
    /// The entry into a dungeon, shared by the live and the next-dungeon entries.
    HIDDEN static void EnterDungeon(const Message::ResEnterDungeon &msg);
    /// Plays a cast-skill-end message; the battle manager also releases held ones here.
    HIDDEN static void SetMsgCastSkillEnd(const std::shared_ptr<Message::MsgCastSkillEnd> &msg);

private:
    /// The gate continuation of the account login, once the gate is connected.
    static void OnGateConnected(std::int64_t userId, const std::string &token, bool isInQueue);
};
