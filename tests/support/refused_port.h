#pragma once
// A loopback port where nothing listens, for tests of failed connects.

#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_port.h"

namespace support {

/// Holds a loopback port bound but never listened on: connections to it are refused, and
/// while it lives no other process can take the port. (A port merely closed again may be
/// handed at once to a listener of a test running beside this one.)
class RefusedPort {
public:
    RefusedPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        port_ = BindLoopbackPort(fd_);
    }
    ~RefusedPort() {
        if (fd_ >= 0) close(fd_);
    }
    RefusedPort(const RefusedPort &) = delete;
    RefusedPort &operator=(const RefusedPort &) = delete;

    /// The port, or 0 when none could be bound.
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace support
