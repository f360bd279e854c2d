// The battle messages' handlers and requests: dungeon entry, state refresh, battle start,
// rounds, operations, cast results, skips and called monsters go to the battle manager
// and the fighting manager; video pieces to the battle video manager; each finished step
// is answered with the client-action-end request.

#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/records/actor_info.h"
#include "battle/battle_actors.h"
#include "battle/battle_manager.h"
#include "battle/battle_ports.h"
#include "battle/fighting_manager.h"
#include "battle/video/battle_play_back_manager.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/text/number_text.h"
#include "core/util/game_util.h"
#include "engine/core/error.h"
#include "net/connection/net_protocol.h"
#include "online/net_game_req.h"
#include "online/net_game_res.h"
#include "protocol/arena_cross_requeset.h"
#include "protocol/arena_cross_response.h"
#include "protocol/dungeon_request.h"
#include "protocol/dungeon_response.h"
#include "protocol/guild_collect_response.h"
#include "protocol/share_model.h"

using CustomEventSystem::EventManager;

namespace {

using BattleClientLib::FindActor;

constexpr const char *kClass = "NET_GAME_RES";
constexpr std::int32_t kFlyWeaponType = 1;
constexpr std::int32_t kMonsterType = 3;

using Refresh = Battle::BattleManager::Refresh;
using RefreshList = Battle::BattleManager::RefreshList;
using UnitList = BattleClientLib::FightingManager::UnitList;

/// The common result-code step: a non-zero code shows its tip and stops the handler.
bool Failed(std::uint16_t errorCode) {
    // Handlers call this before they touch the stream, so a message with a non-zero code is not
    // parsed at all.
    if (errorCode == 0) return false;
    GameUtil::ShowErrorCodeTips(errorCode);
    return true;
}

/// The items of a list, owned by the message they came from.
template <class Owner, class List>
RefreshList Shared(const std::shared_ptr<Owner> &owner, List &list) {
    // Each entry pairs the owning message with the address of an item inside its list, so the list
    // must not be resized while entries are in use.
    RefreshList items;
    for (std::size_t i = 0; i < list.size(); ++i) items.push_back(Refresh(owner, &list[i]));
    return items;
}

// Gives the parsed message shared ownership, so it can outlive the handler. The cast-end message,
// which may be cached, and the lists built by Shared depend on this.
template <class Message>
std::shared_ptr<Message> Parse(protocol::InputStream &stream) {
    return std::shared_ptr<Message>(Message::Parser.ParseFrom(stream));
}

// The ordered type keeps fields in the order they are added: DungeonId first, then whatever the
// caller appends.
nlohmann::ordered_json DungeonJson(const Message::Model::DungeonInfo &d) {
    nlohmann::ordered_json json;
    json["DungeonId"] = d.DungeonId();
    return json;
}

/// The units of an entry whose record is missing are logged and left out.
bool HasUnitInfo(const Message::Model::UnitBattleInfo &unit) {
    // Entry and state refresh read UnitInfo()->UnitType() right after this test, so it has to stay
    // ahead of that access.
    if (unit.UnitInfo()) return true;
    BrenicLog::LogUtil::ErrorFormat(kClass, "EnterDungeon", "单位 {0} 缺少 UnitInfo", {unit.InstanceId()});
    return false;
}

void SendEnterDungeon(std::int32_t dungeonId) {
    Message::ReqEnterDungeon request;
    request.DungeonId(dungeonId);
    // Without a connection the request is dropped silently; the other senders below do the same.
    if (auto protocol = NET::Protocol()) protocol->Send(request);
}

/// The video id after "#": a name, "#" and the decimal id; none for any other text.
std::optional<std::int64_t> VideoGuid(const std::string &name) {
    auto hash = name.find('#');
    if (hash == std::string::npos) return std::nullopt;
    // Only the text between the first and second "#" counts: "a#12#b" gives 12.
    std::string digits = name.substr(hash + 1);
    auto stop = digits.find('#');
    if (stop != std::string::npos) digits.resize(stop);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is not part of the number, so the end test is
    // what rejects "a#12x", where 12 would otherwise be accepted. "a#" and an id too large for 64
    // bits also give none.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

// ---- Dungeon entry and state ----

bool NET::GAME_RES::OnResEnterDungeon(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) {
        // The three entry handlers raise this event with the code in addition to the tip; the
        // other handlers show the tip alone.
        EventManager::Dispatch("ON_ENTER_DUNGEON_ERROR", eng::Value(unsigned(errorCode)));
        return false;
    }
    auto msg = Message::ResEnterDungeon::Parser.ParseFrom(stream);
    // EnterDungeon dereferences the dungeon record without a test of its own, so both of its
    // callers must check it first.
    if (!msg->Dungeon()) return false;
    EnterDungeon(*msg);
    return true;
}

bool NET::GAME_RES::OnResNextEnterDungeon(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) {
        EventManager::Dispatch("ON_ENTER_DUNGEON_ERROR", eng::Value(unsigned(errorCode)));
        return false;
    }
    auto msg = Message::ResNextDungeon::Parser.ParseFrom(stream);
    auto entry = msg->DungeonInfo();
    if (!entry || !entry->Dungeon()) {
        // An entry without its dungeon record says nothing to enter.
        BrenicLog::LogUtil::Error(kClass, "OnResNextEnterDungeon",
                                  entry ? "ResNextDungeon 缺少 Dungeon" : "ResNextDungeon 缺少 DungeonInfo");
        return false;
    }
    EnterDungeon(*entry);
    return true;
}

// Common path of the first entry and the next-dungeon entry. It sets the round and dungeon,
// announces them, sorts the units by side and finally applies the dungeon state. Either manager
// may be absent; its steps are then skipped and the rest still run.
void NET::GAME_RES::EnterDungeon(const Message::ResEnterDungeon &msg) {
    const auto &d = *msg.Dungeon();
    BattlePorts::Shell().StartBattleSimulation(d.DungeonId());
    auto fighting = BattleClientLib::FightingManager::Inst();
    auto battle = Battle::BattleManager::Inst();
    if (fighting) {
        fighting->Round(d.Round());
        fighting->InitDungeon(d.DungeonId());
    }
    nlohmann::ordered_json json = DungeonJson(d);
    json["TeamType"] = msg.TeamType();
    json["Round"] = d.Round();
    json["State"] = d.State();
    // Raised before the unit loop, so a listener cannot count on this entry's units being set up
    // yet.
    EventManager::Dispatch("ON_INIT_DUNGEON", eng::Value(json.dump()));

    UnitList own, enemy;
    if (battle) battle->RestoreTeamList();
    for (const auto &unit : msg.UnitList()) {
        if (!HasUnitInfo(unit)) continue;
        // A copy, because the message belongs to the caller and may be gone while the fighting
        // manager still holds the unit.
        auto shared = std::make_shared<Message::Model::UnitBattleInfo>(unit);
        // The side is tested before the type. In a message for team 1, a unit of team 2 is an
        // enemy whatever its type, a team 1 unit of type 1 is the fly weapon and joins neither
        // list, and the other team 1 units are own.
        if (unit.TeamType() != msg.TeamType())
            enemy.push_back(shared);
        else if (unit.UnitInfo()->UnitType() == kFlyWeaponType) {
            if (fighting) fighting->SetFlyWeaponActorInfo(shared);
        } else
            own.push_back(shared);
        // Runs for own units, enemies and the fly weapon alike, unlike the two lists, which leave
        // the fly weapon out.
        if (battle) battle->InitBattleInfo(unit);
    }
    if (fighting) {
        // Both lists are handed over even when empty, and only once the loop has sorted every
        // unit.
        fighting->SetHeroActorInfo(own);
        fighting->SetEnemyActorInfo(enemy);
    }
    if (!battle) return;
    battle->InitDungeonState(Battle::DungeonState(d.State()));
    // The comparison relies on the numeric order of DungeonState: the start camera is set only for
    // states below Stopped, so entering a dungeon that has already reached Stopped leaves the
    // camera alone.
    if (d.State() < std::int32_t(Battle::DungeonState::Stopped)) battle->SetBattleStartCamera();
}

bool NET::GAME_RES::OnMsgMechanicalResEnterDungeon(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) {
        EventManager::Dispatch("ON_ENTER_DUNGEON_ERROR", eng::Value(unsigned(errorCode)));
        return false;
    }
    auto msg = Message::MsgMechanicalResEnterDungeon::Parser.ParseFrom(stream);
    if (!msg->Dungeon()) return false;
    const auto &d = *msg->Dungeon();
    // A shorter path than EnterDungeon: it sets the round and dungeon, raises the same event and
    // registers the units with the battle manager, but starts no battle simulation, fills no hero
    // or enemy list and sets neither dungeon state nor camera.
    if (auto fighting = BattleClientLib::FightingManager::Inst()) {
        fighting->Round(d.Round());
        fighting->InitDungeon(d.DungeonId());
    }
    nlohmann::ordered_json json = DungeonJson(d);
    json["TeamType"] = msg->TeamType();
    json["Round"] = d.Round();
    json["State"] = d.State();
    EventManager::Dispatch("ON_INIT_DUNGEON", eng::Value(json.dump()));
    if (auto battle = Battle::BattleManager::Inst())
        for (const auto &unit : msg->UnitList()) battle->InitBattleInfo(unit);
    return true;
}

bool NET::GAME_RES::OnDungeonStateRefresh(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Message::MsgDungeonStateRefresh::Parser.ParseFrom(stream);
    if (!msg->Dungeon()) {
        BrenicLog::LogUtil::Error(kClass, "OnDungeonStateRefresh", "MsgDungeonStateRefresh 缺少 Dungeon");
        return false;
    }
    const auto &d = *msg->Dungeon();
    nlohmann::ordered_json json = DungeonJson(d);
    json["Round"] = d.Round();
    json["State"] = d.State();
    json["Time"] = msg->ElapsedTime();
    auto fighting = BattleClientLib::FightingManager::Inst();
    auto battle = Battle::BattleManager::Inst();
    UnitList own, enemy;
    // Sorts the units as EnterDungeon does, but calls the Update methods in place of Set and Init,
    // since the units are expected to exist already.
    for (const auto &unit : msg->UnitList()) {
        if (!HasUnitInfo(unit)) continue;
        auto shared = std::make_shared<Message::Model::UnitBattleInfo>(unit);
        if (unit.TeamType() != msg->TeamType())
            enemy.push_back(shared);
        else if (unit.UnitInfo()->UnitType() == kFlyWeaponType) {
            if (fighting) fighting->UpdateFlyWeaponActorInfo(shared);
        } else
            own.push_back(shared);
        if (battle) battle->UpdateActorInfo(unit);
    }
    if (fighting) {
        fighting->UpdateHeroActorInfo(own);
        fighting->UpdateEnemyActorInfo(enemy);
    }
    // The text is built before the loop but sent after it, so listeners run once the managers have
    // the new unit data. On entry the order is the reverse.
    EventManager::Dispatch("ON_DUNGEON_STATE_REFRESH", eng::Value(json.dump()));
    return true;
}

// ---- Battle start, rounds and operations ----

bool NET::GAME_RES::OnResBattleStart(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Parse<Message::MsgBattleStart>(stream);
    if (auto battle = Battle::BattleManager::Inst())
        for (const auto &refresh : msg->UnitList()) battle->RefreshBattleUnitInfo(refresh);
    // Follows the unit refresh, and is raised even when there is no battle manager.
    EventManager::Dispatch("ON_BATTLE_START");
    return true;
}

bool NET::GAME_RES::OnResRoundBegin(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Parse<Message::MsgRoundBegin>(stream);
    // The round is set before the units are refreshed and before ON_CHANGE_ROUND, so code reached
    // by either already reads the new number.
    if (auto fighting = BattleClientLib::FightingManager::Inst()) fighting->Round(msg->Round());
    if (auto battle = Battle::BattleManager::Inst())
        battle->RefreshBattleRoundUnitInfo(Shared(msg, msg->UnitList()), true);
    EventManager::Dispatch("ON_CHANGE_ROUND", eng::Value(msg->Round()));
    return true;
}

bool NET::GAME_RES::OnResOperationBegin(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Parse<Message::MsgOperationBegin>(stream);
    std::int32_t id = msg->CurOperationInstanceId();
    auto actor = FindActor(id);
    // The flags are written before ON_SET_ACTION_ACTOR, so its listeners see the values of this
    // operation. An unknown actor is only logged: the current id, the state and the event still
    // follow.
    if (actor && actor->mInfo) {
        actor->mInfo->isSkipBattleAction = msg->IsNeeSkip();
        actor->mInfo->isHavePetActiveSkill = msg->HavePetActiveSkill();
    } else {
        BrenicLog::LogUtil::ErrorFormat(kClass, "OnResOperationBegin", "找不到行动角色 id:{0}", {id});
    }
    auto battle = Battle::BattleManager::Inst();
    if (battle) {
        battle->SetCurOperationInstanceId(id);
        battle->NetActionState(Battle::BattleManager::ActionState::OperationBegin);
    }
    EventManager::Dispatch("ON_SET_ACTION_ACTOR", eng::Value(id));
    if (!battle) return true;
    // The refresh record is optional. When present it is applied after the event but before the
    // charge starts, so the charge works on refreshed values.
    if (auto refresh = msg->RefreshInfo()) battle->RefreshBattleUnitInfo(*refresh);
    battle->CurActionActorStartCharge();
    // In a video, the turn of a monster or a fly actor is answered at once; turns of other actors
    // get no answer from here. The fly test uses the id alone, so it also works when the actor was
    // not found.
    if (battle->IsVideo()) {
        auto fighting = BattleClientLib::FightingManager::Inst();
        bool monster = actor && actor->mInfo && actor->mInfo->IsMonster();
        if (monster || (fighting && fighting->IsFlyActor(id)))
            EventManager::Dispatch("REQ_CLIENT_ACTION_END");
    }
    return true;
}

bool NET::GAME_RES::OnResOperationBeginCheckEnd(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Parse<Message::MsgOperationBeginCheckEnd>(stream);
    // Shared is used so that the refresh items keep the message alive if the manager holds them
    // beyond this call.
    if (auto battle = Battle::BattleManager::Inst())
        battle->RefreshBattleUnitInfo(Shared(msg, msg->RefreshUnits()));
    return true;
}

bool NET::GAME_RES::OnMsgCastSkillEnd(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Parse<Message::MsgCastSkillEnd>(stream);
    auto battle = Battle::BattleManager::Inst();
    if (!battle) return true;
    auto actor = FindActor(msg->CurOperationInstanceId());
    // While the acting actor still waits for its damage, the whole message is stored and nothing
    // is applied, so the result does not overtake the hit. An actor that is not found counts as
    // not waiting, and the message is applied now.
    if (actor && actor->mInfo && actor->mInfo->isWaitingDamage) {
        battle->SetCacheCastSkillEndMsg(msg);
        return true;
    }
    // Drops any older stored message first, so that it cannot be applied after this newer one.
    battle->SetCacheCastSkillEndMsg(nullptr);
    SetMsgCastSkillEnd(msg);
    return true;
}

// Separate from the handler so that a stored message can be applied by the same steps later. It
// accepts null, the value an empty cache is set to.
void NET::GAME_RES::SetMsgCastSkillEnd(const std::shared_ptr<Message::MsgCastSkillEnd> &msg) {
    auto battle = Battle::BattleManager::Inst();
    if (!battle || !msg) return;
    battle->NetActionState(Battle::BattleManager::ActionState::CastSkillEnd);
    battle->RefreshBattleUnitInfo(msg->CurOperationInstanceId(), msg);
    // Comes after the action state and the unit refresh, so listeners see the finished cast.
    EventManager::Dispatch("ON_DUNGEON_REFRESH");
}

bool NET::GAME_RES::OnResRoundEnd(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Parse<Message::MsgRoundEnd>(stream);
    auto battle = Battle::BattleManager::Inst();
    for (const auto &refresh : msg->UnitList()) {
        // The removals run twice: here and again inside the refresh.
        if (auto actor = FindActor(refresh.InstanceId()))
            for (const auto &buff : refresh.RemoveBuffList()) actor->RemoveBuff(buff.Id(), buff.StackNum());
        if (battle) battle->RefreshBattleUnitInfo(refresh);
    }
    // Goes through the event bus to ReqClientActionEnd once all units are refreshed. That sender
    // may start waiting monsters instead of answering the server right away.
    EventManager::Dispatch("REQ_CLIENT_ACTION_END");
    return true;
}

bool NET::GAME_RES::OnResSkipBattleUnitInfo(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Message::MsgSkipBattleUnitInfos::Parser.ParseFrom(stream);
    // Each map entry is a unit's instance id with its hit points, passed on one by one; no event
    // is raised.
    if (auto battle = Battle::BattleManager::Inst())
        for (const auto &[id, hp] : msg->UnitsHp()) battle->SetSkipBattleUnitInfo(id, hp);
    return true;
}

bool NET::GAME_RES::OnMsgCallMonsters(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Parse<Message::MsgCallMonsters>(stream);
    // Hands over the shared message and raises no action-end request itself.
    if (auto battle = Battle::BattleManager::Inst()) battle->SetMsgCallMonsters(msg);
    return true;
}

bool NET::GAME_RES::OnResClientActionEnd(std::uint16_t errorCode, protocol::InputStream &) {
    // The reply's body is not read; the result depends on the code alone.
    return !Failed(errorCode);
}

// ---- Battle videos ----

bool NET::GAME_RES::OnResBattleVideo(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Message::ResBattleVideo::Parser.ParseFrom(stream);
    // Each reply brings one piece of the video, and IsEnd tells the manager whether it is the
    // last. Without a manager the piece is dropped, yet the message still counts as handled.
    if (auto manager = Battle::BattlePlayBackManager::Inst())
        manager->OnResBattleVideo(msg->IsEnd(), msg->VideoBytes());
    return true;
}

bool NET::GAME_RES::OnResArenaCrossBattleVideo(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    // The cross-server reply shares the video reply's fields, number for number.
    auto msg = Message::ResBattleVideo::Parser.ParseFrom(stream);
    // The message type matches the normal video reply, but the piece goes to a different manager
    // method, so the two kinds stay apart.
    if (auto manager = Battle::BattlePlayBackManager::Inst())
        manager->OnResCrossBattleVideo(msg->IsEnd(), msg->VideoBytes());
    return true;
}

bool NET::GAME_RES::OnResGuildCollectBattleVideo(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (Failed(errorCode)) return false;
    auto msg = Message::MsgCollectDungeonRecord::Parser.ParseFrom(stream);
    if (auto manager = Battle::BattlePlayBackManager::Inst())
        manager->OnResGuildCollectBattleVideo(msg->IsEnd(), msg->VideoBytes());
    return true;
}

// ---- Requests ----

void NET::GAME_REQ::ReqClientActionEnd(const eng::Value &) {
    auto battle = Battle::BattleManager::Inst();
    // This is the listener of REQ_CLIENT_ACTION_END, so it also catches the answers raised by the
    // handlers above. While monsters wait to appear, this call sends nothing; an answer now would
    // report the step finished too early.
    if (battle && battle->IsWaitCallMonster()) {
        // The monsters appear first; the sequence raises the request again when done.
        battle->OnStartCallMonsters();
        return;
    }
    Message::ReqClientActionEnd request;
    if (auto protocol = NET::Protocol()) protocol->Send(request);
}

void NET::GAME_REQ::ReqBattleVideo(const eng::Value &param) {
    auto guid = VideoGuid(CommonUtility::ValueText(param));
    // A name without a usable id is logged and nothing is sent, so the caller gets no video and no
    // error return.
    if (!guid) {
        BrenicLog::LogUtil::ErrorFormat("NET_GAME_REQ", "ReqBattleVideo", "录像名无 #编号: {0}",
                                        {CommonUtility::ValueText(param)});
        return;
    }
    Message::ReqBattleVideo request;
    request.VideoGuid(*guid);
    if (auto protocol = NET::Protocol()) protocol->Send(request);
}

void NET::GAME_REQ::ReqBattleVideoPlay(const eng::Value &param) {
    Message::ReqBattleVideoPlay request;
    // The parameter is read as a bool and sent on unchanged as the play state.
    request.State(param.AsBool());
    if (auto protocol = NET::Protocol()) protocol->Send(request);
}

void NET::GAME_REQ::ReqArenaCrossBattleVideo(const eng::Value &param) {
    auto guid = VideoGuid(CommonUtility::ValueText(param));
    if (!guid) {
        BrenicLog::LogUtil::ErrorFormat("NET_GAME_REQ", "ReqArenaCrossBattleVideo", "录像名无 #编号: {0}",
                                        {CommonUtility::ValueText(param)});
        return;
    }
    // Takes the same "name#id" text as ReqBattleVideo but sends its own request type, whose reply
    // is handled by OnResArenaCrossBattleVideo.
    Message::ReqArenaCrossBattleVideo request;
    request.VideoGuid(*guid);
    if (auto protocol = NET::Protocol()) protocol->Send(request);
}

void NET::GAME_REQ::ReqEnterNextDungeon(const eng::Value &param) {
    Message::ReqNextDungeon request;
    // The id is read from the value's text form, not taken from it as a number.
    request.DungeonId(OKTUtil::ToInt(CommonUtility::ValueText(param)));
    if (auto protocol = NET::Protocol()) protocol->Send(request);
}

// Takes a plain id instead of an event value; the listener table in net.cpp has no entry for it or
// for ReqEnterNextDungeon.
void NET::GAME_REQ::RequestEnterDungeon(std::int32_t dungeonId) { SendEnterDungeon(dungeonId); }
