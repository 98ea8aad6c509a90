/*
 * Builds monotonic milliseconds in 64 bits and keeps the low 32, which gives the wrap callers must
 * expect.
 */
#include "platform/ticks.h"

#include <time.h>

namespace platform {

std::uint32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                       static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

} // namespace platform
