// What the network's receive path adds to a reply handler: 100,000 server frames of 200
// bytes cut from the byte stream, queued and dispatched to a handler that parses each, over
// parsing the same bodies alone.
#include <google/protobuf/io/coded_stream.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_util.h"
#include "core/tables/data_list_manager.h"
#include "engine/io/poll.h"
#include "net/connection/net_protocol.h"
#include "net/link/tcp.h"
#include "protocol/scene_response.h"
#include "protocol/share_model.h"
#include "support/loopback_listener.h"

namespace {

// Builds one stream in memory and runs it through two timed paths that parse identical bytes.
// Connected first brings a real NetProtocol to its connected state over loopback, and from then on
// ReceivePath hands it chunks directly through tcp->Receive, so the socket carries none of the
// measured frames. ParseAlone walks the same stream by computed offsets and gives the baseline.
// Both sides add up the emojis they parsed, and main passes only if the ratio holds and the totals
// agree.
constexpr double kLimit = 1.5;
constexpr int kFrames = 100'000;
constexpr std::size_t kFrameSize = 200;
constexpr std::uint32_t kId = 11122;
// Together with the warm round this makes ten passes a side, or 8,000,000 emojis in each int
// total.
constexpr int kRounds = 9;
/// Bytes handed to the link per receive, as a busy socket would.
constexpr std::size_t kReceiveChunk = 16 * 1024;

/// A region broadcast body of about 192 bytes: some emojis and removed units.
std::string Body() {
    // Padding goes in one list entry at a time, and the body is serialized again after each,
    // because the encoded size is only known from the bytes. The loop stops at the first body of
    // 192 bytes or more, so that with its 8-byte header a frame reaches kFrameSize.
    Message::MsgRegionBroadCast message;
    for (int i = 0; i < 8; ++i) {
        auto &emoji = message.EmojiUnits().Add();
        emoji.EmojiId(100 + i);
        emoji.InstanceId(50'000 + i);
    }
    std::string bytes = protocol::ToBytes(message);
    while (bytes.size() + 8 < kFrameSize) {
        message.RemoveList().push_back(7);
        bytes = protocol::ToBytes(message);
    }
    return bytes;
}

// Lays out a frame as a 2-byte length, two bytes left at zero, a 4-byte id and the body. The
// length leaves out its own two bytes: a body of 192 gives 192 + 6 = 198 in a frame of 200. It
// must fit 16 bits.
std::vector<std::uint8_t> Stream(const std::string &body) {
    std::vector<std::uint8_t> frame(8 + body.size());
    std::uint16_t length = std::uint16_t(body.size() + 6);
    std::memcpy(frame.data(), &length, 2);
    std::memcpy(frame.data() + 4, &kId, 4);
    std::memcpy(frame.data() + 8, body.data(), body.size());
    std::vector<std::uint8_t> stream;
    stream.reserve(frame.size() * kFrames);
    for (int i = 0; i < kFrames; ++i) stream.insert(stream.end(), frame.begin(), frame.end());
    return stream;
}

/// A connection whose link is connected to a loopback listener that never speaks.
struct Connected {
    // Declared before protocol, so it is destroyed after it and the port outlives the connection.
    support::Listener listener;
    std::shared_ptr<NetProtocol> protocol = std::make_shared<NetProtocol>();
    long handled = 0;
    int units = 0;

    Connected() {
        DataProperty::DataListManager::Inst().ParseCSV(
            "",
            ",GameClientConfig\nid,name,default\nint,string,string\n1,HeartBeatTime,60\n2,SendCacheMax,10\n");
        protocol->Initialize();
        // The handler captures this, so a Connected must stay where it was built. Its two counters
        // are what main later checks the run by.
        protocol->AddResponser(kId, [this](std::uint16_t, protocol::InputStream &stream) {
            auto message = Message::MsgRegionBroadCast::Parser.ParseFrom(stream);
            units += int(message->EmojiUnits().size());
            ++handled;
            return true;
        });
        protocol->serverInfo = {"127.0.0.1", listener.port()};
        protocol->StartConnectBarrack();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Accept is tried only once the protocol reports itself connected. After ten seconds the
        // loop gives up without an error, which is why main asks IsConnected again before it
        // measures.
        while (!(protocol->IsConnected() && listener.Accept()) && std::chrono::steady_clock::now() < until) {
            eng::PollIo();
            protocol->Process(0.25f);
        }
    }
};

double ParseAlone(const std::vector<std::uint8_t> &stream, const std::string &body, int &units) {
    return bench::Seconds([&] {
        for (int i = 0; i < kFrames; ++i) {
            // Skips the headers by arithmetic: with a body of 192, frame 2 starts at 400 and its
            // body at 408.
            google::protobuf::io::CodedInputStream input(
                stream.data() + std::size_t(i) * (body.size() + 8) + 8, int(body.size()));
            auto message = Message::MsgRegionBroadCast::Parser.ParseFrom(input);
            units += int(message->EmojiUnits().size());
        }
    });
}

double ReceivePath(Connected &connection, const std::vector<std::uint8_t> &stream) {
    return bench::Seconds([&] {
        std::span<const std::uint8_t> rest(stream);
        while (!rest.empty()) {
            // 16,384 is no multiple of the frame size: at 200 bytes a frame, the first chunk holds
            // 81 whole frames and 184 bytes of the next, so reassembly across receives is part of
            // the cost. The stream ends on a frame boundary, so no partial frame is carried into
            // the next round.
            std::size_t n = std::min(rest.size(), kReceiveChunk);
            connection.protocol->tcp->Receive(rest.first(n));
            rest = rest.subspan(n);
            // Dispatching after each chunk keeps the queue from growing to the whole stream.
            connection.protocol->ProcessResponse();
        }
    });
}

}  // namespace

int main(int argc, char **argv) {
    bool ratios_only = bench::RatiosOnly(argc, argv);
    std::string body = Body();
    auto stream = Stream(body);
    Connected connection;
    if (!connection.protocol->IsConnected()) {
        bench::Report("receive_path", 0, kLimit);
        std::fprintf(stderr, "receive_path: the loopback connection failed\n");
        return 1;
    }
    int units = 0;
    const bench::Ratio ratio = bench::Interleaved(
        "receive_path", kRounds, [&] { return ReceivePath(connection, stream); },
        [&] { return ParseAlone(stream, body, units); });
    // The warm round counts here too: every round of each side handled every frame.
    bool whole =
        connection.handled == long(kFrames) * long(ratio.rounds.size() + 1) && connection.units == units;
    if (!ratios_only)
        std::printf("%d frames of %zu bytes: parsing %.1f ms, receive path %.1f ms\n", kFrames,
                    body.size() + 8, bench::Median(ratio.bottom) * 1e3, bench::Median(ratio.top) * 1e3);
    if (!whole) std::fprintf(stderr, "receive_path: %ld frames handled\n", connection.handled);
    // Report comes first in the condition, so the ratio line is printed even when the counts
    // disagree.
    return bench::Report("receive_path", ratio, kLimit) && whole ? 0 : 1;
}
