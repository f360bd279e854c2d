// Parse and write speed of the generated message classes against stock protoc C++ on the
// same schema, for a region broadcast of 50 units and a cast result of ten unit refreshes.
// Prints "NAME RATIO LIMIT" lines; with --ratios-only nothing else.

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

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

void OursParseBroadcast(benchmark::State &state) {
    for (auto _ : state) {
        auto message = Message::MsgRegionBroadCast::Parser.ParseFrom(Broadcast());
        benchmark::DoNotOptimize(message.get());
    }
}
void StockParseBroadcast(benchmark::State &state) {
    for (auto _ : state) {
        stock::Message::MsgRegionBroadCast message;
        if (!message.ParseFromString(Broadcast())) state.SkipWithError("stock parse failed");
        benchmark::DoNotOptimize(&message);
    }
}
void OursWriteBroadcast(benchmark::State &state) {
    auto message = Message::MsgRegionBroadCast::Parser.ParseFrom(Broadcast());
    for (auto _ : state) benchmark::DoNotOptimize(protocol::ToBytes(*message));
}
void StockWriteBroadcast(benchmark::State &state) {
    stock::Message::MsgRegionBroadCast message;
    message.ParseFromString(Broadcast());
    for (auto _ : state) benchmark::DoNotOptimize(message.SerializeAsString());
}

void OursParseCast(benchmark::State &state) {
    for (auto _ : state) {
        auto message = Message::MsgCastSkill::Parser.ParseFrom(Cast());
        benchmark::DoNotOptimize(message.get());
    }
}
void StockParseCast(benchmark::State &state) {
    for (auto _ : state) {
        stock::Message::MsgCastSkill message;
        if (!message.ParseFromString(Cast())) state.SkipWithError("stock parse failed");
        benchmark::DoNotOptimize(&message);
    }
}
void OursWriteCast(benchmark::State &state) {
    auto message = Message::MsgCastSkill::Parser.ParseFrom(Cast());
    for (auto _ : state) benchmark::DoNotOptimize(protocol::ToBytes(*message));
}
void StockWriteCast(benchmark::State &state) {
    stock::Message::MsgCastSkill message;
    message.ParseFromString(Cast());
    for (auto _ : state) benchmark::DoNotOptimize(message.SerializeAsString());
}

struct Case {
    const char *name;
    void (*run)(benchmark::State &);
};
const Case kCases[] = {
    {"OursParseBroadcast", OursParseBroadcast}, {"StockParseBroadcast", StockParseBroadcast},
    {"OursWriteBroadcast", OursWriteBroadcast}, {"StockWriteBroadcast", StockWriteBroadcast},
    {"OursParseCast", OursParseCast},           {"StockParseCast", StockParseCast},
    {"OursWriteCast", OursWriteCast},           {"StockWriteCast", StockWriteCast},
};
// Rounds alternate the two sides so that a busy machine slows both alike; the best round counts.
constexpr int kRounds = 5;
constexpr double kSecondsPerRun = 0.1;

/// Keeps each run's time per iteration; prints the usual table unless told to be quiet.
class Collector : public benchmark::ConsoleReporter {
public:
    explicit Collector(bool quiet) : quiet_(quiet) {}
    bool ReportContext(const Context &context) override {
        return quiet_ || ConsoleReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run> &runs) override {
        for (auto &run : runs) {
            const double t = run.GetAdjustedRealTime();
            auto [it, fresh] = times.emplace(run.run_name.function_name, t);
            if (!fresh && t < it->second) it->second = t;
        }
        if (!quiet_) ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;

private:
    bool quiet_;
};

}  // namespace

int main(int argc, char **argv) {
    bool quiet = false;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ratios-only") == 0)
            quiet = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    for (int round = 0; round < kRounds; ++round)
        for (auto &c : kCases) benchmark::RegisterBenchmark(c.name, c.run)->MinTime(kSecondsPerRun);
    Collector collector(quiet);
    benchmark::RunSpecifiedBenchmarks(&collector);

    // The ratio of each operation is the worse of the two messages: ours over stock.
    constexpr double kLimit = 1.0;
    int status = 0;
    for (const char *op : {"Parse", "Write"}) {
        double worst = 0;
        for (const char *what : {"Broadcast", "Cast"}) {
            const double ours = collector.times[std::string("Ours") + op + what];
            const double stock = collector.times[std::string("Stock") + op + what];
            if (stock > 0) worst = std::max(worst, ours / stock);
        }
        std::printf("proto_%s %.2f %.1f\n", op[0] == 'P' ? "parse" : "write", worst, kLimit);
        if (worst > kLimit) status = 1;
    }
    return status;
}
