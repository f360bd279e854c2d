#pragma once
/// One ICMP echo to an IPv4 address over the system's unprivileged ping socket, polled
/// without blocking. Where the system permits no such socket, or the address is not an
/// IPv4 address, the probe never finishes and its caller times out.

#include <chrono>
#include <string>

class PingProbe {
public:
    explicit PingProbe(const std::string &address);
    ~PingProbe();
    PingProbe(const PingProbe &) = delete;
    PingProbe &operator=(const PingProbe &) = delete;

    /// Reads the answer if it came; true once it did.
    bool isDone();
    /// The round trip in milliseconds once done.
    int time() const { return milliseconds_; }

private:
    int socket_ = -1;
    bool done_ = false;
    int milliseconds_ = 0;
    std::chrono::steady_clock::time_point sent_;
};
