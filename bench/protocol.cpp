// Parse and write speed of the generated message classes against stock protoc C++ on the
// same schema, for a region broadcast of 50 units and a cast result of ten unit refreshes.
// Stock is taken at its best: "proto_parse" parses into a message on an arena that each
// parse resets, "proto_parse_reused" into one message that every parse reuses, and
// "proto_write" writes a message that lives on an arena. Ours parses as the game does, into
// a new message. Each line is the worse of the two messages.

#include <google/protobuf/arena.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"

#include "DungeonResponse.pb.h"
#include "SceneResponse.pb.h"
#include "ShareModel.pb.h"
#include "protocol/dungeon_response.h"
#include "protocol/scene_response.h"
#include "protocol/share_model.h"

namespace {

namespace M = Message::Model;
constexpr int kUnits = 50;
constexpr int kRefreshes = 10;  ///< Units that one cast touches.

void FillUnit(M::UnitInfo &unit, int i) {
    unit.InstanceId(1000 + i);
    unit.UnitType(1 + i % 3);
    unit.Id(20000 + i);
    unit.Model(std::make_unique<M::ModelInfo>());
    unit.Model()->FashionId(i % 4);
    unit.Model()->HeadId(101 + i);
    unit.Model()->HairId(201 + i);
    unit.Model()->BodyId(301 + i);
    unit.Model()->WeaponId(401 + i);
    unit.Postion(std::make_unique<M::PositionInfo>());
    unit.Postion()->X(12.5f + float(i));
    unit.Postion()->Y(-3.25f * float(i));
    unit.Hp(std::make_unique<M::HPInfo>());
    unit.Hp()->Hp(150000 + i);
    unit.Hp()->HpMax(200000);
    unit.Name("指挥官" + std::to_string(i));
    unit.RoleGuid(7700000000LL + i);
    unit.MoveSpeed(4.0f);
    unit.MilitaryRank(3);
    unit.CombatEffectiveness(1234567 + i);
    unit.LvNum(60);
    unit.Title(i % 5);
    unit.GuildName("星辰");
    unit.ServerId(12);
}

std::string RegionBroadcast() {
    Message::MsgRegionBroadCast message;
    for (int i = 0; i < kUnits; ++i) {
        auto &entering = message.EnterUnits().Add();
        entering.UnitInfo(std::make_unique<M::UnitInfo>());
        FillUnit(*entering.UnitInfo(), i);
        auto &move = message.MoveUnits()[1000 + i];
        move.Speed(4.0f);
        move.CurPos(std::make_unique<M::PositionInfo>());
        move.CurPos()->X(float(i));
        move.CurPos()->Y(2.0f);
        move.DestPos(std::make_unique<M::PositionInfo>());
        move.DestPos()->X(float(i) + 5.0f);
        move.DestPos()->Y(-2.0f);
    }
    for (int i = 0; i < 10; ++i) message.RemoveList().push_back(900 + i);
    for (int i = 0; i < 5; ++i) {
        auto &emoji = message.EmojiUnits().Add();
        emoji.EmojiId(3);
        emoji.InstanceId(1000 + i);
    }
    return protocol::ToBytes(message);
}

std::string CastResult() {
    Message::MsgCastSkill message;
    for (int i = 0; i < kRefreshes; ++i) {
        auto &refresh = message.UnitList().Add();
        refresh.InstanceId(1 + i);
        refresh.Hp(std::make_unique<M::HPInfo>());
        refresh.Hp()->Hp(90000 - 1000 * i);
        refresh.Hp()->HpMax(100000);
        refresh.Mana(std::make_unique<M::ManaInfo>());
        refresh.Mana()->ManaExp(40);
        refresh.Order(std::make_unique<M::OrderInfo>());
        refresh.Order()->Round(2);
        refresh.Order()->OrderNum(i);
        if (i == 0) {
            refresh.CastSkill(std::make_unique<M::SkillInfo>());
            refresh.CastSkill()->SkillId(510101);
            refresh.CastSkill()->TargetId() = {2, 3, 4, 5};
        }
        for (int d = 0; d < 3; ++d) {
            auto &damage = refresh.SkillDamages().Add();
            damage.Value(-12000 - d);
            damage.DamageType(1);
            damage.CasterId(1);
            damage.SkillId(510101);
            damage.SkillEffectId(51010101);
            damage.HitType(1 + d % 2);
            damage.EffectIndex(d + 1);
        }
        auto &buff = refresh.AddBuffList().Add();
        buff.Id(3001);
        buff.StackNum(1);
        buff.DuringTime(2);
        refresh.SkillCostManas()[510101] = 30;
        refresh.SkillCostManas()[510102] = 45;
    }
    return protocol::ToBytes(message);
}

const std::string &Broadcast() {
    static const std::string bytes = RegionBroadcast();
    return bytes;
}
const std::string &Cast() {
    static const std::string bytes = CastResult();
    return bytes;
}

/// The parsed message and the written bytes go here, so that no work is left out.
volatile std::size_t sink = 0;

/// One kind of message in its two class families.
template <class Ours, class Stock>
struct Kind {
    /// Seconds of `times` parses of ours, each into a new message as the game parses.
    static double OursParse(const std::string &bytes, int times) {
        return bench::Seconds([&] {
            for (int i = 0; i < times; ++i) {
                auto message = Ours::Parser.ParseFrom(bytes);
                sink = sink + std::size_t(message.get() != nullptr);
            }
        });
    }
    /// Seconds of `times` stock parses, each into a message on an arena that each parse resets.
    static double StockParseArena(const std::string &bytes, int times, google::protobuf::Arena &arena) {
        return bench::Seconds([&] {
            for (int i = 0; i < times; ++i) {
                arena.Reset();
                auto *message = google::protobuf::Arena::CreateMessage<Stock>(&arena);
                sink = sink + std::size_t(message->ParseFromString(bytes));
            }
        });
    }
    /// Seconds of `times` stock parses into one message that every parse reuses.
    static double StockParseReused(const std::string &bytes, int times, Stock &message) {
        return bench::Seconds([&] {
            for (int i = 0; i < times; ++i) sink = sink + std::size_t(message.ParseFromString(bytes));
        });
    }
    static double OursWrite(const Ours &message, int times) {
        return bench::Seconds([&] {
            for (int i = 0; i < times; ++i) sink = sink + protocol::ToBytes(message).size();
        });
    }
    static double StockWrite(const Stock &message, int times) {
        return bench::Seconds([&] {
            for (int i = 0; i < times; ++i) sink = sink + message.SerializeAsString().size();
        });
    }
};

constexpr int kRounds = 15;
/// Seconds that one side of a round should take about.
constexpr double kSideSeconds = 0.02;

/// Calls of one run that fill a side of a round, from a first timing of a few calls.
template <class Run>
int Times(Run &&run) {
    int times = 16;
    double seconds = 0;
    while ((seconds = run(times)) < kSideSeconds / 10 && times < (1 << 24)) times *= 2;
    return std::max(1, int(double(times) * kSideSeconds / std::max(seconds, 1e-9)));
}

/// The three ratios of one kind of message, in the order of kLines.
template <class Ours, class Stock>
std::vector<bench::Ratio> Measure(const char *what, const std::string &bytes) {
    using K = Kind<Ours, Stock>;
    google::protobuf::Arena arena;
    Stock reused;
    auto ours = Ours::Parser.ParseFrom(bytes);
    Stock stock;
    stock.ParseFromString(bytes);
    auto *onArena = google::protobuf::Arena::CreateMessage<Stock>(&arena);
    onArena->ParseFromString(bytes);
    google::protobuf::Arena writeArena;
    auto *written = google::protobuf::Arena::CreateMessage<Stock>(&writeArena);
    written->ParseFromString(bytes);

    const int parses = Times([&](int n) { return K::OursParse(bytes, n); });
    const int writes = Times([&](int n) { return K::OursWrite(*ours, n); });
    const std::string parse = std::string("proto_parse ") + what;
    const std::string parseReused = std::string("proto_parse_reused ") + what;
    const std::string write = std::string("proto_write ") + what;
    return {
        bench::Interleaved(
            parse.c_str(), kRounds, [&] { return K::OursParse(bytes, parses); },
            [&] { return K::StockParseArena(bytes, parses, arena); }),
        bench::Interleaved(
            parseReused.c_str(), kRounds, [&] { return K::OursParse(bytes, parses); },
            [&] { return K::StockParseReused(bytes, parses, reused); }),
        bench::Interleaved(
            write.c_str(), kRounds, [&] { return K::OursWrite(*ours, writes); },
            [&] { return K::StockWrite(*written, writes); }),
    };
}

const char *const kLines[] = {"proto_parse", "proto_parse_reused", "proto_write"};
/// Ours must not be slower than stock on an arena. Against a stock message that every parse
/// reuses (which keeps the sub-messages and lists of the last parse) ours, parsing into a new
/// message as the game does, may be up to 1.3 times slower.
constexpr double kLimits[] = {1.0, 1.3, 1.0};

}  // namespace

int main(int argc, char **argv) {
    const bool ratios_only = bench::RatiosOnly(argc, argv);
    const std::vector<bench::Ratio> broadcast =
        Measure<Message::MsgRegionBroadCast, stock::Message::MsgRegionBroadCast>("broadcast", Broadcast());
    const std::vector<bench::Ratio> cast =
        Measure<Message::MsgCastSkill, stock::Message::MsgCastSkill>("cast", Cast());
    int status = 0;
    for (std::size_t line = 0; line < std::size(kLines); ++line) {
        if (!ratios_only)
            std::printf("# %s: broadcast %.3f, cast %.3f\n", kLines[line], broadcast[line].median(),
                        cast[line].median());
        const bench::Ratio &worse =
            broadcast[line].median() >= cast[line].median() ? broadcast[line] : cast[line];
        if (!bench::Report(kLines[line], worse, kLimits[line])) status = 1;
    }
    return status;
}
