#pragma once
// The socket limits of the netlyx tests, small enough that a slow or silent
// server fails a request within seconds.

#include "netlyx/inet_socket.h"

#include <chrono>

namespace netlyx_test {

// A reply must bring 1 KiB a second, measured over 3 s; a connection attempt
// gives up after 5 s, a stall after 20 s.
inline netlyx::SocketLimits SmallLimits() {
    using namespace std::chrono_literals;
    netlyx::SocketLimits limits;
    limits.connectTimeout = 5s;
    limits.idleTimeout = 20s;
    limits.lowSpeedBytes = 1024;
    limits.lowSpeedTime = 3s;
    return limits;
}

} // namespace netlyx_test
