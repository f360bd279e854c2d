// Reads the schema files with the protocol library's own compiler and checks them against the
// agreed shapes: the serialised descriptor sizes that the server and the scripts' copies share,
// the shared model file's message and field census, the result codes and the wire id table.
#include <google/protobuf/compiler/importer.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/id_steps_fixture.h"
#include "protocol/schema_text.h"
#include "support/test_env.h"

namespace {

namespace pb = google::protobuf;
using support::FieldText;

// Both the importer's root and the directory listings go through this one path, so a file name
// found by listing can be handed to Schema::File unchanged.
std::filesystem::path SchemaDir() { return support::SourceDir() / "src" / "protocol" / "schema"; }

// The importer reports parse and link faults through callbacks while Import runs. They are only
// gathered here. Schema::File turns them into test failures afterwards, so they land in the test
// that asked for the file.
class ErrorList : public pb::compiler::MultiFileErrorCollector {
public:
    void AddError(const std::string &file, int line, int column, const std::string &message) override {
        errors.push_back(file + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " +
                         message);
    }
    // Warnings (an import kept for the scripts' copies but unused here) are not faults.
    void AddWarning(const std::string &, int, int, const std::string &) override {}

    // Filled during an Import and emptied by Schema::File after each one, so between two calls it
    // holds nothing.
    std::vector<std::string> errors;
};

/// The schema folder loaded into one descriptor pool, as the generator sees it.
class Schema {
public:
    // The empty virtual prefix maps the schema folder to the root of the import tree.
    // "ShareModel.proto" therefore resolves to that file in the folder, both when a test asks for
    // it and when another schema file imports it by that name.
    Schema() : importer_(&tree_, &errors_) { tree_.MapPath("", SchemaDir().string()); }

    /// The file's descriptor; a parse or link error fails the calling test.
    const pb::FileDescriptor &File(const std::string &name) {
        // Import also loads whatever the file itself imports. A name that is already loaded comes
        // back from the pool as the same descriptor, so tests may ask for a file repeatedly
        // without parsing it again.
        const pb::FileDescriptor *file = importer_.Import(name);
        // The faults are reported before the null check below, because the throw would otherwise
        // leave without saying what was wrong. ADD_FAILURE does not stop the test, so a file with
        // several faults has them all listed.
        for (const auto &error : errors_.errors) ADD_FAILURE() << error;
        // Without this, the next file loaded through the same Schema would report these faults
        // again as its own.
        errors_.errors.clear();
        // A fatal ASSERT needs a function that returns void, and there is no descriptor to refer
        // to here. The exception leaves the test body instead, and gtest counts it as a failure of
        // that test.
        if (!file) throw std::runtime_error("schema file does not load: " + name);
        return *file;
    }

private:
    // The order of these three members matters. The importer keeps plain pointers to the tree and
    // the error list, so both must be constructed before it and destroyed after it. The importer
    // also owns the pool behind the descriptors that File returns, so no descriptor may outlive
    // its Schema.
    pb::compiler::DiskSourceTree tree_;
    ErrorList errors_;
    pb::compiler::Importer importer_;
};

// The listing does not descend into subfolders, and the names carry no folder part, which is the
// form the importer's root mapping expects.
std::vector<std::string> SchemaFileNames() {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(SchemaDir()))
        if (entry.path().extension() == ".proto") names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no defined order. Sorting makes load order and failure
    // output the same on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

/// The size of the file's serialised descriptor. CopyTo leaves json_name out.
size_t DescriptorSize(const pb::FileDescriptor &file) {
    pb::FileDescriptorProto proto;
    // CopyTo leaves source information out as well, so comments and layout in a schema file do not
    // alter the size. Names, numbers, types and imports do.
    file.CopyTo(&proto);
    // Equal sizes do not prove equal content: two field names swapped for others of the same
    // length give the same number. The field lists and the census further down cover that for the
    // shared models.
    return proto.ByteSizeLong();
}

TEST(SchemaFiles, EveryFileParsesAndLinksWithoutErrors) {
    const auto names = SchemaFileNames();
    // An empty listing would let the loop below run zero times and the test pass without having
    // checked anything.
    ASSERT_FALSE(names.empty());
    // One Schema serves all the files, so they are linked in one pool. Two files that define the
    // same full name clash here, which loading each file into a pool of its own would not show.
    Schema schema;
    for (const auto &name : names) {
        const auto &file = schema.File(name);
        // A file without a syntax line is read as proto2, which has other rules for field presence
        // and for packing repeated numbers. Such a file could parse cleanly and still put
        // different bytes on the wire.
        EXPECT_EQ(file.syntax(), pb::FileDescriptor::SYNTAX_PROTO3) << name;
        // The name is part of the serialised descriptor, so it also counts towards the sizes
        // compared in the next test. It must be the bare file name, without a folder.
        EXPECT_EQ(file.name(), name);
    }
}

TEST(SchemaFiles, SerialisedDescriptorsHaveTheAgreedSizes) {
    // The sizes react to small edits. A new int32 field "Num" with a number below 128 adds 13
    // bytes: 5 for the name, 2 each for number, label and type, and 2 for its own tag and length.
    // It can add a little more if an enclosing length prefix grows by a byte. After an agreed
    // schema change, the row of the changed file must be updated here.
    const struct {
        const char *file;
        // These are bytes of the descriptor, not of the file's text. The 42 of
        // GameActionRequest.proto is what a file without messages needs: 25 for its name, 9 for
        // the package "Message" and 8 for the syntax "proto3", each including two bytes of tag and
        // length.
        size_t bytes;
    } cases[] = {{"ShareModel.proto", 29311},     {"ErrorCode.proto", 24314},
                 {"LoginRequest.proto", 1908},    {"LoginResponse.proto", 2312},
                 {"TitleRequest.proto", 105},     {"TitleResponse.proto", 391},
                 {"DungeonRequest.proto", 798},   {"DungeonResponse.proto", 5885},
                 {"GameActionRequest.proto", 42}, {"GameActionResponse.proto", 61}};
    Schema schema;
    // EXPECT rather than ASSERT lets one run show every size that has moved, which helps when an
    // edit touches several files at once.
    for (auto [file, bytes] : cases) EXPECT_EQ(DescriptorSize(schema.File(file)), bytes) << file;
}

TEST(SharedModels, FileHoldsTheAgreedMessagesInIndexOrder) {
    Schema schema;
    const auto &file = schema.File("ShareModel.proto");
    EXPECT_EQ(file.package(), "Message.Model");
    // The shared models stand at the bottom of the import graph. Other schema files can import
    // them without any risk of a cycle.
    EXPECT_EQ(file.dependency_count(), 0);
    EXPECT_EQ(file.enum_type_count(), 0);
    // This has to be fatal: the anchors below index up to 187, the last valid position of 188
    // messages, and message_type must not be called with an index beyond the end.
    ASSERT_EQ(file.message_type_count(), 188);
    // The index of a model is its class's descriptor index, so the order is part of the contract.
    const struct {
        // Zero-based position among the file's top-level messages, in the order they are declared.
        // The entry types that map fields create are nested in their owners and do not take up an
        // index.
        int index;
        const char *name;
    } anchors[] = {{0, "ServerBaseInfo"},
                   {7, "RoleShowCardInfo"},
                   {42, "HeroInfo"},
                   {43, "HeroMiniInfo"},
                   {74, "DiagramInfo"},
                   {75, "ChatRedPacketInfo"},
                   {93, "TacticalModelInfo"},
                   {154, "GuildDefenceMosterInfo"},
                   {163, "Hp"},
                   {169, "GuildBBQMosterInfo"},
                   {187, "ZodiacIllustrationInfo"}};
    // Anchors catch moves that leave the count alone. Moving a model from index 50 to 80 shifts
    // indexes 51 to 80 down by one, so index 74 would hold ChatRedPacketInfo and both anchors 74
    // and 75 would fail. For indexes 43 to 74, which have no field lists in this file, anchors 43
    // and 74 are the name checks.
    for (auto [index, name] : anchors) EXPECT_EQ(file.message_type(index)->name(), name) << index;
}

// Walks each field of each shared model once and tallies it either as a map or under its kind. The
// totals are compared only after the walk, so one run shows all that differ.
TEST(SharedModels, FieldCensusMatchesTheAgreedKinds) {
    Schema schema;
    const auto &file = schema.File("ShareModel.proto");
    // Keyed by the type word, with "repeated " in front for lists, for example "int32" or
    // "repeated message". Map fields are tallied apart from this.
    std::map<std::string, int> kinds;
    int fields = 0, maps = 0, owners_with_maps = 0, highest = 0, empty = 0;
    for (int m = 0; m < file.message_type_count(); ++m) {
        const pb::Descriptor &message = *file.message_type(m);
        // A model without fields is legal and simply skips the inner loop.
        if (message.field_count() == 0) ++empty;
        int own_maps = 0;
        for (int f = 0; f < message.field_count(); ++f) {
            const pb::FieldDescriptor &field = *message.field(f);
            ++fields;
            highest = std::max(highest, field.number());
            // Fields are visited in declaration order, so this asks for strictly rising numbers.
            // It also means the last field of a model carries its highest number, which the gap
            // check in SkippedFieldNumbersStayFree builds on. The first field has no predecessor
            // to compare with.
            if (f > 0) {
                EXPECT_GT(field.number(), message.field(f - 1)->number()) << message.name();
            }
            // This test must come before the tally of kinds. The library represents a map as a
            // repeated field of entry messages, so without the branch and its continue the 37 maps
            // would be counted again under "repeated message".
            if (field.is_map()) {
                ++own_maps;
                // Each map's entry type stands nested in its owner, named after the field.
                EXPECT_EQ(field.message_type()->containing_type(), &message);
                // The library derives the entry name by turning the field name into camel case and
                // adding "Entry", so PartnerList gives PartnerListEntry. The plain comparison
                // therefore also requires map fields to be named in that style: partner_list would
                // get the same entry name and fail here.
                EXPECT_EQ(field.message_type()->name(), field.name() + "Entry") << message.name();
                continue;
            }
            // A field of any model type counts as "message", whichever model it is. Which one it
            // is gets checked by the field lists, not here.
            kinds[std::string(field.is_repeated() ? "repeated " : "") + field.type_name()]++;
        }
        // Each map accounts for exactly one nested type, so a model declared inside another model
        // would make the two numbers differ.
        EXPECT_EQ(message.nested_type_count(), own_maps) << message.name();
        maps += own_maps;
        // The comparison adds 1 for a model with at least one map and 0 otherwise, so a model with
        // three maps still counts as one owner.
        owners_with_maps += own_maps > 0;
    }
    // The totals support each other: the ten kinds below add up to 923, and with the 37 maps that
    // makes 960. When a field is added, this number and either its kind or the map count have to
    // change together.
    EXPECT_EQ(fields, 960);
    EXPECT_EQ(maps, 37);
    EXPECT_EQ(owners_with_maps, 27);
    // Number 22 is reached by RoleBaseInfo, whose last field is GuildGuid.
    EXPECT_EQ(highest, 22);
    // The one model without fields is RoleShowCardInfo, listed with an empty field list below.
    EXPECT_EQ(empty, 1);
    // The whole map is compared, so a kind that does not appear here, such as an enum or uint32
    // field, fails as an extra key even if it occurs once. The rare kinds can be traced in the
    // field lists: the three doubles are the values of NatureInfo, EffectInfo and
    // NatureUpdateInfo.
    const std::map<std::string, int> expected = {
        {"int32", 476},        {"int64", 168},          {"bool", 46},    {"string", 92},
        {"float", 6},          {"double", 3},           {"message", 64}, {"repeated int32", 26},
        {"repeated int64", 2}, {"repeated message", 40}};
    EXPECT_EQ(kinds, expected);
}

// The wire format identifies a field by its number, not by its name. Renumbering fields to close a
// gap would leave a peer that uses the old numbers unable to find them, so the gaps are held in
// place here.
TEST(SharedModels, SkippedFieldNumbersStayFree) {
    Schema schema;
    const auto &file = schema.File("ShareModel.proto");
    const struct {
        const char *message;
        // Numbers inside the model's range that no field may use. HeroInfo, for instance, goes
        // from 2 to 4, from 6 to 10 and from 11 to 13, which leaves 3, 7, 8, 9 and 12.
        std::vector<int> free;
    } cases[] = {{"BattlePosInfo", {1}},
                 {"BattleHeroInfo", {5}},
                 {"UnitBattleInfo", {3, 4, 5, 9, 12}},
                 {"DamageInfo", {4}},
                 {"SkillInfo", {2}},
                 {"HeroInfo", {3, 7, 8, 9, 12}},
                 {"HeroMiniInfo", {2}},
                 {"GuildMemberInfo", {11}},
                 {"RoleHeroShowBaseInfo", {7, 12}},
                 {"AccountInfoShare", {5, 6, 7, 8, 9, 16}}};
    // Collects the models listed above so that the second loop can leave them out. Their last
    // field number is larger than their field count by design.
    std::set<std::string> with_gaps;
    for (const auto &c : cases) {
        with_gaps.insert(c.message);
        const pb::Descriptor *message = file.FindMessageTypeByName(c.message);
        // Fatal, because the next line uses the pointer. A renamed model ends the test here with
        // its expected name.
        ASSERT_NE(message, nullptr) << c.message;
        for (int number : c.free) EXPECT_EQ(message->FindFieldByNumber(number), nullptr) << c.message;
    }
    // Every other model numbers its fields from 1 without a gap.
    for (int m = 0; m < file.message_type_count(); ++m) {
        const pb::Descriptor &message = *file.message_type(m);
        // A model without fields has to be skipped as well, since it has no last field and the
        // index below would be -1.
        if (with_gaps.count(message.name()) || message.field_count() == 0) continue;
        // With numbers that rise strictly from at least 1, the last one equals the count exactly
        // when there is no gap. TeamInfo has two fields and ends at 2, so it passes. BattlePosInfo
        // has one field numbered 2, which would fail, and so it needs its row in the list above.
        EXPECT_EQ(message.field(message.field_count() - 1)->number(), message.field_count())
            << message.name();
    }
}

/// Model names with their fields as FieldText gives them, in file order.
using ModelFields = std::vector<std::pair<const char *, std::vector<const char *>>>;

/// Checks that the shared model file holds `models` from index `first` on, field by field.
void ExpectModelFields(int first, const ModelFields &models) {
    // The function returns void so that the fatal checks can be used inside it. A fatal failure
    // leaves this function and not the calling test, so callers should keep the call as their last
    // step.
    Schema schema;
    const auto &file = schema.File("ShareModel.proto");
    // Checked first so that no index in the loop can run past the file. The longer list fits
    // exactly: 75 plus 113 models is 188.
    ASSERT_LE(first + int(models.size()), file.message_type_count());
    for (std::size_t offset = 0; offset < models.size(); ++offset) {
        const auto &[name, fields] = models[offset];
        // Rows correspond to consecutive indexes, so a row's position in the list matters: with
        // first at 75, the fourth row is compared with index 78.
        const int index = first + int(offset);
        const pb::Descriptor &message = *file.message_type(index);
        // Fatal on purpose. Once one name is out of step, the rows after it would probably be
        // compared with the wrong models and bury the real difference under follow-up failures.
        ASSERT_EQ(message.name(), name) << index;
        std::vector<std::string> found;
        // The text is built from the loaded descriptor in declaration order, so a field that
        // changes its number, name, type or place shows up as a difference.
        for (int f = 0; f < message.field_count(); ++f) found.push_back(FieldText(*message.field(f)));
        // The expected texts are plain character pointers. Turning them into strings makes the
        // comparison go by content, and gtest prints both lists in full when they differ.
        EXPECT_EQ(found, std::vector<std::string>(fields.begin(), fields.end())) << name;
    }
}

// The models of indexes 0 to 42 field by field, as the server and the scripts' copies speak them.
TEST(SharedModels, FirstModelsHaveTheirAgreedFields) {
    // Each text is number, name and type, with [] in front of the type for a repeated field and
    // map<key,value> for a map. Names are compared letter by letter, so spellings such as Postion
    // belong to what is checked. An empty list, as for RoleShowCardInfo, requires that the model
    // has no fields.
    const ModelFields models = {
        {"ServerBaseInfo", {"1 GroupId int32", "2 ZoneId int32", "3 Status int32"}},
        {"ServerInfo", {"1 ZoneId int32", "2 IsMat bool", "3 RegistCount int32", "4 OpenTime int32"}},
        {"RoleLoginInfo",
         {"1 ZoneId int32", "2 RoleId int64", "3 RoleName string", "4 Level int32", "5 LastTime int32",
          "6 IsHide bool", "7 ModelInfo ModelInfo", "8 CombatEffectiveness int64", "9 ServerInfo ServerInfo",
          "10 RechargeNum int32"}},
        {"RoleBaseInfo",
         {"1 Account string",      "2 UserGuid int64",      "3 RoleGuid int64",
          "4 RoleName string",     "5 ModelInfo ModelInfo", "6 ModelId int32",
          "7 LvNum int32",         "8 CurrExp int64",       "9 Title int32",
          "10 MilitaryRank int32", "11 CommanderSex int32", "12 CombatEffectiveness int64",
          "13 IsCreated bool",     "14 PlotId int32",       "15 TacticalModelInfo TacticalModelInfo",
          "16 Sign string",        "17 Sex int32",          "18 ZoneId int32",
          "19 MaxFight int64",     "20 IsOnline bool",      "21 GuildName string",
          "22 GuildGuid int64"}},
        {"RoleMiniInfo",
         {"1 RoleGuid int64", "2 Name string", "3 Level int32", "4 MilitaryRank int32",
          "5 ModelInfo ModelInfo", "6 ZoneId int32", "7 CombatEffectiveness int64"}},
        {"RoleInfo", {"1 BaseInfo RoleBaseInfo", "2 SceneInfo SceneBaseInfo", "3 DungeonId int32"}},
        {"SceneBaseInfo",
         {"1 SceneId int32", "2 ChannelId int64", "3 X float", "4 Y float", "5 SubId int32"}},
        {"RoleShowCardInfo", {}},
        {"FashionInfo",
         {"1 MaskFashionId int32", "2 HairFashionId int32", "3 BodyFashionId int32",
          "4 BackFashionId int32"}},
        {"ModelInfo",
         {"1 FashionId int32", "2 HeadId int32", "3 MaskId int32", "4 HairId int32", "5 WeaponId int32",
          "6 BodyId int32", "7 BackId int32", "8 HeroFashionId int32"}},
        {"TitleInfo", {"1 TitleId int32", "2 FinishTime int32", "3 IsWear bool"}},
        {"HPInfo", {"1 Hp int64", "2 HpMax int64", "3 Shield int64"}},
        {"PositionInfo", {"1 X float", "2 Y float"}},
        {"UnitInfo",
         {"1 InstanceId int32",
          "2 UnitType int32",
          "3 Id int32",
          "4 Model ModelInfo",
          "5 Postion PositionInfo",
          "6 Hp HPInfo",
          "7 Name string",
          "8 RoleGuid int64",
          "9 MoveSpeed float",
          "10 MilitaryRank int32",
          "11 Quality int32",
          "12 CombatEffectiveness int64",
          "13 LvNum int32",
          "14 Title int32",
          "15 TacticalModelInfo TacticalModelInfo",
          "16 PetInfo BattlePetInfo",
          "17 GuildName string",
          "18 ServerId int32",
          "19 Sex int32",
          "20 DMId int32"}},
        {"UnitRegionInfo", {"1 UnitInfo UnitInfo", "2 MoveInfo MoveInfo"}},
        {"UnitEmojiInfo", {"1 EmojiId int32", "2 InstanceId int32"}},
        {"UnitRemoveInfo", {"1 InstanceId int32"}},
        {"MoveInfo",
         {"1 Speed float", "2 CurPos PositionInfo", "3 DestPos PositionInfo", "4 MoveType int32"}},
        {"NatureInfo", {"1 Type int32", "2 Value double"}},
        {"EffectInfo", {"1 Type int32", "2 Value double"}},
        {"ManaInfo", {"1 ManaExp int32"}},
        {"OrderInfo", {"1 Round int32", "2 OrderNum int32"}},
        {"DungeonInfo", {"1 DungeonId int32", "2 DungeonGuid int64", "3 Round int32", "4 State int32"}},
        {"TeamInfo", {"1 TeamType int32", "2 UnitList map<string,UnitInfo>"}},
        {"BattleArrayInfo", {"1 Index int32", "2 PartnerList map<int32,int32>"}},
        {"BattlePosInfo", {"2 Pos int32"}},
        {"MsgDungeonPlayerInfo",
         {"1 RoleBase RoleBaseInfo", "2 GuildLv int32", "3 Queues []BattleQueue", "4 GuildInspire int32",
          "5 NatureAttrs []NatureInfo"}},
        {"BattleQueue",
         {"1 QueueId int32", "2 BattleHero []BattleHeroInfo", "3 CombatEffectiveness int64",
          "4 TacticalEquips map<int32,TacticalEquipModelInfo>", "5 TacticalEquipOrder []int32",
          "6 TacticalEquipMaxHeroNature map<int32,int64>"}},
        {"BattleHeroInfo",
         {"1 HeroInfo HeroInfo", "2 PosInfo BattlePosInfo", "3 NatureInfo map<int32,double>",
          "4 SkillList []int32", "6 BeastSoulGemSpecialEffect []int32", "7 PetInfo BattlePetInfo"}},
        {"UnitBattleInfo",
         {"1 InstanceId int32", "2 UnitInfo UnitInfo", "6 TeamType int32", "7 Mana ManaInfo",
          "8 Order OrderInfo", "10 BuffList []BuffInfo", "11 SkillList []int32", "13 QueuePos int32",
          "14 ConfigId int32", "15 TacticalEquips map<int32,TacticalEquipBattlelInfo>",
          "16 TacticalEquipSkillSetList []int32", "17 TacticalEquipSkillCastedList []int32"}},
        {"TacticalEquipBattlelInfo", {"1 CostMana int32", "2 ModelSkills []int32"}},
        {"BattlePetInfo", {"1 Id int32", "2 Quality int32", "3 Skills []int32", "4 ActiveSkill int32"}},
        {"UnitBattleRefresh",
         {"1 InstanceId int32", "2 Hp HPInfo", "3 Mana ManaInfo", "4 Order OrderInfo",
          "5 CastSkill SkillInfo", "6 AddBuffList []BuffInfo", "7 RemoveBuffList []BuffInfo",
          "8 SkillDamages []DamageInfo", "9 OtherDamages []DamageInfo",
          "10 NatureUpdateList []NatureUpdateInfo", "11 TacticalEquipSkillCastedList []int32",
          "12 SkillCostManas map<int32,int32>", "13 SkillChanges map<int32,int32>"}},
        {"NatureUpdateInfo", {"1 NatureType int32", "2 NatureValue double"}},
        {"BuffInfo", {"1 Id int32", "2 StackNum int32", "3 DuringTime int32", "4 AddType int32"}},
        {"DamageInfo",
         {"1 Value int64", "2 DamageType int32", "3 CasterId int32", "5 SkillId int32",
          "6 SkillEffectId int32", "7 BuffId int32", "8 HitType int32", "9 EffectIndex int32"}},
        {"SkillInfo", {"1 SkillId int32", "3 TargetId []int32", "4 OldTargetId int32"}},
        {"EquipmentInfo", {"1 Position int32", "2 ItemGuid int64"}},
        {"CurrenciesInfo", {"1 CurrenciesId int32", "2 CurrenciesNum int64"}},
        {"NormalItemInfo", {"1 ItemId int32", "2 ItemGuid int64", "3 Num int32", "4 Attr string"}},
        {"QueueInfo",
         {"1 SeatInfos map<int32,int64>", "2 QueueId int32", "3 QueueName string", "4 CreateTime int32",
          "5 SkillLists map<int64,QueueSkillList>", "6 TacticalWeaponList []int32",
          "7 CombatEffectiveness int64"}},
        {"QueueMultipleInfo", {"1 Type int32", "2 QueueInfo []QueueInfo"}},
        {"HeroInfo",
         {"1 HeroGuid int64", "2 HeroId int32", "4 Level int32", "5 Quality int32", "6 Star int32",
          "10 CombatEffectiveness int64", "11 HeroFashionId int32", "13 ApparelEquip map<int32,EquipInfo>",
          "14 ResonanceInfo EquipResonanceInfo", "15 BeastSouls map<int32,BeastSoulGemInfo>",
          "16 SkillList map<int32,int32>", "17 PetId int64", "18 PraiseNum int32",
          "19 EquipedApparelEquips map<int32,int64>", "20 EquipedBeastSouls map<int32,int64>",
          "21 LevelOrder int32"}},
    };
    // Indexes 0 to 42 make 43 rows. If a row were lost from the end of the list, the helper would
    // just check fewer models and pass, so the count is pinned here.
    ASSERT_EQ(models.size(), 43u);
    ExpectModelFields(0, models);
}

// The models of indexes 75 to 187, the ones the scripts exchange beside the native messages.
TEST(SharedModels, LaterModelsHaveTheirAgreedFields) {
    // The rows must follow the file's order without leaving a model out, since the helper finds
    // each one by counting on from index 75. Indexes 43 to 74 belong to neither of the two lists.
    const ModelFields models = {
        {"ChatRedPacketInfo", {"1 RedPacketGuid int64", "2 SendRoleName string"}},
        {"FishTeamInfo", {"1 FishTeamGuid int64", "2 Status int32"}},
        {"ChatMessageInfo",
         {"1 Channel int32", "2 Content string", "3 SendDate int32", "4 FromUserID int64", "5 ToUserID int64",
          "6 EmojiId int32", "7 RedPacket ChatRedPacketInfo", "8 FishTeam FishTeamInfo"}},
        {"ChatInfo", {"1 MessageInfo ChatMessageInfo", "2 ShowRoleBase ShowRoleBaseInfo"}},
        {"RoleZoneInfo", {"1 RoleGuid int64", "2 ZoneId int32"}},
        {"RechargeCardInfo",
         {"1 BuyTime int64", "2 EndTime int64", "3 CanGetDay int32", "4 IsGetDay bool", "5 Type int32",
          "6 CardId int32"}},
        {"RechargeZhiGouInfo", {"1 CurrMultiple int32", "2 CurrBuyNum int32", "3 ZhiGouId int32"}},
        {"RechargeGiftInfo", {"1 GiftId int32", "2 CurrBuyNum int32"}},
        {"ShopInfo",
         {"1 Type int32", "2 ProductInfo []ShopProductInfo", "3 ProductBuyNum map<int32,int32>",
          "4 AlwaysBuyNum map<int32,int32>", "5 CoinRefreshNum int32", "6 ItemRefreshNum int32",
          "7 IsShow bool", "8 ShopRefreshNum int32"}},
        {"ShopProductInfo", {"1 ProductId int32", "2 CurrBuyNum int32", "3 ProductPrice string"}},
        {"WreckagesCellInfo", {"1 X int32", "2 Y int32", "3 WreckagesType int32"}},
        {"WreckagesInfo",
         {"1 WreckagesGuid int64", "2 WreckagesId int32", "3 CenterX int32", "4 CenterY int32",
          "5 Direction int32", "6 StartTime int32", "7 ReduceTime int32", "8 IsBreak bool"}},
        {"WreckagesAccelerateInfo",
         {"1 WreckagesGuid int64", "2 AccelerateInfoes []AccelerateInfo", "3 PendantEnergyNum int32"}},
        {"AccelerateInfo", {"1 AccelerateItemId int32", "2 Num int32"}},
        {"TavernHeroInfo",
         {"1 HeroGuid int64", "2 HeroId int32", "3 Model ModelInfo", "4 PosIndex int32",
          "5 AffinityNum int32", "6 LeaveTime int64", "7 HeroName string"}},
        {"TavernAddHeroAffineInfo", {"1 HeroGuid int64", "2 UseItemInfo map<int64,int32>"}},
        {"SuperPendantInfo",
         {"1 SuperPendantId int32", "2 CurrEnergyNum int32", "3 CurrStar int32", "4 CurrChargeNum int32",
          "5 NextChargeTime int64", "6 EndTime int32", "7 RemainingTime int32"}},
        {"MechanicalAnimalKillInfo",
         {"1 MapProgress int32", "2 HuntingProgress int32", "3 LastGetAwardTime int32",
          "4 TempAddEndTime int32", "5 CurrAreaId int32", "6 TempAddItemId int32", "7 TempAddBeginTime int32",
          "8 CurrFixedIdleNum int32", "9 CurrBuyFixedIdleNum int32", "10 IsFree bool"}},
        {"TacticalModelInfo", {"1 TacticalEquipModelId int32", "2 IsShowTacticalEquip bool"}},
        {"MechanicalAnimalHuntingInfo",
         {"1 CurrAreaId int32", "2 NextRefreshBossTime int32", "3 CurrFightBossNum int32",
          "4 CurrAreaDifficulty int32", "5 GetBoxId []int32", "6 BossFight int64",
          "7 CurrBossRefreshNum int32", "8 CurrBossId int32", "9 FiveBossFight int64", "10 CurrLevel int32"}},
        {"MechanicalAnimalSweepInfo",
         {"1 CompleteBossId []int32", "2 SweepNextTime int32", "3 CurrSweepNum int32",
          "4 CurrAreaDifficulty int32"}},
        {"TacticalCoreInfo",
         {"1 CoreId int32", "2 Num int32", "3 EquipSeatId int32", "4 CombatEffectiveness int64"}},
        {"TacticalWeaponModuleInfo", {"1 ModuleMainId int32", "2 Level int32", "3 IsEquip bool"}},
        {"TacticalEquipModelInfo", {"1 Models []int32"}},
        {"MechanicalEveryDayBossAwardInfo",
         {"1 AwardType int32", "2 AwardInfo string", "3 IsGet bool", "4 AwardGuid int64", "5 Rank int32"}},
        {"MechanicalEveryDayBossInfo",
         {"1 BossId int32", "2 BossState int32", "3 BossHp HPInfo", "4 IsRefreshBoss bool"}},
        {"MechanicalEveryDayRoleInfo",
         {"1 CurrFightNum int32", "2 NextFightTime int32", "3 AwardInfo []MechanicalEveryDayBossAwardInfo",
          "4 CurrBossId int32", "5 CurrGetAwardNum int32", "6 RecoverTime int32"}},
        {"RankBaseInfo",
         {"1 RoleGuid int64", "2 RoleName string", "3 ModelInfo ModelInfo", "4 ModelId int32",
          "5 LvNum int32", "6 Title int32", "7 MilitaryRank int32", "8 CommanderSex int32",
          "9 TacticalModelInfo TacticalModelInfo", "10 FightNum int64", "11 ZoneId int32",
          "12 MaxFightNum int64"}},
        {"SvrRankBaseInfo",
         {"1 RoleGuid int64", "2 Rank int32", "3 RankVal int64", "4 RankGuid int64", "5 HeroGuid int64"}},
        {"RankHeroBaseInfo",
         {"1 HeroGuid int64", "2 HeroJob int32", "3 HeroName string", "4 RoleGuid int64", "5 RoleName string",
          "6 HeroLv int32", "7 HeroStar int32", "8 HeroFight int64", "9 HeroQuality int32",
          "10 HeroFashionId int32"}},
        {"RankInfo",
         {"1 BaseInfo RankBaseInfo", "2 RankType int32", "3 Rank int32", "4 RankParam int64",
          "5 Param1 string", "6 Param2 string", "7 Param3 string", "8 RankGuid int64", "9 PraiseNum int32",
          "10 HeroInfo RankHeroBaseInfo", "11 Guild GuildInfo"}},
        {"NoticeInfo", {"1 NoticeType int32", "2 Param string", "3 Param1 string"}},
        {"SvrEveryDayBossInfo",
         {"1 BossId int32", "2 RoleHurt map<int64,int64>", "3 BossState int32", "4 BossCurrHp int64",
          "5 BossMaxHp int64", "6 LuckRole int64"}},
        {"GuildInfo",
         {"1 GuildGuid int64", "2 Icon int32", "3 Level int32", "4 EntryMode int32", "5 ExistingMember int32",
          "6 MaxMember int32", "7 GuildName string", "8 GuildMasterRank int32", "9 GuildMasterName string",
          "10 Announcement string", "11 JobInfoes []GuildJobInfo", "12 IsRecommend bool",
          "13 MasterGuid int64", "14 MasterShowRoleBase ShowRoleBaseInfo", "15 Exp int64"}},
        {"GuildMemberInfo",
         {"1 RoleGuid int64", "2 RoleName string", "3 ModelInfo ModelInfo", "4 Job int32", "5 LvNum int32",
          "6 MilitaryRank int32", "7 CombatEffectiveness int64", "8 CommanderSex int32", "9 IsOnline bool",
          "10 LogoutTime int32", "12 Contribute int32", "13 ZoneId int32"}},
        {"RoleGuildInfo",
         {"1 RoleGuid int64", "2 GuildGuid int64", "3 Job int32", "4 BuildTimes int32",
          "5 LastExitTime int32"}},
        {"GuildJobInfo",
         {"1 Job int32", "2 IsChangeAnnouncement bool", "3 IsChangeIcon bool", "4 IsDealRequest bool",
          "5 IsRemoveMember bool", "6 IsChangeEntryMode bool", "7 IsUseEncourage bool",
          "8 IsInitiativeDef bool", "9 IsCanChariot bool", "10 IsCanSetDef bool",
          "11 IsCanEditFormation bool"}},
        {"GuildEventTypeInfo", {"1 Type int32", "2 Param string", "3 TimeStamp int64"}},
        {"RankPraiseInfo", {"1 RankType int32", "2 RankGuid []int64"}},
        {"RoleShowInfo",
         {"1 RoleGuid int64", "2 RoleName string", "3 ModelInfo ModelInfo", "4 ModelId int32",
          "5 LvNum int32", "6 Title int32", "7 MilitaryRank int32", "8 CommanderSex int32",
          "9 TacticalModelInfo TacticalModelInfo", "10 FightNum int64", "11 ZoneId int32",
          "12 PraiseNum int32", "13 Signature string", "14 ServerId int32", "15 GuildNum string",
          "16 GuildGuid int64"}},
        {"RoleHeroShowBaseInfo",
         {"1 RoleGuid int64", "2 HeroGuid int64", "3 HeroQuality int32", "4 HeroLv int32",
          "5 HeroFight int64", "6 HeroStar int32", "8 HeroJob int32", "9 HeroFashionId int32",
          "10 SkillList map<int32,int32>", "11 Attr []NatureInfo", "13 AssessLv int32"}},
        {"ShowRelicInfo", {"1 Score int64", "2 GatherNum int32", "3 TotalStarNum int32"}},
        {"RoleRelicShowBaseInfo",
         {"1 GatherNum int32", "2 TotalStarNum int32", "3 RelicInfo map<int32,ShowRelicInfo>",
          "4 Nature []NatureInfo"}},
        {"ShowTechnologyTreeInfo", {"1 FightAdd int64", "2 LightNode int32"}},
        {"RoleShowTechnologyTreeInfo",
         {"1 LightNodeNum int32", "2 TotalLvNum int32", "3 TreeInfo map<int32,ShowTechnologyTreeInfo>",
          "4 Nature []NatureInfo", "5 EffectInfo []EffectInfo"}},
        {"ShowFashionInfo", {"1 FightAdd int64", "2 GatherNum int32"}},
        {"RoleShowFashionInfo",
         {"1 GatherNum int32", "2 FashionInfo map<int32,ShowFashionInfo>", "3 Nature []NatureInfo"}},
        {"ShowTitleInfo", {"1 FightAdd int64", "2 GatherNum int32"}},
        {"RoleShowTitleInfo",
         {"1 GatherNum int32", "2 TitleInfo map<int32,ShowTitleInfo>", "3 Nature []NatureInfo"}},
        {"RoleHeroShowEquipInfo",
         {"1 ApparelEquip map<int32,EquipInfo>", "2 EquipFight int64", "3 HeroGuid int64",
          "4 HeroFashionId int32", "5 Resonance EquipResonanceInfo"}},
        {"RoleShowFishInfo", {"1 FishId int32", "2 FishNum int32"}},
        {"RoleShowFishAquariumInfo",
         {"1 FishNum int32", "2 FishInfo map<int32,RoleShowFishInfo>", "3 AttrInfo map<int32,double>"}},
        {"RoleHeroShowStoneInfo",
         {"1 BeastSouls map<int32,BeastSoulGemInfo>", "2 StoneFight int64", "3 OpenGridNum int32"}},
        {"RoleHeroShowPetInfo", {"1 Pet PetInfo"}},
        {"ShowTacticalWeapon", {"1 WeaponId int32", "2 WeaponLv int32"}},
        {"RoleShowTacticalInfo",
         {"1 LvFight int64", "2 Model int32", "3 Version int32", "4 Node int32", "5 CoreId []int32",
          "6 CoreFight int64", "7 Weapon []ShowTacticalWeapon", "8 WeaponFight int64",
          "9 Nature []NatureInfo", "10 Module []TacticalWeaponModuleInfo", "11 TacticalEquipId int32"}},
        {"MsgSendMailInfo", {"1 MailId int32", "2 ParamList string", "3 Reward string"}},
        {"GuildDispatchInfo",
         {"1 SeatId int32", "2 TextId int32", "3 DispatchType int32", "4 CompleteTime int32",
          "5 Quality int32", "6 Rewards string", "7 HeroLeaderId int32",
          "8 HeroInfo []GuildDispatchHeroInfo"}},
        {"GuildDispatchHeroInfo",
         {"1 HeroFashionId int32", "2 HeroId int32", "3 Quality int32", "4 Star int32", "5 Seat int32",
          "6 HeroGuid int64"}},
        {"GuildBossInfo",
         {"1 MosterCurHp int64", "2 MosterMaxHp int64", "3 DungeonId int32", "4 BossId int32",
          "5 InspireStopTime int32", "6 MyDamage int64"}},
        {"GuildPersonBossInfo",
         {"1 ReceivedPersonRewardIds []int32", "2 ReceivedGuildRewardsIds []int32",
          "3 LeaveChallengeTimes int32", "4 LastFirstRewardId int32"}},
        {"SvrGuildBossInfo",
         {"1 BossId int32", "2 RoleHurt map<int64,int64>", "3 BossState int32", "4 BossCurrHp int64",
          "5 BossMaxHp int64", "6 GuildGuid int64"}},
        {"LimitTimeGiftInfo", {"1 GiftId int32", "2 IsBuy bool", "3 GiftGuid int64"}},
        {"LimitTimeGiftGroupInfo",
         {"1 GroupInfo []LimitTimeGiftInfo", "2 EndTime int64", "3 IsFirst bool", "4 GroupId int64"}},
        {"LostTechnologiesInfo", {"1 CurrExp int32", "2 IsMustBe bool", "3 CurrActivityId int32"}},
        {"AchievementCountInfo",
         {"1 AchievementId int32", "2 GroupId int32", "3 Count int64", "4 LastReceived bool"}},
        {"RedPacketRoleInfo", {"1 RoleGuid int64", "2 RoleName string", "3 Award string"}},
        {"RedPacketInfo",
         {"1 RedPacketId int32", "2 RedPacketGuid int64", "3 GetRoleInfo []RedPacketRoleInfo",
          "4 CurrGetNum int32", "5 SendName string", "6 SendRoleGuid int64"}},
        {"RedPacketCanSendInfo", {"1 RedPacketId int32", "2 RedPacketGuid int64"}},
        {"GuildChariotRoleInfo",
         {"1 RoleGuid int64", "2 RoleName string", "3 ServerId int32", "4 Fight int64",
          "5 ModelInfo ModelInfo", "6 Lv int32", "7 CurrHpProportion int32",
          "8 HeroHpProportion map<int64,int32>", "9 RoleGuildGuid int64", "10 AssessLv int32",
          "11 GuildName string", "12 FightState int32"}},
        {"GuildChariotGuardInfo", {"1 Pos int32", "2 RoleInfo GuildChariotRoleInfo", "3 CdEndTime int32"}},
        {"GuildChariotInfo",
         {"1 GuildGuid int64", "2 DefGuardRoleInfo map<int32,GuildChariotGuardInfo>", "3 CurrHp int64",
          "4 MaxHp int64", "5 EndProtectionTime int32", "6 Status int32", "7 GuildName string",
          "8 Pos []int64", "9 GuildLv int32", "10 CurrGridNum int32", "11 TotalGridNum int32",
          "12 RefreshGridTime int32", "13 IsPlace bool", "14 ZoneId int32",
          "15 GuildHurt []ChariotOtherGuildHurtInfo", "16 SendStatus int32"}},
        {"GuildChariotQueueRoleNumInfo",
         {"1 GuildGuid int64", "2 DefNum int32", "3 AtkChariotNum int32", "4 GuardNum int32"}},
        {"GuildGridInfo",
         {"1 GridId int64", "2 Type int32", "3 Status int32", "4 GuildGuid int64", "5 Quality int32",
          "6 ResidueTime int32", "7 RoleGuid int64", "8 RoleGuidZoneId int32", "9 TmpFinishTime int32",
          "10 CurStartTime int32", "11 GuildGuidZoneId int32", "12 ModelInfo ModelInfo"}},
        {"GuildRoleStatusInfo",
         {"1 RoleGuid int64", "2 RoleName string", "3 ServerId int32", "4 Fight int64",
          "5 ModelInfo ModelInfo", "6 Lv int32", "7 AssessLv int32"}},
        {"ChariotOtherGuildHurtInfo", {"1 GuildGuid int64", "2 GuildName string", "3 Ratio int32"}},
        {"ChariotReportRoleInfo",
         {"1 RoleGuid int64", "2 RoleState int32", "3 RoleName string", "4 Model ModelInfo", "5 RoleLv int32",
          "6 VictoryNum int32", "7 AssessLv int32", "8 GuildGuid int64", "9 GuildName string",
          "10 CurrHpRatio int32"}},
        {"ChariotReportInfo",
         {"1 CreateTime int32", "2 Result int32", "3 oAtkInfo ChariotReportRoleInfo",
          "4 oDefInfo ChariotReportRoleInfo"}},
        {"GuildFormationInfo",
         {"1 GuildMemberInfoMap map<int32,GuildMemberInfo>", "2 LeaderGuid int64", "3 Level int32",
          "4 Exp int32", "5 FormationId int32"}},
        {"GuildDefenceMosterInfo", {"1 MonsterId int32", "2 LastCount int32", "3 PointId int32"}},
        {"GuildDefenceBossInfo",
         {"1 BossCurrHp int64", "2 BossMaxHp int64", "3 PointId int32", "4 BossId int32",
          "5 NextStartTime int32"}},
        {"SvrGuildDefenceBossInfo",
         {"1 BossId int32", "2 BossState int32", "3 BossCurrHp int64", "4 BossMaxHp int64"}},
        {"GuildDefenceBattleFormationInfo",
         {"1 RoleGuid int64", "2 MilitaryRank int32", "3 RoleName string", "4 CombatEffectiveness int64",
          "5 QueueInfos map<int32,HeroInfo>"}},
        {"GuildSceneInfo",
         {"1 SceneGuid int64", "2 SceneId int32", "3 ChannelId int64", "4 SubId int32", "5 ProcessGuid int32",
          "6 RoleCount int32", "7 RoleBaseInfos []RoleBaseInfo"}},
        {"GuildFormationInvateState",
         {"1 ShowRoleBaseInfo ShowRoleBaseInfo", "2 State int32", "3 FormationSeatId int32"}},
        {"InstituteMakeInfo", {"1 DiagramId int32", "2 MaterialId int32", "3 Num int32"}},
        {"MechanicalTaskInfo", {"1 TaskId int32", "2 TaskCurrNum int32", "3 TaskState int32"}},
        {"SubdueInfo", {"1 Type int32", "2 RoleInfo ShowRoleBaseInfo", "3 Reward []RewardInfo"}},
        {"Hp", {"1 CurrHp int64", "2 MaxHp int64"}},
        {"BattleRecordInfo", {"1 Id int32", "2 Hurt int64", "3 Damage int64", "4 Cure int64", "5 DefHp Hp"}},
        {"TowerReportInfo",
         {"1 TowerId int32", "2 RoleGuid int64", "3 RoleName string", "4 Model ModelInfo", "5 ReportId int64",
          "6 RecordTime int32", "7 RoleLv int32", "8 RoleAssess int32", "9 ServerId int32",
          "10 FightReportGuid int64", "11 VideoGuid int64"}},
        {"TowerTaskInfo", {"1 TaskId int32", "2 TaskCurrNum int32", "3 TaskState int32"}},
        {"AccountInfoShare",
         {"1 AccountId string", "2 UserId int64", "3 Token string", "4 ZoneId int32", "10 ChannelName string",
          "11 ChannelId string", "12 SdkUuid string", "13 tour int32", "14 MobileType string",
          "15 PhoneNum string", "17 Age int32", "18 VisitorId string"}},
        {"DeviceInfoShare",
         {"1 DeviceId string", "2 idfa string", "3 idfv string", "4 imei string", "5 imsi string",
          "6 anid string", "7 oaid string", "8 packageName string", "9 extendId string", "10 caid string",
          "11 platform string", "12 clientVersion string", "13 deviceModel string", "14 osVersion string",
          "15 network string", "16 mac string"}},
        {"GuildBBQMosterInfo", {"1 MonsterId int32", "2 LastCount int32", "3 PointId int32"}},
        {"CrossPetBossInfo",
         {"1 BossId int32", "2 BossCurrHp int64", "3 BossMaxHp int64", "4 BossState int32",
          "5 CurrLv int32"}},
        {"CrossPetBossAward",
         {"1 BossId int32", "2 AwardGuid int64", "3 IsGet bool", "4 AwardType int32", "5 Rank int32",
          "6 Award string"}},
        {"CrossPetBossRoleInfo",
         {"1 BossId int32", "2 CurrFightNum int32", "3 NextFightTime int32",
          "4 BossAward []CrossPetBossAward"}},
        {"AllSaintsBossInfo",
         {"1 BossId int32", "2 BossCurrHp int64", "3 BossMaxHp int64", "4 BossState int32",
          "5 CurrLv int32"}},
        {"AllSaintsBossRoleInfo",
         {"1 CurrFightNum int32", "2 NextFightTime int32", "3 MaxHurt int64", "4 GetAwardId []int32"}},
        {"FishInAquariumInfo", {"1 FishTbId int32", "2 FishExp int32"}},
        {"FishAquariumInfo", {"1 FishInfo map<int32,FishInAquariumInfo>", "2 AddGridNum int32"}},
        {"AwardRetrieveInfo", {"1 Type int32", "2 Award []RewardInfo"}},
        {"StrangeAnimalBossInfo",
         {"1 BossId int32", "2 BossCurrHp int64", "3 BossMaxHp int64", "4 BossState int32",
          "5 CurrLv int32"}},
        {"StrangeAnimalBossRoleInfo",
         {"1 CurrFightNum int32", "2 NextFightTime int32", "3 MaxHurt int64", "4 GetAwardId []int32",
          "5 BossId int32"}},
        {"SouvenirItemInfo", {"1 ItemId int32", "2 CompleteTaskId []int32", "3 AlreadyGetTaskId []int32"}},
        {"StarDomainGridInfo",
         {"1 GridPos int32", "2 IsTrigger bool", "3 EventType int32", "4 IsGoldHead bool"}},
        {"StarDomainBuildingInfo", {"1 Pos int32", "2 Level int32", "3 State int32"}},
        {"StarDomainBaseInfo",
         {"1 CivilizedLv int32", "2 TotalBuildingLv int32", "3 LastGetAwardTime int32",
          "4 AlreadyGetAward []int32", "5 ShieldNum int32", "6 CurrPos int32"}},
        {"StarDomainRoleInfo",
         {"1 RoleGuid int64", "2 RoleName string", "3 ModelInfo ModelInfo", "4 LvNum int32",
          "5 MilitaryRank int32", "6 ZoneId int32", "7 CivilizedLv int32"}},
        {"StarDomainRecordInfo", {"1 Type int32", "2 Param string", "3 RecordTime int32", "4 SubType int32"}},
        {"HeroIllustrationInfo",
         {"1 HeroCanGetNum map<int64,int32>", "2 IllustrationLv int32", "3 GetTaskAwardId []int32"}},
        {"ZodiacIllustrationInfo", {"1 CurrZodiacId int32", "2 TableId int32", "3 Nature []NatureInfo"}},
    };
    // From 75 to 187 inclusive there are 113 models, so this list runs to the end of the file. A
    // model appended to the schema changes this count, the total of 188 and the census together.
    ASSERT_EQ(models.size(), 113u);
    ExpectModelFields(75, models);
}

// Checks the enumeration as a set of numbers first and then samples some names. The sixteen-bit
// limit follows from two checks together: no code is below 0, and the highest is 60027, under the
// 65535 an unsigned sixteen-bit value can hold. A signed one would stop at 32767.
TEST(ResultCodes, EnumerationHoldsEveryCodeOnceAndFitsSixteenBits) {
    Schema schema;
    const auto &file = schema.File("ErrorCode.proto");
    EXPECT_EQ(file.package(), "Message.Model");
    EXPECT_EQ(file.message_type_count(), 0);
    EXPECT_EQ(file.dependency_count(), 0);
    // Fatal because enum_type(0) is read straight afterwards.
    ASSERT_EQ(file.enum_type_count(), 1);
    const pb::EnumDescriptor &codes = *file.enum_type(0);
    EXPECT_EQ(codes.name(), "ErrorCode");
    ASSERT_EQ(codes.value_count(), 840);
    EXPECT_EQ(codes.value(0)->name(), "Success");
    // In proto3 a field that is not sent reads as zero. A reply that leaves its code out is
    // therefore read as Success, which makes the zero value part of the contract.
    EXPECT_EQ(codes.value(0)->number(), 0);
    std::set<int> numbers;
    int highest = 0;
    for (int v = 0; v < codes.value_count(); ++v) {
        const int number = codes.value(v)->number();
        // insert reports false in second when the number is already in the set. The schema
        // language allows two names for one number if the enumeration sets allow_alias, so a clean
        // parse alone would not rule that out.
        EXPECT_TRUE(numbers.insert(number).second) << number;
        // Enumeration numbers are signed 32-bit values, so a negative one would parse without
        // complaint and then not survive being stored in an unsigned sixteen-bit field.
        EXPECT_GE(number, 0);
        highest = std::max(highest, number);
    }
    EXPECT_EQ(highest, 60027);
    // Names stand as the server spells them.
    const struct {
        int number;
        const char *name;
    } spellings[] = {{9999, "ServerMet"},
                     {10000, "UnKnowError"},
                     {10028, "GMCommandError"},
                     {10029, "TransforMapNotOpen"},
                     {22101, "LimitGiftNotFondGiftInfo"},
                     {20928, "GuildChariotNotPutAwayNotSef"},
                     {23602, "GuildNoMakeBBQ"}};
    // The lookup goes by number and compares the name, so a changed spelling is reported next to
    // the one expected. Because the loop above found each number once, there is no question which
    // name a number returns.
    for (auto [number, name] : spellings) {
        const pb::EnumValueDescriptor *value = codes.FindValueByNumber(number);
        // A missing number ends the test here, as the pointer is used on the next line.
        ASSERT_NE(value, nullptr) << number;
        EXPECT_EQ(value->name(), name);
    }
}

// One line of a table, split at its tabs. The row for ReqTitleWear has the stem TitleRequest,
// which is the schema file's name without ".proto", and the id 27401. The id starts at 0 so that a
// cell that cannot be read leaves a value no message may have.
struct WireRow {
    std::string stem, message;
    uint32_t id = 0;
};

// The ids may be spread over several tables. Any file whose name starts with wire_ids and ends in
// .tsv is picked up, so a further table needs no change here.
std::vector<std::filesystem::path> WireIdTables() {
    std::vector<std::filesystem::path> tables;
    for (const auto &entry : std::filesystem::directory_iterator(SchemaDir())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("wire_ids") && entry.path().extension() == ".tsv")
            tables.push_back(entry.path());
    }
    // The rows of all tables are later joined in this order. Sorting keeps that order fixed, which
    // matters to the file-order check if the rows of one schema file are divided between two
    // tables.
    std::sort(tables.begin(), tables.end());
    return tables;
}

/// Every row of the wire id tables; a malformed line fails the calling test.
std::vector<WireRow> ReadWireIds() {
    std::vector<WireRow> rows;
    for (const auto &table : WireIdTables()) {
        std::ifstream in(table);
        const std::string where = table.filename().string();
        std::string line;
        // The number counts comment lines and rejected lines too, because it is raised in the loop
        // header. Failures therefore give the line as an editor shows it.
        for (int number = 1; std::getline(in, line); ++number) {
            // Lines starting with # are the one kind that is skipped. A blank line goes on to the
            // split below, yields no cell and is reported.
            if (line.starts_with('#')) continue;
            std::istringstream cells(line);
            WireRow row;
            std::string id;
            // The first two reads stop at a tab and the third takes the rest of the line. Too few
            // cells make one of the reads fail, and so does an empty last cell. A fourth cell
            // leaves a tab inside id, which the final condition finds.
            if (!std::getline(cells, row.stem, '\t') || !std::getline(cells, row.message, '\t') ||
                !std::getline(cells, id) || id.find('\t') != std::string::npos) {
                ADD_FAILURE() << where << ":" << number << ": not three cells: " << line;
                continue;
            }
            // from_chars skips no spaces and accepts no sign, and it leaves row.id untouched on
            // failure. A value too large for 32 bits is an error as well, so it cannot wrap round
            // into a believable id.
            auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), row.id);
            // Both conditions are needed. "x12" fails outright, while "12x" is read successfully
            // as 12 and is noticed only because the end pointer stops before the x. A carriage
            // return left at the end of the line is caught in the same way.
            if (error != std::errc() || end != id.data() + id.size())
                ADD_FAILURE() << where << ":" << number << ": bad id " << id;
            // A row with a bad id is kept after its failure is reported, so the tests that compare
            // names and counts do not also complain about a missing message.
            rows.push_back(row);
        }
    }
    return rows;
}

/// Requests travel to the server, replies and pushes to the client. The system file mixes both.
bool ToServer(const WireRow &row) {
    // The file's stem decides first, and both spellings of the suffix that occur in stems count as
    // requests. TitleRequest gives true whatever the message is called.
    if (row.stem.ends_with("Request") || row.stem.ends_with("Requeset")) return true;
    // This stands before the look at the message name, so a message in a response file counts as
    // sent to the client even if its name begins with Req.
    if (row.stem.ends_with("Response")) return false;
    // Reached for stems with neither ending, such as SystemMsg. There ReqClientQueueInfo counts as
    // sent to the server, and a name without the Req prefix as sent to the client.
    return row.message.starts_with("Req");
}

// One fixture for the suite, whose case in another file runs the id steps.
using WireIds = protocol_test::IdStepsTest;

TEST_F(WireIds, RowsNameMessagesOfTheirFileOnceAndInFileOrder) {
    // Without any table the loops below would have nothing to go through and the test would pass.
    ASSERT_FALSE(WireIdTables().empty());
    std::map<std::string, std::vector<std::string>> listed;
    // Grouping by stem lets tables mix rows of different files. Within one stem the rows keep the
    // order in which they were read, and that order is what is checked.
    for (const auto &row : ReadWireIds()) listed[row.stem].push_back(row.message);
    Schema schema;
    for (const auto &[stem, messages] : listed) {
        const auto &file = schema.File(stem + ".proto");
        // These files use the package "Message", while the shared models and the result codes use
        // "Message.Model".
        EXPECT_EQ(file.package(), "Message") << stem;
        // One below the first valid index, so a list that starts with the file's first message
        // passes.
        int previous = -1;
        for (const auto &name : messages) {
            const pb::Descriptor *message = file.FindMessageTypeByName(name);
            // Reported without ending the test, so the remaining rows are still checked. The
            // continue leaves previous as it was, and the next row is measured against the last
            // message that was found.
            if (!message) {
                ADD_FAILURE() << stem << " has no message " << name;
                continue;
            }
            // Strictly greater covers both faults at once: indexes 0, 2, 2 fail at the repeat and
            // 0, 3, 1 at the step back. Skipped indexes such as 0, 2 pass, because a file may hold
            // messages that have no id.
            EXPECT_GT(message->index(), previous)
                << stem << "." << name << " is listed twice or out of order";
            // Moves on after a failure too. With indexes 0, 5, 3, 4 just the 3 is reported, since
            // the 4 is then compared with 3 and not with 5.
            previous = message->index();
        }
    }
}

TEST_F(WireIds, LoginAndWorldFilesGiveEveryMessageAnId) {
    // The number is both the count of rows and the count of messages in the file. The previous
    // test shows that a file's rows name distinct messages of that file, so equal counts mean that
    // no message is left without a row.
    const std::map<std::string, int> expected = {
        {"SystemMsg", 11},    {"LoginRequest", 22}, {"LoginResponse", 31}, {"SceneRequest", 9},
        {"SceneResponse", 9}, {"TitleRequest", 2},  {"TitleResponse", 6}};
    std::map<std::string, int> listed;
    for (const auto &row : ReadWireIds()) listed[row.stem]++;
    Schema schema;
    for (const auto &[stem, count] : expected) {
        // Indexing a stem that has no rows creates it with 0, so a file missing from the tables
        // fails as 0 against the expected count.
        EXPECT_EQ(listed[stem], count) << stem;
        EXPECT_EQ(schema.File(stem + ".proto").message_type_count(), count) << stem;
    }
}

// This complements the other id checks. A cell that could not be read also arrives here as 0, and
// NoTwoMessagesOfOneDirectionShareAnId passes over zero ids and leaves them to this test.
TEST_F(WireIds, EveryRowCarriesTheProtocolsId) {
    // The table holds what each file's id step stores, also for the files whose step the
    // network start leaves out; no message is given id 0.
    for (const auto &row : ReadWireIds()) EXPECT_NE(row.id, 0u) << row.stem << "." << row.message;
}

TEST_F(WireIds, IrregularAndSharedIdsStandAsTheServerSendsThem) {
    std::map<std::string, uint32_t> ids;
    // The stem is part of the key because one message name could occur in more than one file. If a
    // key occurred twice, the later row would win; repeated rows within a file are reported by the
    // test of names and order.
    for (const auto &row : ReadWireIds()) ids[row.stem + "." + row.message] = row.id;
    // A sample of exact values. Requests and replies often sit side by side, as with 27401 for
    // ReqTitleWear and 27402 for ResTitleWear, but no rule derives one from the other, so the
    // numbers are written out. The id 11101 appears twice because two messages share it.
    const struct {
        const char *message;
        uint32_t id;
    } cases[] = {{"LoginResponse.ResRoleAge", 11032},
                 {"LoginResponse.ResPhoneOneKey", 11043},
                 {"LoginResponse.ResChangeZone", 1150},
                 {"LoginResponse.MsgCrossEnterWorld", 11101},
                 {"SceneResponse.MsgEnterScene", 11101},
                 {"SceneResponse.MsgRegionBroadCast", 11122},
                 {"SceneResponse.MsgUpdatePos", 11124},
                 {"SceneRequest.ReqRoleMove", 11121},
                 {"SystemMsg.ReqClientQueueInfo", 1017},
                 {"TitleResponse.ResTitleWear", 27402},
                 {"TitleRequest.ReqTitleWear", 27401},
                 {"TitleRequest.ReqTitleFinish", 27403},
                 {"DungeonResponse.ResRollingDungeon", 12310},
                 {"DungeonResponse.MsgDefUniverseLeagueDungeonRecordInfoFromCrossInner", 60026},
                 {"GuildCollectResponse.ResSetDefQueue", 30418}};
    for (auto [message, id] : cases) {
        // Looking up a missing key with [] would insert it with id 0 and blame the number. The
        // fatal check says instead that the row itself is missing.
        ASSERT_TRUE(ids.count(message)) << message;
        EXPECT_EQ(ids[message], id) << message;
    }
}

// The id is what tells a receiver which message follows, so within one direction it must lead to
// one message. The two directions are separate: a request and a reply may use the same number
// without being confused.
TEST_F(WireIds, NoTwoMessagesOfOneDirectionShareAnId) {
    // The server sends both of these under one id; the handler bound to it receives either.
    const std::map<uint32_t, std::set<std::string>> shared = {
        {11101, {"MsgCrossEnterWorld", "MsgEnterScene"}}};
    const auto rows = ReadWireIds();
    // The key pairs the direction, true for messages to the server, with the id. The value
    // collects message names without their stems, so a name that appears in two files under one id
    // counts as a single holder.
    std::map<std::pair<bool, uint32_t>, std::set<std::string>> holders;
    for (const auto &row : rows) {
        // Zero stands for an id that could not be read. Several such rows would otherwise look
        // like messages sharing an id.
        if (row.id != 0) holders[{ToServer(row), row.id}].insert(row.message);
    }
    for (const auto &[key, messages] : holders) {
        if (messages.size() < 2) continue;
        auto allowed = shared.find(key.second);
        // The set has to match exactly. For 11101 the two listed names pass, while a third message
        // under that id fails, and so does a different pair. The comparison with end() comes first
        // because there is no entry to read for an id that is not listed.
        EXPECT_TRUE(allowed != shared.end() && allowed->second == messages)
            << "id " << key.second << " is held by " << messages.size() << " messages, first "
            << *messages.begin();
    }
}

}  // namespace
