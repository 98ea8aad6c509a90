/*
 * Measures selection paths and unpacks them from two 32-bit words.
 */
#include "editor/control/selection_path.h"

namespace plotwright::control {

int SelectionPath::Depth() const {
    int depth = 0;
    while (depth < kLevels && level[depth] != -1)
        ++depth;
    return depth;
}

SelectionPath UnpackSelection(std::int32_t low, std::int32_t high) {
    SelectionPath path;
    const auto a = static_cast<std::uint32_t>(low);
    const auto b = static_cast<std::uint32_t>(high);
    for (int k = 0; k < 4; ++k) {
        // The signed cast turns 0xFF into -1. A low word of 0xFFFF0301 gives levels 1, 3, -1, -1,
        // so Depth is 2.
        path.level[k] = static_cast<std::int8_t>((a >> (8 * k)) & 0xFFu);
        path.level[4 + k] = static_cast<std::int8_t>((b >> (8 * k)) & 0xFFu);
    }
    return path;
}

} // namespace plotwright::control
