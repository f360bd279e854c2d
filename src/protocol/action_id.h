/*
 * Names protocol message numbers as compile-time constants. Most replies carry their request's
 * number plus one: ReqAccountLoginId is 11001 and ResAccountLoginId is 11002. Nothing here
 * enforces that pattern, so a reply's number has to be taken by name and not computed from the
 * request. The constants keep no state and need no order of use. Their type is that of
 * IdGenerator::Id<T>::Value, so the two compare without a conversion.
 */
#pragma once
/// Message id constants by message name: the dungeon battle messages, then the login,
/// scene and system messages. The id binding does not read them; code that names an id
/// in a table or a log uses these.

#include <cstdint>

namespace Message {

// Serves only as a named scope: the constants are static, so ActionId::ReqHeartbeatId needs no
// object and an instance carries no data. Being constexpr, they can stand as case labels and
// template arguments.
class ActionId {
public:
    ActionId() = default;

    static constexpr std::uint32_t ReqCreateDungeonId = 12101;
    static constexpr std::uint32_t ReqEnterDungeonId = 12103;
    static constexpr std::uint32_t ReqExitDungeonId = 12105;
    static constexpr std::uint32_t ReqBattleOperationId = 12107;
    static constexpr std::uint32_t ReqClientActionEndId = 12109;
    // Outside the plus-one pattern: ResDungeonBattleRecordId is 12212, not 12114.
    static constexpr std::uint32_t ReqDungeonBattleRecordId = 12113;
    static constexpr std::uint32_t ResCreateDungeonId = 12102;
    // Equal to ReqEnterDungeonId, so one switch cannot have both as case labels.
    static constexpr std::uint32_t MsgEnterDungeonId = 12103;
    static constexpr std::uint32_t ResEnterDungeonId = 12104;
    static constexpr std::uint32_t ResExitDungeonId = 12106;
    static constexpr std::uint32_t ResBattleOperationId = 12108;
    // The battle's Msg numbers rise in steps of two from here, 12200 to 12210, and the battle
    // record reply takes the next even number.
    static constexpr std::uint32_t MsgCastSkillEndId = 12200;
    static constexpr std::uint32_t MsgBattleStartId = 12202;
    static constexpr std::uint32_t MsgBattleStopId = 12204;
    static constexpr std::uint32_t MsgRoundBeginId = 12206;
    static constexpr std::uint32_t MsgRoundEndId = 12208;
    static constexpr std::uint32_t MsgOperationBeginId = 12210;
    static constexpr std::uint32_t ResDungeonBattleRecordId = 12212;

    static constexpr std::uint32_t ReqAccountLoginId = 11001;
    static constexpr std::uint32_t ReqLoginServersId = 11003;
    static constexpr std::uint32_t ReqServerListId = 11005;
    static constexpr std::uint32_t ReqUserLoginId = 11007;
    static constexpr std::uint32_t ReqCreateRoleId = 11009;
    static constexpr std::uint32_t ReqRoleEnterWorldId = 11011;
    static constexpr std::uint32_t ReqLeaveWorldId = 11013;
    static constexpr std::uint32_t ReqReconnectLoginId = 11015;
    static constexpr std::uint32_t ResAccountLoginId = 11002;
    static constexpr std::uint32_t ResLoginServersId = 11004;
    static constexpr std::uint32_t ResServerListId = 11006;
    static constexpr std::uint32_t ResUserLoginId = 11008;
    static constexpr std::uint32_t ResCreateRoleId = 11010;
    static constexpr std::uint32_t ResRoleEnterWorldId = 11012;
    static constexpr std::uint32_t ResLeaveWorldId = 11014;
    static constexpr std::uint32_t ResReconnectLoginId = 11016;
    // Even numbers again, up to 11028, but with no request one below them in this list.
    static constexpr std::uint32_t MsgHeroesInfoId = 11018;
    static constexpr std::uint32_t MsgQueuesInfoId = 11020;
    static constexpr std::uint32_t MsgSyncCounterId = 11022;
    static constexpr std::uint32_t MsgUpdateCounterId = 11024;
    static constexpr std::uint32_t MsgMailsInfoId = 11026;
    static constexpr std::uint32_t MsgAdditionInfoId = 11028;
    static constexpr std::uint32_t MsgEnterWorldId = 11099;
    static constexpr std::uint32_t ReqEnterSceneId = 11111;
    static constexpr std::uint32_t ReqRoleMoveId = 11121;
    static constexpr std::uint32_t ReqEnterPortalSceneId = 11123;
    static constexpr std::uint32_t ReqEnterCollectSceneId = 11125;
    static constexpr std::uint32_t MsgEnterSceneId = 11101;
    static constexpr std::uint32_t MsgExitSceneId = 11102;
    static constexpr std::uint32_t MsgUpdateSceneRoleInfoId = 11104;
    static constexpr std::uint32_t ResEnterSceneId = 11112;
    // One above ReqRoleMoveId (11121) although it is a Msg and not a Res, so a number alone does
    // not tell the prefix.
    static constexpr std::uint32_t MsgRegionBroadCastId = 11122;
    static constexpr std::uint32_t ReqGetBlowFishKeyId = 1001;
    static constexpr std::uint32_t ResGetBlowFishKeyId = 1002;
    static constexpr std::uint32_t ReqServerTimeId = 1003;
    static constexpr std::uint32_t ResServerTimeId = 1004;
    static constexpr std::uint32_t ReqHeartbeatId = 1005;
    static constexpr std::uint32_t ResHeartbeatId = 1006;
    // This request and the next have no Res constant in this list.
    static constexpr std::uint32_t ReqMapLoadingDoneId = 1011;
    static constexpr std::uint32_t ReqClientGMCommandId = 1013;
};

}  // namespace Message
