// The game's reply handlers: every message class with a wire id, written by the client's
// writer from filled values, cut and mutated, run through the handler table in a battle
// at the gate, frame by frame. A handler takes the message or refuses it with eng::Error.

#include <gtest/gtest.h>

#include <set>

#include "fuzz/allocation_guard.h"
#include "fuzz/message_samples.h"
#include "gameplay/battle_fixture.h"
#include "protocol/message.h"
#include "protocol/random_message.h"
#include "support/mutator.h"

namespace {

constexpr std::uint32_t kSeed = 1510;
constexpr std::size_t kMutantsPerClass = 24;

}  // namespace

class HandlersFuzz : public battletest::BattleTest {};

TEST_F(HandlersFuzz, MutatedRepliesAreHandledOrRefused) {
    for (const auto &step : protocol::AllIdSteps()) step.generateId();
    support::RandomMessages random(kSeed);
    support::Mutator mutator(kSeed);
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    support::FuzzTally all;
    std::set<std::uint32_t> ids, handled;
    for (const auto &type : protocol::AllMessageTypes()) {
        const std::uint32_t id = type.wireId();
        if (id == 0 || !ids.insert(id).second) continue;
        const std::string sample = fuzz::WrittenSample(type, random);
        auto tally = support::FeedAll(
            mutator.Inputs(sample, kMutantsPerClass, 16),
            [&](const std::string &input) {
                static std::string bytes;
                bytes = input;
                auto stream = NetWork::NetMsgInStream::Get();
                stream->Reset(reinterpret_cast<const std::uint8_t *>(bytes.data()), 0, int(bytes.size()));
                if (NET::ParseServerMsg(id, 0, stream)) handled.insert(id);
                Step();
            },
            type.fullName);
        all.inputs += tally.inputs;
        all.refused += tally.refused;
        quiet.Clear();
    }
    support::Report("reply handlers", all, std::to_string(handled.size()) + " ids handled natively");
    EXPECT_FALSE(handled.empty());
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}
