#include "musicserver/volume.h"

#include <cmath>
#include <cstdint>

namespace mureq {

std::int32_t VolumeFromLevel(std::int32_t level) {
    // The factor 1/101 is a single-precision constant; the product, the logarithm
    // and the scaling are done in extended precision.
    const float factor = 1.0f / 101.0f;
    long double product =
        (static_cast<long double>(level) + 1.0L) * static_cast<long double>(factor);
    long double volume = 2000.0L * std::log(product);
    if (!std::isfinite(volume) || volume < -2147483648.0L || volume > 2147483647.0L)
        return volume < 0 ? INT32_MIN : INT32_MAX; // outside any device range either way
    return static_cast<std::int32_t>(volume);      // truncation toward zero
}

} // namespace mureq
