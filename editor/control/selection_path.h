#pragma once
// The position of an item in a tree: one index among its siblings per level,
// top level first. The element after the last level is -1; element 0 = -1
// means that nothing is selected. Paths deeper than eight levels are cut.

#include <array>
#include <cstdint>

namespace plotwright::control {

struct SelectionPath {
    static constexpr int kLevels = 8;
    std::array<std::int32_t, kLevels> level;

    SelectionPath() { level.fill(-1); }

    bool IsNone() const { return level[0] == -1; }
    // Number of levels before the first -1.
    int Depth() const;
    bool operator==(const SelectionPath&) const = default;
};

// Unpacks the two words of a packed selection: element k (k = 0-3) is byte k
// of `low` (byte 0 the lowest) read as a signed byte, element 4 + k byte k of
// `high`. A level byte of 0xFF reads as -1.
SelectionPath UnpackSelection(std::int32_t low, std::int32_t high);

} // namespace plotwright::control
