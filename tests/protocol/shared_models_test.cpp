// The shared models that the scripts exchange (showcase, guild, chariot, identity, event
// records): their wire forms as the server writes them, the maps of doubles, and the battle
// records that a replayed video reads and writes again.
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
    const char *what;
    std::function<std::unique_ptr<protocol::IMessage>()> make;
    std::function<std::unique_ptr<protocol::IMessage>(const std::string &)> parse;
    const char *hex;
};

template <class T>
WireCase Case(const char *what, std::function<void(T &)> fill, const char *hex) {
    return {what,
            [fill] {
                auto m = std::make_unique<T>();
                fill(*m);
                return std::unique_ptr<protocol::IMessage>(std::move(m));
            },
            [](const std::string &bytes) {
                return std::unique_ptr<protocol::IMessage>(T::Parser.ParseFrom(bytes));
            },
            hex};
}

TEST(SharedModels, WriteTheFieldsUnderTheServersTags) {
    const WireCase cases[] = {
        // Fields numbered 16 and above take two tag bytes.
        Case<M::RoleShowInfo>(
            "guild guid after the guild number",
            [](auto &m) {
                m.GuildGuid(1);
                m.GuildNum("7");
            },
            "7a 01 37 80 01 01"),
        Case<M::AccountInfoShare>(
            "tour, age and visitor",
            [](auto &m) {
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
                m.DefGuardRoleInfo()[0];
            },
            "12 02 12 00 42 02 01 02 7a 00 80 01 03"),
        // The two role records share fields 1 to 6 only.
        Case<M::GuildChariotRoleInfo>(
            "chariot role: zero entry, assessment as field 10",
            [](auto &m) {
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
                m.CoreId() = {1, 300};
                m.Weapon().Add();
            },
            "2a 03 01 ac 02 3a 00"),
        Case<M::RoleHeroShowPetInfo>(
            "empty pet", [](auto &m) { m.Pet(std::make_unique<M::PetInfo>()); }, "0a 00"),
        Case<M::RankInfo>(
            "empty role, hero and guild",
            [](auto &m) {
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
                m.RoleHurt()[0] = 0;
                m.RoleHurt()[5] = 7;
            },
            "12 00 12 04 08 05 10 07"),
        Case<M::GuildDispatchInfo>(
            "heroes after the leader",
            [](auto &m) {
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
                m.GetTaskAwardId() = {3};
                m.HeroCanGetNum()[4] = 5;
            },
            "0a 04 08 04 10 05 1a 01 03"),
    };
    for (const auto &c : cases) {
        auto message = c.make();
        const std::string bytes = FromHex(c.hex);
        EXPECT_EQ(WireHex(*message), ToHex(bytes)) << c.what;
        EXPECT_EQ(std::size_t(message->CalculateSize()), bytes.size()) << c.what;
        auto back = c.parse(bytes);
        EXPECT_TRUE(back->Equals(message.get())) << c.what;
    }
}

// Each map field stands in the descriptor as an entry type nested in its owner, named after
// the field, with the key as field 1 and the value as field 2, of the types the server uses.
TEST(SharedModels, MapFieldsHaveTheirEntryTypes) {
    const struct {
        const char *owner, *field;
        int number;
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
    auto typeName = [](const google::protobuf::FieldDescriptor &field) -> std::string {
        return field.message_type() ? field.message_type()->name() : field.type_name();
    };
    for (const auto &m : maps) {
        const auto *owner = file->FindMessageTypeByName(m.owner);
        ASSERT_NE(owner, nullptr) << m.owner;
        const auto *field = owner->FindFieldByName(m.field);
        ASSERT_NE(field, nullptr) << m.owner << "." << m.field;
        EXPECT_EQ(field->number(), m.number) << m.owner << "." << m.field;
        ASSERT_TRUE(field->is_map()) << m.owner << "." << m.field;
        const auto *entry = field->message_type();
        EXPECT_EQ(entry->name(), std::string(m.field) + "Entry");
        EXPECT_EQ(entry->containing_type(), owner);
        EXPECT_TRUE(entry->options().map_entry());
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
    aquarium.AttrInfo()[1] = -0.0;
    aquarium.AttrInfo()[2] = nan;
    const std::string expected = FromHex(
        "1a 00"
        "1a 0b 08 01 11 00 00 00 00 00 00 00 80"
        "1a 0b 08 02 11 00 00 00 00 00 00 f8 7f");
    EXPECT_EQ(WireHex(aquarium), ToHex(expected));
    EXPECT_EQ(std::size_t(aquarium.CalculateSize()), expected.size());

    // Read back, each value keeps its sign and bits, so the copy equals what was written.
    auto back = M::RoleShowFishAquariumInfo::Parser.ParseFrom(expected);
    ASSERT_EQ(back->AttrInfo().size(), 3u);
    EXPECT_FALSE(std::signbit(back->AttrInfo().at(0)));
    EXPECT_TRUE(std::signbit(back->AttrInfo().at(1)));
    EXPECT_TRUE(std::isnan(back->AttrInfo().at(2)));
    EXPECT_TRUE(back->Equals(&aquarium));
    EXPECT_EQ(back->GetHashCode(), aquarium.GetHashCode());

    // The same holds for the other map of doubles, inside the battle records.
    M::BattleHeroInfo hero;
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
    const std::string battleRecord = "08 01 10 09 2a 09 " + hero + " 32 02 08 04 60 01";
    const std::string resRecord = "0a 15 " + battleRecord + " 12 00 30 01";
    auto stored = ParseHex<Message::ResDungeonBattleRecord>(resRecord);
    ASSERT_EQ(stored->AttRecord().size(), 1u);
    const auto &first = stored->AttRecord()[0];
    ASSERT_TRUE(first.HeroInfo());
    EXPECT_EQ(first.HeroInfo()->HeroId(), 7);
    EXPECT_EQ(first.HeroInfo()->LevelOrder(), 3);
    ASSERT_EQ(stored->DefRecord().size(), 1u);
    EXPECT_FALSE(stored->DefRecord()[0].HeroInfo());
    // Written again, the unknown values follow the known fields of their own record.
    EXPECT_EQ(WireHex(*stored),
              ToHex(FromHex("0a 15 08 01 10 09 2a 09 08 07 48 03 10 05 12 01 61 32 02 08 04 "
                            "60 01 12 00 30 01")));
    auto again = Message::ResDungeonBattleRecord::Parser.ParseFrom(protocol::ToBytes(*stored));
    EXPECT_TRUE(again->Equals(stored.get()));
    M::HeroMiniInfo named;
    named.HeroId(7);
    named.Level(5);
    named.LevelOrder(3);
    EXPECT_FALSE(again->AttRecord()[0].HeroInfo()->Equals(&named));

    // A battle end whose rewards carry a field this schema does not name, and an empty list.
    const std::string stop = "08 01 12 0c 0a 04 08 02 28 09 0a 04 10 03 30 01 18 05";
    auto end = ParseHex<Message::MsgBattleStop>(stop);
    ASSERT_TRUE(end->Rewards());
    ASSERT_EQ(end->Rewards()->RewardList().size(), 2u);
    EXPECT_EQ(WireHex(*end), ToHex(FromHex(stop)));
    auto emptyRewards = ParseHex<Message::MsgBattleStop>("12 00");
    ASSERT_TRUE(emptyRewards->Rewards());
    EXPECT_EQ(WireHex(*emptyRewards), "12 00");
}

TEST(SharedModels, LikeShapedModelsStayApart) {
    // Same fields under the same numbers, so the same bytes, but distinct classes.
    M::MechanicalTaskInfo mechanical;
    mechanical.TaskId(3);
    mechanical.TaskState(1);
    auto tower = M::TowerTaskInfo::Parser.ParseFrom(protocol::ToBytes(mechanical));
    EXPECT_EQ(tower->TaskId(), 3);
    EXPECT_EQ(tower->TaskState(), 1);
    EXPECT_EQ(protocol::ToBytes(*tower), protocol::ToBytes(mechanical));
    EXPECT_FALSE(mechanical.Equals(static_cast<const protocol::IMessage *>(tower.get())));
    EXPECT_NE(mechanical.GetDescriptor(), tower->GetDescriptor());

    M::CrossPetBossInfo cross;
    M::AllSaintsBossInfo saints;
    M::StrangeAnimalBossInfo strange;
    EXPECT_FALSE(cross.Equals(static_cast<const protocol::IMessage *>(&saints)));
    EXPECT_FALSE(saints.Equals(static_cast<const protocol::IMessage *>(&strange)));
    EXPECT_EQ(cross.GetDescriptor()->index() + 3, saints.GetDescriptor()->index());
    EXPECT_EQ(strange.GetDescriptor()->index(), 178);
}

}  // namespace
