// The shared models that the scripts exchange (showcase, guild, chariot, identity, event
// records): their wire forms as the server writes them, the field tables of models 43 to 74,
// the maps of doubles, and the battle records that a replayed video reads and writes again.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "protocol/dungeon_response.h"
#include "protocol/share_model.h"
#include "protocol/wire_bytes.h"

namespace {

namespace M = Message::Model;
using support::FromHex;
using support::ParseHex;
using support::ToHex;
using support::WireHex;

/// Builds one model, states its bytes, and reads them back into an equal model.
struct WireCase {
    // Printed with each failed check, so a failing row can be told from the others in the loop.
    const char *what;
    // Returns a new model that the caller owns. The model class is hidden behind IMessage, so
    // cases for unrelated classes fit in one array.
    std::function<std::unique_ptr<protocol::IMessage>()> make;
    // Takes raw bytes, not hex text, so the loop decodes the hex once and hands over the result.
    std::function<std::unique_ptr<protocol::IMessage>(const std::string &)> parse;
    // The exact bytes expected, as hex text. The loop passes it through FromHex and ToHex before
    // comparing, so its spacing need not match what WireHex prints.
    const char *hex;
};

// Ties one model class to both closures of a WireCase. T has to be named at the call, because it
// cannot be deduced from a lambda with an auto parameter; the named T then fixes what that
// parameter becomes.
template <class T>
WireCase Case(const char *what, std::function<void(T &)> fill, const char *hex) {
    return {what,
            [fill] {
                // The fill function was captured by copy, so it is still valid here after Case has
                // returned. It works on the concrete type, because the setters belong to T and not
                // to IMessage.
                auto m = std::make_unique<T>();
                fill(*m);
                return std::unique_ptr<protocol::IMessage>(std::move(m));
            },
            [](const std::string &bytes) {
                // Parser is reached through T itself, so this closure captures nothing.
                return std::unique_ptr<protocol::IMessage>(T::Parser.ParseFrom(bytes));
            },
            hex};
}

// Many cases set their fields in a different order from the expected bytes, so a writer that
// followed the order of the calls would fail them.
TEST(SharedModels, WriteTheFieldsUnderTheServersTags) {
    // A tag is the field number times 8 plus the wire type: 0 for a varint, 2 for anything with a
    // length. A negative 64-bit number is written as its unsigned bit pattern at seven bits a
    // byte, so -1 takes ten bytes. That is why the map entry with key -1 has length 0d: one tag,
    // ten key bytes, one tag and one value byte make 13.
    const WireCase cases[] = {
        // Fields numbered 16 and above take two tag bytes.
        Case<M::RoleShowInfo>(
            "guild guid after the guild number",
            [](auto &m) {
                // Set first but written last. GuildNum is field 15, 15 * 8 + 2 = 122, the single
                // byte 7a; GuildGuid is field 16, 16 * 8 = 128, which needs the two bytes 80 01.
                m.GuildGuid(1);
                m.GuildNum("7");
            },
            "7a 01 37 80 01 01"),
        Case<M::AccountInfoShare>(
            "tour, age and visitor",
            [](auto &m) {
                // Tour is field 13, 13 * 8 = 104 = 68, still one tag byte. Age is field 17, 136,
                // written 88 01, and VisitorId is field 18 with a length, 146, written 92 01.
                m.Tour(1);
                m.Age(2);
                m.VisitorId("v");
            },
            "68 01 88 01 02 92 01 01 76"),
        Case<M::DeviceInfoShare>(
            "device mac", [](auto &m) { m.Mac("m"); }, "82 01 01 6d"),
        Case<M::GuildChariotInfo>(
            "chariot: empty guard, packed positions, empty hurt, send status",
            [](auto &m) {
                m.SendStatus(3);
                m.GuildHurt().Add();
                m.Pos() = {1, 2};
                // The index expression alone inserts an empty guard under key 0. Its entry is 12
                // 00 inside 12 02: the zero key is left out, while the guard, being a sub-message,
                // is written even when empty.
                m.DefGuardRoleInfo()[0];
            },
            "12 02 12 00 42 02 01 02 7a 00 80 01 03"),
        // The two role records share fields 1 to 6 only.
        Case<M::GuildChariotRoleInfo>(
            "chariot role: zero entry, assessment as field 10",
            [](auto &m) {
                // Key and value are both zero, so the entry has no content, yet 42 00 is still
                // written. Dropping it would lose the key when the bytes are read back.
                m.HeroHpProportion()[0] = 0;
                m.AssessLv(4);
            },
            "42 00 50 04"),
        Case<M::GuildRoleStatusInfo>(
            "status role: assessment as field 7", [](auto &m) { m.AssessLv(4); }, "38 04"),
        Case<M::ChariotReportInfo>(
            "defending side only", [](auto &m) { m.ODefInfo(std::make_unique<M::ChariotReportRoleInfo>()); },
            "22 00"),
        Case<M::RoleShowTacticalInfo>(
            "packed cores and an empty weapon",
            [](auto &m) {
                // A packed list has one tag and one length for all its elements. Here the length
                // is 3 although there are two numbers, because 300 takes two bytes: ac 02.
                m.CoreId() = {1, 300};
                m.Weapon().Add();
            },
            "2a 03 01 ac 02 3a 00"),
        Case<M::RoleHeroShowPetInfo>(
            "empty pet", [](auto &m) { m.Pet(std::make_unique<M::PetInfo>()); }, "0a 00"),
        Case<M::RankInfo>(
            "empty role, hero and guild",
            [](auto &m) {
                // A sub-message that is set but empty writes its tag and a zero length. An unset
                // one writes nothing, so the two states stay distinct on the wire.
                m.Guild(std::make_unique<M::GuildInfo>());
                m.HeroInfo(std::make_unique<M::RankHeroBaseInfo>());
                m.BaseInfo(std::make_unique<M::RankBaseInfo>());
            },
            "0a 00 52 00 5a 00"),
        Case<M::BattleRecordInfo>(
            "empty defender hp", [](auto &m) { m.DefHp(std::make_unique<M::Hp>()); }, "2a 00"),
        Case<M::ShopInfo>(
            "always-buy counts under field 4", [](auto &m) { m.AlwaysBuyNum()[1] = 2; }, "22 04 08 01 10 02"),
        Case<M::TavernAddHeroAffineInfo>(
            "negative 64-bit item key", [](auto &m) { m.UseItemInfo()[-1] = 1; },
            "12 0d 08 ff ff ff ff ff ff ff ff ff 01 10 01"),
        Case<M::SvrGuildBossInfo>(
            "hurt entries, the zero one empty",
            [](auto &m) {
                // The entry for key 0 becomes 12 00 and the one for key 5 becomes 12 04 08 05 10
                // 07. Both carry the tag of field 2, one tag for each entry, as maps are not
                // packed.
                m.RoleHurt()[0] = 0;
                m.RoleHurt()[5] = 7;
            },
            "12 00 12 04 08 05 10 07"),
        Case<M::GuildDispatchInfo>(
            "heroes after the leader",
            [](auto &m) {
                // The hero list is field 8, tag 42, and the leader is field 7, tag 38, so the
                // leader comes out first although it is set second.
                m.HeroInfo().Add();
                m.HeroLeaderId(1);
            },
            "38 01 42 00"),
        Case<M::RedPacketInfo>(
            "takers between guid and count",
            [](auto &m) {
                m.CurrGetNum(2);
                m.GetRoleInfo().Add();
                m.RedPacketGuid(1);
            },
            "10 01 1a 00 20 02"),
        Case<M::RechargeCardInfo>(
            "negative buy time in ten bytes", [](auto &m) { m.BuyTime(-1); },
            "08 ff ff ff ff ff ff ff ff ff 01"),
        Case<M::ChatMessageInfo>(
            "empty red packet", [](auto &m) { m.RedPacket(std::make_unique<M::ChatRedPacketInfo>()); },
            "3a 00"),
        Case<M::StarDomainBaseInfo>(
            "packed awards",
            [](auto &m) {
                m.AlreadyGetAward() = {1, 2};
            },
            "22 02 01 02"),
        Case<M::HeroIllustrationInfo>(
            "count map and packed task awards",
            [](auto &m) {
                // The award list is field 3 and the count map field 1, so the map entry 0a 04
                // leads and the packed list 1a 01 follows.
                m.GetTaskAwardId() = {3};
                m.HeroCanGetNum()[4] = 5;
            },
            "0a 04 08 04 10 05 1a 01 03"),
    };
    for (const auto &c : cases) {
        auto message = c.make();
        const std::string bytes = FromHex(c.hex);
        // Comparing hex rather than raw strings makes a mismatch readable in the test output.
        EXPECT_EQ(WireHex(*message), ToHex(bytes)) << c.what;
        // The size is computed apart from the writing, and an embedded message is preceded by its
        // length, so a wrong size would corrupt any message that holds this one.
        EXPECT_EQ(std::size_t(message->CalculateSize()), bytes.size()) << c.what;
        // Parses the expected bytes rather than the written ones, so reading is checked even when
        // writing has failed.
        auto back = c.parse(bytes);
        EXPECT_TRUE(back->Equals(message.get())) << c.what;
    }
}

// Each map field stands in the descriptor as an entry type nested in its owner, named after
// the field, with the key as field 1 and the value as field 2, of the types the server uses.
TEST(SharedModels, MapFieldsHaveTheirEntryTypes) {
    // One row for each map field. The number is the field's own number in its owner, not that of
    // the key or value.
    const struct {
        const char *owner, *field;
        int number;
        // Scalar types are given by their schema name, such as int32, and message values by their
        // message name, matching what typeName returns below.
        const char *key, *value;
    } maps[] = {
        {"BagBaseInfo", "UseItemNum", 4, "int32", "int32"},
        {"BagBaseInfo", "ItemBuyNum", 5, "int32", "int32"},
        {"ShopInfo", "ProductBuyNum", 3, "int32", "int32"},
        {"ShopInfo", "AlwaysBuyNum", 4, "int32", "int32"},
        {"TavernAddHeroAffineInfo", "UseItemInfo", 2, "int64", "int32"},
        {"SvrEveryDayBossInfo", "RoleHurt", 2, "int64", "int64"},
        {"RoleHeroShowBaseInfo", "SkillList", 10, "int32", "int32"},
        {"RoleRelicShowBaseInfo", "RelicInfo", 3, "int32", "ShowRelicInfo"},
        {"RoleShowTechnologyTreeInfo", "TreeInfo", 3, "int32", "ShowTechnologyTreeInfo"},
        {"RoleShowFashionInfo", "FashionInfo", 2, "int32", "ShowFashionInfo"},
        {"RoleShowTitleInfo", "TitleInfo", 2, "int32", "ShowTitleInfo"},
        {"RoleHeroShowEquipInfo", "ApparelEquip", 1, "int32", "EquipInfo"},
        {"RoleShowFishAquariumInfo", "FishInfo", 2, "int32", "RoleShowFishInfo"},
        {"RoleShowFishAquariumInfo", "AttrInfo", 3, "int32", "double"},
        {"RoleHeroShowStoneInfo", "BeastSouls", 1, "int32", "BeastSoulGemInfo"},
        {"SvrGuildBossInfo", "RoleHurt", 2, "int64", "int64"},
        {"GuildChariotRoleInfo", "HeroHpProportion", 8, "int64", "int32"},
        {"GuildChariotInfo", "DefGuardRoleInfo", 2, "int32", "GuildChariotGuardInfo"},
        {"GuildFormationInfo", "GuildMemberInfoMap", 1, "int32", "GuildMemberInfo"},
        {"GuildDefenceBattleFormationInfo", "QueueInfos", 5, "int32", "HeroInfo"},
        {"FishAquariumInfo", "FishInfo", 1, "int32", "FishInAquariumInfo"},
        {"HeroIllustrationInfo", "HeroCanGetNum", 1, "int64", "int32"},
    };
    const auto *file = M::ShareModelReflection::Descriptor();
    // message_type() is null for a scalar field, which is what selects the schema's type name
    // instead.
    auto typeName = [](const google::protobuf::FieldDescriptor &field) -> std::string {
        return field.message_type() ? field.message_type()->name() : field.type_name();
    };
    for (const auto &m : maps) {
        const auto *owner = file->FindMessageTypeByName(m.owner);
        // Looks up top-level messages by name. The assertion ends the whole test on a miss, since
        // the next step dereferences the result; later rows are then not checked.
        ASSERT_NE(owner, nullptr) << m.owner;
        const auto *field = owner->FindFieldByName(m.field);
        ASSERT_NE(field, nullptr) << m.owner << "." << m.field;
        EXPECT_EQ(field->number(), m.number) << m.owner << "." << m.field;
        // Has to hold before the entry is used: a scalar field has no message type, and the checks
        // below would dereference null.
        ASSERT_TRUE(field->is_map()) << m.owner << "." << m.field;
        const auto *entry = field->message_type();
        EXPECT_EQ(entry->name(), std::string(m.field) + "Entry");
        // Pointers can be compared because a descriptor pool holds one descriptor for each
        // message.
        EXPECT_EQ(entry->containing_type(), owner);
        // The map_entry option is what marks a nested message as a map entry. Reading it needs the
        // complete options class from descriptor.pb.h.
        EXPECT_TRUE(entry->options().map_entry());
        // Guards the indexing of fields 0 and 1. Those are positions in the entry, whereas the
        // numbers checked below are 1 and 2.
        ASSERT_EQ(entry->field_count(), 2) << entry->name();
        EXPECT_EQ(entry->field(0)->name(), "key");
        EXPECT_EQ(entry->field(0)->number(), 1);
        EXPECT_EQ(typeName(*entry->field(0)), m.key) << m.owner << "." << m.field;
        EXPECT_EQ(entry->field(1)->name(), "value");
        EXPECT_EQ(entry->field(1)->number(), 2);
        EXPECT_EQ(typeName(*entry->field(1)), m.value) << m.owner << "." << m.field;
    }
}

TEST(SharedModels, MapsOfDoublesLeaveOutOnlyPositiveZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    M::RoleShowFishAquariumInfo aquarium;
    aquarium.AttrInfo()[0] = 0.0;
    // Negative zero compares equal to 0.0, so a writer that tested the value with == would leave
    // it out and lose the sign.
    aquarium.AttrInfo()[1] = -0.0;
    aquarium.AttrInfo()[2] = nan;
    // The pieces join with no space between them, which FromHex accepts. Length 0b is 11: two
    // bytes of key, the tag 11 (field 2 as eight fixed bytes) and the eight bytes. They are
    // little-endian, so the sign bit of -0.0 shows in the last byte, 80.
    const std::string expected = FromHex(
        "1a 00"
        "1a 0b 08 01 11 00 00 00 00 00 00 00 80"
        "1a 0b 08 02 11 00 00 00 00 00 00 f8 7f");
    EXPECT_EQ(WireHex(aquarium), ToHex(expected));
    EXPECT_EQ(std::size_t(aquarium.CalculateSize()), expected.size());

    // Read back, each value keeps its sign and bits, so the copy equals what was written.
    auto back = M::RoleShowFishAquariumInfo::Parser.ParseFrom(expected);
    // Stops the test if an entry is lost, before at() would throw on the missing key.
    ASSERT_EQ(back->AttrInfo().size(), 3u);
    // This entry arrived as 1a 00, so both its key and its value come from the defaults.
    EXPECT_FALSE(std::signbit(back->AttrInfo().at(0)));
    EXPECT_TRUE(std::signbit(back->AttrInfo().at(1)));
    EXPECT_TRUE(std::isnan(back->AttrInfo().at(2)));
    // NaN is unequal to itself under ==, so this passes only if Equals compares doubles in another
    // way.
    EXPECT_TRUE(back->Equals(&aquarium));
    // Equal messages must hash alike, which has to hold for NaN and negative zero too.
    EXPECT_EQ(back->GetHashCode(), aquarium.GetHashCode());

    // The same holds for the other map of doubles, inside the battle records.
    M::BattleHeroInfo hero;
    // No expected bytes are stated for this model; the check rests on the round trip through
    // ToBytes and the parser.
    hero.NatureInfo()[7] = -0.0;
    auto heroBack = M::BattleHeroInfo::Parser.ParseFrom(protocol::ToBytes(hero));
    EXPECT_TRUE(heroBack->Equals(&hero));
}

// A replayed video parses its stored battle record and battle end and writes each again whole;
// the per-hero records and rewards must come out with every field they went in with.
TEST(SharedModels, BattleVideoRecordsSurviveReadAndWrite) {
    // A battle record whose hero summary holds the unused field 2 (as a varint and as a
    // record), and a record with a field this schema does not name.
    const std::string hero = "08 07 10 05 12 01 61 48 03";
    // The hero is nine bytes, hence 2a 09, and the whole record is 21, hence 0a 15 below. Inside
    // the hero, 10 05 and 12 01 61 are the two forms of field 2; at the end, 60 01 is field 12,
    // which MsgBattleRecord lacks. Rewriting moves 48 03 ahead of the unknown values but keeps the
    // byte count, so neither length changes.
    const std::string battleRecord = "08 01 10 09 2a 09 " + hero + " 32 02 08 04 60 01";
    const std::string resRecord = "0a 15 " + battleRecord + " 12 00 30 01";
    auto stored = ParseHex<Message::ResDungeonBattleRecord>(resRecord);
    ASSERT_EQ(stored->AttRecord().size(), 1u);
    const auto &first = stored->AttRecord()[0];
    // HeroInfo() is null when the record has no hero, so this must hold before the fields are
    // read.
    ASSERT_TRUE(first.HeroInfo());
    EXPECT_EQ(first.HeroInfo()->HeroId(), 7);
    EXPECT_EQ(first.HeroInfo()->LevelOrder(), 3);
    ASSERT_EQ(stored->DefRecord().size(), 1u);
    // The defending record is 12 00, present but empty. Its hero must stay unset, or writing it
    // again would add bytes.
    EXPECT_FALSE(stored->DefRecord()[0].HeroInfo());
    // Written again, the unknown values follow the known fields of their own record.
    EXPECT_EQ(WireHex(*stored),
              ToHex(FromHex("0a 15 08 01 10 09 2a 09 08 07 48 03 10 05 12 01 61 32 02 08 04 "
                            "60 01 12 00 30 01")));
    // The second read starts from the reordered bytes, so equality here shows that moving the
    // unknown values lost none of them.
    auto again = Message::ResDungeonBattleRecord::Parser.ParseFrom(protocol::ToBytes(*stored));
    EXPECT_TRUE(again->Equals(stored.get()));
    M::HeroMiniInfo named;
    named.HeroId(7);
    // The stored hero's 5 came under field 2, while Level is field 3. If it had been taken for
    // Level, this model would match the stored one in its known fields.
    named.Level(5);
    named.LevelOrder(3);
    EXPECT_FALSE(again->AttRecord()[0].HeroInfo()->Equals(&named));

    // A battle end whose rewards carry a field this schema does not name, and an empty list.
    const std::string stop = "08 01 12 0c 0a 04 08 02 28 09 0a 04 10 03 30 01 18 05";
    // The list length 0c covers two entries of six bytes. Their 28 09 and 30 01 are fields 5 and
    // 6, beyond the four of RewardInfo. They already stand last in their entries, so here the
    // rewritten bytes must equal the input exactly.
    auto end = ParseHex<Message::MsgBattleStop>(stop);
    ASSERT_TRUE(end->Rewards());
    ASSERT_EQ(end->Rewards()->RewardList().size(), 2u);
    EXPECT_EQ(WireHex(*end), ToHex(FromHex(stop)));
    // An empty reward list must stay set after reading; an unset one would be written as no bytes
    // at all.
    auto emptyRewards = ParseHex<Message::MsgBattleStop>("12 00");
    ASSERT_TRUE(emptyRewards->Rewards());
    EXPECT_EQ(WireHex(*emptyRewards), "12 00");
}

TEST(SharedModels, LikeShapedModelsStayApart) {
    // Same fields under the same numbers, so the same bytes, but distinct classes.
    M::MechanicalTaskInfo mechanical;
    mechanical.TaskId(3);
    mechanical.TaskState(1);
    // Parses one class's bytes as the other. This works because the wire form holds numbers and
    // values but no class name.
    auto tower = M::TowerTaskInfo::Parser.ParseFrom(protocol::ToBytes(mechanical));
    EXPECT_EQ(tower->TaskId(), 3);
    EXPECT_EQ(tower->TaskState(), 1);
    EXPECT_EQ(protocol::ToBytes(*tower), protocol::ToBytes(mechanical));
    // Compared as IMessage, the two must differ by class, even though their bytes have just been
    // shown to be the same.
    EXPECT_FALSE(mechanical.Equals(static_cast<const protocol::IMessage *>(tower.get())));
    EXPECT_NE(mechanical.GetDescriptor(), tower->GetDescriptor());

    M::CrossPetBossInfo cross;
    M::AllSaintsBossInfo saints;
    M::StrangeAnimalBossInfo strange;
    // All three boss models are left at their defaults, so nothing but their class can tell them
    // apart.
    EXPECT_FALSE(cross.Equals(static_cast<const protocol::IMessage *>(&saints)));
    EXPECT_FALSE(saints.Equals(static_cast<const protocol::IMessage *>(&strange)));
    // index() is a message's zero-based position in its schema file, so inserting or moving
    // messages in the schema can break this check and the next.
    EXPECT_EQ(cross.GetDescriptor()->index() + 3, saints.GetDescriptor()->index());
    EXPECT_EQ(strange.GetDescriptor()->index(), 178);
}

/// A model's fields as "number name type; ...", in field order: a list as "repeated T", a
/// map as "map<K, V>", a sub-message by its class name.
std::string FieldTable(const google::protobuf::Descriptor *message) {
    using FD = google::protobuf::FieldDescriptor;
    auto typeName = [](const FD *field) -> std::string {
        return field->type() == FD::TYPE_MESSAGE ? field->message_type()->name() : field->type_name();
    };
    std::string text;
    // Goes by position in the schema, not by number, so gaps in the numbering, such as the missing
    // 2 in HeroMiniInfo, need no special care.
    for (int i = 0; i < message->field_count(); ++i) {
        const FD *field = message->field(i);
        if (i) text += "; ";
        text += std::to_string(field->number()) + " " + field->name() + " ";
        // Must be tested before is_repeated(), because a map field is also repeated. Otherwise
        // UseItemNum would come out as "repeated UseItemNumEntry" instead of "map<int32, int32>".
        if (field->is_map())
            text += "map<" + typeName(field->message_type()->map_key()) + ", " +
                    typeName(field->message_type()->map_value()) + ">";
        else
            text += (field->is_repeated() ? "repeated " : "") + typeName(field);
    }
    return text;
}

// Shared models 43 to 74 field by field: each number carries its own name and type, so two
// names swapped between their numbers, or a field moved to another number, shows here.
TEST(SharedModels, ModelsFortyThreeToSeventyFourHoldTheirFieldsUnderTheirNumbers) {
    const struct {
        // Zero-based position of the message in the schema file, used directly as the index below.
        int position;
        const char *model;
        // Has to match the output of FieldTable character for character, including the space after
        // the comma in a map type.
        const char *fields;
    } models[] = {
        {43, "HeroMiniInfo",
         "1 HeroId int32; 3 Level int32; 4 Quality int32; 5 UnitType int32; 6 CombatEffectiveness int64; 7 "
         "HeroFashionId int32; 8 HeroGuid int64; 9 LevelOrder int32"},
        {44, "RewardInfo", "1 RewardType int32; 2 Id int32; 3 Num int64; 4 Attr string"},
        {45, "RewardDetailedInfo", "1 RewardList repeated RewardInfo"},
        {46, "SystemEmailInfo", "1 EmailGuid int64; 2 EmailId int32; 3 IsGet bool; 4 CreateTime int32"},
        {47, "MailInfo",
         "1 MailGuid int64; 2 MailId int32; 3 Title string; 4 Body string; 5 Read bool; 6 Claimed bool; 7 "
         "Param string; 8 Sender string; 9 Reward string; 10 CreateTime int32"},
        {48, "AuctionInfo",
         "1 AuctionId int64; 2 Price int32; 3 FloorPrice int32; 4 Item string; 5 Param int32; 6 PublisherId "
         "int64; 7 CurBidderId int64; 8 CreateTime int32; 9 FinishTime int32; 10 CanDown bool; 11 IsJoin "
         "bool; 12 IsFollow bool; 13 Status int32; 14 Recovery bool"},
        {49, "AuctionRecordInfo",
         "1 RecordId int64; 2 Type int32; 3 Reward string; 4 OriginalReward string; 5 CreateTime int32; 6 "
         "AuctionGuid int64"},
        {50, "ShowRoleBaseInfo",
         "1 RoleGuid int64; 2 RoleName string; 3 ModelInfo ModelInfo; 4 Friendliness int32; 5 LvNum int32; 6 "
         "MilitaryRank int32; 7 CombatEffectiveness int64; 8 CommanderSex int32; 9 IsOnline bool; 10 "
         "LogoutTime int32; 11 FriendPointState int32; 12 ZoneId int32; 13 TacticalModelInfo "
         "TacticalModelInfo"},
        {51, "ShowRoleExtraInfo",
         "1 Signature string; 2 Birthday string; 3 Constellation string; 4 Zodiac string; 5 Blood string; 6 "
         "Food string; 7 Animal string; 8 Song string; 9 Movie string"},
        {52, "BagBaseInfo",
         "1 OpenGridNum int32; 2 TotalGridNum int32; 3 NullGridNum int32; 4 UseItemNum map<int32, int32>; 5 "
         "ItemBuyNum map<int32, int32>"},
        {53, "CounterInfo", "1 Type int32; 2 Count int32; 3 NextTime int32"},
        {54, "EquipIntensifyInfo", "1 CurrLv int32; 2 CurrTupoLv int32"},
        {55, "EquipAmplificationInfo", "1 CurrLv int32; 2 CurrExp int32; 3 CurrIsTuPo bool"},
        {56, "EquipResonanceInfo", "1 IntensifyLv int32; 2 AmplificationLv int32"},
        {57, "EquipStarInfo", "1 StarLv int32"},
        {58, "EquipInfo",
         "1 EquipId int32; 2 EquipGuid int64; 3 EquipAttr repeated NatureInfo; 4 IntensifyInfo "
         "EquipIntensifyInfo; 5 AmplificationInfo EquipAmplificationInfo; 6 StarInfo EquipStarInfo; 7 HeroId "
         "int64; 8 Fight int64; 9 IsLock bool; 10 BaseAttrRatio int32"},
        {59, "BeastSoulGemInfo",
         "1 BeastSoulGuid int64; 2 BeastSoulId int32; 3 Year int32; 4 Lock bool; 5 CombatEffectiveness "
         "int64; 6 Quality int32; 7 BeastSoulNatures repeated NatureInfo"},
        {60, "PetInfo",
         "1 PetId int32; 2 PetGuid int64; 3 PetAttr repeated NatureInfo; 4 Level int32; 5 Strengthen int32; "
         "6 BattleSkill int32; 7 SkillInfo repeated PetSkillInfo; 8 TmpSkillInfo repeated PetSkillInfo; 9 "
         "HeroId int64; 10 Fight int64; 11 Exp int64; 12 Stage int32"},
        {61, "PetSkillInfo", "1 SkillId int32; 2 Position int32"},
        {62, "PetOneKeyInfo", "1 Rank int32; 2 Quality repeated int32"},
        {63, "PassCardInfo", "1 Id int32; 2 FreeClaimed int32; 3 PayClaimed int32; 4 IsPay bool"},
        {64, "HeroNatureInfos",
         "1 HeroGuid int64; 2 HeroNatureInfos repeated NatureInfo; 3 CombatEffectiveness int64"},
        {65, "MsgBattleRecord",
         "1 Id int32; 2 Hurt int64; 3 Damage int64; 4 Cure int64; 5 HeroInfo HeroMiniInfo; 6 Hp HPInfo"},
        {66, "QueueSkillList", "1 SkillList repeated int32"},
        {67, "RelicInfo", "1 RelicId int32; 2 Star int32; 3 CombatEffectiveness int64; 4 GrowCount int32"},
        {68, "RelicChipInfo", "1 RelicChipId int32; 2 Num int32"},
        {69, "RelicDrawInfo", "1 PotId int32; 2 NextNum int32; 3 IsFree bool"},
        {70, "PetChipInfo", "1 PetChipId int32; 2 Num int32"},
        {71, "PetSkillItemInfo", "1 PetSkillId int32; 2 Num int32"},
        {72, "TaskConditionInfo",
         "1 CondType int32; 2 CurrStep int32; 3 TotalStep int32; 4 CompleteId repeated int32"},
        {73, "TaskInfo",
         "1 TaskId int32; 2 CurrStep int32; 3 TaskState int32; 4 CondInfo repeated TaskConditionInfo"},
        {74, "DiagramInfo", "1 DiagramId int32; 2 Round int32; 3 RateNum int32"},
    };
    const auto *file = M::ShareModelReflection::Descriptor();
    // The highest position used is 74, which needs at least 75 messages; indexing beyond the count
    // is not allowed.
    ASSERT_GT(file->message_type_count(), 74);
    for (const auto &m : models) {
        const auto *message = file->message_type(m.position);
        // Names and fields are checked without stopping, so one run reports each model that
        // differs. A message inserted earlier in the schema shows up as a run of wrong names.
        EXPECT_EQ(message->name(), m.model) << m.position;
        EXPECT_EQ(FieldTable(message), m.fields) << m.model;
    }
    // The generated classes carry the same numbers.
    EXPECT_EQ(M::HeroMiniInfo::LevelFieldNumber, 3);
    // Param and Sender are neighbouring strings, so swapping their constants would still compile
    // and would break no type.
    EXPECT_EQ(M::MailInfo::ParamFieldNumber, 7);
    EXPECT_EQ(M::MailInfo::SenderFieldNumber, 8);
    // CurBidderId follows PublisherId, and both are int64, so the number is the sole thing that
    // separates them on the wire.
    EXPECT_EQ(M::AuctionInfo::CurBidderIdFieldNumber, 7);
    // SkillInfo and TmpSkillInfo are both lists of PetSkillInfo under 7 and 8, so a swap would
    // still parse, with the two lists exchanged.
    EXPECT_EQ(M::PetInfo::TmpSkillInfoFieldNumber, 8);
    // Damage lies between Hurt and Cure, all three int64, so a shifted number would silently yield
    // another figure.
    EXPECT_EQ(M::MsgBattleRecord::DamageFieldNumber, 3);
    EXPECT_EQ(M::TaskInfo::CondInfoFieldNumber, 4);
}

}  // namespace
