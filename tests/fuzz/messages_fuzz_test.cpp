// The message decoder: every generated class fed its own wire form cut, flipped, stretched
// and nested. A parse gives a message or eng::Error; what it gives writes out at the size
// it claims and reads back as an equal message.

#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fuzz/allocation_guard.h"
#include "fuzz/message_samples.h"
#include "protocol/message.h"
#include "protocol/random_message.h"
#include "support/mutator.h"

namespace {

namespace gp = google::protobuf;

constexpr std::uint32_t kSeed = 1502;
constexpr int kSamplesPerClass = 2;
constexpr std::size_t kMutantsPerSample = 60;
constexpr int kNesting = 5000;

/// True when a singular float or double field, at any depth outside maps, holds a negative
/// zero. Such a field is left out of the wire form, as a zero is, yet compares unequal to
/// zero, so the message reads back unequal to itself.
bool HoldsNegativeZero(const gp::Message &message) {
    const gp::Descriptor *type = message.GetDescriptor();
    const gp::Reflection *reflection = message.GetReflection();
    auto negativeZero = [](double v) { return v == 0 && std::signbit(v); };
    for (int i = 0; i < type->field_count(); ++i) {
        const gp::FieldDescriptor *field = type->field(i);
        if (field->is_map()) continue;
        const bool nested = field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE;
        if (field->is_repeated()) {
            for (int n = 0; nested && n < reflection->FieldSize(message, field); ++n)
                if (HoldsNegativeZero(reflection->GetRepeatedMessage(message, field, n))) return true;
        } else if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_FLOAT) {
            if (negativeZero(reflection->GetFloat(message, field))) return true;
        } else if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_DOUBLE) {
            if (negativeZero(reflection->GetDouble(message, field))) return true;
        } else if (nested && reflection->HasField(message, field)) {
            if (HoldsNegativeZero(reflection->GetMessage(message, field))) return true;
        }
    }
    return false;
}

/// True when the protocol library's own reader finds a negative zero in the input.
bool InputHoldsNegativeZero(const protocol::IMessage &message, const std::string &input) {
    gp::DynamicMessageFactory factory;
    const gp::Message *prototype = factory.GetPrototype(message.GetDescriptor());
    if (!prototype) return false;
    std::unique_ptr<gp::Message> parsed(prototype->New());
    return parsed->ParseFromString(input) && HoldsNegativeZero(*parsed);
}

/// Parses the input; a message it gives must write and read back as itself, but for the
/// negative zeros that its wire form leaves out.
void ParseAndRewrite(const protocol::MessageType &type, const std::string &input) {
    auto message = type.create();
    protocol::ParseInto(*message, input.data(), input.size());
    const std::string written = protocol::ToBytes(*message);
    ASSERT_EQ(std::size_t(message->CalculateSize()), written.size()) << type.fullName;
    auto again = type.create();
    protocol::ParseInto(*again, written.data(), written.size());
    EXPECT_TRUE(again->Equals(message.get()) || InputHoldsNegativeZero(*message, input))
        << type.fullName << " reads back otherwise from " << support::Printable(input);
    // Merging the same bytes again into a filled message must not fail where the first did not.
    protocol::ParseInto(*again, input.data(), input.size());
}

/// A record of the field `number` holding `inner`, as a length-delimited field.
std::string Nest(int number, const std::string &inner) {
    std::string out;
    auto varint = [&out](std::uint64_t v) {
        while (v >= 0x80) {
            out += char(v | 0x80);
            v >>= 7;
        }
        out += char(v);
    };
    varint(std::uint64_t(number) << 3 | 2);
    varint(inner.size());
    return out + inner;
}

/// The wire form of `depth` sub-messages, each in the first message field of the one
/// above, as deep as the schema lets the chain go.
std::string NestedChain(const gp::Descriptor *type, int depth) {
    std::vector<int> numbers;
    for (int level = 0; level < depth && type; ++level) {
        const gp::FieldDescriptor *field = nullptr;
        for (int i = 0; i < type->field_count() && !field; ++i)
            if (type->field(i)->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE &&
                !type->field(i)->is_map())
                field = type->field(i);
        if (!field) break;
        numbers.push_back(field->number());
        type = field->message_type();
    }
    std::string bytes;
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) bytes = Nest(*it, bytes);
    return bytes;
}

}  // namespace

TEST(MessagesFuzz, EveryClassReadsMutatedWireFormsAsAMessageOrAnError) {
    support::RandomMessages random(kSeed);
    support::Mutator mutator(kSeed);
    fuzz::ResetLargestAllocation();
    std::size_t inputs = 0, refused = 0;
    for (const auto &type : protocol::AllMessageTypes()) {
        for (int sample = 0; sample < kSamplesPerClass; ++sample) {
            const std::string bytes = fuzz::WrittenSample(type, random);
            auto tally = support::FeedAll(
                mutator.Inputs(bytes, kMutantsPerSample, 48),
                [&](const std::string &input) { ParseAndRewrite(type, input); }, type.fullName);
            inputs += tally.inputs;
            refused += tally.refused;
        }
    }
    support::Report("messages", {inputs, refused});
    EXPECT_GT(refused, 0u);
    EXPECT_LT(refused, inputs) << "not every mutant is refused";
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}

TEST(MessagesFuzz, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // Groups of an unknown field inside each other, sub-messages as deep as the schema goes,
    // and unknown records in records (kept as bytes, not read).
    std::string groups;
    for (int i = 0; i < kNesting; ++i) groups += '\x7b';  // field 15, start group
    std::string records;
    for (int i = 0; i < kNesting / 10; ++i) records = Nest(15, records);
    for (const auto &type : protocol::AllMessageTypes()) {
        const std::string chain = NestedChain(type.descriptor(), kNesting);
        auto tally = support::FeedAll(
            {groups, chain, records},
            [&](const std::string &input) {
                auto message = type.create();
                protocol::ParseInto(*message, input.data(), input.size());
            },
            type.fullName);
        EXPECT_GE(tally.refused, 1u) << type.fullName << ": the open groups never end";
    }
}
