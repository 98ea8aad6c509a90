/*
 * Walks the chunks of a map to list its zone and group names, or to find and replace its script
 * path field. Maps in memory and in open files sit behind one read interface, so the parsing is
 * the same for both. Each parse begins with the signature and the chunk walk and gives up at the
 * first problem, whose text reaches the caller for reads. Writing builds the complete new field
 * from the file's present content first and then puts it in the same place, so chunk sizes and the
 * file length stay as they are.
 */
#include "editor/files/map_file.h"

#include "platform/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plotwright::files {

namespace {

// Positioned reads from a whole map, in memory or in an open file; a read
// that does not lie wholly inside the map fails.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // After a false result the target may already hold part of the data.
    virtual bool Read(std::uint64_t offset, void* target, std::size_t count) const = 0;
};

// Looks at the caller's bytes without copying them, so they must outlive the source.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool Read(std::uint64_t offset, void* target, std::size_t count) const override {
        // The offset is tested first so that the subtraction cannot wrap; adding offset and count
        // could overflow.
        if (offset > bytes_.size() || count > bytes_.size() - offset) {
            return false;
        }
        // An empty span may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (count > 0) {
            std::memcpy(target, bytes_.data() + offset, count);
        }
        return true;
    }

private:
    std::span<const unsigned char> bytes_;
};

// Borrows the descriptor and does not close it, so the file must stay open as long as the source
// is used. The size is the one given at construction.
class FileSource : public ByteSource {
public:
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, void* target, std::size_t count) const override {
        if (offset > size_ || count > size_ - offset) {
            return false;
        }
        auto* out = static_cast<unsigned char*>(target);
        while (count > 0) {
            // pread takes its own offset and leaves the file position alone. It may return fewer
            // bytes than asked for, hence the loop.
            ssize_t got = pread(fd_, out, count, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false; // an error, or the file shrank under us
            }
            out += got;
            offset += static_cast<std::uint64_t>(got);
            count -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

// Each byte is widened before its shift, so a high last byte does not overflow an int. The bytes
// 44 01 00 00 (hexadecimal) give 324.
std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::string AtOffset(std::uint64_t offset) {
    return " at offset " + std::to_string(offset);
}

// A tag for a message: printable characters as they are, others as '?'.
std::string Printable(const unsigned char* tag) {
    std::string text;
    for (int i = 0; i < kMapTagSize; ++i) {
        text += (tag[i] >= 0x20 && tag[i] < 0x7F) ? static_cast<char>(tag[i]) : '?';
    }
    return text;
}

// A read cursor that remembers the first thing that went wrong.
class Cursor {
public:
    Cursor(const ByteSource& source, std::uint64_t position) : source_(source), pos_(position) {}

    std::uint64_t Position() const { return pos_; }
    // Relies on the position never passing the end: the start must lie inside the source, and the
    // reads and skips test before they advance.
    std::uint64_t Remaining() const { return source_.Size() - pos_; }
    bool Failed() const { return !problem_.empty(); }
    const std::string& Problem() const { return problem_; }

    // The first message wins, because later failures only follow from it.
    void Fail(std::string problem) {
        if (problem_.empty()) {
            problem_ = std::move(problem);
        }
    }

    // Refuses to read once anything has failed, so calls can be chained and checked at the end.
    // The position moves only on success, so the message names where the failed read began.
    bool Bytes(void* target, std::size_t count, const char* what) {
        if (Failed()) {
            return false;
        }
        if (count > Remaining() || !source_.Read(pos_, target, count)) {
            Fail(std::string(what) + " is cut off by the end of the file" + AtOffset(pos_));
            return false;
        }
        pos_ += count;
        return true;
    }

    // On failure the value keeps what it had before.
    bool U32(std::uint32_t& value, const char* what) {
        unsigned char bytes[4];
        if (!Bytes(bytes, sizeof bytes, what)) {
            return false;
        }
        value = LittleEndian32(bytes);
        return true;
    }

    // Moves on without reading, so large chunk bodies are never loaded just to pass them.
    bool Skip(std::uint64_t count, const char* what) {
        if (Failed()) {
            return false;
        }
        if (count > Remaining()) {
            Fail(std::string(what) + " is cut off by the end of the file" + AtOffset(pos_));
            return false;
        }
        pos_ += count;
        return true;
    }

    // A length byte (0 to 127) and that many name bytes.
    bool Name(std::string& name, const char* what) {
        unsigned char length = 0;
        // Remembered because the position has moved past the length byte by the time the message
        // is built.
        std::uint64_t at = pos_;
        if (!Bytes(&length, 1, what)) {
            return false;
        }
        // This test also protects the fixed buffer below, which holds kMapNameLimit bytes and no
        // more.
        if (length > kMapNameLimit) {
            Fail(std::string(what) + " has the length " + std::to_string(length) +
                 " (longer than " + std::to_string(kMapNameLimit) + ")" + AtOffset(at));
            return false;
        }
        char buffer[kMapNameLimit];
        if (!Bytes(buffer, length, what)) {
            return false;
        }
        // The name has no terminator in the file; its length byte alone sets the end.
        name.assign(buffer, length);
        return true;
    }

private:
    const ByteSource& source_;
    std::uint64_t pos_;
    std::string problem_;
};

// A map that is sound but lacks the chunk has walked set and found clear. The offset and size mean
// something only when found is set.
struct ChunkSearch {
    bool walked = false;          // false: the map is corrupt (see problem)
    bool found = false;           // the wanted chunk was reached
    std::uint64_t bodyOffset = 0; // of the wanted chunk
    std::uint64_t bodySize = 0;   // size - 4
    std::string problem;
};

// Checks the header and walks the chunks from offset 12 until the one tagged
// `wanted`, the end of the file, or the end of an "ENDM" chunk.
ChunkSearch FindChunk(const ByteSource& source, std::string_view wanted) {
    ChunkSearch search;
    unsigned char signature[kMapSignatureSize];
    // The signature is tested before the header length, so a short file of another type is
    // reported as not being a map.
    if (!source.Read(0, signature, sizeof signature)) {
        search.problem = "the file is too short for a map signature";
        return search;
    }
    if (!IsMapSignature(signature)) {
        search.problem = "the file does not start with a map signature";
        return search;
    }
    if (source.Size() < kMapHeaderSize) {
        search.problem = "the map header is cut off by the end of the file";
        return search;
    }
    Cursor cursor(source, kMapHeaderSize);
    // A chunk that ends exactly at the end of the file ends the walk normally; an end chunk is not
    // required.
    while (cursor.Remaining() > 0) {
        std::uint64_t chunkAt = cursor.Position();
        unsigned char tag[kMapTagSize];
        std::uint32_t size = 0;
        if (!cursor.Bytes(tag, sizeof tag, "a chunk tag") || !cursor.U32(size, "a chunk size")) {
            search.problem = cursor.Problem();
            return search;
        }
        std::string_view tagText(reinterpret_cast<const char*>(tag), sizeof tag);
        // The size counts its own four bytes, which have been read already.
        if (size < 4 || size - 4u > cursor.Remaining()) {
            // A size below 4 is caught first, since subtracting 4 from it would wrap to a huge
            // value.
            search.problem = "the chunk \"" + Printable(tag) + "\"" + AtOffset(chunkAt) +
                             " has the size " + std::to_string(size) +
                             ", which points outside the file";
            return search;
        }
        // The first chunk with the tag wins, and what lies behind it is not looked at.
        if (tagText == wanted) {
            search.walked = true;
            search.found = true;
            search.bodyOffset = cursor.Position();
            // A stored size of 24 means 20 bytes of body.
            search.bodySize = size - 4u;
            return search;
        }
        // Cannot fail, because the size was compared with the remaining bytes above.
        cursor.Skip(size - 4u, "a chunk");
        // Anything after the end chunk is ignored and does not make the map corrupt.
        if (tagText == kEndChunkTag) {
            break;
        }
    }
    search.walked = true;
    return search;
}

MapContents ReadMap(const ByteSource& source) {
    MapContents contents;
    // Set in advance, so each early return for damage only has to supply the problem text.
    contents.status = MapReadStatus::Corrupt;
    ChunkSearch search = FindChunk(source, kZoneChunkTag);
    if (!search.walked) {
        contents.problem = search.problem;
        return contents;
    }
    // A map without the zone chunk is valid and gives empty lists.
    if (!search.found) {
        contents.status = MapReadStatus::Read;
        return contents;
    }
    // The records are read from the file, as far as it goes; the chunk size
    // only had to point inside the file.
    Cursor cursor(source, search.bodyOffset);
    std::uint32_t zoneCount = 0;
    std::uint32_t groupCount = 0;
    if (!cursor.U32(zoneCount, "the zone count") || !cursor.U32(groupCount, "the group count")) {
        contents.problem = cursor.Problem();
        return contents;
    }
    // Tested before the reserves below, so a damaged count cannot ask for a huge amount of memory.
    // The products are formed in 64 bits, where two 32-bit counts cannot overflow them.
    std::uint64_t least = std::uint64_t{zoneCount} * kMapZoneRecordMinSize +
                          std::uint64_t{groupCount} * kMapGroupRecordMinSize;
    if (least > cursor.Remaining()) {
        contents.problem = std::to_string(zoneCount) + " zones and " + std::to_string(groupCount) +
                           " groups do not fit into the rest of the file" +
                           AtOffset(search.bodyOffset);
        return contents;
    }
    contents.zones.reserve(zoneCount);
    for (std::uint32_t i = 0; i < zoneCount; ++i) {
        std::string name;
        // A zone record is 17 bytes that are passed over, followed by its name. A failure just
        // leaves the loop, as the cursor keeps the reason for the test at the end.
        if (!cursor.Skip(17, "a zone record") || !cursor.Name(name, "a zone name")) {
            break;
        }
        contents.zones.push_back(std::move(name));
    }
    contents.groups.reserve(groupCount);
    // The test of the cursor keeps this loop from starting after a zone has failed.
    for (std::uint32_t i = 0; i < groupCount && !cursor.Failed(); ++i) {
        std::uint32_t units = 0;
        std::string name;
        // The unit count stands between two skipped stretches: 8 + 4 + 37 = 49 bytes come before
        // the name, and the unit entries follow it.
        if (!cursor.Skip(8, "a group record") || !cursor.U32(units, "a unit count") ||
            !cursor.Skip(37, "a group record") || !cursor.Name(name, "a group name")) {
            break;
        }
        // Tested apart from the skip so that the message can name the group and its count.
        if (std::uint64_t{units} * kMapUnitEntrySize > cursor.Remaining()) {
            cursor.Fail("the group \"" + name + "\" has " + std::to_string(units) +
                        " units, more than the rest of the file holds" +
                        AtOffset(cursor.Position()));
            break;
        }
        cursor.Skip(std::uint64_t{units} * kMapUnitEntrySize, "the unit entries");
        contents.groups.push_back(std::move(name));
    }
    // The names read before the failure are dropped, so a caller gets complete lists or none.
    if (cursor.Failed()) {
        contents.zones.clear();
        contents.groups.clear();
        contents.problem = cursor.Problem();
        return contents;
    }
    contents.status = MapReadStatus::Read;
    return contents;
}

// A map without the chunk still has the status Read, so callers must look at found before they use
// the offset.
MapFieldLocation FindField(const ByteSource& source) {
    MapFieldLocation location;
    location.status = MapReadStatus::Corrupt;
    ChunkSearch search = FindChunk(source, kScriptPathChunkTag);
    if (!search.walked) {
        location.problem = search.problem;
        return location;
    }
    // A field that ran past its chunk would make a later write overwrite the chunk behind it.
    if (search.found && search.bodySize < kMapScriptPathFieldSize) {
        location.problem = "the \".DLL\" chunk is shorter than its " +
                           std::to_string(kMapScriptPathFieldSize) + "-byte path field" +
                           AtOffset(search.bodyOffset);
        return location;
    }
    location.status = MapReadStatus::Read;
    location.found = search.found;
    location.offset = search.bodyOffset;
    return location;
}

} // namespace

// Takes the first four bytes as 3DMP, 4DMP or 5DMP. The length is tested first, so a shorter span
// gives false instead of being read past its end.
bool IsMapSignature(std::span<const unsigned char> firstBytes) {
    if (firstBytes.size() < kMapSignatureSize) {
        return false;
    }
    return (firstBytes[0] == '3' || firstBytes[0] == '4' || firstBytes[0] == '5') &&
           firstBytes[1] == 'D' && firstBytes[2] == 'M' && firstBytes[3] == 'P';
}

MapContents ReadMapData(std::span<const unsigned char> bytes) {
    // The source lives until the call returns, which is enough because the result holds its own
    // copies of the names.
    return ReadMap(MemorySource(bytes));
}

MapContents ReadMapFile(const std::filesystem::path& hostPath) {
    platform::RegularFile file(hostPath, O_RDONLY);
    if (!file.IsOpen()) {
        MapContents contents;
        contents.status = MapReadStatus::CannotOpen;
        contents.problem = "the file cannot be opened";
        return contents;
    }
    // The file object must live through this call, since the source only borrows its descriptor.
    return ReadMap(FileSource(file.Descriptor(), file.Size()));
}

MapFieldLocation FindScriptPathField(std::span<const unsigned char> bytes) {
    return FindField(MemorySource(bytes));
}

// The strict comparison leaves one byte for the terminator. A zero byte inside the text is refused
// because the stored path would end there.
bool ScriptPathFits(std::string_view text) {
    return text.size() < static_cast<std::size_t>(kMapScriptPathFieldSize) &&
           text.find('\0') == std::string_view::npos;
}

MapScriptPathPatch PrepareMapScriptPath(const std::filesystem::path& hostPath,
                                        std::string_view text) {
    MapScriptPathPatch patch;
    // Done before the file is opened; the replacement and the terminator below rely on it to stay
    // inside the field. A text with a zero byte gets this status too.
    if (!ScriptPathFits(text)) {
        patch.status = MapPatchStatus::TextTooLong;
        return patch;
    }
    // Opened for update, so that a map that cannot be written is reported now.
    platform::RegularFile file(hostPath, O_RDWR);
    if (!file.IsOpen()) {
        patch.status = MapPatchStatus::CannotOpen;
        return patch;
    }
    FileSource source(file.Descriptor(), file.Size());
    const MapFieldLocation location = FindField(source);
    if (location.status != MapReadStatus::Read) {
        patch.status = MapPatchStatus::Corrupt;
        return patch;
    }
    if (!location.found) {
        patch.status = MapPatchStatus::NoScriptPathChunk;
        return patch;
    }
    patch.field.resize(kMapScriptPathFieldSize);
    // The present field is read because a new text covers only its beginning.
    if (!source.Read(location.offset, patch.field.data(), patch.field.size())) {
        patch.status = MapPatchStatus::Corrupt;
        return patch;
    }
    // Replaces as many characters as it inserts, so the field keeps its size. Putting "ab" over
    // "wxyz" gives "ab", a zero byte and "z": what follows the terminator stays as it was.
    patch.field.replace(0, text.size(), text);
    patch.field[text.size()] = '\0';
    patch.offset = location.offset;
    patch.status = MapPatchStatus::Patched;
    return patch;
}

// Writes nothing unless the preparation succeeded, and passes its status on otherwise. The file is
// opened a second time here, as the preparation returns only the offset and the bytes.
MapPatchStatus WriteMapScriptPath(const std::filesystem::path& hostPath, std::string_view text) {
    const MapScriptPathPatch patch = PrepareMapScriptPath(hostPath, text);
    if (patch.status != MapPatchStatus::Patched)
        return patch.status;
    platform::RegularFile file(hostPath, O_RDWR);
    if (!file.IsOpen())
        return MapPatchStatus::CannotOpen;
    // One positioned write of the whole field; nothing else of the file is touched.
    std::size_t written = 0;
    // pwrite may take only part of the bytes; the next round goes on from there, with buffer and
    // file offset moved by the same amount.
    while (written < patch.field.size()) {
        const ssize_t put =
            pwrite(file.Descriptor(), patch.field.data() + written, patch.field.size() - written,
                   static_cast<off_t>(patch.offset + written));
        // A signal that arrived before anything was written is no failure, so the same write is
        // tried again.
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return MapPatchStatus::WriteFailed;
        written += static_cast<std::size_t>(put);
    }
    // Some write errors show up only when the data is forced out or the file is closed, so success
    // is reported after both.
    if (fsync(file.Descriptor()) != 0 || !file.Close())
        return MapPatchStatus::WriteFailed;
    return MapPatchStatus::Patched;
}

} // namespace plotwright::files
