// The server's byte stream: frames cut by the link, queued and dispatched to handlers
// that parse the bodies with the generated classes. Streams of well-formed frames are
// cut, flipped and stretched; the link either hands on frames or closes, and never reads
// past what arrived.

#include <gtest/gtest.h>

#include <set>

#include "fuzz/allocation_guard.h"
#include "fuzz/message_samples.h"
#include "net/net_fixture.h"
#include "protocol/message.h"
#include "protocol/random_message.h"
#include "support/mutator.h"
#include "support/test_env.h"

using namespace net_test;

namespace {

constexpr std::uint32_t kSeed = 1501;
constexpr std::size_t kMutants = 1500;
constexpr int kFramesPerSample = 6;

/// One generated class of each wire id (a request and its reply may share one), after
/// every file's id step ran.
std::vector<const protocol::MessageType *> WireTypes() {
    for (const auto &step : protocol::AllIdSteps()) step.generateId();
    std::vector<const protocol::MessageType *> types;
    std::set<std::uint32_t> ids;
    for (const auto &type : protocol::AllMessageTypes())
        if (type.wireId() != 0 && ids.insert(type.wireId()).second) types.push_back(&type);
    return types;
}

/// A connection on the login server whose handlers parse each message of a known id.
class FrameStream {
public:
    explicit FrameStream(std::vector<const protocol::MessageType *> types) : types_(std::move(types)) {
        LoadConfig({{"SendCacheMax", "10"}, {"HeartBeatTime", "60"}});
    }

    /// Feeds one stream, on a link of its own, in pieces of the given size and dispatches
    /// what was cut. (A stream that lost its frame boundaries would leave the next one
    /// waiting inside a frame that never ends.)
    void Feed(const std::string &stream, std::size_t piece) {
        Connect();
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(stream.data());
        for (std::size_t at = 0; at < stream.size() && !protocol_->tcp->IsClosed(); at += piece) {
            const std::size_t n = std::min(piece, stream.size() - at);
            protocol_->tcp->Receive({bytes + at, n});
            ASSERT_GE(protocol_->tcp->offset, 0);
            ASSERT_LE(std::size_t(protocol_->tcp->offset), Tcp::kRecvBufferSize);
        }
        if (protocol_->tcp->IsClosed()) ++closed;
        protocol_->Process(0);
    }
    int closed = 0;
    int parsed = 0;

private:
    void Connect() {
        protocol_ = MakeConnection();
        peer_ = std::make_unique<Listener>();
        ASSERT_TRUE(ConnectTo(*protocol_, *peer_, false, *fake_));
        for (const auto *type : types_) {
            protocol_->AddResponser(type->wireId(),
                                    [this, type](std::uint16_t, protocol::InputStream &stream) {
                                        auto message = type->create();
                                        protocol::ParseInto(*message, stream);
                                        ++parsed;
                                        return true;
                                    });
        }
    }

    std::shared_ptr<FakePorts> fake_ = InstallFakePorts();
    std::vector<const protocol::MessageType *> types_;
    std::unique_ptr<Listener> peer_;
    std::shared_ptr<NetProtocol> protocol_;
};

std::string Frame(std::uint32_t id, const std::string &body, std::uint16_t code) {
    std::vector<std::uint8_t> frame =
        ServerFrame(id, std::vector<std::uint8_t>(body.begin(), body.end()), code);
    return {frame.begin(), frame.end()};
}

}  // namespace

TEST(FramesFuzz, CutAndMutatedServerStreamsAreCutOrCloseTheLink) {
    auto types = WireTypes();
    ASSERT_FALSE(types.empty());
    support::RandomMessages random(kSeed);
    support::Mutator mutator(kSeed);
    FrameStream link(types);

    std::vector<std::string> inputs;
    for (int sample = 0; sample < 4; ++sample) {
        std::string stream;
        for (int i = 0; i < kFramesPerSample; ++i) {
            const auto *type = types[random.rng()() % types.size()];
            std::string body = fuzz::WrittenSample(*type, random);
            if (body.size() > Tcp::kMaxBody) body.resize(0);
            stream += Frame(type->wireId(), body, std::uint16_t(i == 2 ? 7 : 0));
        }
        auto more = mutator.Inputs(stream, kMutants / 4, 64);
        inputs.insert(inputs.end(), more.begin(), more.end());
    }
    // Frames that claim more than a frame may hold, or less than their header.
    inputs.push_back(Frame(types[0]->wireId(), std::string(Tcp::kMaxBody + 1, 'x'), 0));
    inputs.push_back(std::string("\x05\x00\x00\x00\x01\x00\x00\x00", 8));
    inputs.push_back(std::string(Tcp::kRecvBufferSize + 10, '\xff'));

    fuzz::ResetLargestAllocation();
    std::size_t piece = 1;
    auto tally = support::FeedAll(
        inputs,
        [&](const std::string &input) {
            // Whole, a byte at a time, and in pieces that split headers.
            piece = piece == 1 ? 4096 : piece == 4096 ? 7 : 1;
            link.Feed(input, piece);
        },
        "frames");
    support::Report(
        "frames", tally,
        std::to_string(link.closed) + " links closed, " + std::to_string(link.parsed) + " bodies parsed");
    EXPECT_EQ(tally.inputs, inputs.size());
    EXPECT_GT(link.parsed, 0) << "some frames still reach their handlers";
    EXPECT_GT(link.closed, 0) << "some streams close the link";
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}
