#pragma once
/// One TCP connection to a game server, from name resolution to close. It cuts the byte
/// stream into frames for the connection's receive side, writes one frame at a time and
/// tells the send side when a write has gone out. Its completions run in the I/O poll of
/// each frame. A closed link is never reused: the connection makes a new one.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/records/socket_data.h"

namespace eng {
class TcpSocket;
}
class NetProtocol;

class Tcp : public std::enable_shared_from_this<Tcp> {
public:
    enum class TCPState { IDLE = 0, WAIT = 1, RUN = 2, CLOSE = 3 };
    static constexpr std::size_t kRecvBufferSize = 51200;
    static constexpr std::size_t kMaxBody = 8192;

    Tcp();
    ~Tcp();
    Tcp(const Tcp &) = delete;
    Tcp &operator=(const Tcp &) = delete;

    /// Starts connecting; false when this link was used before or the address is refused.
    bool Connect(const std::string &address, int port, bool isDomain);
    /// Starts writing one frame; false (and the frame is lost) while a write is in flight
    /// or the link is not running. The record may be recycled as soon as this returns.
    bool Write(const SocketShared::SocketData &socketData);
    /// Closes the link and tells the owning connection; always true.
    bool Disconnect();
    /// Advances the send clock and releases the next queued frame when the link is free.
    /// A frame that has stayed incomplete for longer than the connection's slow-frame time
    /// (on the engine's clock) closes the link instead: a peer that trickles bytes holds no
    /// frame open for ever.
    void UpdateTime(float deltaTime);
    /// A write in flight, or less than 0.1 s since the last write started.
    bool IsSending() const { return mIsSending || mElapsedSendTime < mSendTick; }
    bool IsConnected() const { return state == TCPState::RUN; }
    bool IsClosed() const { return state == TCPState::CLOSE || state == TCPState::IDLE; }
    bool CanSend() const { return !mIsSending; }
    void ResetTCP();
    TCPState State() const { return state; }

    /// Pools of send buffers and of receive buffers.
    std::vector<std::uint8_t> GetByteArr(int length);
    void ResetByteArr(std::vector<std::uint8_t> bytes);
    std::vector<std::uint8_t> GetTransforByteArr();
    void ResetTransforByteArr(std::vector<std::uint8_t> bytes);
    /// Each byte as two upper-case digits and a space.
    static std::string ByteToHexStr(std::span<const std::uint8_t> bytes, int start, int length);

    // The completions, run by the I/O poll.
    void ConnectComplete();
    /// Bytes that arrived, handed on in pieces that fit the receive buffer.
    void Receive(std::span<const std::uint8_t> bytes);
    /// `n` new bytes stand in the receive buffer after the kept tail; 0 means closed.
    void RecvComplete(int n);
    /// A receive that failed (a reset, a frame the record cannot hold): the error line when
    /// the TCP log is on, and the link closes.
    void RecvFailed(const std::string &why);
    void SendComplete();
    void ParsePacket(int received_length);

    std::weak_ptr<NetProtocol> protocol;  ///< The owning connection; empty once closed.
    int Port = 0;
    int offset = 0;  ///< Bytes of an incomplete frame kept at the start of the buffer.

private:
    void Poll();
    void PollWaiting();
    void PollRunning();
    void StopPolling();
    bool GiveUpSlowFrame();

    std::unique_ptr<eng::TcpSocket> socket;
    TCPState state = TCPState::IDLE;
    std::vector<std::uint8_t> transferred;
    bool mIsSending = false;
    /// The header of the record whose frame is being written; set exactly while one is.
    std::optional<SocketShared::SocketHeader> mSocketData;
    float mElapsedSendTime = 10;  ///< The first write is not held back.
    float mSendTick = 0.1f;
    /// When the kept incomplete frame began, on the monotonic clock; none without one.
    std::optional<double> mPartialFrameSince;
    std::vector<std::uint8_t> mSendBuffer;
    std::deque<std::vector<std::uint8_t>> byteArrQuene;
    std::deque<std::vector<std::uint8_t>> byteTransforArrQuene;
    std::vector<std::uint8_t> received_;
    int poller_ = 0;
    std::string host_;
};
