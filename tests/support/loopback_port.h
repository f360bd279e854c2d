#pragma once
// Binding a test socket to a free port of the loopback.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace support {

/// Binds fd to a port of the loopback that the system picks and gives that port, or 0 when
/// none could be bound.
inline int BindLoopbackPort(int fd) {
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

}  // namespace support
