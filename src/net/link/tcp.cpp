/*
 * Runs one connection from connect to close by polling a socket. Connect registers a poller;
 * ConnectComplete turns WAIT into RUN, and from then on a poll reads bytes, cuts them into frames
 * for the owner and notices a finished write. The members transferred and offset carry an
 * incomplete frame from one poll to the next. Write holds a single frame at a time, and
 * SendComplete asks the owner for more. A failed or ended receive goes to Disconnect, which tells
 * the owner before the link lets go of it.
 */
#include "net/link/tcp.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "engine/core/error.h"
#include "engine/io/poll.h"
#include "engine/io/tcp_socket.h"
#include "engine/time/clock.h"
#include "net/connection/net_protocol.h"
#include "net/frames/frame_layout.h"
#include "net/ports.h"
#include "net/records/socket_data.h"

using BrenicLog::LogUtil;
using SocketShared::SocketData;
using SocketShared::SocketHeader;

namespace {

bool IsLiteralV6(const std::string &address) {
    in6_addr parsed{};
    // inet_pton returns 1 only for a well-formed literal, so a host name gives false without any
    // lookup.
    return inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
}

bool IsLiteralV4(const std::string &address) {
    in_addr parsed{};
    return inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

}  // namespace

Tcp::Tcp() = default;

// The owner is not told here, unlike in Disconnect; the poller and the socket are just released.
Tcp::~Tcp() {
    StopPolling();
    if (socket) socket->Close();
}

bool Tcp::Connect(const std::string &address, int port, bool isDomain) {
    Port = port;
    // A link in CLOSE is refused, but one that is IDLE without a socket passes, which includes a
    // link after ResetTCP.
    if (socket || state != TCPState::IDLE) return false;
    // Without isDomain the address has to be an IPv4 literal, so an IPv6 literal gets through only
    // with isDomain set. The port range checked here also keeps the later cast to 16 bits from
    // wrapping: 65536 would become 0.
    if (port <= 0 || port > 65535 || address.empty() || (!isDomain && !IsLiteralV4(address))) {
        LogUtil::Error("Tcp", "Connect",
                       "TryConnect Exception : cannot connect to " + address + ":" + std::to_string(port));
        Disconnect();
        return false;
    }
    host_ = address;
    socket = std::make_unique<eng::TcpSocket>();
    if (CFG::IsTcpLogEnable()) {
        // The system resolves names in the background; a name is shown as it was given.
        const char *family = IsLiteralV6(address) ? "InterNetworkV6" : "InterNetwork";
        LogUtil::InfoFormat("Tcp", "Connect", "Socket AddressFamily:{0} Host:{1} ServerIp:{2} port:{3} ",
                            {family, address, address, port});
    }
    // Poll acts only in WAIT and RUN, so the state has to change before the poller can do its
    // work.
    state = TCPState::WAIT;
    socket->Connect(address, std::uint16_t(port));
    // The poller holds a weak pointer so that it does not keep the link alive. This needs a link
    // owned by a shared_ptr; otherwise the lock gives null and the link is not polled.
    std::weak_ptr<Tcp> weak = weak_from_this();
    poller_ = eng::AddPoller([weak] {
        if (auto self = weak.lock()) self->Poll();
    });
    return true;
}

void Tcp::Poll() {
    if (!socket) return;
    if (state == TCPState::WAIT) return PollWaiting();
    if (state == TCPState::RUN) PollRunning();
}

void Tcp::PollWaiting() {
    auto socketState = socket->state();
    if (socketState == eng::TcpSocket::State::Connecting) return;
    if (socketState == eng::TcpSocket::State::Connected) return ConnectComplete();
    // The choice rests on the start of the socket's error text, so a change of that wording would
    // send unknown names to Disconnect. This branch ends in IDLE without a call to the owner,
    // while other failures tell it and end in CLOSE.
    if (socket->error().starts_with("cannot resolve")) {
        // An unknown name leaves the link idle, as a failed resolution before the connect.
        LogUtil::ErrorFormat("Tcp", "Connect", "TCP GetHostAddress host:{0} ip is null", {host_});
        LogUtil::Error("Tcp", "Connect", "TryConnect Exception : " + socket->error());
        StopPolling();
        socket.reset();
        state = TCPState::IDLE;
        return;
    }
    Disconnect();
}

void Tcp::PollRunning() {
    // Keep this link alive through the completions: they may make the connection drop it.
    auto self = shared_from_this();
    received_.clear();
    socket->Receive(received_);
    // Bytes are handled before the socket's state is looked at, so frames that arrived just ahead
    // of a close still reach the owner.
    if (!received_.empty()) Receive(received_);
    // A handler may have closed the link while the bytes were being parsed, which leaves socket
    // null.
    if (!socket || state != TCPState::RUN) return;
    auto socketState = socket->state();
    if (socketState == eng::TcpSocket::State::Closed || socketState == eng::TcpSocket::State::Failed) {
        switch (socket->loss()) {
            case eng::TcpSocket::Loss::SendFailed:
                // The write's own error line; the broken socket then fails its receive too.
                LogUtil::Error("Tcp", "SendComplete", socket->error());
                return RecvFailed(socket->error());
            case eng::TcpSocket::Loss::ReceiveFailed:
                return RecvFailed(socket->error());
            default:
                // The peer closed in order: the receive completes with 0 bytes.
                return RecvComplete(0);
        }
    }
    // A write counts as finished once the socket reports no pending bytes; this is what frees the
    // link for the next Write.
    if (mIsSending && socket->bytes_pending() == 0) SendComplete();
}

void Tcp::StopPolling() {
    if (poller_ != 0) eng::RemovePoller(poller_);
    // Zero stands for no poller, so a second call does nothing.
    poller_ = 0;
}

void Tcp::ConnectComplete() {
    if (CFG::IsTcpLogEnable()) LogUtil::Info("Tcp", "ConnectComplete", "OnConnectComplete");
    auto owner = protocol.lock();
    // Without an owner the state stays WAIT and no frame is read.
    if (!owner || !socket) return;
    try {
        // The buffer has to be kRecvBufferSize long, because Receive works out its room from that
        // constant and not from the vector's size.
        transferred = GetTransforByteArr();
        offset = 0;
        state = TCPState::RUN;
        owner->onConnectFlag = true;
    } catch (const std::exception &error) {
        LogUtil::Error("Tcp", "ConnectComplete",
                       std::string("[ConnectComplete Recv Exception] ") + error.what());
        Disconnect();
    }
}

// Copies as much as fits behind the kept tail, lets RecvComplete cut frames, then goes on with the
// rest. With a tail of 1200 and 60000 new bytes, the first piece is 50000 and the other 10000
// follow once offset has been updated.
void Tcp::Receive(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        if (!socket || state != TCPState::RUN) return;
        std::size_t room = kRecvBufferSize - std::size_t(offset);
        // A frame that cannot complete in the buffer fills it; the next receive has no room.
        if (room == 0) return RecvComplete(0);
        std::size_t n = std::min(room, bytes.size());
        std::memcpy(transferred.data() + offset, bytes.data(), n);
        bytes = bytes.subspan(n);
        RecvComplete(int(n));
    }
    // A full buffer leaves the next receive no room: it completes empty and closes the link.
    if (socket && state == TCPState::RUN && std::size_t(offset) == kRecvBufferSize) RecvComplete(0);
}

void Tcp::RecvComplete(int n) {
    if (!socket || state != TCPState::RUN) return;
    if (n == 0) {
        LogUtil::Error("Tcp", "Connect", "RecvComplete len = 0 - Call Disconnect");
        Disconnect();
        return;
    }
    try {
        ParsePacket(n);
    } catch (const std::exception &error) {
        // An exception that leaves the owner's OnMessage arrives here too, so a throwing handler
        // closes the link just as a broken frame does.
        RecvFailed(error.what());
    }
}

void Tcp::RecvFailed(const std::string &why) {
    // A handler may have closed the link before it threw; then there is nothing left to close.
    if (!socket || state != TCPState::RUN) return;
    if (CFG::IsTcpLogEnable()) LogUtil::Error("Tcp", "RecvComplete", "RecvComplete Exception : " + why);
    Disconnect();
}

void Tcp::ParsePacket(int received_length) {
    // Signed on purpose: with fewer than 8 bytes, total - 8 is negative and nothing is cut.
    int total = offset + received_length;
    int pos = 0;
    // The length field is read once 5 bytes are there; the code and id are read only after the
    // whole frame is known to be present.
    while (total > 4) {
        const std::uint8_t *at = transferred.data() + pos;
        // The length field counts 6 header bytes. A smaller value, or a body the record
        // cannot hold, is a broken stream: waiting for such a frame to complete would hold
        // every later frame back until the buffer filled, so the link closes at once.
        std::uint16_t length = NetFrames::ReadU16(at);
        // Without this test the subtraction below would wrap in 16 bits: a length of 5 would give
        // a body of 65535.
        if (length < SocketHeader::HeadRecvSize)
            throw eng::Error("frame length field of " + std::to_string(length));
        std::uint16_t body = std::uint16_t(length - SocketHeader::HeadRecvSize);
        if (body > kMaxBody) throw eng::Error("frame body of " + std::to_string(body) + " bytes");
        // A length field of 10 means a body of 4 and a frame of 12 bytes. With 20 bytes held it is
        // cut and 8 remain; with 11 held, 4 > 3 stops the loop. An empty body with 7 bytes held
        // stops as well, since 0 > -1.
        if (int(body) > total - int(SocketHeader::HeadRecvTotalSize)) break;
        std::uint16_t code = NetFrames::ReadU16(at + 2);
        std::uint32_t id = NetFrames::ReadU32(at + 4);
        auto record = SocketData::Get(id, {at + SocketHeader::HeadRecvTotalSize, body}, body, 0, code);
        // The owner is looked up again for every frame because OnMessage may have led to
        // Disconnect, which empties protocol. The return then skips the last line and leaves
        // offset at the 0 that Disconnect set.
        auto owner = protocol.lock();
        if (!owner) return;
        owner->OnMessage(std::move(record));
        pos += body + SocketHeader::HeadRecvTotalSize;
        total -= body + SocketHeader::HeadRecvTotalSize;
    }
    // The tail can be longer than the gap it moves across, so the ranges may overlap and memcpy
    // would not do.
    if (pos > 0 && total > 0) std::memmove(transferred.data(), transferred.data() + pos, std::size_t(total));
    // The kept tail is a frame begun now when frames were cut before it, or none was kept.
    if (total == 0) {
        mPartialFrameSince.reset();
    } else if (pos > 0 || !mPartialFrameSince) {
        // Bytes that merely lengthen the same tail keep the earlier time, so a slow trickle does
        // not push back the limit in GiveUpSlowFrame.
        mPartialFrameSince = eng::CurrentClock().MonotonicSeconds();
    }
    offset = total;
}

bool Tcp::Write(const SocketData &socketData) {
    if (mSocketData || state != TCPState::RUN || !socket) return false;
    // The send clock restarts even if this write fails, so UpdateTime waits a full mSendTick
    // before its next Flush.
    mElapsedSendTime = 0;
    mIsSending = true;
    mSocketData = socketData.header;
    try {
        auto owner = protocol.lock();
        if (owner && socketData.header.msg == owner->MoveSeqMsgId()) {
            float x = NetFrames::ReadF32(socketData.GetTempBody(SocketData::kMoveXOffset, 4).data());
            float y = NetFrames::ReadF32(socketData.GetTempBody(SocketData::kMoveYOffset, 4).data());
            if (auto movement = NetPorts::Installed().movement) movement->OnMoveWritten(x, y);
        }
        int length = socketData.header.length;
        // The lower bound keeps the copy size below from going negative, and the upper one keeps
        // the copy inside the record's data.
        if (length < int(SocketHeader::HeadWriteSize) || std::size_t(length) > socketData.data.size())
            throw eng::Error("record length outside its buffer");
        auto buffer = GetByteArr(length);
        // A write that failed after its buffer was stored leaves that buffer here; it goes back to
        // the pool before being replaced.
        if (!mSendBuffer.empty()) ResetByteArr(std::move(mSendBuffer));
        NetFrames::WriteHeader(buffer.data(), socketData);
        // The last 8 bytes of the record are not sent: the frame is exactly `length` long.
        std::memcpy(buffer.data() + SocketHeader::HeadWriteSize, socketData.data.data(),
                    std::size_t(length - SocketHeader::HeadWriteSize));
        mSendBuffer = std::move(buffer);
        // The length is passed explicitly because a pooled buffer may be longer than the frame.
        if (!socket->Send({reinterpret_cast<const char *>(mSendBuffer.data()), std::size_t(length)}))
            throw eng::Error("the socket refused the frame: " + socket->error());
        return true;
    } catch (const std::exception &error) {
        LogUtil::Error("Tcp", "Write", error.what());
        mSocketData.reset();
        mIsSending = false;
        return false;
    }
}

void Tcp::SendComplete() {
    if (socket && !mSendBuffer.empty()) ResetByteArr(std::move(mSendBuffer));
    mSendBuffer.clear();
    // Both marks are cleared before Flush, since Write refuses a frame while mSocketData is set.
    mSocketData.reset();
    mIsSending = false;
    if (auto owner = protocol.lock()) owner->Flush();
}

void Tcp::UpdateTime(float deltaTime) {
    mElapsedSendTime += deltaTime;
    // The link may have just been closed, so nothing more is sent in this update.
    if (GiveUpSlowFrame()) return;
    // With steps of 0.033 after a write, the clock reads 0.099 on the third update and holds back;
    // the fourth, at 0.132, flushes.
    if (mIsSending || mElapsedSendTime < mSendTick) return;
    if (auto owner = protocol.lock()) owner->Flush();
}

bool Tcp::GiveUpSlowFrame() {
    if (state != TCPState::RUN || offset == 0 || !mPartialFrameSince) return false;
    auto owner = protocol.lock();
    if (!owner) return false;
    double waited = eng::CurrentClock().MonotonicSeconds() - *mPartialFrameSince;
    // A wait exactly equal to the limit keeps the link open, and so does a comparison with NaN.
    if (!(waited > owner->SlowFrameSeconds())) return false;
    LogUtil::ErrorFormat("Tcp", "ParsePacket", "frame incomplete for {0} s ({1} bytes): the link closes",
                         {float(waited), offset});
    Disconnect();
    return true;
}

bool Tcp::Disconnect() {
    // The local shared pointer keeps the connection alive through its own reaction and the
    // clean-up after it. Without an owner nothing is changed here.
    auto owner = protocol.lock();
    if (!owner) return true;
    if (state == TCPState::IDLE || state == TCPState::CLOSE || !socket) return true;
    // The connection's reaction first: it still sees this link as its own.
    try {
        owner->OnDisconnect();
    } catch (const std::exception &error) {
        // A reaction that throws is logged and must not prevent the socket from being closed.
        LogUtil::Error("Tcp", "Disconnect", std::string("Disconnect Exception : ") + error.what());
    }
    StopPolling();
    socket->Close();
    socket.reset();
    offset = 0;
    protocol.reset();
    state = TCPState::CLOSE;
    return true;
}

// Goes back to IDLE without calling OnDisconnect and keeps protocol, whereas Disconnect tells the
// owner, drops it and ends in CLOSE.
void Tcp::ResetTCP() {
    state = TCPState::IDLE;
    StopPolling();
    if (socket) socket->Close();
    socket.reset();
}

std::vector<std::uint8_t> Tcp::GetByteArr(int length) {
    std::vector<std::uint8_t> bytes;
    if (!byteArrQuene.empty()) {
        bytes = std::move(byteArrQuene.front());
        byteArrQuene.pop_front();
    }
    // Buffers grow but do not shrink: for a length of 20 a pooled buffer of 64 stays at 64, for
    // 100 it becomes 100. Callers have to keep the frame length themselves.
    if (length > 0 && bytes.size() < std::size_t(length)) bytes.resize(std::size_t(length));
    return bytes;
}

void Tcp::ResetByteArr(std::vector<std::uint8_t> bytes) {
    std::fill(bytes.begin(), bytes.end(), 0);
    byteArrQuene.push_back(std::move(bytes));
}

std::vector<std::uint8_t> Tcp::GetTransforByteArr() {
    if (byteTransforArrQuene.empty()) return std::vector<std::uint8_t>(kRecvBufferSize);
    auto bytes = std::move(byteTransforArrQuene.front());
    byteTransforArrQuene.pop_front();
    return bytes;
}

// The buffer should be kRecvBufferSize long, as GetTransforByteArr hands it out again without
// resizing it.
void Tcp::ResetTransforByteArr(std::vector<std::uint8_t> bytes) {
    std::fill(bytes.begin(), bytes.end(), 0);
    byteTransforArrQuene.push_back(std::move(bytes));
}

// The bytes 0x0A and 0xFF give "0A FF " with the trailing space. The range is clamped to the data,
// so a start past the end gives an empty text.
std::string Tcp::ByteToHexStr(std::span<const std::uint8_t> bytes, int start, int length) {
    if (bytes.empty() || length <= 0 || start < 0) return "";
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    std::size_t end = std::min(bytes.size(), std::size_t(start) + std::size_t(length));
    for (std::size_t i = std::size_t(start); i < end; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
        text += ' ';
    }
    return text;
}
