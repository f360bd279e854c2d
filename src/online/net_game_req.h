#pragma once
/// The requests that native code sends: the login chain (account login, channel and
/// phone verification, login queue, user login, enter world, reconnect), the connection
/// key, the heartbeat, the server time, a few scene requests of the local player and the
/// push registration; and the pacing of the local player's movement reports. The event
/// listeners take the event's one argument; the facade binds them (net.h).

#include <cstdint>
#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/math/vector.h"
#include "online/net.h"

class REFLECTED NET::GAME_REQ {
public:
    // ---- Movement report state; positions are world positions, x and z used ----

    static inline eng::Vec3 mLastMovePoint{0, 0, 0};
    static inline eng::Vec3 mLastSendPoint{0, 0, 0};
    static inline float mMoveElapsedTime = 0;
    /// Seconds between two reports; the joystick also looks this far ahead.
    static inline float mSendMoveInterval = 0.2f;
    static inline float mSendMoveDelta = 0.0001f;
    static inline bool isForceSend = false;

    // ---- Event listeners ----

    /// "REQ_LOGIN": the account login from PLAYER.accountName and the SDK's identity.
    static void ReqAccountLogin(const eng::Value &param);
    /// "REQ_PHONE_VERIFY": the parameter's text is the phone-login token.
    static void ReqPhoneVerify(const eng::Value &param);
    /// "REQ_UMENG_PHONE_VERIFY": the parameter's text is a JSON object with "app_key",
    /// "verify_id" and "token".
    static void ReqUmengPhoneVerify(const eng::Value &param);
    /// "REQ_TARSEL_VERIFY": the parameter's text is the channel login token.
    static void ReqTarselLogin(const eng::Value &param);
    /// "REQ_QUICKSDK_VERIFY": the parameter's text is the token, "|" and the user id.
    static void ReqQuickSDKLogin(const eng::Value &param);
    /// "REQ_CLIENT_QUEUE_INFO": the parameter is the account's 64-bit user id.
    static void ReqClientQueueInfo(const eng::Value &param);
    /// "REQ_CONNECT_TO_ZONE": the parameter's text is the 64-bit role guid in decimal.
    static void ReqConnectToZone(const eng::Value &param);
    static void ReqHeartbeat(const eng::Value &param);
    static void ReqServerTime(const eng::Value &param);
    /// The battle requests of "REQ_CLIENT_ACTION_END", "REQ_BATTLE_VIDEO",
    /// "REQ_BATTLE_VIDEO_PLAY" and "REQ_ARENA_CROSS_BATTLE_VIDEO".
    static void ReqClientActionEnd(const eng::Value &param);
    static void ReqBattleVideo(const eng::Value &param);
    static void ReqBattleVideoPlay(const eng::Value &param);
    static void ReqArenaCrossBattleVideo(const eng::Value &param);
    /// The parameter's text is the dungeon id in decimal (0 when not a number).
    static void ReqEnterNextDungeon(const eng::Value &param);
    static void RequestEnterDungeon(std::int32_t dungeonId);

    // ---- Direct calls ----

    static void RequestBlowFishKey();
    static void ReqUserLogin(const std::string &token, std::int64_t userId);
    /// Sends the reconnect login after one second of game time; each call its own.
    static void ReqReconnectLogin();
    static void ReqEnterPortalScene(std::int32_t npcId);
    static void ReqEnterCollectScene(std::int32_t collectId);
    static void ReqRoleTransferPos(float x, float y);
    static void SendPushRegister();

    // ---- Movement reports ----

    static void UpdateMovePoint(float x, float y);
    /// As UpdateMovePoint, and the next tick reports at once (a turn at a path corner).
    static void UpdateMoveLastPoint(float x, float y);
    /// The joystick's next walkable point.
    static void Move(const eng::Vec3 &destPoint);
    /// The report tick of the zone frameworks.
    static void Process(float deltaTime);
    /// Reports a stop on a client-found path at once.
    static void ReqStopMove();
    /// Sends one report, or with a full send queue pulls the local character back to
    /// the last position the server received.
    static void ReqRoleMove(float x, float y);
    /// Drops the queued reports and takes the last point as reported.
    static void ClearMoveSendSeq();

private:
    static void SendReconnectLogin();
};
