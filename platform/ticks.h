#pragma once
// The system tick count: milliseconds of the monotonic clock as an unsigned
// 32-bit value that wraps after about 49.7 days. Compare two ticks by their
// unsigned difference, never by order.

#include <cstdint>

namespace platform {

std::uint32_t TickCount();

// Milliseconds from `earlier` to `later`, correct across one wrap.
inline std::uint32_t TicksBetween(std::uint32_t earlier, std::uint32_t later) {
    return later - earlier;
}

} // namespace platform
