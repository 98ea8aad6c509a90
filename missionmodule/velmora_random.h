#pragma once
// velmora's own random numbers: a linear congruential generator whose state is
// kept per thread, starts at 1 and is never seeded.

#include <cstdint>

namespace velmora {

// The next number 0-32767 of the calling thread's sequence.
inline int NextRandom() {
    thread_local std::uint32_t state = 1;
    state = state * 214013u + 2531011u; // unsigned arithmetic wraps modulo 2^32
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

} // namespace velmora
