/*
 * Lends protobuf coded streams for reading and writing message bytes and takes them back into one
 * pool per class. Initialize has to run before Get, which otherwise returns null from an empty
 * pool. The isInPool flag keeps an input or output stream from being pooled twice. An input stream
 * only points at the caller's bytes, while an output stream owns the string it fills.
 */
#include "net/records/net_msg_stream.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <optional>

namespace NetWork {

MsgPool<NetMsgInStream> NetMsgInStream::Pool;
MsgPool<NetMsgOutStream> NetMsgOutStream::Pool;
MsgPool<NetMsgMemoryStream> NetMsgMemoryStream::Pool;

struct NetMsgInStream::Coded {
    std::optional<google::protobuf::io::CodedInputStream> stream;
};

NetMsgInStream::NetMsgInStream() : coded_(std::make_unique<Coded>()) { Reset(nullptr, 0, 0); }
NetMsgInStream::~NetMsgInStream() = default;

void NetMsgInStream::Initialize() {
    Pool.SetCreateAction([] { return std::make_shared<NetMsgInStream>(); });
    // The coded stream is not re-pointed here, so whoever takes a pooled stream calls Reset before
    // reading.
    Pool.SetRecycleAction([](NetMsgInStream &stream) { stream.memoryStream.clear(); });
    Pool.SetDisposeAction([](NetMsgInStream &stream) {
        stream.memoryStream.clear();
        stream.Reset(nullptr, 0, 0);
    });
}

std::shared_ptr<NetMsgInStream> NetMsgInStream::Get() {
    auto stream = Pool.Get();
    if (stream) stream->isInPool = false;
    return stream;
}

void NetMsgInStream::Recycle(const std::shared_ptr<NetMsgInStream> &stream) {
    if (!stream || stream->isInPool) return;
    stream->isInPool = true;
    // The flag has already ruled out a duplicate, so the pool's linear search is skipped.
    Pool.Recycle(stream, false);
}

// The bytes are not copied: they have to outlive the reading, up to the next Reset. A null buffer
// or a length of 0 or less gives an empty stream.
void NetMsgInStream::Reset(const std::uint8_t *buffer, int offset, int length) {
    if (!buffer || length <= 0) {
        bytes_ = {};
    } else {
        bytes_ = {buffer + offset, std::size_t(length)};
    }
    coded_->stream.reset();
    coded_->stream.emplace(bytes_.data(), int(bytes_.size()));
}

protocol::InputStream &NetMsgInStream::codedStream() { return *coded_->stream; }

struct NetMsgOutStream::Coded {
    // Declared before the coded stream so that it is destroyed after it; the coded stream's
    // destructor still uses this output.
    std::optional<google::protobuf::io::StringOutputStream> output;
    std::optional<google::protobuf::io::CodedOutputStream> stream;
};

NetMsgOutStream::NetMsgOutStream() : coded_(std::make_unique<Coded>()) { Reset(); }
NetMsgOutStream::~NetMsgOutStream() = default;

void NetMsgOutStream::Initialize() {
    Pool.SetCreateAction([] { return std::make_shared<NetMsgOutStream>(); });
    Pool.SetRecycleAction([](NetMsgOutStream &stream) { stream.Reset(); });
    Pool.SetDisposeAction([](NetMsgOutStream &stream) { stream.Reset(); });
}

std::shared_ptr<NetMsgOutStream> NetMsgOutStream::Get() {
    auto stream = Pool.Get();
    if (stream) stream->isInPool = false;
    return stream;
}

void NetMsgOutStream::Recycle(const std::shared_ptr<NetMsgOutStream> &stream) {
    if (!stream || stream->isInPool) return;
    stream->isInPool = true;
    Pool.Recycle(stream, false);
}

protocol::OutputStream &NetMsgOutStream::codedStream() {
    // Made on first use: a coded stream claims room in the string as soon as it exists.
    if (!coded_->stream) {
        coded_->output.emplace(&memoryStream);
        coded_->stream.emplace(&*coded_->output);
    }
    return *coded_->stream;
}

void NetMsgOutStream::Flush() {
    // The string holds exactly what was written only once the coded stream is trimmed.
    if (coded_->stream) coded_->stream->Trim();
}

void NetMsgOutStream::Reset() {
    // The coded stream goes first because its destructor hands unused room back to the output,
    // which trims the string; only then can both be dropped and the string emptied.
    coded_->stream.reset();
    coded_->output.reset();
    memoryStream.clear();
}

void NetMsgMemoryStream::Initialize() {
    Pool.SetCreateAction([] { return std::make_shared<NetMsgMemoryStream>(); });
    Pool.SetRecycleAction([](NetMsgMemoryStream &stream) { stream.memoryStream.clear(); });
    Pool.SetDisposeAction([](NetMsgMemoryStream &stream) { stream.Dispose(); });
}

}  // namespace NetWork
