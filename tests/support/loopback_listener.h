#pragma once
// A listening socket on the loopback for tests of clients: the test accepts, reads, writes
// and closes between frames, never blocking.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "support/loopback_port.h"

namespace support {

/// A listening loopback socket; the test accepts, reads and writes between frames.
class Listener {
public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        port_ = BindLoopbackPort(fd_);
        listen(fd_, 8);
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Listener() {
        ClosePeer();
        if (fd_ >= 0) close(fd_);
    }
    int port() const { return port_; }
    /// The accepted peer's descriptor, or -1.
    int peer() const { return peer_; }
    /// Makes the sockets it accepts from now on take few bytes at a time.
    void ShrinkReceiveBuffer() {
        int small = 4096;
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    bool Accept() {
        if (peer_ < 0) {
            peer_ = accept(fd_, nullptr, nullptr);
            if (peer_ >= 0) {
                int on = 1;
                setsockopt(peer_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            }
        }
        return peer_ >= 0;
    }
    void ClosePeer() {
        if (peer_ >= 0) close(peer_);
        peer_ = -1;
    }
    /// Closes the accepted connection with a reset instead of an orderly close.
    void ResetPeer() {
        if (peer_ < 0) return;
        linger abort{1, 0};
        setsockopt(peer_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ClosePeer();
    }
    void StopListening() {
        close(fd_);
        fd_ = -1;
    }
    void Write(const std::vector<std::uint8_t> &bytes) {
        if (peer_ >= 0) (void)!::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    /// Appends what has arrived to `got` without waiting.
    void Read(std::vector<std::uint8_t> &got) {
        std::uint8_t buffer[65536];
        ssize_t n;
        while (peer_ >= 0 && (n = recv(peer_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            got.insert(got.end(), buffer, buffer + n);
    }

private:
    int fd_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

}  // namespace support
