#pragma once
// The control block that the game and the music server share: a named file
// mapping of 276 bytes, guarded by a named mutex. Integers are 32-bit signed
// little-endian.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace mureq {

inline constexpr const char* kMappingName = "mureqMapping";
inline constexpr const char* kMutexName = "mureqMutex";
inline constexpr std::size_t kPathBytes = 260;

enum Command : std::int32_t {
    kCommandNone = 0,
    kCommandPlay = 1,
    kCommandPause = 2,
    kCommandResume = 3,
    kCommandQuit = 4,
    kCommandSetVolume = 5,
};

struct MusicControlBlock {
    std::int32_t command;  // written by the game; set back to 0 by the server
    char path[kPathBytes]; // file to play (command 1), NUL-terminated, Windows-1251
    std::int32_t argument; // volume level 0-100 (command 5)
    std::int32_t length;   // whole seconds of the loaded track, 0 when none
    std::int32_t stopped;  // 1 while no track is loaded
};

static_assert(std::endian::native == std::endian::little,
              "the control block is read in place as little-endian");
static_assert(sizeof(MusicControlBlock) == 276);
static_assert(offsetof(MusicControlBlock, command) == 0);
static_assert(offsetof(MusicControlBlock, path) == 4);
static_assert(offsetof(MusicControlBlock, argument) == 264);
static_assert(offsetof(MusicControlBlock, length) == 268);
static_assert(offsetof(MusicControlBlock, stopped) == 272);

} // namespace mureq
