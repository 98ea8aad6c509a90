#pragma once
// Writing map files (.m3d) with the layout that ReadMapData reads: the
// signature, eight header bytes, then chunks. Used by the map generator tool
// and by tests; MapByteWriter also builds deliberately damaged maps.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Little-endian bytes of a map, appended piece by piece.
class MapByteWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U32(std::uint32_t value);
    void Bytes(const void* data, std::size_t count);
    void Text(std::string_view text) { Bytes(text.data(), text.size()); }
    void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

    // Appends a tag and a size placeholder; returns the placeholder's offset.
    std::size_t BeginChunk(std::string_view tag);
    // Sets the size at `sizeOffset` to cover everything appended since.
    void EndChunk(std::size_t sizeOffset);
    // Overwrites four bytes at `offset`.
    void PutU32At(std::size_t offset, std::uint32_t value);

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<unsigned char>& Data() const { return bytes_; }
    std::vector<unsigned char>& Data() { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// The bytes of a zone record that the editor does not read are the zone's
// place on the map as the generator lays it out: x, y and radius in map cells
// and a kind byte, then the name.
struct MapZone {
    std::string name; // Windows-1251, at most 127 bytes
    std::int32_t x = 0, y = 0, radius = 0, reserved = 0;
    std::uint8_t kind = 0;
};

// One unit of a group: its type number, owner and position (8 bytes).
struct MapUnit {
    std::uint16_t type = 0;
    std::uint16_t owner = 0;
    std::uint16_t x = 0, y = 0;
};

// A unit group; `owner` and `flags` fill the 8 leading bytes, the 37 bytes
// before the name are zero except for the group's first byte of orders.
struct MapGroup {
    std::string name; // Windows-1251, at most 127 bytes
    std::uint32_t owner = 0;
    std::uint32_t flags = 0;
    std::uint8_t orders = 0;
    std::vector<MapUnit> units;
};

struct MapChunk {
    std::string tag; // four characters
    std::vector<unsigned char> body;
};

struct MapImage {
    std::string signature = "5DMP";
    std::array<unsigned char, 8> header{};
    std::vector<MapChunk> chunks; // in file order; the writer adds nothing
};

// The body of a "ZON1" chunk. Throws EditorError for a name longer than 127 bytes.
std::vector<unsigned char> ZoneChunkBody(const std::vector<MapZone>& zones,
                                         const std::vector<MapGroup>& groups);

// The body of a ".DLL" chunk: the 200-byte path field holding `path` and its
// NUL (the rest zero), then `trailing` further zero bytes. Throws EditorError
// when the path does not fit.
std::vector<unsigned char> ScriptPathChunkBody(std::string_view path, std::size_t trailing = 0);

// A filler chunk body of `size` bytes with a fixed pattern (terrain, say).
std::vector<unsigned char> FillerChunkBody(std::size_t size, std::uint8_t seed);

// The bytes of a whole map. Throws EditorError for a signature or tag that is
// not four characters long.
std::vector<unsigned char> SerializeMap(const MapImage& image);

// Writes bytes to a host file (written beside it, then renamed over it).
// Throws EditorError naming the file when that fails.
void WriteMapBytes(const std::filesystem::path& hostPath, const std::vector<unsigned char>& bytes);
