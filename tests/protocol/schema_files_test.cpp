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

#include "support/test_env.h"

namespace {

namespace pb = google::protobuf;

std::filesystem::path SchemaDir() { return support::SourceDir() / "src" / "protocol" / "schema"; }

class ErrorList : public pb::compiler::MultiFileErrorCollector {
public:
    void AddError(const std::string &file, int line, int column, const std::string &message) override {
        errors.push_back(file + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " +
                         message);
    }
    // Warnings (an import kept for the scripts' copies but unused here) are not faults.
    void AddWarning(const std::string &, int, int, const std::string &) override {}

    std::vector<std::string> errors;
};

/// The schema folder loaded into one descriptor pool, as the generator sees it.
class Schema {
public:
    Schema() : importer_(&tree_, &errors_) { tree_.MapPath("", SchemaDir().string()); }

    /// The file's descriptor; a parse or link error fails the calling test.
    const pb::FileDescriptor &File(const std::string &name) {
        const pb::FileDescriptor *file = importer_.Import(name);
        for (const auto &error : errors_.errors) ADD_FAILURE() << error;
        errors_.errors.clear();
        if (!file) throw std::runtime_error("schema file does not load: " + name);
        return *file;
    }

private:
    pb::compiler::DiskSourceTree tree_;
    ErrorList errors_;
    pb::compiler::Importer importer_;
};

std::vector<std::string> SchemaFileNames() {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(SchemaDir()))
        if (entry.path().extension() == ".proto") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// The size of the file's serialised descriptor. CopyTo leaves json_name out.
size_t DescriptorSize(const pb::FileDescriptor &file) {
    pb::FileDescriptorProto proto;
    file.CopyTo(&proto);
    return proto.ByteSizeLong();
}

TEST(SchemaFiles, EveryFileParsesAndLinksWithoutErrors) {
    const auto names = SchemaFileNames();
    ASSERT_FALSE(names.empty());
    Schema schema;
    for (const auto &name : names) {
        const auto &file = schema.File(name);
        EXPECT_EQ(file.syntax(), pb::FileDescriptor::SYNTAX_PROTO3) << name;
        EXPECT_EQ(file.name(), name);
    }
}

TEST(SchemaFiles, SerialisedDescriptorsHaveTheAgreedSizes) {
    const struct {
        const char *file;
        size_t bytes;
    } cases[] = {{"ShareModel.proto", 29311},     {"ErrorCode.proto", 24314},
                 {"LoginRequest.proto", 1908},    {"LoginResponse.proto", 2312},
                 {"TitleRequest.proto", 105},     {"TitleResponse.proto", 391},
                 {"DungeonRequest.proto", 798},   {"DungeonResponse.proto", 5885},
                 {"GameActionRequest.proto", 42}, {"GameActionResponse.proto", 61}};
    Schema schema;
    for (auto [file, bytes] : cases) EXPECT_EQ(DescriptorSize(schema.File(file)), bytes) << file;
}

TEST(SharedModels, FileHoldsTheAgreedMessagesInIndexOrder) {
    Schema schema;
    const auto &file = schema.File("ShareModel.proto");
    EXPECT_EQ(file.package(), "Message.Model");
    EXPECT_EQ(file.dependency_count(), 0);
    EXPECT_EQ(file.enum_type_count(), 0);
    ASSERT_EQ(file.message_type_count(), 188);
    // The index of a model is its class's descriptor index, so the order is part of the contract.
    const struct {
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
    for (auto [index, name] : anchors) EXPECT_EQ(file.message_type(index)->name(), name) << index;
}

TEST(SharedModels, FieldCensusMatchesTheAgreedKinds) {
    Schema schema;
    const auto &file = schema.File("ShareModel.proto");
    std::map<std::string, int> kinds;
    int fields = 0, maps = 0, owners_with_maps = 0, highest = 0, empty = 0;
    for (int m = 0; m < file.message_type_count(); ++m) {
        const pb::Descriptor &message = *file.message_type(m);
        if (message.field_count() == 0) ++empty;
        int own_maps = 0;
        for (int f = 0; f < message.field_count(); ++f) {
            const pb::FieldDescriptor &field = *message.field(f);
            ++fields;
            highest = std::max(highest, field.number());
            if (f > 0) {
                EXPECT_GT(field.number(), message.field(f - 1)->number()) << message.name();
            }
            if (field.is_map()) {
                ++own_maps;
                // Each map's entry type stands nested in its owner, named after the field.
                EXPECT_EQ(field.message_type()->containing_type(), &message);
                EXPECT_EQ(field.message_type()->name(), field.name() + "Entry") << message.name();
                continue;
            }
            kinds[std::string(field.is_repeated() ? "repeated " : "") + field.type_name()]++;
        }
        EXPECT_EQ(message.nested_type_count(), own_maps) << message.name();
        maps += own_maps;
        owners_with_maps += own_maps > 0;
    }
    EXPECT_EQ(fields, 960);
    EXPECT_EQ(maps, 37);
    EXPECT_EQ(owners_with_maps, 27);
    EXPECT_EQ(highest, 22);
    EXPECT_EQ(empty, 1);
    const std::map<std::string, int> expected = {
        {"int32", 476},        {"int64", 168},          {"bool", 46},    {"string", 92},
        {"float", 6},          {"double", 3},           {"message", 64}, {"repeated int32", 26},
        {"repeated int64", 2}, {"repeated message", 40}};
    EXPECT_EQ(kinds, expected);
}

TEST(SharedModels, SkippedFieldNumbersStayFree) {
    Schema schema;
    const auto &file = schema.File("ShareModel.proto");
    const struct {
        const char *message;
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
    std::set<std::string> with_gaps;
    for (const auto &c : cases) {
        with_gaps.insert(c.message);
        const pb::Descriptor *message = file.FindMessageTypeByName(c.message);
        ASSERT_NE(message, nullptr) << c.message;
        for (int number : c.free) EXPECT_EQ(message->FindFieldByNumber(number), nullptr) << c.message;
    }
    // Every other model numbers its fields from 1 without a gap.
    for (int m = 0; m < file.message_type_count(); ++m) {
        const pb::Descriptor &message = *file.message_type(m);
        if (with_gaps.count(message.name()) || message.field_count() == 0) continue;
        EXPECT_EQ(message.field(message.field_count() - 1)->number(), message.field_count())
            << message.name();
    }
}

/// A field as "number name type": a list's type is "[]element", a map's "map<key,value>", a
/// sub-message's its message name.
std::string FieldText(const pb::FieldDescriptor &field) {
    auto type = [](const pb::FieldDescriptor &f) -> std::string {
        return f.type() == pb::FieldDescriptor::TYPE_MESSAGE ? f.message_type()->name() : f.type_name();
    };
    std::string kind;
    if (field.is_map())
        kind = "map<" + type(*field.message_type()->field(0)) + "," + type(*field.message_type()->field(1)) +
               ">";
    else
        kind = (field.is_repeated() ? "[]" : "") + type(field);
    return std::to_string(field.number()) + " " + field.name() + " " + kind;
}

// The models of indexes 0 to 42 field by field, as the server and the scripts' copies speak them.
TEST(SharedModels, FirstModelsHaveTheirAgreedFields) {
    const std::vector<std::pair<const char *, std::vector<const char *>>> models = {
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
    Schema schema;
    const auto &file = schema.File("ShareModel.proto");
    ASSERT_EQ(models.size(), 43u);
    for (std::size_t index = 0; index < models.size(); ++index) {
        const auto &[name, fields] = models[index];
        const pb::Descriptor &message = *file.message_type(int(index));
        ASSERT_EQ(message.name(), name) << index;
        std::vector<std::string> found;
        for (int f = 0; f < message.field_count(); ++f) found.push_back(FieldText(*message.field(f)));
        EXPECT_EQ(found, std::vector<std::string>(fields.begin(), fields.end())) << name;
    }
}

TEST(ResultCodes, EnumerationHoldsEveryCodeOnceAndFitsSixteenBits) {
    Schema schema;
    const auto &file = schema.File("ErrorCode.proto");
    EXPECT_EQ(file.package(), "Message.Model");
    EXPECT_EQ(file.message_type_count(), 0);
    EXPECT_EQ(file.dependency_count(), 0);
    ASSERT_EQ(file.enum_type_count(), 1);
    const pb::EnumDescriptor &codes = *file.enum_type(0);
    EXPECT_EQ(codes.name(), "ErrorCode");
    ASSERT_EQ(codes.value_count(), 840);
    EXPECT_EQ(codes.value(0)->name(), "Success");
    EXPECT_EQ(codes.value(0)->number(), 0);
    std::set<int> numbers;
    int highest = 0;
    for (int v = 0; v < codes.value_count(); ++v) {
        const int number = codes.value(v)->number();
        EXPECT_TRUE(numbers.insert(number).second) << number;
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
    for (auto [number, name] : spellings) {
        const pb::EnumValueDescriptor *value = codes.FindValueByNumber(number);
        ASSERT_NE(value, nullptr) << number;
        EXPECT_EQ(value->name(), name);
    }
}

struct WireRow {
    std::string stem, message;
    uint32_t id = 0;
};

std::vector<std::filesystem::path> WireIdTables() {
    std::vector<std::filesystem::path> tables;
    for (const auto &entry : std::filesystem::directory_iterator(SchemaDir())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("wire_ids") && entry.path().extension() == ".tsv")
            tables.push_back(entry.path());
    }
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
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.starts_with('#')) continue;
            std::istringstream cells(line);
            WireRow row;
            std::string id;
            if (!std::getline(cells, row.stem, '\t') || !std::getline(cells, row.message, '\t') ||
                !std::getline(cells, id) || id.find('\t') != std::string::npos) {
                ADD_FAILURE() << where << ":" << number << ": not three cells: " << line;
                continue;
            }
            auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), row.id);
            if (error != std::errc() || end != id.data() + id.size())
                ADD_FAILURE() << where << ":" << number << ": bad id " << id;
            rows.push_back(row);
        }
    }
    return rows;
}

/// Requests travel to the server, replies and pushes to the client. The system file mixes both.
bool ToServer(const WireRow &row) {
    if (row.stem.ends_with("Request") || row.stem.ends_with("Requeset")) return true;
    if (row.stem.ends_with("Response")) return false;
    return row.message.starts_with("Req");
}

TEST(WireIds, RowsNameMessagesOfTheirFileOnceAndInFileOrder) {
    ASSERT_FALSE(WireIdTables().empty());
    std::map<std::string, std::vector<std::string>> listed;
    for (const auto &row : ReadWireIds()) listed[row.stem].push_back(row.message);
    Schema schema;
    for (const auto &[stem, messages] : listed) {
        const auto &file = schema.File(stem + ".proto");
        EXPECT_EQ(file.package(), "Message") << stem;
        int previous = -1;
        for (const auto &name : messages) {
            const pb::Descriptor *message = file.FindMessageTypeByName(name);
            if (!message) {
                ADD_FAILURE() << stem << " has no message " << name;
                continue;
            }
            EXPECT_GT(message->index(), previous)
                << stem << "." << name << " is listed twice or out of order";
            previous = message->index();
        }
    }
}

TEST(WireIds, LoginAndWorldFilesGiveEveryMessageAnId) {
    const std::map<std::string, int> expected = {
        {"SystemMsg", 11},    {"LoginRequest", 22}, {"LoginResponse", 31}, {"SceneRequest", 9},
        {"SceneResponse", 9}, {"TitleRequest", 2},  {"TitleResponse", 6}};
    std::map<std::string, int> listed;
    for (const auto &row : ReadWireIds()) listed[row.stem]++;
    Schema schema;
    for (const auto &[stem, count] : expected) {
        EXPECT_EQ(listed[stem], count) << stem;
        EXPECT_EQ(schema.File(stem + ".proto").message_type_count(), count) << stem;
    }
}

TEST(WireIds, EveryRowCarriesTheProtocolsId) {
    // The table holds what each file's id step stores, also for the files whose step the
    // network start leaves out; no message is given id 0.
    for (const auto &row : ReadWireIds()) EXPECT_NE(row.id, 0u) << row.stem << "." << row.message;
}

TEST(WireIds, IrregularAndSharedIdsStandAsTheServerSendsThem) {
    std::map<std::string, uint32_t> ids;
    for (const auto &row : ReadWireIds()) ids[row.stem + "." + row.message] = row.id;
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
        ASSERT_TRUE(ids.count(message)) << message;
        EXPECT_EQ(ids[message], id) << message;
    }
}

TEST(WireIds, NoTwoMessagesOfOneDirectionShareAnId) {
    // The server sends both of these under one id; the handler bound to it receives either.
    const std::map<uint32_t, std::set<std::string>> shared = {
        {11101, {"MsgCrossEnterWorld", "MsgEnterScene"}}};
    const auto rows = ReadWireIds();
    std::map<std::pair<bool, uint32_t>, std::set<std::string>> holders;
    for (const auto &row : rows) {
        if (row.id != 0) holders[{ToServer(row), row.id}].insert(row.message);
    }
    for (const auto &[key, messages] : holders) {
        if (messages.size() < 2) continue;
        auto allowed = shared.find(key.second);
        EXPECT_TRUE(allowed != shared.end() && allowed->second == messages)
            << "id " << key.second << " is held by " << messages.size() << " messages, first "
            << *messages.begin();
    }
}

}  // namespace
