#pragma once

#include <cstdint>

namespace mureq {

// The buffer volume, in hundredths of a decibel, of a game volume level 0-100:
// 2000 * ln((level + 1) / 101), truncated toward zero. Level 100 gives 0, 99
// gives -19, 50 gives -1366, 0 gives -9230. Levels outside 0-100 give values
// outside the device's range, which the buffer refuses.
std::int32_t VolumeFromLevel(std::int32_t level);

} // namespace mureq
