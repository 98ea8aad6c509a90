/*
 * Builds the bytes of a map in memory and writes finished bytes to disk as a separate step. The
 * body functions return chunk contents without tag or size; SerializeMap puts the signature and
 * header first and wraps the bodies in order. MapByteWriter underlies this: BeginChunk leaves room
 * for a size, the body is appended, and EndChunk fills the size in.
 */
#include "tools/mapgen/map_writer.h"

#include "editor/files/map_file.h"
#include "editor/model/check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace plotwright::model;
using namespace plotwright::files;

// Low byte first: 0x01020304 is appended as 04 03 02 01.
void MapByteWriter::U32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void MapByteWriter::Bytes(const void* data, std::size_t count) {
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes_.insert(bytes_.end(), begin, begin + count);
}

std::size_t MapByteWriter::BeginChunk(std::string_view tag) {
    Check(tag.size() == kMapTagSize, "MapByteWriter::BeginChunk - a tag has four characters.");
    Text(tag);
    std::size_t sizeOffset = bytes_.size();
    U32(0);
    return sizeOffset;
}

// The stored size counts its own four bytes but not the tag: an empty body gives 4 and a body of
// 10 bytes gives 14.
void MapByteWriter::EndChunk(std::size_t sizeOffset) {
    PutU32At(sizeOffset, static_cast<std::uint32_t>(bytes_.size() - sizeOffset));
}

void MapByteWriter::PutU32At(std::size_t offset, std::uint32_t value) {
    Check(offset + 4 <= bytes_.size(), "MapByteWriter::PutU32At - offset outside the map.");
    for (int i = 0; i < 4; ++i) {
        bytes_[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    }
}

namespace {

// The length goes into one byte before the text and no NUL follows, so a longer name must be
// stopped before the cast could cut its length.
void PutName(MapByteWriter& out, const std::string& name) {
    CheckWithQuote(name.size() <= static_cast<std::size_t>(kMapNameLimit),
                   "MapWriter::ZoneChunk - a name is longer than 127 characters: ", name);
    out.U8(static_cast<std::uint8_t>(name.size()));
    out.Text(name);
}

void PutU16(MapByteWriter& out, std::uint16_t value) {
    out.U8(static_cast<std::uint8_t>(value));
    out.U8(static_cast<std::uint8_t>(value >> 8));
}

} // namespace

// Both counts come first, then the zones, then the groups with their units. A zone takes 18 bytes
// plus its name and a group 50 plus its name and 8 per unit, so one zone "Ford" without groups
// gives 8 + 18 + 4 = 30 bytes.
std::vector<unsigned char> ZoneChunkBody(const std::vector<MapZone>& zones,
                                         const std::vector<MapGroup>& groups) {
    MapByteWriter out;
    out.U32(static_cast<std::uint32_t>(zones.size()));
    out.U32(static_cast<std::uint32_t>(groups.size()));
    for (const MapZone& zone : zones) {
        out.U32(static_cast<std::uint32_t>(zone.x));
        out.U32(static_cast<std::uint32_t>(zone.y));
        out.U32(static_cast<std::uint32_t>(zone.radius));
        out.U32(static_cast<std::uint32_t>(zone.reserved));
        out.U8(zone.kind);
        PutName(out, zone.name);
    }
    for (const MapGroup& group : groups) {
        out.U32(group.owner);
        out.U32(group.flags);
        // The unit count stands before the name, while the units themselves follow it.
        out.U32(static_cast<std::uint32_t>(group.units.size()));
        out.U8(group.orders);
        out.Zeros(36);
        PutName(out, group.name);
        for (const MapUnit& unit : group.units) {
            PutU16(out, unit.type);
            PutU16(out, unit.owner);
            PutU16(out, unit.x);
            PutU16(out, unit.y);
        }
    }
    return out.Data();
}

std::vector<unsigned char> ScriptPathChunkBody(std::string_view path, std::size_t trailing) {
    CheckWithQuote(
        ScriptPathFits(path),
        "MapWriter::ScriptPathChunk - the path does not fit into 200 bytes: ", std::string(path));
    // The zero fill supplies the NUL and the padding. The check above must come first, since
    // memcpy does not test whether the path fits.
    std::vector<unsigned char> body(kMapScriptPathFieldSize + trailing, 0);
    std::memcpy(body.data(), path.data(), path.size());
    return body;
}

std::vector<unsigned char> FillerChunkBody(std::size_t size, std::uint8_t seed) {
    std::vector<unsigned char> body(size);
    // Unsigned arithmetic wraps, so the same seed gives the same bytes on every run. The top byte
    // is used because the low bits of such a generator repeat after short periods.
    std::uint32_t state = 0x9E3779B9u ^ seed;
    for (unsigned char& byte : body) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return body;
}

// Without chunks the result is 12 bytes, the signature and the header.
std::vector<unsigned char> SerializeMap(const MapImage& image) {
    Check(image.signature.size() == kMapSignatureSize,
          "MapWriter::Serialize - a signature has four characters.");
    MapByteWriter out;
    out.Text(image.signature);
    out.Bytes(image.header.data(), image.header.size());
    for (const MapChunk& chunk : image.chunks) {
        std::size_t sizeOffset = out.BeginChunk(chunk.tag);
        out.Bytes(chunk.body.data(), chunk.body.size());
        out.EndChunk(sizeOffset);
    }
    return out.Data();
}

void WriteMapBytes(const std::filesystem::path& hostPath, const std::vector<unsigned char>& bytes) {
    // Appends to the file name itself, x.m3d becoming x.m3d.part, and stays in the same directory
    // because a rename cannot cross file systems.
    std::filesystem::path sibling = hostPath;
    sibling += ".part";
    int fd = open(sibling.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    CheckWithText(fd >= 0, "Cannot create the map file ", sibling.string());
    std::size_t done = 0;
    bool ok = true;
    // A write may take fewer bytes than asked, so the loop goes on from `done`. An interrupted
    // call is repeated; a result of zero counts as failure, or the loop might not end.
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    // The calls stand left of && so that they run after a failed write too and the descriptor is
    // closed. Syncing before the rename keeps the final name from pointing at data not yet stored.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) {
        ok = std::rename(sibling.c_str(), hostPath.c_str()) == 0;
    }
    // Removed before the final check, because that check throws. The file at `hostPath` stays as
    // it was.
    if (!ok) {
        std::remove(sibling.c_str());
    }
    CheckWithText(ok, "Cannot write the map file ", hostPath.string());
}
