#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "protocol/message.h"
#include "protocol/random_message.h"

// Records the largest single allocation while a test watches, so that a length read from
// the input can be shown never to size an allocation before the bytes are there.
namespace {
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};
}  // namespace

// g++ cannot see that this operator new is the malloc that the deletes below free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size) {
    if (g_watching.load(std::memory_order_relaxed) && size > g_largest.load(std::memory_order_relaxed))
        g_largest.store(size, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

namespace gp = google::protobuf;

// Whatever the bytes, parsing gives a message or an eng::Error.
void ParseAnything(const protocol::MessageType &type, const std::string &bytes) {
    auto message = type.create();
    try {
        protocol::ParseInto(*message, bytes.data(), bytes.size());
    } catch (const eng::Error &) {
        return;
    }
    // What was read writes out again at the size it claims.
    EXPECT_EQ(std::size_t(message->CalculateSize()), protocol::ToBytes(*message).size()) << type.fullName;
}

TEST(MessageFuzz, CutAndMutatedInputsGiveAMessageOrAnError) {
    constexpr int kSamples = 6;
    constexpr int kMutations = 40;
    // Inputs here stay below a few kilobytes; no allocation may come near this.
    constexpr std::size_t kLargestAllowed = 1 << 20;
    support::RandomMessages random(7);
    auto &rng = random.rng();
    g_largest = 0;
    for (auto &type : protocol::AllMessageTypes()) {
        for (int sample = 0; sample < kSamples; ++sample) {
            const std::string bytes = random.Make(type.descriptor())->SerializeAsString();
            g_watching = true;
            for (std::size_t cut = 0; cut < bytes.size(); ++cut) ParseAnything(type, bytes.substr(0, cut));
            for (int i = 0; i < kMutations && !bytes.empty(); ++i) {
                std::string mutated = bytes;
                const int edits = 1 + int(rng() % 3);
                for (int e = 0; e < edits; ++e) {
                    const std::size_t at = rng() % mutated.size();
                    switch (rng() % 3) {
                        case 0:
                            mutated[at] = char(rng());
                            break;
                        case 1:
                            mutated[at] = char(0xff);
                            break;  // lengths and varints that run on
                        default:
                            mutated.insert(at, 1, char(rng()));
                            break;
                    }
                }
                ParseAnything(type, mutated);
            }
            g_watching = false;
        }
    }
    EXPECT_LT(g_largest.load(), kLargestAllowed);
}

TEST(MessageFuzz, ClaimedLengthsAllocateNothingBeforeTheBytes) {
    const protocol::MessageType *type = protocol::FindMessageType("Message.Model.RoleLoginInfo");
    ASSERT_NE(type, nullptr);
    // Text, sub-message and unknown record, each claiming about 2 GiB.
    const std::string inputs[] = {
        "\x1a\xfe\xff\xff\xff\x07"
        "abc",
        "\x3a\xfe\xff\xff\xff\x07\x08\x01", "\x62\xfe\xff\xff\xff\x07xyz"};
    for (auto &input : inputs) {
        g_largest = 0;
        g_watching = true;
        auto message = type->create();
        EXPECT_THROW(protocol::ParseInto(*message, input.data(), input.size()), eng::Error);
        g_watching = false;
        EXPECT_LT(g_largest.load(), std::size_t(4096));
    }
}

}  // namespace
