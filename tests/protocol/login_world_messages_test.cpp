// The login and world messages as the server and the scripts' copies of their schema speak
// them: each file's messages in their descriptor order with their fields, and the wire bytes
// of the cases that the two sides have agreed on.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/login_request.h"
#include "protocol/login_response.h"
#include "protocol/scene_request.h"
#include "protocol/scene_response.h"
#include "protocol/schema_text.h"
#include "protocol/share_model.h"
#include "protocol/system_msg.h"
#include "protocol/title_request.h"
#include "protocol/title_response.h"
#include "protocol/wire_bytes.h"

namespace {

namespace M = Message::Model;
namespace pb = google::protobuf;
using support::FromHex;
using support::ParseHex;
using support::ToHex;
using support::WireHex;

// The expectation is plain text: MessageText turns a message into its name, a colon, and its
// fields as number, name and type joined by semicolons. A renumbered, renamed, retyped, added or
// dropped field changes a string and so fails the comparison for its file.
TEST(LoginWorldSchema, FilesHoldTheirMessagesInOrderWithTheAgreedFields) {
    // An entry holds a file's descriptor, its imports and its messages in declaration order. "[]"
    // marks a repeated field, "map<key,value>" a map, and a message without fields ends at its
    // colon. Gaps in the numbers belong to the agreement: ReqAccountLogin goes from 1 to 3, so a
    // field 2 that arrives is one the schema does not name. Spellings such as Postion must stay as
    // they are, because the text is compared letter by letter.
    const std::vector<support::FileShape> files = {
        {Message::SystemMsgReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             "ReqGetBlowFishKey:",
             "ResGetBlowFishKey: 1 BlowfishKey string",
             "ReqServerTime:",
             "ResServerTime: 1 Timestamp int32; 2 ServerOpenDays int32",
             "ReqHeartbeat:",
             "ResHeartbeat: 1 Timestamp int32",
             "ReqMapLoadingDone: 1 Type int32; 2 Id int32",
             "ReqClientGMCommand: 1 Param string",
             "MsgSyncRedPoint: 1 Type int32; 2 IsShow bool",
             "ReqClientQueueInfo: 1 UserId int64",
             "ResClientQueueInfo: 1 QueueCount int32; 2 WaitSec int32",
         }},
        {Message::LoginRequestReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             "ReqAccountLogin: 1 Account string; 3 RetailID string; 4 DeviceID string; 5 ClientVersion "
             "string; 6 MobileType string; 7 RetailToken string; 8 ZoneId int32; 9 LoginType int32; 10 "
             "VerifyId string; 11 Age int32; 12 ChannelId string; 13 VisitorlId string; 14 suid string; 15 "
             "Appkey string; 16 Country string",
             "ReqLoginServers: 1 Account string; 2 RetailID string",
             "ReqServerList: 1 Account string; 2 RetailID string; 3 ZoneIds []int32",
             "ReqUserLogin: 1 UserId int64; 2 Token string; 3 ZoneId int32",
             "ReqCreateRole: 1 UserId int64; 2 RoleName string; 3 Sex int32; 4 HeadImg string; 5 Job int32; "
             "6 ModelId ModelInfo; 7 FashionId FashionInfo; 11 DeviceInfo DeviceInfoShare; 12 AccountInfo "
             "AccountInfoShare",
             "ReqRoleEnterWorld: 1 RoleGuid int64; 2 LanguageId int32; 10 MobileType string; 11 DeviceInfo "
             "DeviceInfoShare; 12 AccountInfo AccountInfoShare",
             "ReqLeaveWorld: 1 RoleId int64; 2 FromKick bool",
             "ReqReconnectLogin: 1 Uid int64; 2 Token int32; 3 AccountName string; 4 OldBlowFish string",
             "ReqRoleAge: 1 Age int32",
             "ReqChangeRoleInfo: 1 RoleName string; 2 Sex int32; 3 ModelId ModelInfo; 4 FashionId "
             "FashionInfo",
             "ReqSetJPushRegistId: 1 RegistId string",
             "ReqSetJPushSwitch: 1 PushId int32; 2 Switch bool",
             "ReqSetRoleHide: 1 UserId int64; 2 RoleId int64; 3 IsHide bool",
             "ReqRoleAuthentication: 1 Account string; 2 RetailID string; 3 name string; 4 idNo string",
             "ReqRoleIdNoCheck: 1 Account string; 2 RetailID string",
             "ReqPhoneOneKey: 1 RetailToken string",
             "ReqDelRole:",
             "ReqChangeZone: 1 DestZone int32",
             "ReqGetChangeZoneServers:",
             "ReqUmengPhoneOneKey: 1 RetailToken string; 2 VerifyId string; 3 Appkey string",
             "ReqTarselLogin: 1 RetailToken string",
             "ReqQuickSdkLogin: 1 RetailToken string; 2 Uid string",
         }},
        {Message::LoginResponseReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             "ResAccountLogin: 1 UserId int64; 2 Token string; 3 GateIp string; 4 GatePort int32; 5 "
             "IsInQueue bool; 6 Account string",
             "ResLoginServers: 1 UserId int64; 2 IsTestAct bool; 3 MaxZoneId int32; 4 RecommendServers "
             "[]ServerInfo; 5 IsEnd bool; 6 RoleList []RoleLoginInfo; 7 IsVip bool",
             "ResServerList: 1 Servers []ServerInfo",
             "ResUserLogin: 1 UserId int64; 2 RoleBase RoleBaseInfo",
             "ResCreateRole: 1 RoleBaseInfo RoleBaseInfo",
             "ResRoleEnterWorld: 1 CurrentRole RoleInfo; 2 ServerOpenTime int32; 3 Token int32; 4 Gm int32; "
             "5 LanguageId int32; 6 BanEndTime int32",
             "ResLeaveWorld: 1 FromKick bool",
             "ResReconnectLogin: 1 ReconnectCode int32; 2 CurrentRole RoleInfo",
             "MsgHeroesInfo: 1 HeroInfoList []HeroInfo; 2 IsEnd bool",
             "MsgQueuesInfo: 1 QueueInfoList []QueueInfo; 2 DefaultQueueId int32",
             "MsgSyncCounter: 1 Counters []CounterInfo",
             "MsgUpdateCounter: 1 Counters []CounterInfo",
             "MsgMailsInfo: 1 MailInfoList []MailInfo; 2 IsEnd bool",
             "MsgAdditionInfo: 1 EffectInfo []EffectInfo",
             "ResChangeRoleInfo: 1 RoleBaseInfo RoleBaseInfo",
             "ResRoleAge:",
             "MsgEnterWorld: 1 RoleId int64; 2 BaseInfo RoleBaseInfo; 3 GateGuid int32; 4 UpdateCrossAll "
             "bool; 5 Account string; 6 ChannelId string; 7 UserId int64; 8 DeviceId string; 9 VisitorId "
             "string; 10 Country string",
             "MsgCrossEnterWorld: 1 GroupId int32; 2 ZoneId int32; 3 RoleId int64; 4 BaseInfo RoleBaseInfo",
             "MsgUpdateUserZoneRole: 1 RoleLoginInfo RoleLoginInfo; 2 UpdateZone bool",
             "MsgAddVipUser: 1 UserId int64",
             "ResSetRoleHide:",
             "ResRoleAuthentication: 1 respMessage string; 2 respCode string",
             "ResRoleIdNoCheck: 1 IsAuthentication bool",
             "ResPhoneOneKey: 1 phone string",
             "ResDelRole:",
             "MsgDelRole: 1 UserId int64; 2 RoleId int64; 3 ZoneId int32",
             "ResChangeZone:",
             "ResGetChangeZoneServers: 1 Servers []int32; 2 ChangeZoneCdTime int32",
             "ResUmengPhoneOneKey: 1 phone string",
             "ResTarselLogin: 1 UserId string",
             "ResQuickSdkLogin: 1 UserId string",
         }},
        {Message::SceneRequestReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             "ReqEnterScene: 1 SceneId int32; 2 ChannelId int64",
             "ReqEnterGuildScene: 1 SceneId int32; 2 ChannelId int64; 4 Postion PositionInfo; 5 MoveSpeed "
             "float; 10 CaptainGuid int64; 11 SceneInfo GuildSceneInfo",
             "ReqRoleMove: 1 x float; 2 y float; 3 TimeSpan int64",
             "ReqEnterPortalScene: 1 NpcId int32",
             "ReqEnterCollectScene: 1 CollectId int32",
             "ReqSavePlot: 1 PlotId int32",
             "ReqRoleTransferPos: 1 x float; 2 y float",
             "ReqRoleSceneInfo:",
             "ReqRoleTransferTreasure: 1 TreasureId int32",
         }},
        {Message::SceneResponseReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             "MsgEnterScene: 1 SceneId int32; 2 ChannelId int64; 3 RoleInfo RoleBaseInfo; 4 Postion "
             "PositionInfo; 5 WayType int32; 6 MoveSpeed float; 7 IsInDungoen bool",
             "MsgExitScene: 1 RoleGuid int64; 2 SceneId int32; 3 ChannelId int64",
             "MsgUpdateSceneRoleInfo: 1 UserId int64; 2 RoleInfo RoleBaseInfo",
             "ResEnterScene: 1 SceneId int32; 2 ChannelId int64; 3 UnitInfo UnitInfo",
             "ResEnterGuildScene: 1 SceneId int32; 2 ChannelId int64; 3 UnitInfo UnitInfo",
             "MsgRegionBroadCast: 1 EnterUnits []UnitRegionInfo; 2 RemoveList []int32; 3 MoveUnits "
             "map<int32,MoveInfo>; 4 EmojiUnits []UnitEmojiInfo",
             "MsgUpdatePos: 1 UserId int64; 2 X float; 3 Y float; 4 SceneId int32",
             "ResSavePlot:",
             "ResRoleSceneInfo: 1 SceneId int32; 2 x float; 3 y float",
         }},
        {Message::TitleRequestReflection::Descriptor(),
         {},
         {
             "ReqTitleWear: 1 TitleId int32",
             "ReqTitleFinish: 1 TitleId int32",
         }},
        {Message::TitleResponseReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             "ResTitleWear: 1 TitleId int32",
             "ResTitleFinish: 1 TitleId int32",
             "MsgSyncTitleNature: 1 NatureInfo []NatureInfo",
             "MsgSyncAllTitle: 1 TitleInfo []TitleInfo",
             "MsgSyncSingleTitle: 1 TitleInfo TitleInfo",
             "MsgChangeTitle: 1 IsAdd bool; 2 TitleId int32; 3 EndTime int32",
         }},
    };
    for (const auto &shape : files) {
        const pb::FileDescriptor &file = *shape.file;
        // The files listed here share the package Message, while the types they take from
        // ShareModel.proto live in Message.Model.
        EXPECT_EQ(file.package(), "Message") << file.name();
        EXPECT_EQ(file.enum_type_count(), 0) << file.name();
        // An import counts even where no field uses it: the fields of the system messages are all
        // scalars, yet their file imports ShareModel.proto. The title requests import nothing.
        EXPECT_EQ(support::ImportsOf(file), shape.imports) << file.name();
        std::vector<std::string> messages;
        for (int m = 0; m < file.message_type_count(); ++m) {
            const pb::Descriptor &message = *file.message_type(m);
            messages.push_back(support::MessageText(message));
            // The region broadcast's map entry is the only nested type of these files.
            EXPECT_EQ(message.nested_type_count(), message.name() == "MsgRegionBroadCast" ? 1 : 0)
                << message.name();
        }
        // The whole lists are compared at once, so two messages that swap places fail just like a
        // changed field does.
        EXPECT_EQ(messages, shape.messages) << file.name();
    }
    // Index 0 is the map's entry type, since the loop expects exactly one nested type in this
    // message.
    const pb::Descriptor &entry = *Message::MsgRegionBroadCast::Descriptor()->nested_type(0);
    // Protobuf represents a map field as a repeated nested message named after the field with
    // "Entry" added; the map_entry option tells it from a nested type written by hand.
    EXPECT_EQ(entry.name(), "MoveUnitsEntry");
    EXPECT_TRUE(entry.options().map_entry());
}

// Turns a setter lambda into a factory for one row of the table. T must be named by the caller,
// because it cannot be deduced from a lambda; once it is named, the lambda's "auto &m" becomes T&.
template <class T>
std::function<std::unique_ptr<protocol::IMessage>()> Made(std::function<void(T &)> fill) {
    // The setter is captured by value because the parameter is gone by the time the factory runs.
    // The unique_ptr<T> that the lambda returns converts to a pointer to IMessage, which lets rows
    // of different classes share one table.
    return [fill] {
        auto message = std::make_unique<T>();
        fill(*message);
        return message;
    };
}

// Each row fills a new message and compares its complete body. A tag is the field number times 8
// plus the wire type: 0 for a varint, 1 for 64 bits, 2 for a length-prefixed record, 5 for 32
// bits. DestZone is field 1 and a varint, so its tag is 08.
TEST(LoginWorldMessages, WriteTheAgreedBytes) {
    const struct {
        const char *what;
        std::function<std::unique_ptr<protocol::IMessage>()> make;
        const char *hex;
    } cases[] = {
        {"zone change", Made<Message::ReqChangeZone>([](auto &m) { m.DestZone(3); }), "08 03"},
        {"negative int32 takes ten bytes", Made<Message::ReqChangeZone>([](auto &m) { m.DestZone(-1); }),
         "08 ff ff ff ff ff ff ff ff ff 01"},
        {"leave by kick", Made<Message::ReqLeaveWorld>([](auto &m) {
             // The role is field 1 and gives 08 05. The flag is field 2, so its tag is 2 * 8 =
             // 0x10, and true is written as 01.
             m.RoleId(5);
             m.FromKick(true);
         }),
         "08 05 10 01"},
        {"zone ids packed", Made<Message::ReqServerList>([](auto &m) {
             // Field 3 as a record has the tag 3 * 8 + 2 = 0x1a. The list needs one tag and one
             // length for both ids, instead of a tag for each.
             m.ZoneIds() = {1, 2};
         }),
         "1a 02 01 02"},
        {"country has a two-byte tag", Made<Message::ReqAccountLogin>([](auto &m) { m.Country("cn"); }),
         "82 01 02 63 6e"},
        {"enter world as native code sends it",
         Made<Message::ReqRoleEnterWorld>([](auto &m) { m.RoleGuid(7); }), "08 07"},
        {"user login without a zone", Made<Message::ReqUserLogin>([](auto &m) {
             // ZoneId is left at 0 and takes no bytes, so a reader cannot tell a zone of 0 from
             // one that was never set.
             m.UserId(1);
             m.Token("t");
         }),
         "08 01 12 01 74"},
        {"change zone servers packed", Made<Message::ResGetChangeZoneServers>([](auto &m) {
             // Both servers share the single record 0a 02: field 1, two bytes long.
             m.Servers() = {3, 5};
         }),
         "0a 02 03 05"},
        {"reconnect token is a varint", Made<Message::ResRoleEnterWorld>([](auto &m) { m.Token(-1); }),
         "18 ff ff ff ff ff ff ff ff ff 01"},
        {"last heroes of a series", Made<Message::MsgHeroesInfo>([](auto &m) { m.IsEnd(true); }), "10 01"},
        {"last mail of a series", Made<Message::MsgMailsInfo>([](auto &m) { m.IsEnd(true); }), "10 01"},
        {"enter world push in field order", Made<Message::MsgEnterWorld>([](auto &m) {
             // Fills all ten fields with small distinct values, so that a swapped number or type
             // shows up as a wrong tag or a misplaced value.
             m.RoleId(1);
             // An empty sub-message that has been set still counts as present and is written as 12
             // 00, unlike a scalar at its default.
             m.BaseInfo(std::make_unique<M::RoleBaseInfo>());
             m.GateGuid(2);
             m.UpdateCrossAll(true);
             m.Account("a");
             m.ChannelId("b");
             m.UserId(3);
             m.DeviceId("c");
             // From here on the tags approach the one-byte limit: field 9 gives 4a and field 10
             // gives 52. Field 15 is the last whose tag fits in one byte, which is why Country as
             // field 16 of ReqAccountLogin needs 82 01.
             m.VisitorId("d");
             m.Country("e");
         }),
         "08 01 12 00 18 02 20 01 2a 01 61 32 01 62 38 03 42 01 63 4a 01 64 52 01 65"},
        {"move report without its time", Made<Message::ReqRoleMove>([](auto &m) {
             // A float is four bytes, low byte first: 1.5 is 0x3fc00000 and becomes 00 00 c0 3f
             // after the tag 1 * 8 + 5 = 0x0d. TimeSpan, field 3, stays 0 and is missing from the
             // bytes.
             m.X(1.5f);
             m.Y(2.0f);
         }),
         "0d 00 00 c0 3f 15 00 00 00 40"},
        {"guild scene captain", Made<Message::ReqEnterGuildScene>([](auto &m) { m.CaptainGuid(1); }),
         "50 01"},
        {"removed units packed", Made<Message::MsgRegionBroadCast>([](auto &m) {
             // RemoveList is field 2 of the broadcast; the empty lists and the empty map around it
             // leave no trace in the bytes.
             m.RemoveList() = {4, 5};
         }),
         "12 02 04 05"},
        {"moving unit entry",
         Made<Message::MsgRegionBroadCast>([](auto &m) { m.MoveUnits()[7].Speed(1.0f); }),
         "1a 09 08 07 12 05 0d 00 00 80 3f"},
        {"red dot hidden", Made<Message::MsgSyncRedPoint>([](auto &m) {
             m.Type(2);
             // Setting false explicitly is the same as not setting it: the bytes hold the type
             // alone, and the reader takes the missing flag as false.
             m.IsShow(false);
         }),
         "08 02"},
        {"wear a title", Made<Message::ReqTitleWear>([](auto &m) { m.TitleId(1001); }), "08 e9 07"},
        {"title gained", Made<Message::MsgChangeTitle>([](auto &m) {
             m.IsAdd(true);
             // 1001 is 7 * 128 + 105. The low seven bits come first with the continuation bit set,
             // 0x69 + 0x80 = 0xe9, followed by 07.
             m.TitleId(1001);
         }),
         "08 01 10 e9 07"},
        {"all titles", Made<Message::MsgSyncAllTitle>([](auto &m) {
             // Add appends an empty element and returns a reference through which it is filled in
             // place.
             auto &first = m.TitleInfo().Add();
             first.TitleId(1);
             // IsWear has the tag 0x18 and is therefore field 3. The first title's body is 08 01
             // 18 01, four bytes, hence 0a 04 before it.
             first.IsWear(true);
             // The second title starts its own record, 0a 02 08 02, since lists of messages are
             // not packed.
             m.TitleInfo().Add().TitleId(2);
         }),
         "0a 04 08 01 18 01 0a 02 08 02"},
        {"title bonuses", Made<Message::MsgSyncTitleNature>([](auto &m) {
             auto &nature = m.NatureInfo().Add();
             // The nested body is 11 bytes, 0x0b: two for the type and nine for the double.
             nature.Type(3);
             // 0.5 as a double is 0x3fe0000000000000, written low byte first after the tag 2 * 8 +
             // 1 = 0x11.
             nature.Value(0.5);
         }),
         "0a 0b 08 03 11 00 00 00 00 00 00 e0 3f"},
        {"one title at its defaults",
         Made<Message::MsgSyncSingleTitle>([](auto &m) { m.TitleInfo(std::make_unique<M::TitleInfo>()); }),
         "0a 00"},
    };
    for (const auto &c : cases) {
        auto message = c.make();
        // The expected text passes through FromHex and ToHex so that both sides have the same
        // format and the spacing in the table does not matter.
        EXPECT_EQ(WireHex(*message), ToHex(FromHex(c.hex))) << c.what;
        // The computed size must match the bytes exactly, because a message nested in another is
        // preceded by its length.
        EXPECT_EQ(std::size_t(message->CalculateSize()), FromHex(c.hex).size()) << c.what;
    }
}

// These inputs are valid but not in the form this side writes, so reading and writing them back
// does not always give the same bytes.
TEST(LoginWorldMessages, ReadListsMapsAndUnnamedFieldsAsTheServerMaySendThem) {
    // Lists arrive packed, as single values or both mixed, and are written back packed.
    auto servers = ParseHex<Message::ResGetChangeZoneServers>("08 01 0a 02 03 05 08 07");
    // 08 01 is a single value, 0a 02 03 05 a packed pair and 08 07 a single value again. The
    // elements keep the order of arrival across both forms.
    EXPECT_EQ(servers->Servers(), (std::vector<std::int32_t>{1, 3, 5, 7}));
    EXPECT_EQ(WireHex(*servers), "0a 04 01 03 05 07");
    // 18 is field 3 as a varint, once per zone id; writing gathers both into one 1a record.
    EXPECT_EQ(WireHex(*ParseHex<Message::ReqServerList>("18 01 18 02")), "1a 02 01 02");
    // The same rule with the forms swapped around: 10 04 and 10 06 are single values, and 12 01 05
    // between them is a packed list of one.
    EXPECT_EQ(ParseHex<Message::MsgRegionBroadCast>("10 04 12 01 05 10 06")->RemoveList(),
              (std::vector<std::int32_t>{4, 5, 6}));

    // A moving unit named twice keeps its later entry.
    auto moves = ParseHex<Message::MsgRegionBroadCast>(
        "1a 09 08 07 12 05 0d 00 00 80 3f 1a 09 08 07 12 05 0d 00 00 00 40");
    // Both records hold key 7, the first with speed 1.0 and the second with 2.0, so one entry must
    // remain.
    ASSERT_EQ(moves->MoveUnits().size(), 1u);
    EXPECT_EQ(moves->MoveUnits().Get(7)->Speed(), 2.0f);

    // A field that the schema does not name goes back after the named ones.
    EXPECT_EQ(WireHex(*ParseHex<Message::ReqAccountLogin>("12 01 62 0a 01 61")), "0a 01 61 12 01 62");

    // An enter-world reply without its role decodes with the role absent.
    auto entered = ParseHex<Message::ResRoleEnterWorld>("18 05");
    // The input holds field 3 alone, the token. A missing sub-message has to read as absent and
    // not as an empty role, so callers must test it before use.
    EXPECT_FALSE(entered->CurrentRole());
    EXPECT_EQ(entered->Token(), 5);

    // Like-shaped messages read each other's bodies; only the wire id tells them apart.
    Message::MsgSyncCounter all;
    // Both counter messages have one field, number 1, a list of CounterInfo. Nothing in the body
    // says which class wrote it, so parsing it as the other class succeeds.
    auto &counter = all.Counters().Add();
    counter.Type(4);
    counter.Count(9);
    const std::string body = protocol::ToBytes(all);
    auto changed = Message::MsgUpdateCounter::Parser.ParseFrom(body);
    ASSERT_EQ(changed->Counters().size(), 1u);
    // Equals is asked on the elements, since the two holders are of different classes and could
    // not be compared with each other.
    EXPECT_TRUE(changed->Counters()[0].Equals(&counter));
    // The same holds for the two login replies, each with the text UserId as field 1: a body
    // routed to the wrong class gives no error, just a plausible value.
    Message::ResQuickSdkLogin quick;
    quick.UserId("quick-8");
    EXPECT_EQ(Message::ResTarselLogin::Parser.ParseFrom(protocol::ToBytes(quick))->UserId(), "quick-8");
}

}  // namespace
