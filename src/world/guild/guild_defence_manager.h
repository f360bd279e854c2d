#pragma once
/// Guild defence formations: which players march behind which in a line, the follow
/// states that go with them, and the defence scene's handling of the region broadcast.

#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"

namespace Message {
class MsgRegionBroadCast;
}

class REFLECTED GuildDefenceManager : public core::Singleton<GuildDefenceManager> {
public:
    /// Leader uid to the member uids in marching order, the leader first.
    eng::OrderedMap<std::int64_t, std::vector<std::int64_t>> formationDic;
    /// Member uid to the leader uid of its formation.
    eng::OrderedMap<std::int64_t, std::int64_t> formationPlayDic;
    bool isHideActor = false;

    bool IsHideActor() const { return isHideActor; }
    void InitFormation();
    /// Groups by "|", uids of a group by ":", the first uid the leader.
    void SetFormation(const std::string &param);
    void UpdateFormationState();
    void UpdateFormationStateByLeaderId(std::int64_t leaderUid);
    bool CheckIsHaveFormatoin(std::int64_t uid, std::int64_t &leaderUid) const;
    /// The member just before the uid in its formation, when there is one.
    bool CheckIsFollow(std::int64_t uid, std::int64_t &targetUid) const;
    void SetIsHideActorState(bool isHide);
    /// Removes the character after the tick unless its player marches in a formation.
    void RemoveActorAsync(std::int32_t id);
    HIDDEN void OnMsgRegionBroadCast(const Message::MsgRegionBroadCast &msg);

private:
    /// Pushes the follow states of one formation to its shown characters.
    void UpdateFollowStates(const std::vector<std::int64_t> &members);
};
