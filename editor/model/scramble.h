#pragma once
// The XOR transform of the mission script: the same call scrambles and
// unscrambles.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace plotwright::model {

// The one mask shared by the script writer, the script reader and the game.
inline constexpr std::uint32_t kScrambleMask = 0x5A3C96E1u;

// For n > 4: the first n - 4 bytes, rounded up to whole 32-bit little-endian
// words, are XORed with kScrambleMask; the last 1 to 4 bytes stay. n <= 4
// touches nothing.
void ScrambleBuffer(unsigned char* bytes, size_t n);

// Reads source whole, scrambles it, writes it to target and deletes source.
// Returns false without other effect when source cannot be read, and false
// (keeping source) when target cannot be written.
bool ScrambleFile(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace plotwright::model
