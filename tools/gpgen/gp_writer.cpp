/*
 * Turns pictures held in memory into the bytes of a .gp file, and image layers into the run lines
 * and values it stores. PartFromLayer scans a layer into a Part; EncodeGp checks the parts of each
 * frame, lets EncodeRunLine write the runs and PackData the values, then joins both behind a part
 * header. That header holds sizes known only after packing, so runs and data are built first. Both
 * packers share FlagWriter and the search by Key but look for matches in different places: the
 * file's dictionary, or the values already coded in the part.
 */
#include "tools/gpgen/gp_writer.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

using namespace plotwright::files;

namespace gpgen {
namespace {

// The limits follow from how a 16-bit code is divided: kind 0 spends 12 bits on the offset and 4
// on the length less 3, kinds 42 to 44 spend 13 and 3. The longest matches are thus 15 + 3 = 18
// and 7 + 3 = 10.
constexpr size_t kDictionaryWindow = 4096; // code offsets of kind 0: 12 bits
constexpr size_t kDictionaryMatch = 18;    // (d >> 12) + 3
constexpr size_t kBackWindow = 8192;       // kinds 42-44: 13 bits
constexpr size_t kBackMatch = 10;          // (d >> 13) + 3
constexpr size_t kMinMatch = 3;
constexpr std::uint32_t kLengthStep = 262144; // kinds 43 and 44 add this once or twice
constexpr size_t kMaxDataOffset = 65535;

// Low byte first. Higher bits are dropped, so a negative coordinate is stored in two's complement:
// -5 becomes FB FF.
void PutU16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void SetU32(std::string& out, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller must make sure that at + 2 is a valid index. Values 1, 2, 3 give 0x010203, so equal
// keys mean equal triples and a start found by its key matches at least three values.
std::uint32_t Key(const std::vector<std::uint8_t>& v, size_t at) {
    return static_cast<std::uint32_t>(v[at]) << 16 | static_cast<std::uint32_t>(v[at + 1]) << 8 |
           v[at + 2];
}

// Items of a packed stream: literal bytes or two-byte codes, with one flag
// byte before every eight.
class FlagWriter {
public:
    explicit FlagWriter(bool highBitFirst) : highBitFirst_(highBitFirst) {}
    void Literal(std::uint8_t byte) {
        Item(false);
        out_.push_back(byte);
    }
    void Code(unsigned d) {
        Item(true);
        out_.push_back(static_cast<std::uint8_t>(d & 0xFF));
        out_.push_back(static_cast<std::uint8_t>(d >> 8));
    }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    // Must run before the item's own bytes are appended, because it first reserves a new flag byte
    // when a group of eight begins. The position is kept as an index since the vector may
    // reallocate. The first item of a group sets 0x80 with highBitFirst_, else 0x01.
    void Item(bool flag) {
        if (count_ % 8 == 0) {
            flagAt_ = out_.size();
            out_.push_back(0);
        }
        if (flag)
            out_[flagAt_] |=
                static_cast<std::uint8_t>(1 << (highBitFirst_ ? 7 - count_ % 8 : count_ % 8));
        ++count_;
    }
    bool highBitFirst_;
    std::vector<std::uint8_t> out_;
    size_t flagAt_ = 0;
    size_t count_ = 0;
};

std::vector<std::uint8_t> PackWithDictionary(const std::vector<std::uint8_t>& values,
                                             const std::vector<std::uint8_t>& dictionary) {
    std::unordered_map<std::uint32_t, std::vector<size_t>> starts;
    // Starts stay within the first 4096 bytes to fit 12 bits, but a match may run past that mark,
    // which is why EncodeGp accepts a dictionary 18 bytes longer. Testing the sum avoids unsigned
    // underflow for a dictionary of fewer than three bytes.
    for (size_t i = 0; i + kMinMatch <= std::min(dictionary.size(), kDictionaryWindow); ++i)
        starts[Key(dictionary, i)].push_back(i);
    FlagWriter out(true);
    for (size_t i = 0; i < values.size();) {
        size_t bestLength = 0, bestAt = 0;
        if (i + kMinMatch <= values.size()) {
            auto found = starts.find(Key(values, i));
            if (found != starts.end())
                for (size_t at : found->second) {
                    size_t n = 0;
                    while (n < kDictionaryMatch && i + n < values.size() &&
                           at + n < dictionary.size() && dictionary[at + n] == values[i + n])
                        ++n;
                    if (n > bestLength) {
                        bestLength = n;
                        bestAt = at;
                    }
                }
        }
        if (bestLength >= kMinMatch) {
            // Five values matched at offset 100 give 2 << 12 | 100 = 0x2064.
            out.Code(static_cast<unsigned>((bestLength - kMinMatch) << 12 | bestAt));
            i += bestLength;
        } else {
            out.Literal(values[i++]);
        }
    }
    return out.Take();
}

std::vector<std::uint8_t> PackWithHistory(const std::vector<std::uint8_t>& values) {
    constexpr size_t kTries = 48;
    std::unordered_map<std::uint32_t, std::vector<size_t>> starts;
    FlagWriter out(false);
    auto remember = [&](size_t at) {
        if (at + kMinMatch <= values.size())
            starts[Key(values, at)].push_back(at);
    };
    for (size_t i = 0; i < values.size();) {
        size_t bestLength = 0, bestBack = 0;
        if (i + kMinMatch <= values.size()) {
            auto found = starts.find(Key(values, i));
            if (found != starts.end()) {
                const std::vector<size_t>& list = found->second;
                // The list is in ascending order and read from its end, so the nearest start wins
                // a tie and the first one outside the window ends the search. kTries bounds the
                // work on even areas, where one key can have thousands of starts.
                for (size_t k = list.size(), tried = 0; k-- > 0 && tried < kTries; ++tried) {
                    const size_t at = list[k];
                    if (i - at > kBackWindow)
                        break;
                    size_t n = 0; // may run into the part being produced, as the reader copies one
                                  // at a time
                    while (n < kBackMatch && i + n < values.size() &&
                           values[at + n] == values[i + n])
                        ++n;
                    if (n > bestLength) {
                        bestLength = n;
                        bestBack = i - at;
                    }
                }
            }
        }
        if (bestLength >= kMinMatch) {
            // Position i is remembered only after its search, so bestBack is at least 1 and is
            // stored less one. A run of ten values equal to the one before gives 7 << 13 | 0 =
            // 0xE000.
            out.Code(static_cast<unsigned>((bestLength - kMinMatch) << 13 | (bestBack - 1)));
            // Positions inside the match are remembered too, so that later matches can start
            // there.
            for (size_t k = 0; k < bestLength; ++k)
                remember(i + k);
            i += bestLength;
        } else {
            remember(i);
            out.Literal(values[i++]);
        }
    }
    return out.Take();
}

// Entries of at most 255 pixels each.
RunLine Split(const RunLine& line) {
    RunLine out;
    // An entry of skip 600 and draw 300 becomes {255, 0}, {255, 0}, {90, 255}, {0, 45}: the skip
    // is used up before the first drawn piece.
    for (RunEntry e : line) {
        if (e.skip < 0 || e.draw < 0)
            throw std::invalid_argument("gpgen: a run entry is negative");
        while (e.skip > 255) {
            out.push_back({255, 0});
            e.skip -= 255;
        }
        while (e.draw > 255) {
            out.push_back({e.skip, 255});
            e.skip = 0;
            e.draw -= 255;
        }
        out.push_back(e);
    }
    return out;
}

std::vector<std::uint8_t> PackData(const Part& part, const Picture& picture, int kind) {
    switch (kind) {
    case 0:
        return PackWithDictionary(part.values, picture.dictionary);
    case 1: {
        // Four pixels share a byte, the first in the lowest bits: 213, 215, 212, 214 become 1, 3,
        // 0, 2 and give 0x8D. Five pixels take two bytes.
        std::vector<std::uint8_t> out((part.values.size() + 3) / 4);
        for (size_t i = 0; i < part.values.size(); ++i) {
            const int v = part.values[i] - kGpTwoBitBase;
            if (v < 0 || v > 3)
                throw std::invalid_argument("gpgen: kind 1 holds only the indices 212 to 215");
            out[i / 4] |= static_cast<std::uint8_t>(v << (2 * (i % 4)));
        }
        return out;
    }
    case 5:
        return {};
    case 42:
    case 43:
    case 44:
        return PackWithHistory(part.values);
    default:
        return part.values;
    }
}

} // namespace

Part PartFromLayer(int kind, const Layer& layer) {
    int left = layer.width, top = layer.height, right = -1, bottom = -1;
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
            if (layer.At(x, y) >= 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Part part;
    part.kind = kind;
    if (right < 0)
        return part;
    part.x = left;
    part.y = top;
    part.width = right - left + 1;
    part.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y) {
        // A row without pixels still adds an empty line, because lines are matched to rows by
        // their position. A hole that reaches the right edge gets no entry.
        RunLine line;
        int x = left;
        while (x <= right) {
            const int holeStart = x;
            while (x <= right && layer.At(x, y) < 0)
                ++x;
            if (x > right)
                break;
            const int drawStart = x;
            while (x <= right && layer.At(x, y) >= 0) {
                if (kind != 5)
                    part.values.push_back(static_cast<std::uint8_t>(layer.At(x, y)));
                ++x;
            }
            line.push_back({drawStart - holeStart, x - drawStart});
        }
        part.lines.push_back(std::move(line));
    }
    return part;
}

std::string EncodeRunLine(const RunLine& given) {
    const RunLine line = Split(given);
    std::string out;
    // The short form has one fifth bit for all skips and one for all draws, so the entries must
    // agree in both. {3, 20}, {5, 17} gives A2 43 15, while draws of 15 and 16 in one line need
    // the long form. An empty line is the single byte 0x80.
    bool packed = line.size() <= 31;
    const int skipHigh = line.empty() ? 0 : line.front().skip >> 4;
    const int drawHigh = line.empty() ? 0 : line.front().draw >> 4;
    for (const RunEntry& e : line)
        packed = packed && skipHigh <= 1 && drawHigh <= 1 && e.skip >> 4 == skipHigh &&
                 e.draw >> 4 == drawHigh;
    if (packed) {
        out.push_back(static_cast<char>(0x80 | skipHigh << 6 | drawHigh << 5 |
                                        static_cast<int>(line.size())));
        for (const RunEntry& e : line)
            out.push_back(static_cast<char>((e.draw & 15) << 4 | (e.skip & 15)));
        return out;
    }
    // Bit 7 of the count marks the short form, so it has to stay clear here.
    if (line.size() > 127)
        throw std::invalid_argument("gpgen: a line needs more than 127 run entries");
    out.push_back(static_cast<char>(line.size()));
    for (const RunEntry& e : line) {
        out.push_back(static_cast<char>(e.skip));
        out.push_back(static_cast<char>(e.draw));
    }
    return out;
}

std::string EncodeGp(const Picture& picture) {
    if (picture.frames.size() > 65535)
        throw std::invalid_argument("gpgen: too many frames");
    if (picture.dictionary.size() > kDictionaryWindow + kDictionaryMatch)
        throw std::invalid_argument("gpgen: the dictionary is longer than codes reach");
    std::string out;
    // The fields up to the frame table take 14 bytes, and kGpFileHeaderSize must agree, since the
    // dictionary offset and the table entries are computed from it.
    out.append(4, '\0');
    PutU16(out, static_cast<unsigned>(picture.frames.size()));
    PutU16(out, static_cast<unsigned>(picture.paletteNumber));
    const size_t dictionaryAt = kGpFileHeaderSize + 4 * picture.frames.size();
    PutU32(out, static_cast<std::uint32_t>(dictionaryAt));
    PutU16(out, 0);
    out.append(4 * picture.frames.size(), '\0');
    out.append(picture.dictionary.begin(), picture.dictionary.end());

    for (size_t f = 0; f < picture.frames.size(); ++f) {
        const size_t frameStart = out.size();
        SetU32(out, kGpFileHeaderSize + 4 * f, static_cast<std::uint32_t>(frameStart));
        const std::vector<Part>& parts = picture.frames[f].parts;
        for (size_t p = 0; p < parts.size(); ++p) {
            const Part& part = parts[p];
            // Negative draws count as zero here; EncodeRunLine rejects them afterwards.
            size_t drawn = 0;
            for (const RunLine& line : part.lines)
                for (const RunEntry& e : line)
                    drawn += static_cast<size_t>(std::max(e.draw, 0));
            if (part.kind != 5 && drawn != part.values.size())
                throw std::invalid_argument("gpgen: a part's values do not match its runs");
            if (part.lines.size() > 65535 || part.kind < 0 || part.kind > 63)
                throw std::invalid_argument("gpgen: a part has too many lines or a bad kind");
            int kind = part.kind;
            std::uint32_t length =
                static_cast<std::uint32_t>(part.kind == 5 ? 0 : part.values.size());
            // The caller's choice among 42, 43 and 44 is replaced: 300000 values become kind 43
            // with a stored length of 37856. Kind 44 ends at 786431 values, as the stored length
            // has 18 bits.
            if (kind >= 42 && kind <= 44)
                kind = 42 + static_cast<int>(std::min<std::uint32_t>(length / kLengthStep, 2));
            const std::uint32_t storedLength =
                length - (kind >= 43 && kind <= 44 ? (kind - 42) * kLengthStep : 0);
            if (storedLength >= kLengthStep)
                throw std::invalid_argument("gpgen: a part's data is too long");

            std::string runs;
            for (const RunLine& line : part.lines)
                runs += EncodeRunLine(line);
            const std::vector<std::uint8_t> data = PackData(part, picture, kind);
            const size_t dataOffset = kGpPartHeaderSize + runs.size();
            if (dataOffset > kMaxDataOffset)
                throw std::invalid_argument("gpgen: a part's run lines are too long");

            const size_t partStart = out.size();
            const size_t partEnd = partStart + dataOffset + data.size();
            // The link to the next part counts from the start of the frame, and the last part
            // carries 0xFFFFFFFF instead.
            PutU32(out, p + 1 < parts.size() ? static_cast<std::uint32_t>(partEnd - frameStart)
                                             : 0xFFFFFFFFu);
            PutU16(out, static_cast<unsigned>(part.x));
            PutU16(out, static_cast<unsigned>(part.y));
            PutU16(out, static_cast<unsigned>(part.width));
            PutU16(out, static_cast<unsigned>(part.height));
            PutU32(out, 0);
            // The data offset is split: its low 14 bits share a word with the length, and bits 14
            // and 15 go above the six bits of the kind. An offset of 20000 stores 3616 there and
            // sets bit 6 here, so kind 42 is written as 106.
            out.push_back(static_cast<char>(kind | ((dataOffset >> 14) & 1) << 6 |
                                            ((dataOffset >> 15) & 1) << 7));
            PutU32(out, static_cast<std::uint32_t>(dataOffset & 0x3FFF) | storedLength << 14);
            PutU16(out, static_cast<unsigned>(part.lines.size()));
            out += runs;
            out.append(data.begin(), data.end());
        }
        if (parts.empty())
            throw std::invalid_argument("gpgen: a frame needs at least one part");
    }
    return out;
}

std::string EncodePalette(const GpPalette& palette) {
    std::string out;
    for (const PixelColor& c : palette) {
        out.push_back(static_cast<char>(c.red));
        out.push_back(static_cast<char>(c.green));
        out.push_back(static_cast<char>(c.blue));
    }
    return out;
}

} // namespace gpgen
