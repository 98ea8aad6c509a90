#pragma once
// .gp files assembled byte by byte for the reader's tests, independently of
// the writer in tools/gpgen, so that both are checked against the format.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gptest {

inline void Le16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Le32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void SetLe32(std::string& out, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A run group of two-byte entries (skip, draw).
inline std::string Pairs(const std::vector<std::pair<int, int>>& entries) {
    std::string out(1, static_cast<char>(entries.size()));
    for (auto [skip, draw] : entries) {
        out.push_back(static_cast<char>(skip));
        out.push_back(static_cast<char>(draw));
    }
    return out;
}

// A run group of one-byte entries: draw in the high four bits, skip in the low.
inline std::string Packed(bool skip16, bool draw16, const std::vector<std::uint8_t>& entries) {
    std::string out(1, static_cast<char>(0x80 | (skip16 ? 0x40 : 0) | (draw16 ? 0x20 : 0) |
                                         static_cast<int>(entries.size())));
    for (std::uint8_t e : entries)
        out.push_back(static_cast<char>(e));
    return out;
}

struct TestPart {
    int kind = 11;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::uint32_t storedLength = 0; // bits 14-31 of the packed field
    std::vector<std::string> lines; // run groups
    std::string data;               // placed right after the runs
    bool hasNext = false;           // set by the file builder
    std::int32_t next = -1;         // relative to the frame start
    bool fixedNext = false;         // keep `next` as given
    std::int64_t dataOffset = -1;   // -1: right after the runs
};

inline std::string PartBytes(const TestPart& part) {
    std::string runs;
    for (const std::string& line : part.lines)
        runs += line;
    const std::uint32_t offset = part.dataOffset >= 0
                                     ? static_cast<std::uint32_t>(part.dataOffset)
                                     : static_cast<std::uint32_t>(23 + runs.size());
    std::string out;
    Le32(out, static_cast<std::uint32_t>(part.next));
    Le16(out, static_cast<unsigned>(part.x));
    Le16(out, static_cast<unsigned>(part.y));
    Le16(out, static_cast<unsigned>(part.width) & 0xFFFF);
    Le16(out, static_cast<unsigned>(part.height) & 0xFFFF);
    Le32(out, 0);
    out.push_back(static_cast<char>((part.kind & 0x3F) | ((offset >> 14) & 1) << 6 |
                                    ((offset >> 15) & 1) << 7));
    Le32(out, (offset & 0x3FFF) | part.storedLength << 14);
    Le16(out, static_cast<unsigned>(part.lines.size()));
    out += runs;
    out += part.data;
    return out;
}

// A whole file: header, frame table, dictionary, then each frame's parts in
// order, chained unless a part fixes its own next offset.
inline std::string GpFile(int palette, const std::string& dictionary,
                          std::vector<std::vector<TestPart>> frames) {
    std::string out;
    out.append(4, '\0');
    Le16(out, static_cast<unsigned>(frames.size()));
    Le16(out, static_cast<unsigned>(palette));
    Le32(out, static_cast<std::uint32_t>(14 + 4 * frames.size()));
    Le16(out, 0);
    out.append(4 * frames.size(), '\0');
    out += dictionary;
    for (size_t f = 0; f < frames.size(); ++f) {
        const size_t frameStart = out.size();
        SetLe32(out, 14 + 4 * f, static_cast<std::uint32_t>(frameStart));
        std::vector<TestPart>& parts = frames[f];
        size_t offset = 0;
        for (size_t p = 0; p < parts.size(); ++p) {
            TestPart& part = parts[p];
            const size_t size = PartBytes(part).size();
            if (!part.fixedNext)
                part.next = p + 1 < parts.size() ? static_cast<std::int32_t>(offset + size) : -1;
            out += PartBytes(part);
            offset += size;
        }
    }
    return out;
}

// Packed data of kinds 42-44 producing `count` copies of `value`: one
// literal, then codes copying ten bytes from one byte back.
inline std::string RepeatWithHistory(std::uint8_t value, size_t count) {
    std::string out;
    size_t produced = 0;
    int item = 0;
    size_t flagAt = 0;
    while (produced < count) {
        if (item % 8 == 0) {
            flagAt = out.size();
            out.push_back(0);
        }
        if (produced == 0) {
            out.push_back(static_cast<char>(value));
            produced = 1;
        } else {
            out[flagAt] = static_cast<char>(out[flagAt] | (1 << (item % 8)));
            Le16(out, 7u << 13); // 10 bytes, 1 back
            produced += 10;
        }
        ++item;
    }
    return out;
}

} // namespace gptest
