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

/// The fields of a message as "<type> <schema name> = <number>", joined by "; ", with the
/// shared models' package left out.
std::string FieldsOf(const pb::Descriptor &message) {
    std::string text;
    for (int f = 0; f < message.field_count(); ++f) {
        std::string field = message.field(f)->DebugString();
        for (std::size_t at; (at = field.find(".Message.Model.")) != std::string::npos;)
            field.erase(at, std::string(".Message.Model.").size());
        while (!field.empty() && (field.back() == '\n' || field.back() == ';')) field.pop_back();
        text += (text.empty() ? "" : "; ") + field;
    }
    return text;
}

struct FileShape {
    const pb::FileDescriptor *file;
    std::vector<std::string> imports;
    std::vector<std::pair<const char *, const char *>> messages;
};

TEST(LoginWorldSchema, FilesHoldTheirMessagesInOrderWithTheAgreedFields) {
    const std::vector<FileShape> files = {
        {Message::SystemMsgReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             {"ReqGetBlowFishKey", ""},
             {"ResGetBlowFishKey", "string BlowfishKey = 1"},
             {"ReqServerTime", ""},
             {"ResServerTime", "int32 Timestamp = 1; int32 ServerOpenDays = 2"},
             {"ReqHeartbeat", ""},
             {"ResHeartbeat", "int32 Timestamp = 1"},
             {"ReqMapLoadingDone", "int32 Type = 1; int32 Id = 2"},
             {"ReqClientGMCommand", "string Param = 1"},
             {"MsgSyncRedPoint", "int32 Type = 1; bool IsShow = 2"},
             {"ReqClientQueueInfo", "int64 UserId = 1"},
             {"ResClientQueueInfo", "int32 QueueCount = 1; int32 WaitSec = 2"},
         }},
        {Message::LoginRequestReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             {"ReqAccountLogin",
              "string Account = 1; string RetailID = 3; string DeviceID = 4; string ClientVersion = 5; "
              "string MobileType = 6; string RetailToken = 7; int32 ZoneId = 8; int32 LoginType = 9; string "
              "VerifyId = 10; int32 Age = 11; string ChannelId = 12; string VisitorlId = 13; string suid = "
              "14; string Appkey = 15; string Country = 16"},
             {"ReqLoginServers", "string Account = 1; string RetailID = 2"},
             {"ReqServerList", "string Account = 1; string RetailID = 2; repeated int32 ZoneIds = 3"},
             {"ReqUserLogin", "int64 UserId = 1; string Token = 2; int32 ZoneId = 3"},
             {"ReqCreateRole",
              "int64 UserId = 1; string RoleName = 2; int32 Sex = 3; string HeadImg = 4; int32 Job = 5; "
              "ModelInfo ModelId = 6; FashionInfo FashionId = 7; DeviceInfoShare DeviceInfo = 11; "
              "AccountInfoShare AccountInfo = 12"},
             {"ReqRoleEnterWorld",
              "int64 RoleGuid = 1; int32 LanguageId = 2; string MobileType = 10; DeviceInfoShare DeviceInfo "
              "= 11; AccountInfoShare AccountInfo = 12"},
             {"ReqLeaveWorld", "int64 RoleId = 1; bool FromKick = 2"},
             {"ReqReconnectLogin",
              "int64 Uid = 1; int32 Token = 2; string AccountName = 3; string OldBlowFish = 4"},
             {"ReqRoleAge", "int32 Age = 1"},
             {"ReqChangeRoleInfo",
              "string RoleName = 1; int32 Sex = 2; ModelInfo ModelId = 3; FashionInfo FashionId = 4"},
             {"ReqSetJPushRegistId", "string RegistId = 1"},
             {"ReqSetJPushSwitch", "int32 PushId = 1; bool Switch = 2"},
             {"ReqSetRoleHide", "int64 UserId = 1; int64 RoleId = 2; bool IsHide = 3"},
             {"ReqRoleAuthentication",
              "string Account = 1; string RetailID = 2; string name = 3; string idNo = 4"},
             {"ReqRoleIdNoCheck", "string Account = 1; string RetailID = 2"},
             {"ReqPhoneOneKey", "string RetailToken = 1"},
             {"ReqDelRole", ""},
             {"ReqChangeZone", "int32 DestZone = 1"},
             {"ReqGetChangeZoneServers", ""},
             {"ReqUmengPhoneOneKey", "string RetailToken = 1; string VerifyId = 2; string Appkey = 3"},
             {"ReqTarselLogin", "string RetailToken = 1"},
             {"ReqQuickSdkLogin", "string RetailToken = 1; string Uid = 2"},
         }},
        {Message::LoginResponseReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             {"ResAccountLogin",
              "int64 UserId = 1; string Token = 2; string GateIp = 3; int32 GatePort = 4; bool IsInQueue = "
              "5; string Account = 6"},
             {"ResLoginServers",
              "int64 UserId = 1; bool IsTestAct = 2; int32 MaxZoneId = 3; repeated ServerInfo "
              "RecommendServers = 4; bool IsEnd = 5; repeated RoleLoginInfo RoleList = 6; bool IsVip = 7"},
             {"ResServerList", "repeated ServerInfo Servers = 1"},
             {"ResUserLogin", "int64 UserId = 1; RoleBaseInfo RoleBase = 2"},
             {"ResCreateRole", "RoleBaseInfo RoleBaseInfo = 1"},
             {"ResRoleEnterWorld",
              "RoleInfo CurrentRole = 1; int32 ServerOpenTime = 2; int32 Token = 3; int32 Gm = 4; int32 "
              "LanguageId = 5; int32 BanEndTime = 6"},
             {"ResLeaveWorld", "bool FromKick = 1"},
             {"ResReconnectLogin", "int32 ReconnectCode = 1; RoleInfo CurrentRole = 2"},
             {"MsgHeroesInfo", "repeated HeroInfo HeroInfoList = 1; bool IsEnd = 2"},
             {"MsgQueuesInfo", "repeated QueueInfo QueueInfoList = 1; int32 DefaultQueueId = 2"},
             {"MsgSyncCounter", "repeated CounterInfo Counters = 1"},
             {"MsgUpdateCounter", "repeated CounterInfo Counters = 1"},
             {"MsgMailsInfo", "repeated MailInfo MailInfoList = 1; bool IsEnd = 2"},
             {"MsgAdditionInfo", "repeated EffectInfo EffectInfo = 1"},
             {"ResChangeRoleInfo", "RoleBaseInfo RoleBaseInfo = 1"},
             {"ResRoleAge", ""},
             {"MsgEnterWorld",
              "int64 RoleId = 1; RoleBaseInfo BaseInfo = 2; int32 GateGuid = 3; bool UpdateCrossAll = 4; "
              "string Account = 5; string ChannelId = 6; int64 UserId = 7; string DeviceId = 8; string "
              "VisitorId = 9; string Country = 10"},
             {"MsgCrossEnterWorld",
              "int32 GroupId = 1; int32 ZoneId = 2; int64 RoleId = 3; RoleBaseInfo BaseInfo = 4"},
             {"MsgUpdateUserZoneRole", "RoleLoginInfo RoleLoginInfo = 1; bool UpdateZone = 2"},
             {"MsgAddVipUser", "int64 UserId = 1"},
             {"ResSetRoleHide", ""},
             {"ResRoleAuthentication", "string respMessage = 1; string respCode = 2"},
             {"ResRoleIdNoCheck", "bool IsAuthentication = 1"},
             {"ResPhoneOneKey", "string phone = 1"},
             {"ResDelRole", ""},
             {"MsgDelRole", "int64 UserId = 1; int64 RoleId = 2; int32 ZoneId = 3"},
             {"ResChangeZone", ""},
             {"ResGetChangeZoneServers", "repeated int32 Servers = 1; int32 ChangeZoneCdTime = 2"},
             {"ResUmengPhoneOneKey", "string phone = 1"},
             {"ResTarselLogin", "string UserId = 1"},
             {"ResQuickSdkLogin", "string UserId = 1"},
         }},
        {Message::SceneRequestReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             {"ReqEnterScene", "int32 SceneId = 1; int64 ChannelId = 2"},
             {"ReqEnterGuildScene",
              "int32 SceneId = 1; int64 ChannelId = 2; PositionInfo Postion = 4; float MoveSpeed = 5; int64 "
              "CaptainGuid = 10; GuildSceneInfo SceneInfo = 11"},
             {"ReqRoleMove", "float x = 1; float y = 2; int64 TimeSpan = 3"},
             {"ReqEnterPortalScene", "int32 NpcId = 1"},
             {"ReqEnterCollectScene", "int32 CollectId = 1"},
             {"ReqSavePlot", "int32 PlotId = 1"},
             {"ReqRoleTransferPos", "float x = 1; float y = 2"},
             {"ReqRoleSceneInfo", ""},
             {"ReqRoleTransferTreasure", "int32 TreasureId = 1"},
         }},
        {Message::SceneResponseReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             {"MsgEnterScene",
              "int32 SceneId = 1; int64 ChannelId = 2; RoleBaseInfo RoleInfo = 3; PositionInfo Postion = 4; "
              "int32 WayType = 5; float MoveSpeed = 6; bool IsInDungoen = 7"},
             {"MsgExitScene", "int64 RoleGuid = 1; int32 SceneId = 2; int64 ChannelId = 3"},
             {"MsgUpdateSceneRoleInfo", "int64 UserId = 1; RoleBaseInfo RoleInfo = 2"},
             {"ResEnterScene", "int32 SceneId = 1; int64 ChannelId = 2; UnitInfo UnitInfo = 3"},
             {"ResEnterGuildScene", "int32 SceneId = 1; int64 ChannelId = 2; UnitInfo UnitInfo = 3"},
             {"MsgRegionBroadCast",
              "repeated UnitRegionInfo EnterUnits = 1; repeated int32 RemoveList = 2; map<int32, MoveInfo> "
              "MoveUnits = 3; repeated UnitEmojiInfo EmojiUnits = 4"},
             {"MsgUpdatePos", "int64 UserId = 1; float X = 2; float Y = 3; int32 SceneId = 4"},
             {"ResSavePlot", ""},
             {"ResRoleSceneInfo", "int32 SceneId = 1; float x = 2; float y = 3"},
         }},
        {Message::TitleRequestReflection::Descriptor(),
         {},
         {
             {"ReqTitleWear", "int32 TitleId = 1"},
             {"ReqTitleFinish", "int32 TitleId = 1"},
         }},
        {Message::TitleResponseReflection::Descriptor(),
         {"ShareModel.proto"},
         {
             {"ResTitleWear", "int32 TitleId = 1"},
             {"ResTitleFinish", "int32 TitleId = 1"},
             {"MsgSyncTitleNature", "repeated NatureInfo NatureInfo = 1"},
             {"MsgSyncAllTitle", "repeated TitleInfo TitleInfo = 1"},
             {"MsgSyncSingleTitle", "TitleInfo TitleInfo = 1"},
             {"MsgChangeTitle", "bool IsAdd = 1; int32 TitleId = 2; int32 EndTime = 3"},
         }},
    };
    for (const auto &shape : files) {
        const pb::FileDescriptor &file = *shape.file;
        EXPECT_EQ(file.package(), "Message") << file.name();
        EXPECT_EQ(file.enum_type_count(), 0) << file.name();
        std::vector<std::string> imports;
        for (int d = 0; d < file.dependency_count(); ++d) imports.push_back(file.dependency(d)->name());
        EXPECT_EQ(imports, shape.imports) << file.name();
        ASSERT_EQ(file.message_type_count(), int(shape.messages.size())) << file.name();
        for (int m = 0; m < file.message_type_count(); ++m) {
            const pb::Descriptor &message = *file.message_type(m);
            EXPECT_EQ(message.name(), shape.messages[m].first) << file.name() << " index " << m;
            EXPECT_EQ(FieldsOf(message), shape.messages[m].second) << message.name();
            // The region broadcast's map entry is the only nested type of these files.
            EXPECT_EQ(message.nested_type_count(), message.name() == "MsgRegionBroadCast" ? 1 : 0)
                << message.name();
        }
    }
    const pb::Descriptor &entry = *Message::MsgRegionBroadCast::Descriptor()->nested_type(0);
    EXPECT_EQ(entry.name(), "MoveUnitsEntry");
    EXPECT_TRUE(entry.options().map_entry());
}

template <class T>
std::function<std::unique_ptr<protocol::IMessage>()> Made(std::function<void(T &)> fill) {
    return [fill] {
        auto message = std::make_unique<T>();
        fill(*message);
        return message;
    };
}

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
             m.RoleId(5);
             m.FromKick(true);
         }),
         "08 05 10 01"},
        {"zone ids packed", Made<Message::ReqServerList>([](auto &m) {
             m.ZoneIds() = {1, 2};
         }),
         "1a 02 01 02"},
        {"country has a two-byte tag", Made<Message::ReqAccountLogin>([](auto &m) { m.Country("cn"); }),
         "82 01 02 63 6e"},
        {"enter world as native code sends it",
         Made<Message::ReqRoleEnterWorld>([](auto &m) { m.RoleGuid(7); }), "08 07"},
        {"user login without a zone", Made<Message::ReqUserLogin>([](auto &m) {
             m.UserId(1);
             m.Token("t");
         }),
         "08 01 12 01 74"},
        {"change zone servers packed", Made<Message::ResGetChangeZoneServers>([](auto &m) {
             m.Servers() = {3, 5};
         }),
         "0a 02 03 05"},
        {"reconnect token is a varint", Made<Message::ResRoleEnterWorld>([](auto &m) { m.Token(-1); }),
         "18 ff ff ff ff ff ff ff ff ff 01"},
        {"last heroes of a series", Made<Message::MsgHeroesInfo>([](auto &m) { m.IsEnd(true); }), "10 01"},
        {"last mail of a series", Made<Message::MsgMailsInfo>([](auto &m) { m.IsEnd(true); }), "10 01"},
        {"enter world push in field order", Made<Message::MsgEnterWorld>([](auto &m) {
             m.RoleId(1);
             m.BaseInfo(std::make_unique<M::RoleBaseInfo>());
             m.GateGuid(2);
             m.UpdateCrossAll(true);
             m.Account("a");
             m.ChannelId("b");
             m.UserId(3);
             m.DeviceId("c");
             m.VisitorId("d");
             m.Country("e");
         }),
         "08 01 12 00 18 02 20 01 2a 01 61 32 01 62 38 03 42 01 63 4a 01 64 52 01 65"},
        {"move report without its time", Made<Message::ReqRoleMove>([](auto &m) {
             m.X(1.5f);
             m.Y(2.0f);
         }),
         "0d 00 00 c0 3f 15 00 00 00 40"},
        {"guild scene captain", Made<Message::ReqEnterGuildScene>([](auto &m) { m.CaptainGuid(1); }),
         "50 01"},
        {"removed units packed", Made<Message::MsgRegionBroadCast>([](auto &m) {
             m.RemoveList() = {4, 5};
         }),
         "12 02 04 05"},
        {"moving unit entry",
         Made<Message::MsgRegionBroadCast>([](auto &m) { m.MoveUnits()[7].Speed(1.0f); }),
         "1a 09 08 07 12 05 0d 00 00 80 3f"},
        {"red dot hidden", Made<Message::MsgSyncRedPoint>([](auto &m) {
             m.Type(2);
             m.IsShow(false);
         }),
         "08 02"},
        {"wear a title", Made<Message::ReqTitleWear>([](auto &m) { m.TitleId(1001); }), "08 e9 07"},
        {"title gained", Made<Message::MsgChangeTitle>([](auto &m) {
             m.IsAdd(true);
             m.TitleId(1001);
         }),
         "08 01 10 e9 07"},
        {"all titles", Made<Message::MsgSyncAllTitle>([](auto &m) {
             auto &first = m.TitleInfo().Add();
             first.TitleId(1);
             first.IsWear(true);
             m.TitleInfo().Add().TitleId(2);
         }),
         "0a 04 08 01 18 01 0a 02 08 02"},
        {"title bonuses", Made<Message::MsgSyncTitleNature>([](auto &m) {
             auto &nature = m.NatureInfo().Add();
             nature.Type(3);
             nature.Value(0.5);
         }),
         "0a 0b 08 03 11 00 00 00 00 00 00 e0 3f"},
        {"one title at its defaults",
         Made<Message::MsgSyncSingleTitle>([](auto &m) { m.TitleInfo(std::make_unique<M::TitleInfo>()); }),
         "0a 00"},
    };
    for (const auto &c : cases) {
        auto message = c.make();
        EXPECT_EQ(WireHex(*message), ToHex(FromHex(c.hex))) << c.what;
        EXPECT_EQ(std::size_t(message->CalculateSize()), FromHex(c.hex).size()) << c.what;
    }
}

TEST(LoginWorldMessages, ReadListsMapsAndUnnamedFieldsAsTheServerMaySendThem) {
    // Lists arrive packed, as single values or both mixed, and are written back packed.
    auto servers = ParseHex<Message::ResGetChangeZoneServers>("08 01 0a 02 03 05 08 07");
    EXPECT_EQ(servers->Servers(), (std::vector<std::int32_t>{1, 3, 5, 7}));
    EXPECT_EQ(WireHex(*servers), "0a 04 01 03 05 07");
    EXPECT_EQ(WireHex(*ParseHex<Message::ReqServerList>("18 01 18 02")), "1a 02 01 02");
    EXPECT_EQ(ParseHex<Message::MsgRegionBroadCast>("10 04 12 01 05 10 06")->RemoveList(),
              (std::vector<std::int32_t>{4, 5, 6}));

    // A moving unit named twice keeps its later entry.
    auto moves = ParseHex<Message::MsgRegionBroadCast>(
        "1a 09 08 07 12 05 0d 00 00 80 3f 1a 09 08 07 12 05 0d 00 00 00 40");
    ASSERT_EQ(moves->MoveUnits().size(), 1u);
    EXPECT_EQ(moves->MoveUnits().Get(7)->Speed(), 2.0f);

    // A field that the schema does not name goes back after the named ones.
    EXPECT_EQ(WireHex(*ParseHex<Message::ReqAccountLogin>("12 01 62 0a 01 61")), "0a 01 61 12 01 62");

    // An enter-world reply without its role decodes with the role absent.
    auto entered = ParseHex<Message::ResRoleEnterWorld>("18 05");
    EXPECT_FALSE(entered->CurrentRole());
    EXPECT_EQ(entered->Token(), 5);

    // Like-shaped messages read each other's bodies; only the wire id tells them apart.
    Message::MsgSyncCounter all;
    auto &counter = all.Counters().Add();
    counter.Type(4);
    counter.Count(9);
    const std::string body = protocol::ToBytes(all);
    auto changed = Message::MsgUpdateCounter::Parser.ParseFrom(body);
    ASSERT_EQ(changed->Counters().size(), 1u);
    EXPECT_TRUE(changed->Counters()[0].Equals(&counter));
    Message::ResQuickSdkLogin quick;
    quick.UserId("quick-8");
    EXPECT_EQ(Message::ResTarselLogin::Parser.ParseFrom(protocol::ToBytes(quick))->UserId(), "quick-8");
}

}  // namespace
