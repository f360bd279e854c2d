#pragma once
/// The process-wide state of the local player: the login identity that the login chain
/// fills and reads (account, gate token, user id, role guid, the token of the last world
/// entry, the wrapped connection keys), the movement the server last received, and the
/// local character while one stands in the world. The login tokens live in memory only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/math/vec2.h"
#include "engine/core/reflect_marks.h"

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
    /// The player walks a path found on the client.
    static inline bool IsFindPathInClient = false;

    /// The local character; null while none stands in the world.
    HIDDEN static inline std::shared_ptr<LocalActor> currentActor;

    /// The last position the server received; written when a movement frame is written.
    static inline CommonUtility::Vec2 sendMovePos;
    static void SaveSendMovePos(float x, float y) { sendMovePos = {x, y}; }

    static void Clear() { uid = 0; }
    static void ClearCurActor() { currentActor.reset(); }
    static void StopClientFindPathState() {
        IsFindPathInClient = false;
        if (currentActor) currentActor->StopClientFindPathState();
    }
};
