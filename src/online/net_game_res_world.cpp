// The handlers of world entry, the scene and the region broadcast: the enter-world reply
// sets up the local player, the enter-scene reply starts the scene loading, the title
// reply rebuilds the own title, and the region broadcast keeps the other characters of
// the player's region in step.

#include <cmath>
#include <string>
#include <vector>

#include <google/protobuf/io/coded_stream.h>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/records/actor_model_data.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/util/game_util.h"
#include "online/net_game_res.h"
#include "online/shell_port.h"
#include "platform/analytics/analytics_manager.h"
#include "platform/push/push_manager.h"
#include "protocol/login_response.h"
#include "protocol/scene_response.h"
#include "protocol/share_model.h"
#include "protocol/title_response.h"
#include "script/lua_byte_buffer.h"
#include "world/map/map_manager.h"

using BrenicLog::LogUtil;
using CustomEventSystem::EventManager;
using LuaFramework::LuaByteBuffer;
using LuaFramework::LuaByteBufferPool;

namespace {

// This code has its own branch in OnResRoleEnterWorld: the scripts get the reply's body, and
// neither a tip nor the return to the login follows from native code.
constexpr std::uint16_t kRoleIsBanned = 141;
enum UnitKind : std::int32_t { kUnitPlayer = 1 };

/// A pooled copy of the body the stream points at, handed back when it goes.
struct PooledBody {
    LuaByteBuffer buffer;
    // Taking the pointer does not consume the stream, so a message can still be parsed from it
    // afterwards, as OnResRoleEnterWorld does.
    explicit PooledBody(protocol::InputStream &stream) {
        const void *data = nullptr;
        int size = 0;
        // The dispatcher points the stream at exactly the body; an empty body has no buffer.
        if (!stream.GetDirectBufferPointer(&data, &size)) size = 0;
        buffer = LuaByteBufferPool::Get(static_cast<const std::uint8_t *>(data), size);
    }
    ~PooledBody() { LuaByteBufferPool::Recycle(buffer); }
    // A copy would hold the same buffer and hand it back to the pool a second time.
    PooledBody(const PooledBody &) = delete;
    PooledBody &operator=(const PooledBody &) = delete;
};

// A null position counts as unusable, as do NaN and infinity on either axis.
bool Finite(const Message::Model::PositionInfo *pos) {
    return pos && std::isfinite(pos->X()) && std::isfinite(pos->Y());
}

/// A unit whose sub-messages a character can be made from: a position, when given, is
/// a number on both axes.
bool UsableUnit(const Message::Model::UnitInfo &unit) {
    return !unit.Postion() || Finite(unit.Postion().get());
}

// Stricter than UsableUnit: a unit may come without a position, but a move needs both its current
// and its target position. MoveUnits dereferences them without a further test.
bool UsableMove(const Message::Model::MoveInfo &move) {
    return std::isfinite(move.Speed()) && Finite(move.CurPos().get()) && Finite(move.DestPos().get());
}

bool IsInUIScene() {
    auto map = MapManager::Inst();
    return map && map->IsInUIScene();
}

/// Brings a character that is already shown in line with its unit.
void UpdateShownUnit(Actor &actor, const Message::Model::UnitInfo &unit) {
    // The caller must have checked mInfo. Each value is compared before its update is called, so a
    // broadcast that repeats known data does not rebuild the name, title or model.
    auto &info = *actor.mInfo;
    if (info.name != unit.Name()) actor.UpdatePCActorName(unit.Name());
    if (info.militaryRank != unit.MilitaryRank()) actor.UpdatePCActorMilitaryRank(unit.MilitaryRank());
    if (info.titleId != unit.Title()) actor.UpdateTitleId(unit.Title());
    if (ModelFashionDataUtil::IsModelDataChange(info.modelData, unit))
        actor.ChangeActorModel(ModelFashionDataUtil::GetModelDataByUnitInfo(unit), true);
    // The guild name is kept in PlayerInfo, not in the common record. Both casts give null for
    // other kinds of characters, and the guild is then left alone.
    auto *player = dynamic_cast<PCActor *>(&actor);
    auto record = std::dynamic_pointer_cast<PlayerInfo>(actor.mInfo);
    if (actor.IsPlayerModel() && player && record && record->guildName != unit.GuildName())
        player->UpdatePCActorGuild(unit.GuildName());
}

void EnterUnits(CharacterManager &registry, const Message::MsgRegionBroadCast &msg) {
    for (const auto &region : msg.EnterUnits()) {
        auto unit = region.UnitInfo();
        if (!unit) continue;
        // An unusable unit is logged and skipped on its own; the remaining entries are still
        // handled.
        if (!UsableUnit(*unit)) {
            LogUtil::Error("NET_GAME_RES", "OnMsgRegionBroadCast",
                           "unit " + std::to_string(unit->InstanceId()) + " has no usable position");
            continue;
        }
        const std::int32_t id = unit->InstanceId();
        eng::Handle<Actor> actor = registry.GetActorById(id);
        // An unknown id is first registered and then checked against the display limit. A unit can
        // therefore have a record but no actor, a case MoveUnits provides for. An actor without a
        // record is left untouched.
        if (!actor) {
            registry.BindActorInfo(region);
            registry.CheckLimitToShowPC(id, false);
        } else if (actor->mInfo) {
            UpdateShownUnit(*actor, *unit);
        }
    }
}

void MoveUnits(CharacterManager &registry, const Message::MsgRegionBroadCast &msg) {
    for (const auto &[id, move] : msg.MoveUnits()) {
        const bool usable = move && UsableMove(*move);
        eng::Handle<Actor> actor = registry.GetActorById(id);
        if (!actor) {
            // For a unit without an actor, a usable move only updates the target and speed in its
            // record, if there is one.
            if (!usable) continue;
            if (auto info = registry.GetActorInfo(id))
                info->UpdateDestPosValue(move->DestPos()->X(), move->DestPos()->Y(), move->Speed());
            continue;
        }
        const bool own = actor->IsMyActor();
        if (usable) {
            // The own character is not moved by the server while its actor sends no move points or
            // a UI scene is open. Other characters are not subject to this test.
            const bool skip =
                own && ((PLAYER::currentActor && !PLAYER::currentActor->isSendMovePoint()) || IsInUIScene());
            if (!skip) {
                actor->SetSpeed(move->Speed());
                actor->SetupMovement(move->CurPos()->X(), move->CurPos()->Y(), move->DestPos()->X(),
                                     move->DestPos()->Y(), false);
            }
        }
        // Called for each move entry of the own actor, even if the move was unusable or skipped
        // above, so the transfer callback does not depend on the character having been moved.
        if (own) PLAYER::OnTransferPosCallback();
    }
}

void RemoveUnits(CharacterManager &registry, const Message::MsgRegionBroadCast &msg) {
    for (std::int32_t id : msg.RemoveList()) {
        registry.RemoveActorAsync(id);
        // Read afresh for each id, because a listener of the event below may have changed the
        // target in the meantime.
        eng::Handle<Actor> target = PLAYER::inputTargetActor;
        if (target && target->mInfo && target->mInfo->id == id)
            EventManager::Dispatch("HIDE_TARGET_HUD", eng::Value(id));
    }
}

void EmojiUnits(CharacterManager &registry, const Message::MsgRegionBroadCast &msg) {
    for (const auto &emoji : msg.EmojiUnits())
        if (eng::Handle<Actor> actor = registry.GetActorById(emoji.InstanceId()))
            actor->ShowWorldEmoji(emoji.EmojiId(), true);
}

}  // namespace

bool NET::GAME_RES::OnResRoleEnterWorld(std::uint16_t errorCode, protocol::InputStream &stream) {
    LogUtil::Debug("NET_GAME_RES", "OnResRoleEnterWorld", std::to_string(errorCode));
    if (errorCode == kRoleIsBanned) {
        // The scripts read the ban from the body themselves.
        PooledBody body(stream);
        // The event is the same one a successful entry raises, so listeners have to tell the two
        // apart from the body. The buffer returns to the pool when this block ends; a listener
        // that needs the bytes later must copy them.
        EventManager::Dispatch("ON_ENTER_WORLD", eng::Value::Box(body.buffer));
        return false;
    }
    if (errorCode != 0) {
        GameUtil::ShowErrorCodeTips(errorCode);
        OnlinePorts::Shell().LoginErrorBackToLogin();
        return false;
    }
    // Declared outside the block because the role and token are used after the pooled buffer has
    // been handed back.
    std::shared_ptr<Message::ResRoleEnterWorld> reply;
    {
        PooledBody body(stream);
        reply = Message::ResRoleEnterWorld::Parser.ParseFrom(stream);
        if (!reply->CurrentRole() || !reply->CurrentRole()->BaseInfo()) {
            // A reply without its role enters nobody: the local player would be a blank
            // record that the zone then walks with. Treated as a failed entry.
            LogUtil::Error("NET_GAME_RES", "OnResRoleEnterWorld",
                           "the reply carries no role; back to the login");
            OnlinePorts::Shell().LoginErrorBackToLogin();
            return false;
        }
        if (PLAYER::roleCount == 0) VolcengineSDKUtil::SetRegisterEvent();
        PushManager::Inst().CleanNotification();
        // Raised before InitPlayer and before the new offline token is stored. Listeners must take
        // the role from the body, since PLAYER does not reflect this reply yet.
        EventManager::Dispatch("ON_ENTER_WORLD", eng::Value::Box(body.buffer));
        EventManager::Dispatch("ON_CHANGE_CAMERATYPE", eng::Value(true));
    }
    // Kept for a later connection loss: SendReconnectLogin sends it as proof of the session.
    PLAYER::offlineToken = reply->Token();
    PLAYER::InitPlayer(*reply->CurrentRole()->BaseInfo());
    AnalyticsManager::Login(std::to_string(PLAYER::uid));
    GameUtil::CheckDynamicFontCount();
    OnlinePorts::Shell().StartPingServer();
    OnlinePorts::Shell().SetLoadingAfterLoginState();
    return true;
}

bool NET::GAME_RES::OnResEnterScene(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (errorCode != 0) {
        GameUtil::ShowErrorCodeTips(errorCode);
        // A failure during the loading that follows the login leads back to the login. At other
        // times only the tip appears and the player stays where they are.
        if (OnlinePorts::Shell().IsLoadingAfterLogin()) OnlinePorts::Shell().LoginErrorBackToLogin();
        return false;
    }
    auto reply = Message::ResEnterScene::Parser.ParseFrom(stream);
    // The own unit is applied before loading starts. If it is absent or its position unusable,
    // PLAYER is left as it was and the scene is loaded all the same.
    if (auto unit = reply->UnitInfo()) {
        if (UsableUnit(*unit))
            PLAYER::UpdatePlayer(*unit);
        else
            LogUtil::Error("NET_GAME_RES", "OnResEnterScene", "the own unit has no usable position");
    }
    OnlinePorts::Shell().StartLoading(*reply);
    return true;
}

bool NET::GAME_RES::OnResTitleWear(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (errorCode != 0) {
        GameUtil::ShowErrorCodeTips(errorCode);
        return false;
    }
    auto reply = Message::ResTitleWear::Parser.ParseFrom(stream);
    // BindCharacter takes the title id from the reply, not a character id. The event follows it,
    // so listeners run after the native side has been updated.
    if (auto registry = CharacterManager::Inst()) registry->BindCharacter(reply->TitleId());
    EventManager::Dispatch("COMMANDERTITLE_RESWEAR", eng::Value(reply->TitleId()));
    return true;
}

bool NET::GAME_RES::OnMsgRegionBroadCast(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (errorCode != 0) {
        GameUtil::ShowErrorCodeTips(errorCode);
        return false;
    }
    auto msg = Message::MsgRegionBroadCast::Parser.ParseFrom(stream);
    auto registry = CharacterManager::Inst();
    if (!registry) return false;
    // Entries come first, so that a move or an emoji in the same message can find a unit that has
    // only just entered.
    if (!msg->EnterUnits().empty()) EnterUnits(*registry, *msg);
    if (!msg->MoveUnits().empty()) MoveUnits(*registry, *msg);
    if (!msg->RemoveList().empty()) RemoveUnits(*registry, *msg);
    if (!msg->EmojiUnits().empty()) EmojiUnits(*registry, *msg);
    // Set by OnResReconnectLogin and good for one broadcast. The manager receives the entered
    // units that pass the same position test as in EnterUnits. The list may be empty, and the
    // refresh is called even then.
    if (registry->isReconnectRefresh) {
        registry->isReconnectRefresh = false;
        std::vector<Message::Model::UnitRegionInfo> units;
        for (const auto &region : msg->EnterUnits())
            if (region.UnitInfo() && UsableUnit(*region.UnitInfo())) units.push_back(region);
        registry->RefreshReconnectActor(units);
    }
    return true;
}
