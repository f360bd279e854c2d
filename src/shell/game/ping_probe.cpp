/*
 * Sends one echo request in the constructor and looks for its reply each time isDone is called;
 * the socket number, negative when no request went out, tells the poll and the destructor whether
 * there is anything to read or close.
 */
#include "shell/game/ping_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

PingProbe::PingProbe(const std::string &address) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) return;
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socket_ < 0) return;
    icmphdr request{};
    request.type = ICMP_ECHO;
    request.un.echo.sequence = htons(1);
    sent_ = std::chrono::steady_clock::now();
    // The kernel fills in the identifier and the checksum of a ping socket.
    if (::sendto(socket_, &request, sizeof request, 0, reinterpret_cast<sockaddr *>(&target), sizeof target) <
        0) {
        ::close(socket_);
        socket_ = -1;
    }
}

PingProbe::~PingProbe() {
    if (socket_ >= 0) ::close(socket_);
}

bool PingProbe::isDone() {
    if (done_ || socket_ < 0) return done_;
    char reply[256];
    const ssize_t got = ::recv(socket_, reply, sizeof reply, 0);
    // With nothing queued the non-blocking read returns -1, which is caught here too, so the
    // caller just polls again.
    if (got < ssize_t(sizeof(icmphdr))) return false;
    icmphdr header;
    std::memcpy(&header, reply, sizeof header);
    if (header.type != ICMP_ECHOREPLY) return false;
    done_ = true;
    // The clock stops at the poll that finds the reply, so the result includes the wait between
    // polls.
    milliseconds_ =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent_)
                .count());
    return true;
}
