// The battle-mode schema files (arena, cross-server arena, dungeon, the action files and guild
// collecting) as the game server and the scripts' copies speak them: each file's messages in
// index order with their fields, the wire forms of their edge cases, and their id steps.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "protocol/action_id.h"
#include "protocol/arena_cross_requeset.h"
#include "protocol/arena_cross_response.h"
#include "protocol/arena_requeset.h"
#include "protocol/arena_response.h"
#include "protocol/dungeon_request.h"
#include "protocol/dungeon_response.h"
#include "protocol/game_action_request.h"
#include "protocol/game_action_response.h"
#include "protocol/guild_collect_request.h"
#include "protocol/guild_collect_response.h"
#include "protocol/id_steps_fixture.h"
#include "protocol/login_request.h"
#include "protocol/login_response.h"
#include "protocol/scene_request.h"
#include "protocol/scene_response.h"
#include "protocol/schema_text.h"
#include "protocol/share_model.h"
#include "protocol/system_msg.h"
#include "protocol/wire_bytes.h"

namespace {

namespace M = Message::Model;
namespace pb = google::protobuf;
using support::FromHex;
using support::ParseHex;
using support::ToHex;
using support::WireHex;

// Compares the descriptors built into the program with a written copy of the schema. A field that
// is added, renamed, renumbered or retyped fails here, as does a message that moves, so an
// intended schema change has to be made in this table too.
TEST(BattleModeSchemas, FilesHoldTheirMessagesInIndexOrderWithTheirFields) {
    const std::vector<std::string> share = {"ShareModel.proto"};
    // Each entry gives a file descriptor, its imports and one text per message in declaration
    // order. A text is the name and a colon, then number, name and type per field; "[]" marks a
    // repeated field, and a message without fields ends at the colon. Gaps in the numbers are part
    // of the check, such as 8 followed by 10 in ResArenaCrossInfo. The two action files hold no
    // messages, and the request one has no imports either.
    const support::FileShape files[] = {
        {Message::ArenaCrossRequesetReflection::Descriptor(),
         share,
         {"ReqArenaCrossInfo:", "ReqArenaCrossChallenge: 1 TargetRoleGuid int64",
          "ReqArenaCrossDanReward: 1 Id int32",
          "ReqArenaCrossHistoryTop2:", "ReqArenaCrossChallengeWin: 1 ChallengeRole int64; 2 IsWin bool",
          "ReqArenaCrossGroupInfo: 1 Group int32",
          "ReqArenaCrossGuessing: 1 Type int32; 2 BattleGuid int64; 3 GuessingGuid int64; 4 MilitaryRank "
          "int32",
          "ReqArenaCrossBattleVideo: 1 VideoGuid int64", "ReqArenaCrossTop64Reward:"}},
        {Message::ArenaCrossResponseReflection::Descriptor(),
         share,
         {"ResArenaCrossInfo: 1 Dan int32; 2 Star int32; 3 Score int32; 4 FreeNum int32; 5 WinCount int32; "
          "6 Timing int32; 7 HaveChallenger bool; 8 Rank int32; 10 RewardIds []int32",
          "ResArenaCrossChallenge: 1 PlayerInfo MsgDungeonPlayerInfo; 2 AtkDan int32; 3 DefDan int32",
          "ResArenaCrossDanReward: 1 Id int32",
          "ResArenaCrossHistoryTop2: 1 Infos map<int32,MsgArenaCrossHistoryTop2Infos>; 2 IsEnd bool",
          "MsgArenaCrossHistoryTop2Infos: 1 RoleInfos []RoleMiniInfo",
          "ResArenaCrossChallengeWin: 1 IsWin bool; 2 AtkScore int32; 3 DefScore int32; 4 Info "
          "ResArenaCrossInfo; "
          "5 BattleVideoGuids []int64; 6 RewardList []RewardInfo",
          "ResArenaCrossGroupInfo: 1 Group int32; 2 BattleInfos map<int32,MsgArenaCrossGroupBattleInfo>",
          "MsgArenaCrossGroupBattleInfo: 1 BattleIndex int32; 2 BattleGuid int64; 3 AtkRoleGuid int64; "
          "4 DefRoleGuid int64; 5 WinRoleGuid int64; 6 BattleResults []int32; 7 VideoGuids []int64; "
          "8 AtkRole RoleMiniInfo; 9 DefRole RoleMiniInfo",
          "ResArenaCrossGuessing: 1 BattleGuid int64; 2 GuessingRole int64; 3 AtkRole RoleMiniInfo; "
          "4 DefRole RoleMiniInfo; 5 GuessingWinRole int64; 6 MilitaryRank int32; 7 NewGuessing bool; "
          "8 Timing int32",
          "ResArenaCrossBattleVideo: 1 IsEnd bool; 11 VideoBytes bytes",
          "ResArenaCrossTop64Reward: 1 RewardId int32"}},
        {Message::ArenaRequesetReflection::Descriptor(),
         share,
         {"ReqArenaChallengeList: 1 Refresh bool", "ReqArenaChallenge: 1 ChallengeRole int64",
          "ReqArenaHistoryReward: 1 Id int32",
          "ReqArenaChallengeWin: 1 ChallengeRole int64; 2 BaseInfo RankBaseInfo",
          "MsgArenaDefLoss: 1 AtkName string; 2 ChangeRank int32",
          "ReqArenaChallengeCheck: 1 ChallengeRole int64"}},
        {Message::ArenaResponseReflection::Descriptor(),
         share,
         {"MsgArenaInfo: 1 ChallengeCount int32; 2 HistoryRank int32; 3 RewardIds []int32",
          "ResArenaChallengeList: 1 RankInfo []RankInfo; 2 SelfRankInfo RankInfo",
          "ResArenaChallenge: 1 Defender RoleBaseInfo; 2 DefHero []BattleHeroInfo",
          "ResArenaHistoryReward: 1 Rewards RewardDetailedInfo",
          "ResArenaChallengeWin: 1 IsWin bool; 2 ChangeRank int32; 3 VideoGuid int64; 4 AtkRank int32; "
          "5 DefRank int32; 6 Changed bool",
          "ResArenaChallengeCheck:"}},
        {Message::DungeonRequestReflection::Descriptor(),
         share,
         {"ReqCreateDungeon: 1 DungeonId int32; 2 MonsterRatio double; 3 BossHp HPInfo",
          "ReqEnterDungeon: 1 DungeonId int32; 2 IsEnterNextDungeon bool",
          "ReqExitDungeon: 1 ChangeScene bool",
          "ReqBattleOperation: 1 InstanceId int32; 2 SkillId int32; 3 TargetId int32; 4 IsAutoBattle bool",
          "ReqClientActionEnd: 1 Timestamp int32",
          "ReqDungeonBattleRecord:", "ReqSkipBattle:", "ReqNextDungeon: 1 DungeonId int32",
          "ReqBattleVideo: 1 VideoGuid int64", "ReqBattleVideoPlay: 1 State bool",
          "ReqTacticalEquipSkill: 1 InstanceId int32; 2 SkillId int32; 3 IsCast bool",
          "ReqChallenge: 1 TargetRoleGuid int64; 2 TargetZoneId int32; 3 DungeonId int32",
          "ReqRollingDungeon: 1 DungeonId int32", "ReqHandleExitDungeon: 1 DungeonId int32"}},
        {Message::DungeonResponseReflection::Descriptor(),
         share,
         {"ResCreateDungeon: 1 DungeonId int32; 2 DungeonGuid int64; 4 BattleGuid int32",
          "MsgEnterDungeon: 1 DungeonId int32; 2 DungeonGuid int64; 3 PlayerInfo MsgDungeonPlayerInfo; "
          "4 GateGuid int32; 5 IsEnterNextDungeon bool",
          "ResEnterDungeon: 1 Dungeon DungeonInfo; 2 UnitList []UnitBattleInfo; 3 TeamType int32; 4 IsSend "
          "bool",
          "ResExitDungeon: 1 DungeonId int64; 2 ChangeScene bool",
          "ResBattleOperation: 1 InstanceId int32; 2 SkillId int32",
          "ResClientActionEnd: 1 Timestamp int32",
          "MsgDungeonReward: 1 DungeonId int32; 2 IsWin bool; 3 Result int32; 4 HurtInfo "
          "map<int64,BattleRecordInfo>; "
          "5 VideoGuid int64; 6 DefRoleGuid int64; 7 IsEnterNextDungeon bool; 10 ExtraInfo "
          "MsgDungeonExtraInfo",
          "MsgDungeonExtraInfo: 1 Duration int32; 2 IsSkip bool; 3 FailReason string; 4 AtkHurtInfo "
          "[]MsgBattleRecord",
          "MsgCastSkillEnd: 1 CurOperationInstanceId int32; 2 Round int32; 3 DungeonState int32; "
          "4 CastSkills []MsgCastSkill",
          "MsgCastSkill: 1 UnitList []UnitBattleRefresh",
          "MsgBattleStart: 1 UnitList []UnitBattleRefresh",
          "MsgBattleStop: 1 Result int32; 2 Rewards RewardDetailedInfo; 3 DungeonId int32; 4 VideoGuid "
          "int64; "
          "5 IsEnterNextDungeon bool",
          "MsgRoundBegin: 1 Round int32; 2 UnitList []UnitBattleRefresh",
          "MsgRoundEnd: 1 Round int32; 2 UnitList []UnitBattleRefresh",
          "MsgOperationBegin: 1 CurOperationInstanceId int32; 2 RefreshInfo UnitBattleRefresh; 3 IsNeeSkip "
          "bool; "
          "4 HavePetActiveSkill bool",
          "ResDungeonBattleRecord: 1 AttRecord []MsgBattleRecord; 2 DefRecord []MsgBattleRecord; "
          "3 Attacker RoleBaseInfo; 4 Defender RoleBaseInfo; 6 IsWin bool; 7 VideoGuid int64",
          "MsgDungeonStateRefresh: 1 Dungeon DungeonInfo; 2 UnitList []UnitBattleInfo; 3 TeamType int32; "
          "4 ElapsedTime double",
          "ResSkipBattle:",
          "MsgSkipBattleUnitInfos: 1 UnitsHp map<int32,int64>",
          "MsgDungeonVideoInfo: 1 DungeonId int32; 2 Attacker RoleBaseInfo; 3 Defender RoleBaseInfo; "
          "4 AtkHero []BattleHeroInfo; 5 DefHero []BattleHeroInfo",
          "ResBattleVideo: 1 IsEnd bool; 11 VideoBytes bytes",
          "ResBattleVideoPlay:",
          "ResTacticalEquipSkill: 1 InstanceId int32; 2 SkillId int32; 3 IsCast bool",
          "MsgEnterMultiQueueDungeon: 1 DungeonId int32; 2 MultiBattleGuid int64; 3 FromRelation bool; "
          "10 AtkPlayerInfo MsgDungeonPlayerInfo; 11 DefPlayerInfo MsgDungeonPlayerInfo",
          "MsgOperationBeginCheckEnd: 1 CurOperationInstanceId int32; 2 RefreshUnits []UnitBattleRefresh",
          "ResNextDungeon: 1 DungeonInfo ResEnterDungeon",
          "MsgCallMonsters: 1 UnitList []UnitBattleInfo; 2 CurEnemyRound int32",
          "MsgDungeonRecordInfoInner: 1 DungeonId int32; 2 IsWin bool; 3 VideoGuid int64; 4 DefenderRoleGuid "
          "int64; "
          "5 MultiBattleGuid int64; 6 BattleIndex int32; 7 Attacker RoleBaseInfo; 8 Defender RoleBaseInfo; "
          "9 Result int32; 10 BattleRecord ResDungeonBattleRecord; 11 VideoBytes bytes",
          "ResDungeonRecordInfoList: 1 Records []MsgDungeonRecordInfo; 2 IsEnd bool",
          "MsgDungeonRecordInfo: 1 DungeonId int32; 2 IsWin bool; 3 Time int32; 4 Rank int32; 5 BattleGuid "
          "int64; "
          "6 Attacker RoleBaseInfo; 7 Defender RoleBaseInfo; 10 BattleRecord []MsgDungeonBattleSingleRecord",
          "MsgDungeonBattleSingleRecord: 1 AttRecord []MsgBattleRecord; 2 DefRecord []MsgBattleRecord; 6 "
          "IsWin bool; "
          "7 VideoGuid int64; 8 AtkCombatEffectiveness int64; 9 DefCombatEffectiveness int64",
          "ResDungeonRecordInfoNew: 1 Record MsgDungeonRecordInfo",
          "ResDungeonRecordInfoDelete: 1 VideoGuids []int64",
          "MsgMechanicalResEnterDungeon: 1 Dungeon DungeonInfo; 2 UnitList []UnitBattleInfo; 3 TeamType "
          "int32; "
          "4 GuildInspire int32",
          "MsgDefDungeonRecordInfoInner: 1 Records []MsgDungeonRecordInfoInner; 2 Rank int32",
          "MsgDefArenaCrossDungeonRecordInfoToOtherInner: 1 Records []MsgDungeonRecordInfoInner; 2 Score "
          "int32; "
          "3 NeedMail bool",
          "MsgDefArenaCrossDungeonRecordInfoFromRelationInner: 1 Records []MsgDungeonRecordInfoInner; "
          "2 Score int32; 3 NeedMail bool",
          "MsgDefUniverseLeagueDungeonRecordInfoToOtherInner: 1 Records []MsgDungeonRecordInfoInner; 2 Score "
          "int32; "
          "3 NeedMail bool",
          "MsgDefUniverseLeagueDungeonRecordInfoFromCrossInner: 1 Records []MsgDungeonRecordInfoInner; "
          "2 Score int32; 3 NeedMail bool",
          "ResChallenge: 1 DungeonId int32",
          "ReqChallengeInner: 1 TargetRoleGuid int64; 2 TargetZoneId int32; 3 AttackerInfo "
          "MsgDungeonPlayerInfo; "
          "4 DefenderInfo MsgDungeonPlayerInfo; 5 DungeonId int32",
          "ResChallengeInner: 1 BattleGuid int32; 2 DungeonId int32; 3 DungeonGuid int64",
          "ReqDungeonPlayerInfoInner: 1 TargetRoleGuid int64; 2 TargetZoneId int32; 3 QueueType int32; "
          "4 SimpleInfo bool",
          "ResDungeonPlayerInfoInner: 1 PlayerInfo MsgDungeonPlayerInfo",
          "ReqCrossDungeonPlayerInfoInner: 1 TargetRoleGuid int64; 2 TargetZoneId int32; 3 QueueType int32; "
          "4 SimpleInfo bool",
          "ResCrossDungeonPlayerInfoInner: 1 PlayerInfo MsgDungeonPlayerInfo",
          "ResRollingDungeon:"}},
        {Message::GameActionRequestReflection::Descriptor(), {}, {}},
        {Message::GameActionResponseReflection::Descriptor(), share, {}},
        {Message::GuildCollectRequestReflection::Descriptor(),
         share,
         {"ReqCollect: 1 GridId int32; 2 GuildGuid int64; 3 ZoneId int32", "ReqCollectFinish:",
          "ReqCollectAttack: 1 GridId int32; 2 QueueId int32; 3 PlayerInfo MsgDungeonPlayerInfo; 4 QueueType "
          "int32",
          "ReqSetShield: 1 GridId []int32; 2 GuildGuid int64", "ReqGetMapInfo: 1 MapId int32; 2 ZoneId int32",
          "ReqGetGridInfo: 1 GridId int32", "ReqSetDefQueue: 1 QueueId int32; 2 QueueType int32",
          "ReqGetDefQueue: 1 GridId int32", "ReqGetSelfCollectInfoInner: 1 GuildGuid int64",
          "ReqGetGridSimpleInfoInner: 1 GridId int32"}},
        {Message::GuildCollectResponseReflection::Descriptor(),
         share,
         {"ResCollect:",
          "ResCollectFinish: 1 DayResidueTime int32; 2 WeekResidueTime int32; 3 Reward string; 4 CostTime "
          "int32",
          "ResCollectAttack:", "ResSetShield: 1 PointInfo []GuildGridInfo",
          "ResGetMapInfo: 1 PointInfo []GuildGridInfo",
          "ResGetGridInfo: 1 Info GuildGridInfo; 2 GuildInfo GuildInfo; 3 RoleInfo RoleShowInfo; 4 "
          "GuildMapId int32",
          "SyncMapGridInfo: 1 PointInfo []GuildGridInfo",
          "SyncSelfCollectInfo: 1 CollectStartTime int32; 2 GridId int32; 3 DayResidueTime int32; "
          "4 WeekResidueTime int32; 5 Type int32; 6 GuildMapId int32; 7 ServerId []int32; 8 ZoneId int32; "
          "9 AtkChariotStartTime int32; 10 AttackTime int32; 11 DefQueueId int32",
          "ResSetDefQueue: 1 QueueId int32", "ResGetDefQueue: 1 PlayerInfo MsgDungeonPlayerInfo",
          "MsgCollectDungeonRecord: 1 VideoGuid int64; 2 VideoBytes bytes; 3 IsEnd bool",
          "ResGetSelfCollectInfoInner: 1 CollectStartTime int32; 2 GridId int32; 3 DayResidueTime int32; "
          "4 WeekResidueTime int32; 5 Type int32; 6 GuildMapId int32; 7 AtkChariotStartTime int32; "
          "8 AttackTime int32; 9 DefQueueType int32",
          "SyncMapGridInner: 1 RequestInfo GuildGridInfo; 2 TargetGuid int64",
          "ResGetGridSimpleInfoInner: 1 PointInfo GuildGridInfo", "MsgGuildSelfCollectInner:"}},
    };
    for (const auto &shape : files) {
        const pb::FileDescriptor &file = *shape.file;
        EXPECT_EQ(file.package(), "Message") << file.name();
        // Proto3 rules underlie the byte tests below: zero scalars are left out and repeated
        // numbers are packed.
        EXPECT_EQ(file.syntax(), pb::FileDescriptor::SYNTAX_PROTO3) << file.name();
        // This counts enums at file level only; one declared inside a message wouldn't show up
        // here.
        EXPECT_EQ(file.enum_type_count(), 0) << file.name();
        EXPECT_EQ(file.service_count(), 0) << file.name();
        // Imports are compared as a whole list, so an extra import fails just as a missing one
        // does.
        EXPECT_EQ(support::ImportsOf(file), shape.imports) << file.name();
        std::vector<std::string> messages;
        for (int m = 0; m < file.message_type_count(); ++m) {
            const pb::Descriptor &message = *file.message_type(m);
            messages.push_back(support::MessageText(message));
            // Only map entries stand nested, and a model comes from the shared file.
            int maps = 0;
            for (int f = 0; f < message.field_count(); ++f) {
                const pb::FieldDescriptor &field = *message.field(f);
                // The bool adds 1 for a map field and 0 for others.
                maps += field.is_map();
                // Scalar fields have no message type, so that test comes first and guards the file
                // lookup. Map fields are passed over because their type is the generated entry,
                // and types from the same file need no further check.
                if (field.message_type() && !field.is_map() && field.message_type()->file() != &file) {
                    EXPECT_EQ(field.message_type()->file()->name(), "ShareModel.proto") << message.name();
                }
            }
            // Protobuf generates one nested entry type per map field. ResArenaCrossGroupInfo has
            // one map and so one nested type; a message declared by hand inside another would make
            // the count larger than the number of maps.
            EXPECT_EQ(message.nested_type_count(), maps) << message.name();
        }
        // Comparing the full lists checks order and count together, so the texts must stand in the
        // order of the schema file.
        EXPECT_EQ(messages, shape.messages) << file.name();
    }
}

// Builds each message through its setters and compares the output with bytes written out by hand.
// A tag is the field number times 8 plus the wire type: 0 for varints, 1 for eight-byte values, 2
// for anything with a length.
TEST(BattleModeMessages, WriteTheAgreedBytes) {
    const struct {
        const char *what;
        // The lambdas return pointers to different message classes. std::function converts each
        // result to the interface pointer, which a plain function pointer couldn't do.
        std::function<std::unique_ptr<protocol::IMessage>()> make;
        const char *hex;
    } cases[] = {
        {"cross arena reward ids packed",
         [] {
             auto m = std::make_unique<Message::ResArenaCrossInfo>();
             // Field 10 with a length gives the tag 10 * 8 + 2 = 82, or 0x52. The value 1 takes
             // one byte and 300 takes two (ac 02), so the packed length is 3.
             m->RewardIds() = {1, 300};
             return m;
         },
         "52 03 01 ac 02"},
        {"cross arena video piece",
         [] {
             auto m = std::make_unique<Message::ResArenaCrossBattleVideo>();
             m->IsEnd(true);
             // Field 11 gives 11 * 8 + 2 = 90, the tag 0x5a. The string is built with an explicit
             // length, so a zero byte could be added to the data without cutting it short.
             m->VideoBytes(std::string("\x01\x02\x03", 3));
             return m;
         },
         "08 01 5a 03 01 02 03"},
        {"cross arena group map entry",
         [] {
             auto m = std::make_unique<Message::ResArenaCrossGroupInfo>();
             m->Group(2);
             // Indexing the map creates the entry for key 5. On the wire the entry is a small
             // message with the key as field 1 and the value as field 2: 08 05, then 12 02 08 01,
             // six bytes in all.
             m->BattleInfos()[5].BattleIndex(1);
             return m;
         },
         "08 02 12 06 08 05 12 02 08 01"},
        {"arena list refresh",
         [] {
             auto m = std::make_unique<Message::ReqArenaChallengeList>();
             m->Refresh(true);
             return m;
         },
         "08 01"},
        {"arena info reward ids",
         [] {
             auto m = std::make_unique<Message::MsgArenaInfo>();
             // A list of one value is still packed, with tag 1a and length 1, rather than sent as
             // a plain varint under tag 18.
             m->RewardIds() = {3};
             return m;
         },
         "1a 01 03"},
        {"arena lost defence with a negative rank change",
         [] {
             auto m = std::make_unique<Message::MsgArenaDefLoss>();
             m->AtkName("abc");
             // A negative int32 is widened to 64 bits before it is written, so -1 takes ten bytes:
             // nine ff and a final 01. A size calculation that assumed five bytes would fail the
             // second check in the loop.
             m->ChangeRank(-1);
             return m;
         },
         "0a 03 61 62 63 10 ff ff ff ff ff ff ff ff ff 01"},
        {"dungeon creation with a double",
         [] {
             auto m = std::make_unique<Message::ReqCreateDungeon>();
             m->DungeonId(2);
             // 1.5 is 0x3ff8000000000000 as a double and is sent lowest byte first, which puts f8
             // 3f at the end. Its tag is 2 * 8 + 1 = 0x11.
             m->MonsterRatio(1.5);
             return m;
         },
         "08 02 11 00 00 00 00 00 00 f8 3f"},
        {"dungeon creation with an empty boss hp",
         [] {
             auto m = std::make_unique<Message::ReqCreateDungeon>();
             // A message field that is set but empty is still written, as its tag and length 0.
             // Presence is information here, unlike for a scalar, where zero and unset look the
             // same.
             m->BossHp(std::make_unique<M::HPInfo>());
             return m;
         },
         "1a 00"},
        {"dungeon entry",
         [] {
             auto m = std::make_unique<Message::ReqEnterDungeon>();
             // 1001 is 7 * 128 + 105. The low seven bits, 0x69, go first with the continuation bit
             // set, giving e9, and 07 follows.
             m->DungeonId(1001);
             m->IsEnterNextDungeon(true);
             return m;
         },
         "08 e9 07 10 01"},
        {"operation without target",
         [] {
             auto m = std::make_unique<Message::ReqBattleOperation>();
             // TargetId and IsAutoBattle keep their defaults and so add no bytes; the reader sees
             // 0 and false for them.
             m->InstanceId(4);
             m->SkillId(101);
             return m;
         },
         "08 04 10 65"},
        {"next dungeon holding an empty entry",
         [] {
             auto m = std::make_unique<Message::ResNextDungeon>();
             // The inner message has lists and a message of its own, yet with nothing set it
             // shrinks to a length of 0.
             m->DungeonInfo(std::make_unique<Message::ResEnterDungeon>());
             return m;
         },
         "0a 00"},
        {"exit beyond 32 bits",
         [] {
             auto m = std::make_unique<Message::ResExitDungeon>();
             // DungeonId is an int64 in this message, though int32 in ResCreateDungeon. Bit 40
             // lies past five groups of seven zero bits, hence five 80 bytes, and lands as bit 5
             // of the sixth, 0x20. Narrowing to 32 bits would lose the value.
             m->DungeonId(std::int64_t(1) << 40);
             return m;
         },
         "08 80 80 80 80 80 20"},
        {"skip hit points",
         [] {
             auto m = std::make_unique<Message::MsgSkipBattleUnitInfos>();
             // 1200 is 9 * 128 + 48, sent as b0 09. With the key 08 07 and the value tag 10 the
             // entry is five bytes long.
             m->UnitsHp()[7] = 1200;
             return m;
         },
         "0a 05 08 07 10 b0 09"},
        {"round begin without units",
         [] {
             auto m = std::make_unique<Message::MsgRoundBegin>();
             // An empty list writes neither a tag nor a zero length, so only the round number
             // appears.
             m->Round(3);
             return m;
         },
         "08 03"},
        {"cast end without casts",
         [] {
             auto m = std::make_unique<Message::MsgCastSkillEnd>();
             m->CurOperationInstanceId(1);
             m->Round(2);
             m->DungeonState(2);
             return m;
         },
         "08 01 10 02 18 02"},
        {"operation begin without flags",
         [] {
             auto m = std::make_unique<Message::MsgOperationBegin>();
             m->CurOperationInstanceId(9);
             return m;
         },
         "08 09"},
        {"record list end",
         [] {
             auto m = std::make_unique<Message::ResDungeonRecordInfoList>();
             // The end marker can travel without records: the empty list is absent and only field
             // 2 is sent.
             m->IsEnd(true);
             return m;
         },
         "10 01"},
        {"record removal packed",
         [] {
             auto m = std::make_unique<Message::ResDungeonRecordInfoDelete>();
             // These ids are int64, yet they pack to the same bytes as the int32 list in the first
             // case, because a varint's length depends on the value and not on the declared width.
             m->VideoGuids() = {1, 300};
             return m;
         },
         "0a 03 01 ac 02"},
        {"mechanical entry inspiration",
         [] {
             auto m = std::make_unique<Message::MsgMechanicalResEnterDungeon>();
             // Field 4 alone, without the dungeon or any units, is a valid body; its tag is 4 * 8
             // = 0x20.
             m->GuildInspire(5);
             return m;
         },
         "20 05"},
        {"challenge battle guid -1 sign-extended",
         [] {
             auto m = std::make_unique<Message::ResChallengeInner>();
             // BattleGuid is an int32 in this message, so -1 has to be sign-extended to ten bytes
             // here too.
             m->BattleGuid(-1);
             return m;
         },
         "08 ff ff ff ff ff ff ff ff ff 01"},
        {"collect",
         [] {
             auto m = std::make_unique<Message::ReqCollect>();
             // GuildGuid, field 2, stays 0 and is skipped, so tag 08 is followed directly by 18
             // for the zone.
             m->GridId(300);
             m->ZoneId(3);
             return m;
         },
         "08 ac 02 18 03"},
        {"shield grids packed",
         [] {
             auto m = std::make_unique<Message::ReqSetShield>();
             // GridId is a list in this message, while ReqCollect and ReqGetGridInfo carry a
             // single number under that name. The tag is therefore 0a with a packed length of 3,
             // not 08.
             m->GridId() = {5, 300};
             m->GuildGuid(2);
             return m;
         },
         "0a 03 05 ac 02 10 02"},
        {"negative grid",
         [] {
             auto m = std::make_unique<Message::ReqGetGridInfo>();
             m->GridId(-1);
             return m;
         },
         "08 ff ff ff ff ff ff ff ff ff 01"},
        {"attack with an empty player",
         [] {
             auto m = std::make_unique<Message::ReqCollectAttack>();
             // This case and the next differ only in whether a player is set. An empty one costs
             // 1a 00 and a missing one costs nothing, so the receiver can tell the two apart.
             m->PlayerInfo(std::make_unique<M::MsgDungeonPlayerInfo>());
             m->QueueType(2);
             return m;
         },
         "1a 00 20 02"},
        {"attack without a player",
         [] {
             auto m = std::make_unique<Message::ReqCollectAttack>();
             m->QueueType(2);
             return m;
         },
         "20 02"},
        {"guild video piece",
         [] {
             auto m = std::make_unique<Message::MsgCollectDungeonRecord>();
             m->VideoGuid(7);
             // The bytes are field 2 here, tag 12, and the end flag is field 3. The arena and
             // dungeon video pieces use fields 11 and 1, so the bodies are not interchangeable.
             m->VideoBytes(std::string("\xab\xcd", 2));
             m->IsEnd(true);
             return m;
         },
         "08 07 12 02 ab cd 18 01"},
        {"guild video without bytes",
         [] {
             auto m = std::make_unique<Message::MsgCollectDungeonRecord>();
             // Bytes that were never set are empty, and empty bytes are left out in the same way
             // as a zero number.
             m->VideoGuid(7);
             return m;
         },
         "08 07"},
        {"own collecting servers packed",
         [] {
             auto m = std::make_unique<Message::SyncSelfCollectInfo>();
             // Field 7 gives the tag 7 * 8 + 2 = 0x3a for the packed list, and ZoneId, field 8,
             // gives 0x40.
             m->ServerId() = {1, 2};
             m->ZoneId(9);
             return m;
         },
         "3a 02 01 02 40 09"},
        {"own collecting defence queue",
         [] {
             auto m = std::make_unique<Message::SyncSelfCollectInfo>();
             // DefQueueId is field 11 and a varint, so its tag is 11 * 8 = 88, or 0x58.
             m->DefQueueId(2);
             return m;
         },
         "58 02"},
        {"server-side collecting defence queue type",
         [] {
             auto m = std::make_unique<Message::ResGetSelfCollectInfoInner>();
             // This message resembles SyncSelfCollectInfo but numbers its last fields differently:
             // the queue type is field 9, tag 0x48. Bodies of the two can't be swapped.
             m->DefQueueType(2);
             return m;
         },
         "48 02"},
        {"collect finish reward text",
         [] {
             auto m = std::make_unique<Message::ResCollectFinish>();
             // Reward is a string here, sent as its length and text, whereas ResArenaHistoryReward
             // carries a message for its rewards.
             m->Reward("abc");
             return m;
         },
         "1a 03 61 62 63"},
    };
    for (auto &c : cases) {
        auto message = c.make();
        // Passing the expected text through FromHex and ToHex brings it to the same spelling as
        // the output, so spacing in the table doesn't matter.
        EXPECT_EQ(WireHex(*message), ToHex(FromHex(c.hex))) << c.what;
        // The size is worked out separately from the writing. A wrong one would spoil the length
        // prefix whenever the message is nested in another, even if its own bytes are right.
        EXPECT_EQ(std::size_t(message->CalculateSize()), FromHex(c.hex).size()) << c.what;
    }
}

// Parses both texts as the same message type and compares the results by value. Both temporaries
// live until the end of the full expression, so the raw pointer given to Equals stays valid during
// the call.
template <class T>
bool ReadEqual(std::string_view a, std::string_view b) {
    return ParseHex<T>(a)->Equals(ParseHex<T>(b).get());
}

// Reads a body and writes it again, which shows both the order of the fields and what happens to
// those the type doesn't know.
template <class T>
std::string RoundTrip(std::string_view hex) {
    return WireHex(*ParseHex<T>(hex));
}

// The unpacked forms that an older peer may send read back equal to the packed ones.
TEST(BattleModeMessages, ReadListsSentOneValuePerTag) {
    // In the unpacked form each value carries its own varint tag: 50 is field 10 with wire type 0,
    // while the packed 52 is the same field with wire type 2. The reader has to accept both tags
    // for one list.
    const struct {
        bool (*same)(std::string_view, std::string_view);
        const char *unpacked, *packed;
    } cases[] = {
        {&ReadEqual<Message::ResArenaCrossInfo>, "50 01 50 ac 02", "52 03 01 ac 02"},
        {&ReadEqual<Message::MsgArenaInfo>, "18 03", "1a 01 03"},
        {&ReadEqual<Message::ResDungeonRecordInfoDelete>, "08 01 08 ac 02", "0a 03 01 ac 02"},
        {&ReadEqual<Message::ReqSetShield>, "08 05 08 ac 02 10 02", "0a 03 05 ac 02 10 02"},
        {&ReadEqual<Message::SyncSelfCollectInfo>, "38 01 38 02 40 09", "3a 02 01 02 40 09"},
    };
    for (auto &c : cases) EXPECT_TRUE(c.same(c.unpacked, c.packed)) << c.unpacked;
    // Equality alone would also hold if both forms lost their values, so one list is checked by
    // content.
    EXPECT_EQ(ParseHex<Message::ResDungeonRecordInfoDelete>("08 01 08 ac 02")->VideoGuids(),
              (std::vector<std::int64_t>{1, 300}));
}

// Fields the reader doesn't know must survive a read and a write, or passing a message on would
// drop data. They come out after the known fields, in the order in which they arrived.
TEST(BattleModeMessages, KeepFieldsTheSchemaLeavesOutAfterTheNamedOnes) {
    // In the first row 48 05 is field 9, which ResArenaCrossInfo doesn't declare, so it moves
    // behind field 10. In the third row fields 8 and 9 are both unknown and arrive on either side
    // of field 10; they end up together behind it. ResRollingDungeon declares no fields, so its
    // whole body is kept as unknown data.
    const struct {
        std::string (*roundTrip)(std::string_view);
        const char *input, *output;
    } cases[] = {
        {&RoundTrip<Message::ResArenaCrossInfo>, "48 05 52 01 02", "52 01 02 48 05"},
        {&RoundTrip<Message::MsgEnterMultiQueueDungeon>, "28 01 08 02", "08 02 28 01"},
        {&RoundTrip<Message::MsgDungeonRecordInfo>, "40 01 52 00 48 02", "52 00 40 01 48 02"},
        {&RoundTrip<Message::MsgDungeonBattleSingleRecord>, "18 01 38 04", "38 04 18 01"},
        {&RoundTrip<Message::ResRollingDungeon>, "08 01", "08 01"},
    };
    for (auto &c : cases) EXPECT_EQ(c.roundTrip(c.input), ToHex(FromHex(c.output))) << c.input;
}

TEST(BattleModeMessages, RepeatedMapKeysAndRecordsFollowTheirKind) {
    // A map key sent twice keeps the later entry.
    auto top2 = ParseHex<Message::ResArenaCrossHistoryTop2>("0a 02 08 07 0a 06 08 07 12 02 0a 00");
    // Key 7 comes first without a value and then with one holding a single empty RoleInfos entry,
    // written 0a 00. One map entry with one role remains.
    ASSERT_EQ(top2->Infos().size(), 1u);
    EXPECT_EQ(top2->Infos().Get(7)->RoleInfos().size(), 1u);
    auto reward = ParseHex<Message::MsgDungeonReward>("22 06 08 01 12 02 08 05 22 06 08 01 12 02 08 09");
    ASSERT_EQ(reward->HurtInfo().size(), 1u);
    // Both entries have key 1, with ids 5 and 9; the later 9 stays.
    EXPECT_EQ(reward->HurtInfo().Get(1)->Id(), 9);
    // A single grid sent twice merges; a list of grids takes both.
    auto simple = ParseHex<Message::ResGetGridSimpleInfoInner>("0a 02 08 03 0a 02 10 04");
    ASSERT_TRUE(simple->PointInfo());
    // The first piece sets field 1 to 3 and the second sets field 2 to 4. Merging keeps both, so
    // they are written back as one message of four bytes.
    EXPECT_EQ(WireHex(*simple), "0a 04 08 03 10 04");
    // The same bytes give two elements here, because PointInfo is a list in this message and each
    // occurrence adds one.
    EXPECT_EQ(ParseHex<Message::ResGetMapInfo>("0a 02 08 03 0a 02 10 04")->PointInfo().size(), 2u);
    // The mechanical entry without its dungeon keeps its units; its dungeon sent twice merges.
    auto mechanical = ParseHex<Message::MsgMechanicalResEnterDungeon>("12 02 08 01 0a 02 08 05 0a 02 18 02");
    // The unit stands before the dungeon in the input, so reading can't depend on field order.
    EXPECT_EQ(mechanical->UnitList().size(), 1u);
    ASSERT_TRUE(mechanical->Dungeon());
    EXPECT_EQ(mechanical->Dungeon()->DungeonId(), 5);
    // DungeonId comes from the first piece and Round from the second; replacing the dungeon
    // instead of merging it would have lost the 5.
    EXPECT_EQ(mechanical->Dungeon()->Round(), 2);
    // An absent dungeon reads as null rather than as an empty message, so callers have to test it
    // before use.
    EXPECT_FALSE(ParseHex<Message::MsgMechanicalResEnterDungeon>("12 00")->Dungeon());
}

// Messages of one layout under two ids read each other's bodies, yet never compare equal.
TEST(BattleModeMessages, TwinLayoutsShareBodiesButNotIdentity) {
    // The dungeon video reply and the cross-server one are read with one layout.
    const char *piece = "08 01 5a 02 ab cd 68 01";
    // The last pair, 68 01, is field 13, which neither type declares. Comparing the rewritten
    // bytes therefore also shows that both treat an unknown field alike.
    auto video = ParseHex<Message::ResBattleVideo>(piece);
    auto cross = ParseHex<Message::ResArenaCrossBattleVideo>(piece);
    EXPECT_EQ(cross->IsEnd(), video->IsEnd());
    EXPECT_EQ(cross->VideoBytes(), video->VideoBytes());
    EXPECT_EQ(protocol::ToBytes(*cross), protocol::ToBytes(*video));
    // The argument is passed as the interface type, so Equals has to tell the concrete types apart
    // by itself. Matching contents are not enough for equality.
    EXPECT_FALSE(cross->Equals(static_cast<const protocol::IMessage *>(video.get())));

    Message::MsgDefArenaCrossDungeonRecordInfoToOtherInner toOther;
    toOther.Score(3);
    // Add returns the new element, which is filled in place. The body becomes 0a 02 08 08 for the
    // record and 10 03 for the score.
    toOther.Records().Add().DungeonId(8);
    const std::string body = protocol::ToBytes(toOther);
    auto fromRelation = Message::MsgDefArenaCrossDungeonRecordInfoFromRelationInner::Parser.ParseFrom(body);
    auto league = Message::MsgDefUniverseLeagueDungeonRecordInfoToOtherInner::Parser.ParseFrom(body);
    // Getting the same bytes back shows that the record and the score have the same numbers and
    // types in each of these messages.
    EXPECT_EQ(protocol::ToBytes(*fromRelation), body);
    EXPECT_EQ(protocol::ToBytes(*league), body);
    EXPECT_FALSE(toOther.Equals(static_cast<const protocol::IMessage *>(fromRelation.get())));

    Message::ReqDungeonPlayerInfoInner ask;
    ask.TargetRoleGuid(11);
    ask.SimpleInfo(true);
    // The set fields are 1 and 4, so the body is 08 0b 20 01. The zone and queue type stay 0 and
    // are not sent.
    auto crossAsk = Message::ReqCrossDungeonPlayerInfoInner::Parser.ParseFrom(protocol::ToBytes(ask));
    EXPECT_EQ(crossAsk->TargetRoleGuid(), 11);
    EXPECT_TRUE(crossAsk->SimpleInfo());
    EXPECT_FALSE(ask.Equals(static_cast<const protocol::IMessage *>(crossAsk.get())));
}

// The setters for text and bytes refuse a null pointer, while a message setter accepts null and
// takes it as a request to clear the field.
TEST(BattleModeMessages, TextAndBytesRefuseNothingAtAllAndMessagesClear) {
    Message::MsgDungeonRecordInfoInner record;
    record.VideoBytes(std::string("\x01", 1));
    // The cast selects the setter that takes a C string; a bare nullptr wouldn't say which
    // overload is meant.
    EXPECT_THROW(record.VideoBytes(static_cast<const char *>(nullptr)), eng::Error);
    // The refused call must leave the earlier value in place, so the check for null has to come
    // before anything is changed.
    EXPECT_EQ(record.VideoBytes(), std::string("\x01", 1));
    record.Attacker(std::make_unique<M::RoleBaseInfo>());
    record.BattleRecord(std::make_unique<Message::ResDungeonBattleRecord>());
    record.Attacker(nullptr);
    record.BattleRecord(nullptr);
    EXPECT_FALSE(record.Attacker());
    EXPECT_FALSE(record.BattleRecord());
    // The two cleared messages leave no trace, not even a tag with length 0. Only the bytes
    // remain: tag 5a, length 1, value 01.
    EXPECT_EQ(WireHex(record), "5a 01 01");

    Message::MsgArenaDefLoss loss;
    loss.AtkName("x");
    EXPECT_THROW(loss.AtkName(static_cast<const char *>(nullptr)), eng::Error);
    EXPECT_EQ(loss.AtkName(), "x");
}

using BattleModeIds = protocol_test::IdStepsTest;

// Guards the list of id steps: a schema file whose step isn't listed would leave its messages at
// id 0.
TEST_F(BattleModeIds, FilesThatDeclareMessagesHaveAnIdStep) {
    std::set<std::string> stems;
    // A set ignores order and duplicates, so this proves which files have a step, not that each is
    // listed once.
    for (const auto &step : protocol::AllIdSteps()) stems.insert(step.file);
    // The action files and the two model files declare no message with an id of its own.
    const std::set<std::string> expected = {"ArenaCrossRequeset",  "ArenaCrossResponse",   "ArenaRequeset",
                                            "ArenaResponse",       "DungeonRequest",       "DungeonResponse",
                                            "GuildCollectRequest", "GuildCollectResponse", "LoginRequest",
                                            "LoginResponse",       "SceneRequest",         "SceneResponse",
                                            "SystemMsg",           "TitleRequest",         "TitleResponse"};
    EXPECT_EQ(stems, expected);
}

// An id step is a function that stores the wire ids of one schema file in static variables. Until
// it has run, those ids read 0.
TEST_F(BattleModeIds, DungeonStepsStoreTheirIdsAndLeaveInnerRecordsAtZero) {
    using Message::IdGenerator;
    // Ids are static and shared by the whole test process, so these zeros rely on no earlier
    // step's values being left behind.
    EXPECT_EQ(IdGenerator::Id<Message::ReqHandleExitDungeon>::Value, 0u);
    EXPECT_EQ(IdGenerator::Id<Message::ReqRollingDungeon>::Value, 0u);
    // The second pass shows that running a step again stores the same numbers, so repeated
    // start-up calls do no harm.
    for (int run = 0; run < 2; ++run) {
        Message::DungeonRequest_IdGenerator::GenerateId();
        Message::DungeonResponse_IdGenerator::GenerateId();
        EXPECT_EQ(IdGenerator::Id<Message::ReqHandleExitDungeon>::Value, 12311u);
        EXPECT_EQ(IdGenerator::Id<Message::ReqRollingDungeon>::Value, 12303u);
        // Ids are not unique across message types: this one shares 12303 with ReqRollingDungeon,
        // and the two enter messages below share 12103. A lookup from id to type therefore can't
        // rest on the number alone.
        EXPECT_EQ(IdGenerator::Id<Message::ReqChallengeInner>::Value, 12303u);
        EXPECT_EQ(IdGenerator::Id<Message::ReqEnterDungeon>::Value, 12103u);
        EXPECT_EQ(IdGenerator::Id<Message::MsgEnterDungeon>::Value, 12103u);
        EXPECT_EQ(IdGenerator::Id<Message::ResRollingDungeon>::Value, 12310u);
        EXPECT_EQ(IdGenerator::Id<Message::MsgMechanicalResEnterDungeon>::Value, 12148u);
        EXPECT_EQ(IdGenerator::Id<Message::MsgOperationBeginCheckEnd>::Value, 12230u);
        // These records are only carried inside other messages and never get an id, so 0 is their
        // lasting value and not a sign that the step was missed.
        for (std::uint32_t id : {IdGenerator::Id<Message::MsgDungeonExtraInfo>::Value,
                                 IdGenerator::Id<Message::MsgCastSkill>::Value,
                                 IdGenerator::Id<Message::MsgDungeonRecordInfo>::Value,
                                 IdGenerator::Id<Message::MsgDungeonBattleSingleRecord>::Value})
            EXPECT_EQ(id, 0u);
    }
    // The steps of the other battle-mode files have not run.
    EXPECT_EQ(IdGenerator::Id<Message::ReqArenaChallengeList>::Value, 0u);
    // Each step touches its own file's messages only, so running the dungeon steps must not fill
    // in ids elsewhere.
    EXPECT_EQ(IdGenerator::Id<Message::ResArenaCrossBattleVideo>::Value, 0u);
    EXPECT_EQ(IdGenerator::Id<Message::MsgCollectDungeonRecord>::Value, 0u);
}

// Checks the rule in both directions: a carried record with an id fails, and so does any other
// message of these files without one.
TEST_F(BattleModeIds, EveryMessageHasAnIdButTheRecordsCarriedInsideOthers) {
    for (const auto &step : protocol::AllIdSteps()) step.generateId();
    const std::set<std::string> files = {"ArenaCrossRequeset.proto",  "ArenaCrossResponse.proto",
                                         "ArenaRequeset.proto",       "ArenaResponse.proto",
                                         "DungeonRequest.proto",      "DungeonResponse.proto",
                                         "GuildCollectRequest.proto", "GuildCollectResponse.proto"};
    // The first two come from the cross arena response and the other four from the dungeon
    // response. A new record of this kind has to be added here, or the loop will expect an id for
    // it.
    const std::set<std::string> carried = {"MsgArenaCrossHistoryTop2Infos", "MsgArenaCrossGroupBattleInfo",
                                           "MsgDungeonExtraInfo",           "MsgCastSkill",
                                           "MsgDungeonRecordInfo",          "MsgDungeonBattleSingleRecord"};
    std::map<std::string, int> withId;
    for (const auto &type : protocol::AllMessageTypes()) {
        const pb::Descriptor *descriptor = type.descriptor();
        // The registry also lists types from other schema files, which this test leaves alone.
        if (!files.count(descriptor->file()->name())) continue;
        const bool inside = carried.count(descriptor->name()) > 0;
        EXPECT_EQ(type.wireId() == 0, inside) << type.fullName;
        // The negated flag adds 1 for a message with an id and 0 for a carried record.
        withId[descriptor->file()->name()] += !inside;
    }
    // Counts after leaving out the carried records: the dungeon response declares 47 messages and
    // 4 are carried, which leaves 43; the cross arena response goes from 11 to 9. The totals also
    // catch a type missing from the registry, which the loop by itself wouldn't notice.
    const std::map<std::string, int> expected = {
        {"ArenaCrossRequeset.proto", 9},   {"ArenaCrossResponse.proto", 9},   {"ArenaRequeset.proto", 6},
        {"ArenaResponse.proto", 6},        {"DungeonRequest.proto", 14},      {"DungeonResponse.proto", 43},
        {"GuildCollectRequest.proto", 10}, {"GuildCollectResponse.proto", 15}};
    EXPECT_EQ(withId, expected);
}

// Gives every message type a function of the same signature, so the ids of unrelated types can sit
// in one table column and are read at the time of the call.
template <class T>
std::uint32_t WireIdOf() {
    return Message::IdGenerator::Id<T>::Value;
}

// The ActionId constants and the ids stored by the steps are two separate sets of numbers. Code
// using one must agree with code using the other, so each pair is compared here.
TEST_F(BattleModeIds, ActionIdConstantsAreTheWireIdsOfTheirMessages) {
    // Without this the stored ids would still be 0 and the comparisons below would fail.
    for (const auto &step : protocol::AllIdSteps()) step.generateId();
// Builds a row from one name: the text for failure messages, the constant with Id appended, and
// the reader for the stored id. ReqEnterDungeon, for instance, becomes "ReqEnterDungeon",
// ActionId::ReqEnterDungeonId and WireIdOf for that message.
#define ACTION_ROW(name) \
    { #name, Message::ActionId::name##Id, &WireIdOf < Message::name> }
    const struct {
        const char *name;
        std::uint32_t constant;
        std::uint32_t (*wireId)();
    } rows[] = {
        ACTION_ROW(ReqCreateDungeon),   ACTION_ROW(ReqEnterDungeon),     ACTION_ROW(ReqExitDungeon),
        ACTION_ROW(ReqBattleOperation), ACTION_ROW(ReqClientActionEnd),  ACTION_ROW(ReqDungeonBattleRecord),
        ACTION_ROW(ResCreateDungeon),   ACTION_ROW(MsgEnterDungeon),     ACTION_ROW(ResEnterDungeon),
        ACTION_ROW(ResExitDungeon),     ACTION_ROW(ResBattleOperation),  ACTION_ROW(MsgCastSkillEnd),
        ACTION_ROW(MsgBattleStart),     ACTION_ROW(MsgBattleStop),       ACTION_ROW(MsgRoundBegin),
        ACTION_ROW(MsgRoundEnd),        ACTION_ROW(MsgOperationBegin),   ACTION_ROW(ResDungeonBattleRecord),
        ACTION_ROW(ReqAccountLogin),    ACTION_ROW(ReqLoginServers),     ACTION_ROW(ReqServerList),
        ACTION_ROW(ReqUserLogin),       ACTION_ROW(ReqCreateRole),       ACTION_ROW(ReqRoleEnterWorld),
        ACTION_ROW(ReqLeaveWorld),      ACTION_ROW(ReqReconnectLogin),   ACTION_ROW(ResAccountLogin),
        ACTION_ROW(ResLoginServers),    ACTION_ROW(ResServerList),       ACTION_ROW(ResUserLogin),
        ACTION_ROW(ResCreateRole),      ACTION_ROW(ResRoleEnterWorld),   ACTION_ROW(ResLeaveWorld),
        ACTION_ROW(ResReconnectLogin),  ACTION_ROW(MsgHeroesInfo),       ACTION_ROW(MsgQueuesInfo),
        ACTION_ROW(MsgSyncCounter),     ACTION_ROW(MsgUpdateCounter),    ACTION_ROW(MsgMailsInfo),
        ACTION_ROW(MsgAdditionInfo),    ACTION_ROW(MsgEnterWorld),       ACTION_ROW(ReqEnterScene),
        ACTION_ROW(ReqRoleMove),        ACTION_ROW(ReqEnterPortalScene), ACTION_ROW(ReqEnterCollectScene),
        ACTION_ROW(MsgEnterScene),      ACTION_ROW(MsgExitScene),        ACTION_ROW(MsgUpdateSceneRoleInfo),
        ACTION_ROW(ResEnterScene),      ACTION_ROW(MsgRegionBroadCast),  ACTION_ROW(ReqGetBlowFishKey),
        ACTION_ROW(ResGetBlowFishKey),  ACTION_ROW(ReqServerTime),       ACTION_ROW(ResServerTime),
        ACTION_ROW(ReqHeartbeat),       ACTION_ROW(ResHeartbeat),        ACTION_ROW(ReqMapLoadingDone),
        ACTION_ROW(ReqClientGMCommand),
    };
#undef ACTION_ROW
    // Fixes the number of rows, so one dropped by accident is noticed. Adding a constant means
    // adding its row and raising this count.
    EXPECT_EQ(std::size(rows), 58u);
    for (const auto &row : rows) EXPECT_EQ(row.constant, row.wireId()) << row.name;
}

}  // namespace
