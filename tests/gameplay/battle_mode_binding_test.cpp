// What the network start does with the battle-mode messages: it stores the dungeon and
// cross-server arena ids, irregular ones included, and no native handler takes the ids that
// a reply shares with a request, the scripts' guild video pieces or the scripts' battle steps.
#include <gtest/gtest.h>

#include "online_fixture.h"
#include "protocol/arena_cross_response.h"
#include "protocol/dungeon_request.h"
#include "protocol/dungeon_response.h"

using namespace online_test;

namespace {

class BattleModeBinding : public OnlineTest {};

template <class T>
std::uint32_t IdOf() {
    return Message::IdGenerator::Id<T>::Value;
}

}  // namespace

TEST_F(BattleModeBinding, TheStartStoresTheBattleIdsAndBindsNothingToSharedIds) {
    for (int start = 0; start < 2; ++start) {  // again after a return to login
        NET::Init();
        EXPECT_EQ(IdOf<Message::ReqRollingDungeon>(), 12303u);
        EXPECT_EQ(IdOf<Message::ReqHandleExitDungeon>(), 12311u);
        EXPECT_EQ(IdOf<Message::ResRollingDungeon>(), 12310u);
        EXPECT_EQ(IdOf<Message::MsgDefUniverseLeagueDungeonRecordInfoFromCrossInner>(), 60026u);
        EXPECT_EQ(IdOf<Message::ResArenaCrossBattleVideo>(), 28624u);
        EXPECT_EQ(IdOf<Message::MsgDungeonRecordInfo>(), 0u);
        // 12103 and 12303 arrive as MsgEnterDungeon and ReqChallengeInner, which the client
        // never reads; the guild video pieces reach the video manager through the scripts.
        for (std::uint32_t id : {12103u, 12303u, 30422u, 12204u, 12116u})
            EXPECT_FALSE(NET::Protocol()->HasResponser(id)) << id;
        EXPECT_TRUE(NET::Protocol()->HasResponser(28624));
        NET::Terminate();
    }
}
