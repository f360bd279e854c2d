#pragma once
/// A TCP connection advanced once a frame by PollIo and never blocking: the host name is
/// resolved and the connection made in the background of the poll, sends are queued and
/// go out in order however the system splits them, and what arrives waits in a buffer
/// until read. A peer that goes away never raises SIGPIPE; the socket turns Closed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class TcpSocket {
public:
    enum class State { Idle, Connecting, Connected, Closed, Failed };
    /// How a connected socket was lost: the peer closed it in order, a receive failed (a
    /// reset, say), or a send failed. None while connected, after Close and for a connect
    /// that failed.
    enum class Loss { None, PeerClosed, ReceiveFailed, SendFailed };

    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket &) = delete;
    TcpSocket &operator=(const TcpSocket &) = delete;

    /// Starts resolving and connecting; a socket in use is closed first. With a
    /// time-out above 0, a connection not made within it fails.
    void Connect(std::string_view host, std::uint16_t port, double timeout_seconds = 0);
    /// Queues bytes to send; false when not connected.
    bool Send(std::string_view bytes);
    /// Appends everything received so far to `out`; returns how many bytes.
    std::size_t Receive(std::vector<std::uint8_t> &out);
    /// Closes the connection; queued sends are dropped. The state becomes Closed.
    void Close();

    State state() const;
    /// Why the socket failed or closed; "" otherwise.
    const std::string &error() const;
    Loss loss() const;
    std::size_t bytes_available() const;
    /// Bytes queued and not yet handed to the system.
    std::size_t bytes_pending() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace eng
