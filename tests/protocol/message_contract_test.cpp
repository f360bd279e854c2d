/*
 * Pins down how the message classes encode, decode, merge, compare, hash, copy and print, using
 * hand-written wire bytes as the reference. Most cases turn hex into bytes, parse them through a
 * class's Parser or fill a message by its setters, and then check the fields or the bytes written
 * back. Other tests walk the registered message types and descriptors, so that classes and schema
 * cannot drift apart. The tests build their own messages and share no changing state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "protocol/dungeon_request.h"
#include "protocol/dungeon_response.h"
#include "protocol/error_code.h"
#include "protocol/game_action_request.h"
#include "protocol/game_action_response.h"
#include "protocol/guild_collect_response.h"
#include "protocol/login_request.h"
#include "protocol/login_response.h"
#include "protocol/share_model.h"
#include "protocol/title_request.h"
#include "protocol/title_response.h"
#include "protocol/wire_bytes.h"

namespace {

namespace M = Message::Model;
using support::FromHex;
using support::ToHex;
using support::WireHex;

// Gives the caller ownership of a new message. Malformed bytes throw from ParseFrom, so a test
// that uses this on bad input fails with an exception instead of a null pointer.
template <class T>
std::unique_ptr<T> Parse(std::string_view hex) {
    return T::Parser.ParseFrom(FromHex(hex));
}

// Shows the form in which this side would send the input again: named fields in number order,
// lists packed, unknown fields last.
template <class T>
std::string RoundTripHex(std::string_view hex) {
    return WireHex(*Parse<T>(hex));
}

// Runs over the registered types, so a newly registered class is covered without a change here.
TEST(MessageContract, NewMessagesAreEmptyEqualAndHashToOne) {
    for (auto &type : protocol::AllMessageTypes()) {
        // Two separate instances are needed, since comparing a message with itself could succeed
        // by address alone.
        auto a = type.create(), b = type.create();
        EXPECT_EQ(a->CalculateSize(), 0) << type.fullName;
        EXPECT_EQ(protocol::ToBytes(*a), "") << type.fullName;
        // The hash starts at 1 and fields at their default add nothing to it.
        EXPECT_EQ(a->GetHashCode(), 1) << type.fullName;
        EXPECT_TRUE(a->Equals(b.get())) << type.fullName;
        EXPECT_EQ(a->GetDescriptor()->full_name(), type.fullName);
    }
    auto parsed = M::UnitInfo::Parser.ParseFrom("");
    // The cast selects the Equals overload that takes any message; the one for the class itself is
    // covered elsewhere.
    EXPECT_TRUE(parsed->Equals(static_cast<const protocol::IMessage *>(M::UnitInfo().Clone().get())));
}

// A row builds one message, and its hex is the complete expected body, so an extra default field
// would fail as surely as a wrong value.
TEST(MessageContract, WritesFieldsInTheirWireForm) {
    const struct {
        const char *what;
        std::function<std::unique_ptr<protocol::IMessage>()> make;
        const char *hex;
    } cases[] = {
        {"int64 one",
         [] {
             auto m = std::make_unique<M::RoleLoginInfo>();
             m->RoleId(1);
             return m;
         },
         "10 01"},
        {"present empty sub-message",
         [] {
             auto m = std::make_unique<M::RoleLoginInfo>();
             // The sub-message is field 9: 9 * 8 + 2 = 0x4a, then length 0. Presence alone is
             // enough to write it.
             m->ServerInfo(std::make_unique<M::ServerInfo>());
             return m;
         },
         "4a 00"},
        {"bool",
         [] {
             auto m = std::make_unique<M::ServerInfo>();
             m->IsMat(true);
             return m;
         },
         "10 01"},
        {"two-byte tag text",
         [] {
             auto m = std::make_unique<M::RoleBaseInfo>();
             // Sign is field 16, whose tag value 16 * 8 + 2 = 130 no longer fits in seven bits and
             // becomes 82 01.
             m->Sign("x");
             return m;
         },
         "82 01 01 78"},
        {"two-byte tag bool",
         [] {
             auto m = std::make_unique<M::RoleBaseInfo>();
             // Field 20 as a varint has the tag value 160, written as a0 01; the last byte is the
             // value true.
             m->IsOnline(true);
             return m;
         },
         "a0 01 01"},
        {"varint 300",
         [] {
             auto m = std::make_unique<M::RoleInfo>();
             // 300 is 2 * 128 + 44, so it is written as 0x2c + 0x80 = 0xac and then 02.
             m->DungeonId(300);
             return m;
         },
         "18 ac 02"},
        {"float",
         [] {
             auto m = std::make_unique<M::PositionInfo>();
             m->X(1.5f);
             return m;
         },
         "0d 00 00 c0 3f"},
        {"negative float",
         [] {
             auto m = std::make_unique<M::PositionInfo>();
             m->Y(-2.0f);
             return m;
         },
         "15 00 00 00 c0"},
        {"negative zero is default",
         [] {
             auto m = std::make_unique<M::PositionInfo>();
             // The test for a default compares by value, and -0.0 equals 0.0. The sign is
             // therefore lost on the wire.
             m->X(-0.0f);
             return m;
         },
         ""},
        {"nan is written",
         [] {
             auto m = std::make_unique<M::PositionInfo>();
             // The bit pattern is given outright so that the four bytes are predictable. NaN is
             // unequal to 0, hence not a default, and is written.
             m->X(std::bit_cast<float>(0x7fc00000u));
             return m;
         },
         "0d 00 00 c0 7f"},
        {"two-byte tag empty message",
         [] {
             auto m = std::make_unique<M::UnitInfo>();
             m->PetInfo(std::make_unique<M::BattlePetInfo>());
             return m;
         },
         "82 01 00"},
        {"nested sub-message",
         [] {
             auto m = std::make_unique<M::UnitInfo>();
             auto p = std::make_unique<M::PositionInfo>();
             p->X(1.5f);
             // Ownership moves into the unit. The position's own five bytes follow the tag 5 * 8 +
             // 2 = 0x2a and their length.
             m->Postion(std::move(p));
             return m;
         },
         "2a 05 0d 00 00 c0 3f"},
        {"negative int64",
         [] {
             auto m = std::make_unique<M::HPInfo>();
             // A negative varint is written from its 64-bit form. Nine groups of seven bits cover
             // 63 bits and a tenth byte holds the last one, giving nine ff and 01.
             m->Hp(-1);
             return m;
         },
         "08 ff ff ff ff ff ff ff ff ff 01"},
        {"negative int32 sign-extended",
         [] {
             auto m = std::make_unique<M::OrderInfo>();
             // An int32 is widened to 64 bits before writing, so -1 costs ten bytes here as well,
             // not the five that 32 bits would need.
             m->Round(-1);
             return m;
         },
         "08 ff ff ff ff ff ff ff ff ff 01"},
        {"double",
         [] {
             auto m = std::make_unique<M::NatureInfo>();
             m->Type(5);
             m->Value(0.5);
             return m;
         },
         "08 05 11 00 00 00 00 00 00 e0 3f"},
        {"packed list",
         [] {
             auto m = std::make_unique<M::BattleQueue>();
             // The length counts bytes and not elements: three values take four bytes because 300
             // needs two.
             m->TacticalEquipOrder() = {1, 2, 300};
             return m;
         },
         "2a 04 01 02 ac 02"},
        {"packed list with a two-byte tag",
         [] {
             auto m = std::make_unique<M::UnitBattleInfo>();
             m->TacticalEquipSkillSetList() = {7};
             return m;
         },
         "82 01 01 07"},
        {"packed list of targets",
         [] {
             auto m = std::make_unique<M::SkillInfo>();
             m->TargetId() = {5, 7};
             return m;
         },
         "1a 02 05 07"},
        {"map of doubles",
         [] {
             auto m = std::make_unique<M::BattleHeroInfo>();
             // A map entry is a small message with the key as field 1 and the value as field 2.
             // Here 08 03 and the nine bytes of the double make 11, or 0x0b.
             m->NatureInfo()[3] = 0.5;
             return m;
         },
         "1a 0b 08 03 11 00 00 00 00 00 00 e0 3f"},
        {"map of ints",
         [] {
             auto m = std::make_unique<M::BattleArrayInfo>();
             m->PartnerList()[1] = 2;
             return m;
         },
         "12 04 08 01 10 02"},
        {"map entry of zero key and value",
         [] {
             auto m = std::make_unique<M::BattleArrayInfo>();
             // The assignment creates an entry although both halves are 0. The record must still
             // be written, empty, or the reader would lose the entry.
             m->PartnerList()[0] = 0;
             return m;
         },
         "12 00"},
        {"map of messages by text",
         [] {
             auto m = std::make_unique<M::TeamInfo>();
             m->TeamType(1);
             // Looking up a missing key creates an empty unit, which is then filled. The entry is
             // 0a 01 61 for the key and 12 02 08 05 for the unit, seven bytes.
             m->UnitList()["a"].InstanceId(5);
             return m;
         },
         "08 01 12 07 0a 01 61 12 02 08 05"},
        {"empty message value is still written",
         [] {
             auto m = std::make_unique<M::TeamInfo>();
             // The lookup alone is the point: it adds an empty unit under the empty key. The key
             // is omitted as a default, while the value is a message and is written as 12 00.
             m->UnitList()[""];
             return m;
         },
         "12 02 12 00"},
        {"list of messages",
         [] {
             auto m = std::make_unique<M::MsgDungeonPlayerInfo>();
             m->GuildLv(2);
             m->Queues().Add().QueueId(1);
             // An element left empty still gets its record, 1a 00, so the list has the same number
             // of elements on the other side.
             m->Queues().Add();
             return m;
         },
         "10 02 1a 02 08 01 1a 00"},
        {"map keyed by int64",
         [] {
             auto m = std::make_unique<M::QueueInfo>();
             // The key takes 1 + 10 bytes and the value 12 03 0a 01 04 another five, which makes
             // the entry 16 bytes, 0x10.
             m->SkillLists()[-1].SkillList() = {4};
             return m;
         },
         "2a 10 08 ff ff ff ff ff ff ff ff ff 01 12 03 0a 01 04"},
        {"two-byte tags of a hero",
         [] {
             auto m = std::make_unique<M::HeroInfo>();
             m->PetId(1);
             m->LevelOrder(2);
             // The setters run in a different order from the output. The numbers decide:
             // ResonanceInfo is field 14 (72), PetId 17 (88 01) and LevelOrder 21 (a8 01).
             m->ResonanceInfo(std::make_unique<M::EquipResonanceInfo>());
             return m;
         },
         "72 00 88 01 01 a8 01 02"},
    };
    for (auto &c : cases) {
        auto message = c.make();
        EXPECT_EQ(WireHex(*message), ToHex(FromHex(c.hex))) << c.what;
        // The size is computed apart from the writing, so both must follow the same rules about
        // which values are left out.
        EXPECT_EQ(std::size_t(message->CalculateSize()), FromHex(c.hex).size()) << c.what;
    }
}

TEST(MessageContract, ReadsListsPackedUnpackedAndMixed) {
    // 28 is field 5 as a varint, repeated for each element; ac 02 is 300.
    EXPECT_EQ(Parse<M::BattleQueue>("28 01 28 02 28 ac 02")->TacticalEquipOrder(),
              (std::vector<int>{1, 2, 300}));
    // A packed record, a single value and another packed record all append to the same list.
    EXPECT_EQ(Parse<M::BattleQueue>("2a 02 01 02 28 03 2a 01 04")->TacticalEquipOrder(),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Parse<M::SkillInfo>("18 05 18 07")->TargetId(), (std::vector<int>{5, 7}));
    // An unpacked list inside a sub-message ends with the sub-message's record, also when
    // the holder's next field has the same tag: "18 07" after the pet is the unit's Id.
    auto unit = Parse<M::UnitInfo>("82 01 02 18 05 18 07");
    // Stops the test here if the pet is missing, as the next check reads through it.
    ASSERT_NE(unit->PetInfo(), nullptr);
    EXPECT_EQ(unit->PetInfo()->Skills(), (std::vector<int>{5}));
    EXPECT_EQ(unit->Id(), 7);
    // The pet's record is four bytes long and takes in 18 05 and 18 06; the last 18 07 belongs to
    // the unit. On output the unit's field 3 comes before the pet, which is field 16.
    EXPECT_EQ(RoundTripHex<M::UnitInfo>("82 01 04 18 05 18 06 18 07"), "18 07 82 01 04 1a 02 05 06");
}

TEST(MessageContract, RepeatedOccurrencesFollowTheirKind) {
    // A scalar keeps its last value; a sub-message merges both records.
    EXPECT_EQ(Parse<M::RoleLoginInfo>("08 01 08 02")->ZoneId(), 2);
    // Field 4 arrives twice, first with MaskId 3 and then with HeadId 4. The second record must
    // add to the model already there instead of starting a new one.
    auto unit = Parse<M::UnitInfo>("22 02 18 03 22 02 10 04");
    ASSERT_NE(unit->Model(), nullptr);
    EXPECT_EQ(unit->Model()->MaskId(), 3);
    EXPECT_EQ(unit->Model()->HeadId(), 4);
    // A map key that occurs twice keeps the later value and its first place.
    auto array = Parse<M::BattleArrayInfo>("12 04 08 01 10 02 12 04 08 09 10 01 12 04 08 01 10 05");
    // The keys arrive as 1, 9, 1. Two entries remain, key 1 still comes first, and its value goes
    // from 2 to 5.
    ASSERT_EQ(array->PartnerList().size(), 2u);
    EXPECT_EQ(array->PartnerList().begin()->first, 1);
    EXPECT_EQ(array->PartnerList().at(1), 5);
    // So does a key of a map of messages: the later member replaces the earlier, unmerged.
    auto formation = Parse<M::GuildFormationInfo>("0a 06 08 01 12 02 20 02 0a 06 08 01 12 02 28 03");
    ASSERT_EQ(formation->GuildMemberInfoMap().size(), 1u);
    // The first record gave this member a Job of 2. Its being 0 again shows that the second value
    // replaced the whole member, unlike a plain sub-message field.
    EXPECT_EQ(formation->GuildMemberInfoMap().Get(1)->Job(), 0);
    EXPECT_EQ(formation->GuildMemberInfoMap().Get(1)->LvNum(), 3);
    // A list of messages adds one element per record.
    EXPECT_EQ(Parse<M::RewardDetailedInfo>("0a 02 08 01 0a 02 08 02")->RewardList().size(), 2u);
}

TEST(MessageContract, MapEntriesWithoutKeyOrValueTakeDefaults) {
    // Three entries: value 7 without a key, key 3 without a value, and key 4 with a stray field 3
    // between key and value.
    auto array = Parse<M::BattleArrayInfo>("12 02 10 07 12 02 08 03 12 06 08 04 18 09 10 01");
    EXPECT_EQ(array->PartnerList().at(0), 7);
    EXPECT_EQ(array->PartnerList().at(3), 0);
    EXPECT_EQ(array->PartnerList().at(4), 1);  // field 3 inside the entry is skipped
    auto team = Parse<M::TeamInfo>("12 00");
    // A missing message value becomes an empty message and not a null one, so readers may use what
    // a present key returns.
    ASSERT_NE(team->UnitList().Get(""), nullptr);
    EXPECT_EQ(team->UnitList().Get("")->CalculateSize(), 0);
}

// Fields that the schema does not name must survive a round trip, or passing a message on would
// lose what a newer sender put in it. Their order may change, so the output column often differs
// from the input.
TEST(MessageContract, KeepsUnknownFieldsAndWritesThemLast) {
    const struct {
        // Holds one instance of RoundTripHex per row, which lets the rows use different message
        // classes.
        std::function<std::string(std::string_view)> roundTrip;
        const char *input, *output;
    } cases[] = {
        // A skipped number lands among the unknown fields and follows the named fields.
        {RoundTripHex<M::BattlePosInfo>, "08 01 10 03", "10 03 08 01"},
        {RoundTripHex<M::RoleShowCardInfo>, "08 01", "08 01"},
        {RoundTripHex<M::ServerBaseInfo>, "20 05 18 02", "18 02 20 05"},
        // A known number with another wire type is unknown too.
        {RoundTripHex<M::ServerBaseInfo>, "0a 01 61 08 02", "08 02 0a 01 61"},
        // Grouped by number in first-met order; per number varints, 32-bit, 64-bit, records.
        {RoundTripHex<M::ServerBaseInfo>, "2a 00 30 05 2d 01 00 00 00 28 07 31 02 00 00 00 00 00 00 00",
         "28 07 2d 01 00 00 00 2a 00 30 05 31 02 00 00 00 00 00 00 00"},
        {RoundTripHex<M::HeroMiniInfo>, "12 01 07 48 02", "48 02 12 01 07"},
        // The free numbers of the member, hero showcase and account records, of any wire type.
        {RoundTripHex<M::GuildMemberInfo>, "58 05 5a 01 61 68 02", "68 02 58 05 5a 01 61"},
        {RoundTripHex<M::RoleHeroShowBaseInfo>, "38 01 62 00 68 03", "68 03 38 01 62 00"},
        {RoundTripHex<M::AccountInfoShare>, "80 01 07 28 09 92 01 01 76", "92 01 01 76 80 01 07 28 09"},
        // A group is skipped whole and not kept.
        {RoundTripHex<M::ServerBaseInfo>, "2b 08 01 2c 08 03", "08 03"},
    };
    // In the longest row, number 5 comes as a record, a 32-bit value and a varint, with number 6
    // mixed in. The output lists all of 5 first, varint 28 07, then 2d, then 2a 00, and after that
    // 6 as 30 05 and 31.
    for (auto &c : cases) EXPECT_EQ(c.roundTrip(c.input), ToHex(FromHex(c.output))) << c.input;

    auto withUnknown = Parse<M::BattlePosInfo>("10 03 08 01");
    auto without = Parse<M::BattlePosInfo>("10 03");
    // Unknown fields count in equality and in the hash, so two messages whose named fields agree
    // can still differ.
    EXPECT_FALSE(withUnknown->Equals(without.get()));
    EXPECT_TRUE(withUnknown->Equals(withUnknown->Clone().get()));
    EXPECT_NE(withUnknown->GetHashCode(), without->GetHashCode());
    // Unknown fields merge in, appended under their numbers.
    without->MergeFrom(withUnknown.get());
    EXPECT_EQ(WireHex(*without), "10 03 08 01");
    without->MergeFrom(withUnknown.get());
    // Merging the same message twice is not neutral: the named field is overwritten with the same
    // value, while the unknown one is appended again.
    EXPECT_EQ(WireHex(*without), "10 03 08 01 08 01");
}

// Each kind of field has its own rule. Set scalars overwrite, sub-messages merge, lists append,
// and maps replace or add by key.
TEST(MessageContract, MergeFromAnotherNeverClearsAndAppends) {
    M::UnitBattleRefresh to, from;
    to.InstanceId(4);
    to.AddBuffList().Add().Id(1);
    to.SkillChanges()[1] = 10;
    to.SkillChanges()[2] = 20;
    from.Hp(std::make_unique<M::HPInfo>());
    from.Hp()->Shield(9);
    from.AddBuffList().Add().Id(2);
    from.SkillChanges()[1] = 11;
    from.SkillChanges()[3] = 30;
    to.MergeFrom(&from);
    // The source's InstanceId is 0, and a default in the source leaves the target's value alone.
    EXPECT_EQ(to.InstanceId(), 4);
    ASSERT_NE(to.Hp(), nullptr);
    EXPECT_EQ(to.Hp()->Shield(), 9);
    // The target builds an HPInfo of its own. If both shared one object, a later change to the
    // source would show up here.
    EXPECT_NE(to.Hp(), from.Hp());
    ASSERT_EQ(to.AddBuffList().size(), 2u);
    EXPECT_EQ(to.AddBuffList()[1].Id(), 2);
    // Copied into a vector so that order is checked too: key 1 keeps its place with the new value
    // 11, and key 3 goes to the end.
    std::vector<std::pair<int, int>> changes(to.SkillChanges().begin(), to.SkillChanges().end());
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 11}, {2, 20}, {3, 30}}));
    // Merging from null does nothing. The cast picks the overload, since a bare nullptr would not
    // name one.
    to.MergeFrom(static_cast<const M::UnitBattleRefresh *>(nullptr));
    EXPECT_EQ(to.SkillChanges().size(), 3u);

    // A negative zero is a default and replaces nothing; a NaN replaces.
    M::SceneBaseInfo scene, other;
    scene.X(2.0f);
    other.X(-0.0f);
    scene.MergeFrom(&other);
    EXPECT_EQ(scene.X(), 2.0f);
    other.X(std::numeric_limits<float>::quiet_NaN());
    scene.MergeFrom(&other);
    // NaN is unequal to itself, so an ordinary comparison of values could not confirm it.
    EXPECT_TRUE(std::isnan(scene.X()));

    M::ModelInfo model, part;
    model.FashionId(3);
    part.BodyId(5);
    model.MergeFrom(&part);
    // The source's FashionId is 0, so the 3 stays while BodyId is taken over.
    EXPECT_EQ(model.FashionId(), 3);
    EXPECT_EQ(model.BodyId(), 5);
}

// Merging a message into itself gives what merging an equal copy gives.
template <class T>
void ExpectSelfMergeMergesACopy(const T &source) {
    // Two equal starting points are needed, because each one is changed by its own merge.
    auto self = source.Clone(), copy = source.Clone();
    copy->MergeFrom(source.Clone().get());
    // Source and target are one object here, so lists grow while they are being read. The merge
    // must stop at the original length and not read elements that have moved.
    self->MergeFrom(self.get());
    EXPECT_TRUE(self->Equals(copy.get()));
    // Equals ignores the order of map entries; comparing the bytes covers order as well.
    EXPECT_EQ(WireHex(*self), WireHex(*copy));
}

TEST(MessageContract, MergingAMessageIntoItselfDoublesItsLists) {
    auto queue = Parse<M::BattleQueue>("38 01");  // unknown field 7
    queue->QueueId(3);
    queue->TacticalEquipOrder() = {1, 2};
    // The heroes get the lists {0}, {1} and {2}, so that each copy can be recognised by its
    // content.
    for (int i = 0; i < 3; ++i) queue->BattleHero().Add().SkillList() = {i};
    queue->TacticalEquips()[6].Models() = {8};
    // Works on clones, so the queue is unchanged for the direct merge that follows.
    ExpectSelfMergeMergesACopy(*queue);
    queue->MergeFrom(queue.get());
    EXPECT_EQ(queue->QueueId(), 3);
    EXPECT_EQ(queue->TacticalEquipOrder(), (std::vector<int>{1, 2, 1, 2}));
    ASSERT_EQ(queue->BattleHero().size(), 6u);
    // Element 5 is the copy of element 2. Its list is still {2}: elements are appended whole and
    // not merged with one another.
    EXPECT_EQ(queue->BattleHero()[5].SkillList(), (std::vector<int>{2}));
    EXPECT_EQ(queue->TacticalEquips().Get(6)->Models().size(), 1u);  // a map value is replaced

    // A sub-message merges into itself too, its unknown values doubling.
    auto hero = Parse<M::BattleHeroInfo>("12 02 08 01 28 09");  // unknown 1 in PosInfo, 5 here
    // Assigning the list and the sub-message fills in what the parsed bytes lacked, so that one
    // message holds unknown fields on two levels, a list and a nested map.
    hero->SkillList() = {4};
    hero->HeroInfo(std::make_unique<M::HeroInfo>());
    hero->HeroInfo()->SkillList()[1] = 2;
    ExpectSelfMergeMergesACopy(*hero);
    hero->MergeFrom(hero.get());
    // The position had 08 01 as an unknown field, and merging into itself recurses and appends it
    // once more.
    EXPECT_EQ(WireHex(*hero->PosInfo()), "08 01 08 01");
    EXPECT_EQ(hero->SkillList(), (std::vector<int>{4, 4}));
    // The nested map still has one entry, since key 1 is replaced by itself.
    EXPECT_EQ(hero->HeroInfo()->SkillList().size(), 1u);
}

TEST(MessageContract, EqualityIsByValueAndHashFollowsIt) {
    M::NatureUpdateInfo zero, negativeZero, nan, nan2;
    negativeZero.NatureValue(-0.0);
    nan.NatureValue(std::numeric_limits<double>::quiet_NaN());
    nan2.NatureValue(std::numeric_limits<double>::quiet_NaN());
    // Equality looks at the bits of a floating-point value, so 0.0 and -0.0 differ although they
    // write the same bytes. A message holding -0.0 is thus no longer equal to itself after a round
    // trip.
    EXPECT_FALSE(zero.Equals(&negativeZero));
    // Equality by bits also makes two NaNs of the same pattern equal, where the language's own
    // comparison would not.
    EXPECT_TRUE(nan.Equals(&nan2));
    EXPECT_EQ(nan.GetHashCode(), nan2.GetHashCode());
    EXPECT_EQ(WireHex(negativeZero), "");

    // Maps compare without regard to order.
    M::BagBaseInfo a, b;
    // The two maps get the same entries in opposite order. Equal messages must have equal hashes,
    // so the hash of a map cannot depend on order either.
    a.UseItemNum()[1] = 1;
    a.UseItemNum()[2] = 2;
    b.UseItemNum()[2] = 2;
    b.UseItemNum()[1] = 1;
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    b.UseItemNum()[1] = 3;
    EXPECT_FALSE(a.Equals(&b));

    // Absent and present-but-empty sub-messages differ.
    M::RoleLoginInfo absent, empty;
    empty.ModelInfo(std::make_unique<M::ModelInfo>());
    // The empty sub-message is written as a record of length 0, so the difference also exists on
    // the wire.
    EXPECT_FALSE(absent.Equals(&empty));

    // Another class, or nothing, is never equal.
    M::NatureInfo nature;
    M::EffectInfo effect;
    EXPECT_FALSE(nature.Equals(static_cast<const protocol::IMessage *>(&effect)));
    EXPECT_FALSE(nature.Equals(static_cast<const M::NatureInfo *>(nullptr)));
    EXPECT_TRUE(nature.Equals(static_cast<const protocol::IMessage *>(&nature)));
    // Both are new and write nothing, yet they are unequal: the class counts, not just the
    // content.
    EXPECT_EQ(WireHex(nature), WireHex(effect));
    EXPECT_NE(M::NatureInfo::Descriptor(), M::EffectInfo::Descriptor());
}

TEST(MessageContract, HashCombinesFieldHashesFromOne) {
    const struct {
        const char *type, *hex;
        // Unsigned, so that the expected values can be written with plain xor and wrap around as
        // the hash does. The hash is 1 xor the hash of each set field, so two equal values in
        // different fields cancel out. Different messages may therefore share a hash, and code
        // that uses it still needs Equals.
        std::uint32_t hash;
    } cases[] = {
        {"Message.Model.ModelInfo", "08 06", 1 ^ 6},            // an int32 is its value
        {"Message.Model.ModelInfo", "08 06 10 03", 1 ^ 6 ^ 3},  // fields combine by xor
        {"Message.Model.ModelInfo", "08 ff ff ff ff ff ff ff ff ff 01", 1 ^ 0xffffffffu},
        {"Message.Model.HPInfo", "08 82 80 80 80 10", 1 ^ (2 ^ 1)},  // int64: low xor high
        {"Message.Model.ServerInfo", "10 01", 1 ^ 1},                // true
        {"Message.Model.NatureInfo", "11 00 00 00 00 00 00 e0 3f", 1 ^ 0x3fe00000u},
        {"Message.Model.PositionInfo", "0d 00 00 c0 3f", 1 ^ 0x3ff80000u},  // a float as a double
        {"Message.Model.SkillInfo", "1a 02 05 07", 1 ^ (5 * 31 + 7)},       // h * 31 + element
        {"Message.Model.BattleArrayInfo", "12 04 08 01 10 02 12 04 08 03 10 04",
         1 ^ ((1 * 31 + 2) ^ (3 * 31 + 4))},                     // key * 31 + value
        {"Message.Model.UnitInfo", "22 02 08 06", 1 ^ (1 ^ 6)},  // a sub-message's own hash
    };
    for (auto &c : cases) {
        // Creates the class by its schema name, so one loop serves rows of many types.
        auto message = protocol::FindMessageType(c.type)->create();
        const std::string bytes = FromHex(c.hex);
        protocol::ParseInto(*message, bytes.data(), bytes.size());
        // Two rows traced: the list 5, 7 gives (0 * 31 + 5) * 31 + 7 = 162, and 162 xor 1 is 163.
        // The map entries give 33 and 97; xor makes 64, and with the starting 1 the hash is 65.
        EXPECT_EQ(std::uint32_t(message->GetHashCode()), c.hash) << c.type << " " << c.hex;
    }
}

// Builds a message several levels deep, because a copy that shared a pointer at any level would be
// noticed only by changing that level.
TEST(MessageContract, CloneSharesNothing) {
    M::BattleQueue source;
    source.QueueId(1);
    auto &hero = source.BattleHero().Add();
    hero.HeroInfo(std::make_unique<M::HeroInfo>());
    hero.HeroInfo()->ApparelEquip()[2].EquipAttr().Add().Value(1.5);
    hero.SkillList() = {1, 2};
    source.TacticalEquips()[3].Models() = {8};
    // Field 7 has no setter, so it is brought in by merging a parsed message. That message is
    // destroyed at the end of the statement, which means the merge must have copied its data.
    source.MergeFrom(M::BattleQueue::Parser.ParseFrom(FromHex("38 01")).get());

    auto clone = source.Clone();
    ASSERT_TRUE(clone->Equals(&source));
    EXPECT_EQ(clone->GetHashCode(), source.GetHashCode());
    // Changes a value down through a list, a sub-message, a map and another list; the next two
    // lines change a list of numbers and a list within a map value.
    clone->BattleHero()[0].HeroInfo()->ApparelEquip()[2].EquipAttr()[0].Value(2.5);
    clone->BattleHero()[0].SkillList().push_back(3);
    clone->TacticalEquips()[3].Models().push_back(9);
    // The source must still hold its old contents at each of the places changed in the clone.
    EXPECT_EQ(source.BattleHero()[0].HeroInfo()->ApparelEquip()[2].EquipAttr()[0].Value(), 1.5);
    EXPECT_EQ(source.BattleHero()[0].SkillList().size(), 2u);
    EXPECT_EQ(source.TacticalEquips().Get(3)->Models().size(), 1u);
    EXPECT_FALSE(clone->Equals(&source));

    M::BattleQueue assigned;
    // Assigning over an existing message is a separate path from Clone and must give an equal
    // message.
    assigned = source;
    EXPECT_TRUE(assigned.Equals(&source));
}

TEST(MessageContract, RefusesAbsentValuesAndKeepsTheOld) {
    M::NormalItemInfo item;
    item.Attr("old");
    // The cast chooses the overload for C strings. Null text is refused before anything is stored,
    // so the old value remains.
    EXPECT_THROW(item.Attr(static_cast<const char *>(nullptr)), eng::Error);
    EXPECT_EQ(item.Attr(), "old");
    // Empty text is a valid value, unlike null. It is the default and is therefore not written.
    item.Attr("");
    EXPECT_EQ(WireHex(item), "");

    M::TeamInfo team;
    EXPECT_THROW(team.UnitList().Set("a", nullptr), eng::Error);
    M::RewardDetailedInfo rewards;
    EXPECT_THROW(rewards.RewardList().Add(nullptr), eng::Error);
    // A refused value must leave no half-made entry or element behind.
    EXPECT_TRUE(team.UnitList().empty());
    EXPECT_TRUE(rewards.RewardList().empty());
    // A bad index into a list of messages is the engine's error, as everywhere.
    rewards.RewardList().Add();
    // The list has one element, so 1 is the first index out of range, both for reading and for
    // removal.
    EXPECT_THROW(rewards.RewardList()[1], eng::Error);
    EXPECT_THROW(rewards.RewardList().RemoveAt(1), eng::Error);

    // Setting a sub-message to nothing clears it, and reading through it then throws.
    M::MsgBattleRecord record;
    record.Hp(std::make_unique<M::HPInfo>());
    record.Hp(nullptr);
    EXPECT_EQ(WireHex(record), "");
    // What the getter returns can be tested like a pointer, but reading through it while it is
    // absent throws instead of being undefined behaviour.
    EXPECT_FALSE(record.Hp());
    EXPECT_THROW(record.Hp()->Hp(), eng::Error);
    // The const getter is checked separately, here with the * operator and on a sub-message that
    // was never set.
    const M::MsgBattleRecord &view = record;
    EXPECT_THROW((*view.HeroInfo()).Level(), eng::Error);
}

TEST(MessageContract, InvalidTextDoesNotFailTheParse) {
    // "a", a lone continuation byte, "b", a truncated three-byte sequence.
    auto role = Parse<M::RoleLoginInfo>("1a 05 61 80 62 e4 b8");
    // Each broken sequence becomes one U+FFFD, bytes EF BF BD: one for the lone 80 and one for e4
    // b8 together. The literal is split because "b" right after \xBD would be read as another hex
    // digit.
    EXPECT_EQ(role->RoleName(),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // With its third byte the same sequence is complete and comes through unchanged.
    EXPECT_EQ(Parse<M::RoleLoginInfo>("1a 03 e4 b8 ad")->RoleName(), "\xE4\xB8\xAD");
    // A byte string keeps every byte as it came and writes it back so.
    auto record = Parse<Message::MsgCollectDungeonRecord>("12 03 80 ff 00");
    // The length is given because the value contains a zero byte, at which a C string would end.
    EXPECT_EQ(record->VideoBytes(), std::string("\x80\xff\x00", 3));
    EXPECT_EQ(WireHex(*record), "12 03 80 ff 00");
}

TEST(MessageContract, MalformedInputThrowsAndKeepsWhatWasRead) {
    const char *inputs[] = {
        "08",                                   // ends inside a varint
        "08 ff ff ff ff ff ff ff ff ff ff 01",  // varint over ten bytes
        "2a 05 0d 00",                          // record longer than the input
        "2a ff ff ff ff 0f",                    // a length near 4 GiB
        "3a 03 61",                             // text longer than the input
        "00",                                   // field number 0
        "07 00",                                // field number 0 with a wire type
        "0c",                                   // end group without a start
        "0e 01",                                // wire type 6
        "2b 08 01",                             // group that never ends
        "2a 02 08",                             // sub-message ends inside a value
    };
    // Strings and streams are read from different sources, so each input goes through both and
    // must fail in both.
    for (const char *hex : inputs) {
        EXPECT_THROW(M::UnitInfo::Parser.ParseFrom(FromHex(hex)), eng::Error) << hex;
        std::istringstream stream(FromHex(hex));
        EXPECT_THROW(M::UnitInfo::Parser.ParseFrom(stream), eng::Error) << hex << " from a stream";
    }
    M::UnitInfo unit;
    const std::string bytes = FromHex("08 07 2a 05 0d 00");
    EXPECT_THROW(protocol::ParseInto(unit, bytes.data(), bytes.size()), eng::Error);
    // ParseInto works on the caller's object and does not roll back. Field 1 was read before the
    // record claimed five bytes and found two, so the 7 remains; a caller that catches the error
    // holds a partly filled message.
    EXPECT_EQ(unit.InstanceId(), 7);

    // Groups nested past the limit of 64 levels.
    std::string deep;
    // 2b opens a group as field 5 and 2c closes it. Opens and closes balance, so depth is the one
    // thing that can make this input fail.
    for (int i = 0; i < 70; ++i) deep += FromHex("2b");
    for (int i = 0; i < 70; ++i) deep += FromHex("2c");
    EXPECT_THROW(M::UnitInfo::Parser.ParseFrom(deep), eng::Error);
    {
        // A caller's stream has a default limit of its own; the parser applies 64.
        google::protobuf::io::CodedInputStream stream(reinterpret_cast<const std::uint8_t *>(deep.data()),
                                                      int(deep.size()));
        // Protobuf's default limit is 100 levels, which 70 would pass, so this case shows that the
        // parser sets its own.
        EXPECT_THROW(M::UnitInfo::Parser.ParseFrom(stream), eng::Error);
    }
    std::string shallow;
    // Ten levels of the same shape must parse, which shows that groups as such are not refused.
    for (int i = 0; i < 10; ++i) shallow += FromHex("2b");
    for (int i = 0; i < 10; ++i) shallow += FromHex("2c");
    EXPECT_NO_THROW(M::UnitInfo::Parser.ParseFrom(shallow));
}

TEST(ShareModelSchema, DescriptorsStandAtTheirIndexes) {
    const auto *file = M::ShareModelReflection::Descriptor();
    EXPECT_EQ(file->name(), "ShareModel.proto");
    EXPECT_EQ(file->package(), "Message.Model");
    // Descriptors are compared by address here and below: the class must use the very descriptor
    // that the file holds, not an equal one.
    EXPECT_EQ(file->message_type(0), M::ServerBaseInfo::Descriptor());
    // Fixed positions catch a message inserted or moved in the schema, which would shift the index
    // of those after it.
    EXPECT_EQ(M::DiagramInfo::Descriptor()->index(), 74);
    EXPECT_EQ(M::HeroInfo::Descriptor()->index(), 42);
    EXPECT_EQ(M::UnitInfo().GetDescriptor(), M::UnitInfo::Descriptor());
    EXPECT_EQ(M::HeroNatureInfos::Descriptor()->field(1)->name(), "HeroNatureInfos");
    // field(1) above is an index that counts from 0, while this constant is the number used on the
    // wire.
    EXPECT_EQ(M::HeroNatureInfos::HeroNatureInfos_FieldNumber, 2);
    const auto *team = M::TeamInfo::Descriptor();
    ASSERT_EQ(team->nested_type_count(), 1);
    EXPECT_EQ(team->nested_type(0)->name(), "UnitListEntry");
    EXPECT_TRUE(team->nested_type(0)->options().map_entry());
    // Field index 1 of a map entry is its value, so this ties the map to the class of its
    // elements.
    EXPECT_EQ(team->nested_type(0)->field(1)->message_type(), M::UnitInfo::Descriptor());
    for (int i = 0; i < file->message_type_count(); ++i) {
        const auto *descriptor = file->message_type(i);
        // Looks up each top-level message of the schema by name, so one without a registered class
        // fails here.
        auto *type = protocol::FindMessageType(descriptor->full_name());
        ASSERT_NE(type, nullptr) << descriptor->full_name();
        EXPECT_EQ(type->descriptor(), descriptor);
    }
}

TEST(MessageContract, DiagnosticTextNamesSchemaFields) {
    M::UnitInfo unit;
    unit.InstanceId(5);
    unit.Postion(std::make_unique<M::PositionInfo>());
    unit.Postion()->X(1.5f);
    // Fields that are unset are left out, sub-messages nest, and names appear with their schema
    // spelling.
    EXPECT_EQ(unit.ToString(), R"({"InstanceId":5,"Postion":{"X":1.5}})");
    EXPECT_EQ(M::ModelInfo().ToString(), "{}");
}

}  // namespace

namespace {

TEST(SchemaFiles, DescriptorsHaveTheirStatedSizes) {
    const struct {
        const google::protobuf::FileDescriptor *file;
        // The length of the serialized descriptor is a cheap check on a whole file: most edits to
        // a name, number or type change it. It has to be updated together with an intended schema
        // change.
        std::size_t bytes;
    } cases[] = {
        {Message::Model::ShareModelReflection::Descriptor(), 29311},
        {Message::Model::ErrorCodeReflection::Descriptor(), 24314},
        {Message::LoginRequestReflection::Descriptor(), 1908},
        {Message::LoginResponseReflection::Descriptor(), 2312},
        {Message::TitleRequestReflection::Descriptor(), 105},
        {Message::TitleResponseReflection::Descriptor(), 391},
        {Message::DungeonRequestReflection::Descriptor(), 798},
        {Message::DungeonResponseReflection::Descriptor(), 5885},
        {Message::GameActionRequestReflection::Descriptor(), 42},
        {Message::GameActionResponseReflection::Descriptor(), 61},
    };
    for (auto &c : cases) {
        google::protobuf::FileDescriptorProto proto;
        // CopyTo leaves JSON names out, so the sizes are counted without them.
        c.file->CopyTo(&proto);
        EXPECT_EQ(proto.SerializeAsString().size(), c.bytes) << c.file->name();
    }
    EXPECT_EQ(Message::Model::ShareModelReflection::Descriptor()->message_type_count(), 188);
    // The dependency must be the loaded ShareModel descriptor itself, which is why the pointers
    // are compared.
    EXPECT_EQ(Message::LoginRequestReflection::Descriptor()->dependency(0),
              Message::Model::ShareModelReflection::Descriptor());
    EXPECT_EQ(Message::GameActionRequestReflection::Descriptor()->dependency_count(), 0);
    EXPECT_EQ(Message::GameActionResponseReflection::Descriptor()->dependency(0),
              Message::Model::ShareModelReflection::Descriptor());
}

}  // namespace

namespace {

// Large maps keep an index beside their entries; order and lookups must not depend on it.
TEST(MessageContract, LargeMapsKeepOrderThroughMergeCopyAndRemoval) {
    Message::Model::HeroInfo hero, more;
    // Keys run from -300 in steps of 7, so they are sparse and partly negative and cannot pass for
    // positions.
    for (int key = 0; key < 100; ++key) hero.SkillList()[key * 7 - 300] = key;
    // Keys for 50 to 99 exist in both maps and those for 100 to 149 are new. The negated values
    // show which side an entry came from.
    for (int key = 50; key < 150; ++key) more.SkillList()[key * 7 - 300] = -key;
    hero.MergeFrom(&more);
    ASSERT_EQ(hero.SkillList().size(), 150u);
    int position = 0;
    for (auto &[key, value] : hero.SkillList()) {
        EXPECT_EQ(key, position * 7 - 300);
        // The first 50 entries are untouched. Those after them hold the negated value, whether
        // replaced in place or appended.
        EXPECT_EQ(value, position < 50 ? position : -position);
        ++position;
    }
    auto copy = hero.Clone();
    // Removing the first entry shifts all the others, which is the hardest case for an index that
    // stores positions. The call returns how many entries it removed, so the second one gives 0.
    EXPECT_EQ(copy->SkillList().erase(-300), 1u);
    EXPECT_EQ(copy->SkillList().erase(-300), 0u);
    EXPECT_EQ(copy->SkillList().begin()->first, -293);
    // The last key, 743, must still lead to its value after the shift.
    EXPECT_EQ(copy->SkillList().at(7 * 149 - 300), -149);
    EXPECT_FALSE(copy->SkillList().contains(-300));
    EXPECT_TRUE(hero.SkillList().contains(-300));

    Message::Model::TeamInfo team;
    // Text keys take the same path. The unit of "unit0" has InstanceId 0 and so an empty body, but
    // its entry must still survive the round trip.
    for (int i = 0; i < 40; ++i) team.UnitList()["unit" + std::to_string(i)].InstanceId(i);
    auto parsed = Message::Model::TeamInfo::Parser.ParseFrom(protocol::ToBytes(team));
    ASSERT_TRUE(parsed->Equals(&team));
    EXPECT_EQ(parsed->UnitList().Get("unit39")->InstanceId(), 39);
    EXPECT_EQ(std::prev(parsed->UnitList().end())->first, "unit39");
}

// Writing into a stream gives the same bytes whether or not its buffer holds them whole.
TEST(MessageContract, WritesTheSameBytesIntoAnyStream) {
    Message::Model::UnitInfo unit;
    // A negative number takes a ten-byte varint, longer than the two small blocks below, so it has
    // to be split across them.
    unit.InstanceId(-5);
    unit.Name("名字");
    unit.Model(std::make_unique<Message::Model::ModelInfo>());
    unit.Model()->BodyId(300);
    const std::string expected = protocol::ToBytes(unit);
    // The stream hands out its buffer in pieces of this size. With 1 and 3 nearly every value
    // crosses a boundary, while 1024 holds the whole message.
    for (int block : {1, 3, 1024}) {
        std::string out(expected.size(), '\0');
        {
            google::protobuf::io::ArrayOutputStream array(out.data(), int(out.size()), block);
            // Declared after the array stream and so destroyed before it. The inner scope ends
            // before the comparison because pending output is flushed when this object is
            // destroyed.
            google::protobuf::io::CodedOutputStream stream(&array);
            unit.WriteTo(stream);
        }
        EXPECT_EQ(ToHex(out), ToHex(expected)) << "block " << block;
    }
}

}  // namespace

namespace {

TEST(ResultCodes, MembersLowerACapitalThatFollowsACapital) {
    using Message::Model::ErrorCode;
    // None of these names has two capitals in a row, while a capital after a digit or a small
    // letter stays, as in A2Mlogin and UnKnowError.
    const struct {
        ErrorCode code;
        int value;
    } cases[] = {{ErrorCode::A2MloginGetGateNode, 133},
                 {ErrorCode::GmcommandError, 10028},
                 {ErrorCode::GuildBbqactivityStateIsError, 23601},
                 {ErrorCode::WeekTequipDrawError, 24217},
                 {ErrorCode::UnKnowError, 10000},
                 {ErrorCode::Success, 0}};
    // The numbers are what travels between the two sides, so each name is tied to its value and
    // not just checked for existence.
    for (auto [code, value] : cases) EXPECT_EQ(int(code), value);
}

}  // namespace
