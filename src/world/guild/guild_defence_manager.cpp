/*
 * Keeps guild formations in two maps that must agree: formationDic holds each group's ordered
 * members under the uid of its first one, and formationPlayDic leads from a member back to that
 * key. SetFormation updates both from text. UpdateFollowStates turns a list into a chain in which
 * each character follows the one before. OnMsgRegionBroadCast applies the region's entering,
 * moving and leaving units, and rebuilds the chain when someone new enters while the local player
 * leads a group.
 */
#include "world/guild/guild_defence_manager.h"

#include <algorithm>
#include <charconv>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/records/actor_model_data.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "protocol/scene_response.h"
#include "protocol/share_model.h"
#include "world/map/map_manager.h"

namespace {

/// Formations move their characters only in this scene type.
constexpr std::int32_t kDefenceSceneType = 5;

// Text that is not a number to its last character, or does not fit 64 bits, becomes 0. The follow
// code accepts only uids above 0 as a character to follow.
std::int64_t ToUid(const std::string &text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool InDefenceScene() {
    eng::Handle<MapManager> map = MapManager::Inst();
    return map && map->GetMapType() == kDefenceSceneType;
}

}  // namespace

void GuildDefenceManager::InitFormation() {
    formationDic.clear();
    formationPlayDic.clear();
}

// Groups are split at "|" and members at ":", with the leader first. "11:12:13|21:22" stores 11 ->
// [11, 12, 13] and 21 -> [21, 22], and member 13 points back to 11. Groups that the text does not
// name stay unchanged, and empty text changes nothing.
void GuildDefenceManager::SetFormation(const std::string &param) {
    if (param.empty()) return;
    for (const std::string &group : CommonUtility::SplitText(param, "|", true)) {
        std::vector<std::string> uids = CommonUtility::SplitText(group, ":", true);
        const std::int64_t key = ToUid(uids.front());
        // Members dropped from the group's new list lose their entry with the old list.
        if (auto old = formationDic.find(key); old != formationDic.end()) {
            for (std::int64_t member : old->second) {
                auto entry = formationPlayDic.find(member);
                // An entry that points to another key by now belongs to that group and must stay.
                if (entry != formationPlayDic.end() && entry->second == key) formationPlayDic.erase(member);
            }
            old->second.clear();
        } else {
            formationDic.insert_or_assign(key, std::vector<std::int64_t>{});
        }
        for (const std::string &text : uids) {
            const std::int64_t uid = ToUid(text);
            // The list is certain to exist: it was cleared or inserted above, and the loop erases
            // only lists under other keys.
            formationDic.find(key)->second.push_back(uid);
            if (auto other = formationPlayDic.find(uid);
                other != formationPlayDic.end() && other->second != key) {
                // Copied first, because the loop below also erases the entry that `other` points
                // to.
                const std::int64_t otherKey = other->second;
                if (auto list = formationDic.find(otherKey); list != formationDic.end()) {
                    // Taking one member dissolves the whole other group. If 21 -> [21, 22] exists
                    // and the text is "11:22", the entries of 21 and 22 go together with the list;
                    // then 22 is entered under 11, and 21 is left without a group.
                    for (std::int64_t member : list->second) formationPlayDic.erase(member);
                    formationDic.erase(otherKey);
                }
            }
            // An entry that is still there already names this key, as when a uid is repeated in
            // the text.
            if (!formationPlayDic.contains(uid)) formationPlayDic.insert_or_assign(uid, key);
        }
        // The follow states depend only on the group's own order and shown characters.
        if (InDefenceScene()) UpdateFollowStates(std::vector<std::int64_t>(formationDic.find(key)->second));
    }
}

// Walks the list with prev as the last character that can be followed. For [11, 12, 13] with 12
// not present, 11 is told to follow nobody and 13 follows 11.
void GuildDefenceManager::UpdateFollowStates(const std::vector<std::int64_t> &members) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (!registry) return;
    std::int64_t prev = -1;
    for (std::int64_t uid : members) {
        eng::Handle<Actor> actor = registry->GetActorByUid(uid);
        auto *player = dynamic_cast<PCActor *>(actor.Get());
        if (!player) continue;
        if (prev > 0)
            player->UpdateFollowState(true, prev);
        else
            player->UpdateFollowState(false, -1);
        // A character marked for removal still gets its own follow state, but does not become
        // prev, so the next one follows the character before it.
        if (!registry->IsRemoveActor(actor->GetId())) prev = uid;
    }
}

void GuildDefenceManager::UpdateFormationState() {
    for (const auto &[key, members] : formationDic) UpdateFollowStates(std::vector<std::int64_t>(members));
}

void GuildDefenceManager::UpdateFormationStateByLeaderId(std::int64_t leaderUid) {
    // Only the uid of a group's first member is a key; the uid of another member finds nothing.
    auto found = formationDic.find(leaderUid);
    if (found != formationDic.end()) UpdateFollowStates(std::vector<std::int64_t>(found->second));
}

// The leader has an entry too, so for a leader this returns true with its own uid. Without a group
// leaderUid becomes 0.
bool GuildDefenceManager::CheckIsHaveFormatoin(std::int64_t uid, std::int64_t &leaderUid) const {
    auto found = formationPlayDic.find(uid);
    leaderUid = found == formationPlayDic.end() ? 0 : found->second;
    return found != formationPlayDic.end();
}

// Answers from the stored order alone, without looking at which characters are present: in [11,
// 12, 13] the target of 13 is 12 even when 12 has no actor.
bool GuildDefenceManager::CheckIsFollow(std::int64_t uid, std::int64_t &targetUid) const {
    targetUid = -1;
    auto entry = formationPlayDic.find(uid);
    if (entry == formationPlayDic.end()) return false;
    auto list = formationDic.find(entry->second);
    if (list == formationDic.end()) return false;
    const std::vector<std::int64_t> &members = list->second;
    auto at = std::find(members.begin(), members.end(), uid);
    // The tests run from left to right, so the element before `at` is read only when there is one.
    // The first member follows nobody.
    if (at == members.end() || at == members.begin() || *(at - 1) <= 0) return false;
    targetUid = *(at - 1);
    return true;
}

void GuildDefenceManager::SetIsHideActorState(bool isHide) {
    isHideActor = isHide;
    if (eng::Handle<CharacterManager> registry = CharacterManager::Inst())
        registry->UpdateShowPCLimit(isHide);
}

void GuildDefenceManager::RemoveActorAsync(std::int32_t id) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (!registry) return;
    eng::Handle<Actor> actor = registry->GetActorById(id);
    if (!actor || !actor->mInfo) return;
    // Members of a formation are kept. The id names the actor, while the formation maps go by uid,
    // hence the way through mInfo.
    if (formationPlayDic.contains(actor->mInfo->uid)) return;
    registry->RemoveActorAsync(id);
}

// Entering units are handled before moves, so that a move in the same message can find the info
// just bound; removals come last.
void GuildDefenceManager::OnMsgRegionBroadCast(const Message::MsgRegionBroadCast &msg) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (!registry) return;
    for (const auto &entering : msg.EnterUnits()) {
        auto unit = entering.UnitInfo();
        if (!unit) continue;
        eng::Handle<Actor> actor = registry->GetActorByUid(unit->RoleGuid());
        if (!actor) {
            registry->BindActorInfo(entering);
            registry->CheckLimitToShowPC(unit->InstanceId(), false);
            std::int64_t leader = 0;
            // A newcomer may be a member of the local player's group, so the chain is rebuilt to
            // let others follow it. This happens only when the local player is the leader.
            if (PLAYER::CurrentActor() && CheckIsHaveFormatoin(PLAYER::uid, leader) && leader == PLAYER::uid)
                UpdateFormationStateByLeaderId(PLAYER::uid);
            continue;
        }
        if (!actor->mInfo) continue;
        if (actor->mInfo->name != unit->Name()) actor->UpdatePCActorName(unit->Name());
        actor->UpdatePCActorMilitaryRank(unit->MilitaryRank());
        actor->UpdateTitleId(unit->Title());
        // The model is changed only when its data differs, so a repeated unit message does not
        // swap it again.
        if (ModelFashionDataUtil::IsModelDataChange(actor->mInfo->modelData, *unit))
            actor->ChangeActorModel(ModelFashionDataUtil::GetModelDataByUnitInfo(*unit), true);
        auto *player = dynamic_cast<PCActor *>(actor.Get());
        auto info = std::dynamic_pointer_cast<PlayerInfo>(actor->mInfo);
        if (player && actor->IsPlayerModel() && info && info->guildName != unit->GuildName())
            player->UpdatePCActorGuild(unit->GuildName());
    }
    for (const auto &[instanceId, moveHolder] : msg.MoveUnits()) {
        if (!moveHolder) continue;
        const Message::Model::MoveInfo &move = *moveHolder;
        eng::Handle<Actor> actor = registry->GetActorById(instanceId);
        if (!actor) {
            // A unit with info but no actor just has its destination and speed recorded there.
            auto dest = move.DestPos();
            if (auto info = registry->GetActorInfo(instanceId); info && dest)
                info->UpdateDestPosValue(dest->X(), dest->Y(), move.Speed());
            continue;
        }
        // Moves of the player's own actor are dropped unless isSendMovePoint() is true.
        if (actor->IsMyActor() && !(PLAYER::currentActor && PLAYER::currentActor->isSendMovePoint()))
            continue;
        actor->SetSpeed(move.Speed());
        auto from = move.CurPos();
        auto to = move.DestPos();
        if (from && to) actor->SetupMovement(from->X(), from->Y(), to->X(), to->Y(), false);
    }
    // Calls the registry directly, not this class's RemoveActorAsync, so membership in a formation
    // does not hold back these removals.
    for (std::int32_t id : msg.RemoveList()) registry->RemoveActorAsync(id);
}
