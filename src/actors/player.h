#pragma once
/// The process-wide state of the local player: the login identity that the login chain
/// fills and reads (account, gate token, user id, role guid, the token of the last world
/// entry, the wrapped connection keys), the movement the server last received, the local
/// character while one stands in the world, the last touch, and the client walks. The login
/// tokens live in memory only.
/// Built from: the login identity and the local player state.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/math/vec2.h"
#include "engine/core/error.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

class Actor;
class ActorInfo;
class Joystick;
enum class PathFindType : std::int32_t;
enum class ActorType : std::int32_t;
class PCActor;
enum class ActorType : std::int32_t;
enum class PathFindType : std::int32_t;
namespace DataProperty {
class DataList;
}
namespace eng {
class Object;
}
namespace Message::Model {
class RoleBaseInfo;
class UnitInfo;
}  // namespace Message::Model

/// What the local player's state and the movement reports ask of the local character.
/// The zone's character implements it and sets itself as `PLAYER::currentActor`.
class LocalActor {
public:
    virtual ~LocalActor() = default;
    /// Movement reports are wanted from this character.
    virtual bool isSendMovePoint() const = 0;
    virtual bool IsAlive() const = 0;
    /// The base id of the character's record.
    virtual std::int32_t baseId() const = 0;
    /// The camp, tavern or guild map, where the player's moves are not reported.
    virtual bool IsInUnreportedMap() const = 0;
    /// The position last reported by the character's own movement.
    virtual CommonUtility::Vec2 lastPosition() const = 0;
    /// The last position becomes (0, 0).
    virtual void ResetLastPos() = 0;
    /// The record's destination becomes its current position.
    virtual void StopAtCurrentPosition() = 0;
    /// A forced movement to (x, y) from (x, y).
    virtual void ResetMovement(float x, float y) = 0;
    virtual void InitPath(const CommonUtility::Vec2 &from, const CommonUtility::Vec2 &to) = 0;
    /// Restarts the stored client path (to a position, an NPC or a collectable).
    virtual void OnActorMoveByClientPathData() = 0;
    /// Moves from the character's position toward (x, y) on the client.
    virtual void SetupMovementClient(float x, float y) = 0;
    /// Ends walking a client-found path.
    virtual void StopClientFindPathState() = 0;
    /// A move report to (x, y) was written to the connection: the server's echo of it is
    /// the character's own movement.
    virtual void SaveSyncPath(float x, float y) = 0;
};

class REFLECTED PLAYER {
public:
    static inline std::string accountName;
    /// The gate login token of the account login; never written to a log.
    static inline std::string loginToken;
    static inline std::int64_t loginUserId = 0;
    /// The token of the last enter-world reply, sent back to reconnect; never logged.
    static inline std::int32_t offlineToken = 0;
    /// The chosen role's guid: below 1 until a role is chosen, 0 after Clear.
    static inline std::int64_t uid = 0;
    /// The wrapped key text of an earlier connection; absent until the first key.
    static inline std::optional<std::string> OldBlowFish;
    /// The wrapped key text of the current connection.
    static inline std::string BlowFish;
    static inline std::int32_t roleCount = 0;
    static inline bool mapTransforming = false;
    /// The player's current main task.
    static inline std::int32_t mainTaskId = 0;
    /// The facing to give the own character after the next loading; 0 for none.
    static inline float tempLookAngle = 0;
    /// The cutscene the player is in.
    static inline std::int32_t plotId = 0;
    static inline bool isFirstCreateRole = false;
    /// The player walks a path found on the client.
    static inline bool IsFindPathInClient = false;

    /// The local character; null while none stands in the world.
    HIDDEN static inline std::shared_ptr<LocalActor> currentActor;

    /// The last position the server received; written by the network writer, possibly
    /// on another thread: Save and Get take it as one unit.
    static inline CommonUtility::Vec2 sendMovePos;
    static void SaveSendMovePos(float x, float y) {
        std::lock_guard lock(sendMoveLock);
        sendMovePos = {x, y};
    }
    static CommonUtility::Vec2 GetSendMovePos() {
        std::lock_guard lock(sendMoveLock);
        return sendMovePos;
    }

    /// The character under the last touch, and the last touched one other than the own.
    static inline eng::Handle<Actor> inputTargetActor;
    static inline eng::Handle<Actor> hudTargetActor;
    static inline eng::Vec3 InputPoint;
    /// A touch that the scene framework has not handled yet, and whether it was a release.
    static inline bool IsPlayerInput = false;
    static inline bool InputIsUp = false;

    // Read and written by the scripts only.
    static inline std::int32_t channelId = 0;
    static inline std::int32_t ChatServerID = 101;
    static inline std::int32_t inTriangleIndex = -1;
    static inline bool isTreasureHunting = false;
    static inline bool IsTheSameMap = false;
    /// The path-finding marker the scripts assign.
    static inline eng::Handle<eng::Object> pathFinding;

    /// The own role's record, a player record; none before a role enters the world.
    HIDDEN static inline std::shared_ptr<ActorInfo> currentActorInfo;

    /// The own role's record, a player record.
    static std::shared_ptr<ActorInfo> CurrentActorInfo();
    static void CurrentActorInfo(std::shared_ptr<ActorInfo> info);
    PROPERTY static bool IsNeedReturnCamp() { return isNeedReturnCamp; }
    static void SetIsReturnCamp(bool isNeed) { isNeedReturnCamp = isNeed; }
    /// The table `GameClientConfig`, looked up on first use.
    PROPERTY static std::shared_ptr<DataProperty::DataList> GameConfig();
    /// The own character of the scene, looked up in the registry by the record's id and
    /// cached; none while it is not built.
    PROPERTY static eng::Handle<PCActor> CurrentActor();
    static void InitPlayer(const Message::Model::RoleBaseInfo &info);
    static void UpdatePlayer(const Message::Model::UnitInfo &info);
    static void SetZonePlayerStartPos();
    static void SetBattlePlayerStartPos();
    static void SetInput(eng::Handle<Actor> target, eng::Vec3 point, bool isUp);
    static void SetClientFindPathState(float endRange, std::function<void()> callBack);
    static bool CheckMoveDestRange(eng::Handle<Actor> actor, const CommonUtility::Vec2 &dest);
    static void AutoFindingEnd(eng::Handle<Actor> actor, bool isMoveEnd);
    static void OnLoadingEndMoveCallback();
    static void ClearLoadingEndMoveCallback();
    static void OnTransferPosCallback();
    static void SetJoyStickEnable(bool enable);
    /// Builds the look from its text and changes the own character's model, animated.
    static void ChanageModel(const std::string &modelStr);
    /// The main task is past the "PlayerBackActive" limit: the back ornament shows.
    static bool CheckIsActiveBack();
    static void OnClientFindPathMoveEnd();
    static void ShowAutoFindingEff();
    static void HideAutoFindingEff();

    // ---- Walks across scenes and transfers inside a scene ----
    /// Fills the chain of scenes to walk through and returns its length.
    static std::int32_t CalcCrossScenePath(std::int32_t fromSceneId, std::int32_t toSceneId,
                                           std::int32_t lastTargetId);
    static void StartCrossScenePathFind(PathFindType pathFindType, std::int32_t id, ActorType actorType,
                                        std::function<void()> callback);
    static void StartCrossScenePathFind(PathFindType pathFindType, float x, float y, float endRange,
                                        std::function<void()> callback);
    static void SetLoadingEndMoveCallback(PathFindType pathFindType, std::int32_t sceneId, std::int32_t id,
                                          ActorType actorType, std::function<void()> callback);
    static void SetLoadingEndMoveCallback(PathFindType pathFindType, std::int32_t sceneId, float x, float y,
                                          float endRange, std::function<void()> callback);
    static void SetTransferPosCallback(PathFindType pathFindType, std::int32_t sceneId, float x, float y,
                                       float endRange, std::function<void()> callback);
    static void ClearTransferPosCallback() { transferPosCallback = nullptr; }
    /// The server refused a transfer: the own character is restored where it stands.
    static void OnTransferPosFail();

    // ---- States of the own character ----
    static void SetCollectState(float collectTime, bool isTreatCollect);
    static void OnFishStart();
    static void OnFishEnd();

    /// The move stick of the current scene, which the UI set-up hands over.
    static void SetJoystick(eng::Handle<Joystick> joystick) { mJoystickScript = joystick; }
    /// None before the UI set-up.
    PROPERTY static eng::Handle<Joystick> PlayersJoystick() { return mJoystickScript; }
    /// The stick is shown, dragged and not paused.
    PROPERTY static bool IsUsingJoystick();
    /// Releases a stick in use, as if its finger had lifted.
    static void DisableJoystick();
    static void PauseJoystick(bool pause);

    static void Clear() { uid = 0; }
    static void ClearCurActor() {
        currentActor.reset();
        currentPCActor = {};
    }
    static void StopClientFindPathState();

    /// The own character of the scene, cached on first lookup.
    HIDDEN static inline eng::Handle<PCActor> currentPCActor;
    /// The arrival callback and the squared end range of the client walk.
    HIDDEN static inline std::function<void()> moveEndCallBack;
    static inline float autoMoveEndRange = 0;
    /// The scene ids of a walk across scenes through gates, the current scene first.
    static inline std::vector<std::int32_t> crossScenePath;
    /// The walk to resume after the next scene load, and after a transfer in the scene.
    HIDDEN static inline std::function<void()> loadingEndCallback;
    HIDDEN static inline std::function<void()> transferPosCallback;

private:
    static inline std::mutex sendMoveLock;
    static inline bool isNeedReturnCamp = false;
    static inline std::shared_ptr<DataProperty::DataList> mGameConfig;
    /// The main-task limit of the back ornament; negative until read.
    static inline std::int32_t backActiveLimit = -1;
    /// Where the own character starts in the next zone.
    static inline CommonUtility::Vec2 playerStartPos;
    static inline eng::Handle<Joystick> mJoystickScript;
    static inline bool stoppingWalk = false;
    /// The own character as the transfer restores it: current animation forgotten, out of
    /// its leave state or standing, dissolve ended.
    static void RestoreAfterTransfer();
    /// The position walk's next step in sceneId: the next gate, or the position itself.
    static void ContinuePositionWalk(PathFindType pathFindType, std::int32_t sceneId, float x, float y,
                                     float endRange, const std::function<void()> &callback);
};
