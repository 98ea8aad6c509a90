#pragma once
// The eight nation colours, indexed by nation 0-7: player swatches in lists and
// the alliance board.

#include <array>
#include <cstdint>

namespace plotwright::skin {

struct RgbColor {
    std::uint8_t r, g, b;
    bool operator==(const RgbColor&) const = default;
};

inline constexpr std::array<RgbColor, 8> NationColors = {{
    {164, 0, 0},
    {0, 60, 192},
    {44, 180, 148},
    {152, 72, 176},
    {240, 132, 20},
    {40, 40, 60},
    {224, 224, 224},
    {104, 64, 20},
}};

} // namespace plotwright::skin
