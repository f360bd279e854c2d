#include <gtest/gtest.h>

#include <google/protobuf/util/field_comparator.h>
#include <google/protobuf/util/message_differencer.h>

#include "protocol/message.h"
#include "protocol/random_message.h"

namespace {

namespace gp = google::protobuf;

bool SameContent(const gp::Message &a, const gp::Message &b, std::string *report) {
    gp::util::DefaultFieldComparator comparator;
    comparator.set_treat_nan_as_equal(true);
    gp::util::MessageDifferencer differencer;
    differencer.set_field_comparator(&comparator);
    differencer.ReportDifferencesToString(report);
    return differencer.Compare(a, b);
}

// Every class reads what libprotobuf's own dynamic message of its descriptor writes, and
// writes what that message reads back to the same content; both ways, at random.
TEST(MessageExchange, EveryClassAgreesWithDynamicMessages) {
    constexpr int kRounds = 25;
    support::RandomMessages random(20261228);
    for (auto &type : protocol::AllMessageTypes()) {
        const gp::Descriptor *descriptor = type.descriptor();
        for (int round = 0; round < kRounds; ++round) {
            auto sent = random.Make(descriptor);
            const std::string theirs = sent->SerializeAsString();

            auto ours = type.create();
            protocol::ParseInto(*ours, theirs.data(), theirs.size());
            const std::string written = protocol::ToBytes(*ours);
            ASSERT_EQ(std::size_t(ours->CalculateSize()), written.size()) << type.fullName;

            auto received = random.Empty(descriptor);
            ASSERT_TRUE(received->ParseFromString(written)) << type.fullName;
            std::string report;
            ASSERT_TRUE(SameContent(*sent, *received, &report)) << type.fullName << "\n" << report;

            // Their form of our message reads back equal to it, with an equal hash.
            const std::string again = received->SerializeAsString();
            auto back = type.create();
            protocol::ParseInto(*back, again.data(), again.size());
            ASSERT_TRUE(back->Equals(ours.get())) << type.fullName;
            ASSERT_EQ(back->GetHashCode(), ours->GetHashCode()) << type.fullName;
        }
    }
}

}  // namespace
