#pragma once
// The map file (.m3d) as the editor sees it: little-endian binary, a 12-byte
// header that starts with the signature "3DMP", "4DMP" or "5DMP", then a
// sequence of chunks. A chunk is a 4-character tag, a 4-byte size (the bytes
// after the tag, the size field included) and its body. The editor reads the
// zone and unit group names of the "ZON1" chunk and writes the mission script
// path into the 200-byte field at the start of the ".DLL" body; every other
// chunk is skipped by its size, and "ENDM" ends the walk.
//
// Nothing here reads outside the file: a length byte of 128 or more, a count
// that the rest of the file cannot hold, a chunk size that points outside the
// file or a header or chunk cut off by the end of the file make the map corrupt.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plotwright::files {

inline constexpr int kMapHeaderSize = 12;
inline constexpr int kMapSignatureSize = 4;
inline constexpr int kMapTagSize = 4;
inline constexpr int kMapNameLimit = 127;         // longest zone or group name
inline constexpr int kMapZoneRecordMinSize = 18;  // 17 bytes, the length byte
inline constexpr int kMapGroupRecordMinSize = 50; // 8, unit count, 37, the length byte
inline constexpr int kMapUnitEntrySize = 8;
inline constexpr int kMapScriptPathFieldSize = 200; // NUL-terminated path at the start of ".DLL"

inline constexpr std::string_view kZoneChunkTag = "ZON1";
inline constexpr std::string_view kScriptPathChunkTag = ".DLL";
inline constexpr std::string_view kEndChunkTag = "ENDM";

// True for the first four bytes of a map: "3DMP", "4DMP" or "5DMP".
bool IsMapSignature(std::span<const unsigned char> firstBytes);

enum class MapReadStatus { Read, CannotOpen, Corrupt };

// What the editor takes from a map. A map without a "ZON1" chunk reads with no
// zones and no groups.
struct MapContents {
    MapReadStatus status = MapReadStatus::CannotOpen;
    std::vector<std::string> zones;  // Windows-1251, in file order
    std::vector<std::string> groups; // Windows-1251, in file order
    std::string problem;             // what made the map unreadable (English), else empty
};

// Reads the zone and group names from the bytes of a whole map file.
MapContents ReadMapData(std::span<const unsigned char> bytes);

// Reads the zone and group names from a map file on this host. A path that
// cannot be opened, or that is not a regular file, gives CannotOpen.
MapContents ReadMapFile(const std::filesystem::path& hostPath);

// Where the script path field of a map lies.
struct MapFieldLocation {
    MapReadStatus status = MapReadStatus::CannotOpen; // Read when the chunks were walked
    bool found = false;                               // the map has a ".DLL" chunk
    std::uint64_t offset = 0;                         // of the 200-byte field, when found
    std::string problem;
};

// Finds the script path field in the bytes of a whole map file. A ".DLL" chunk
// whose body is shorter than the field makes the map corrupt.
MapFieldLocation FindScriptPathField(std::span<const unsigned char> bytes);

// True when text and its terminating NUL fit into the script path field and
// the text holds no NUL of its own.
bool ScriptPathFits(std::string_view text);

enum class MapPatchStatus {
    Patched,           // the field now starts with text and a NUL
    NoScriptPathChunk, // the map has no ".DLL" chunk; the file is unchanged
    TextTooLong,       // refused before the file was opened
    CannotOpen,        // the file cannot be opened for update
    Corrupt,           // not a readable map; the file is unchanged
    WriteFailed,       // the field could not be written back
};

// The new script path field of a map file: where it lies and its 200 bytes,
// text with its NUL at the start and the rest as they were. `status` is
// Patched when the field was found (the file can be opened for update), else
// why not; nothing is written.
struct MapScriptPathPatch {
    MapPatchStatus status = MapPatchStatus::CannotOpen;
    std::uint64_t offset = 0;
    std::string field;
};
MapScriptPathPatch PrepareMapScriptPath(const std::filesystem::path& hostPath,
                                        std::string_view text);

// Writes text with its NUL at the start of the script path field of the map
// file; the bytes of the field after the NUL keep their values, and nothing
// outside the field is written.
MapPatchStatus WriteMapScriptPath(const std::filesystem::path& hostPath, std::string_view text);

} // namespace plotwright::files
