/*
 * Turns a picture file into decoded frames and a preview image. The header's frame table drives
 * one decode per frame: a pass over the part headers sizes the canvas, then each part is unpacked
 * and drawn in chain order, so later parts blend over earlier ones. Damage found inside a frame is
 * thrown as an internal failure and caught at the frame boundary, so the neighbouring frames still
 * decode. The palette must be in place before decoding, because colours are resolved while drawing
 * and the finished images hold no palette indices. The preview uses those finished images alone
 * and never goes back to the file.
 */
#include "editor/files/gp_picture.h"

#include "editor/model/text_file.h"
#include "platform/host_path.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

using namespace plotwright::model;

namespace plotwright::files {

namespace fs = std::filesystem;

namespace {

// Work allowed for one frame, in unpacked bytes, run entries and drawn pixels:
// generous for any real picture (parts overlap a few times at most), but a
// damaged file that points thousands of parts at the same data cannot stall
// the start-up.
constexpr std::uint64_t kWorkPerCanvasPixel = 64;
// Added to the per-pixel share so that tiny canvases still get a useful budget: a 4 x 1 canvas
// gets 4194304 + 256 units.
constexpr std::uint64_t kWorkAllowance = std::uint64_t{1} << 22;
// Pixels of all decoded frames of one picture; frames beyond fail.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{32} << 20;

// A view of the file without ownership, so the string behind it must outlive it. The number
// readers do no bounds check; call Has for the range first.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : b_(bytes) {}
    size_t Size() const { return b_.size(); }
    // Comparing n with the bytes left, instead of adding at + n, keeps huge values from wrapping
    // around. The first test keeps the subtraction from going below zero.
    bool Has(std::uint64_t at, std::uint64_t n) const {
        return at <= b_.size() && n <= b_.size() - at;
    }
    std::uint8_t U8(std::uint64_t at) const { return static_cast<unsigned char>(b_[at]); }
    std::uint16_t U16(std::uint64_t at) const {
        return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8);
    }
    // Both halves are widened to unsigned 32 bits before the shift, so a set top bit never lands
    // in the sign of an int.
    std::uint32_t U32(std::uint64_t at) const {
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }

private:
    std::string_view b_;
};

struct Part {
    std::uint64_t start = 0; // in the file
    // x and y are read as unsigned values, so a part never starts left of or above the canvas.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int kind = 0;
    std::uint64_t dataOffset = 0; // from the part's start
    std::uint32_t length = 0;     // unpacked
    // Independent of height: the canvas is sized by height, while drawing follows this count and
    // stops at the canvas bottom.
    int lineCount = 0;
};

// The caller must have checked that kGpPartHeaderSize bytes lie at start; the last read here ends
// exactly at byte 23.
Part ReadPart(const Bytes& b, std::uint64_t start) {
    Part part;
    part.start = start;
    part.x = b.U16(start + 4);
    part.y = b.U16(start + 6);
    // The 16 bits are taken as signed before the sign is dropped: 0xFFF6 is -10 and gives 10. In
    // an int even -32768 has a positive counterpart.
    part.width = std::abs(static_cast<int>(static_cast<std::int16_t>(b.U16(start + 8))));
    part.height = std::abs(static_cast<int>(static_cast<std::int16_t>(b.U16(start + 10))));
    const std::uint8_t kindByte = b.U8(start + 16);
    part.kind = kindByte & 0x3F;
    const std::uint32_t packed = b.U32(start + 17);
    part.dataOffset =
        (packed & 0x3FFF) + ((kindByte & 0x40) ? 16384 : 0) + ((kindByte & 0x80) ? 32768 : 0);
    // The 18 bits left reach 262143, so the additions below extend the range without overlap: kind
    // 43 starts at 262144 and kind 44 at 524288.
    part.length = packed >> 14;
    if (part.kind == 43)
        part.length += 262144;
    else if (part.kind == 44)
        part.length += 524288;
    part.lineCount = b.U16(start + 21);
    return part;
}

// Parts of other kinds are skipped without an error, though their size still counts for the
// canvas. Kind 38 is in the list so that Decode gets to see it and fails the frame.
bool IsDrawnKind(int kind) {
    return (kind >= 0 && kind <= 7) || kind == 11 || kind == 38 || kind == 39 ||
           (kind >= 41 && kind <= 44);
}

// Thrown by the helpers of FrameDecoder and caught in Decode, which copies the text into the
// frame's problem.
struct Failure {
    std::string problem;
};

// Keeps references to the file, header and palette, which must outlive it. The canvas and the work
// budget are members because the drawing helpers share them during one Decode.
class FrameDecoder {
public:
    FrameDecoder(const Bytes& file, const GpHeader& header, const GpPalette& palette)
        : b_(file), header_(header), palette_(palette) {}

    GpFrame Decode(int index, const GpBackground& background) {
        GpFrame frame;
        try {
            // The index is used unchecked here; DecodeGpFrame has tested it against the table.
            const std::vector<Part> parts = Chain(header_.frameOffsets[static_cast<size_t>(index)]);
            std::int64_t right = 0, bottom = 0;
            for (const Part& part : parts) {
                right = std::max<std::int64_t>(right, std::int64_t{part.x} + part.width);
                bottom = std::max<std::int64_t>(bottom, std::int64_t{part.y} + part.height);
            }
            // The width goes up to the next multiple of four, so 101 becomes 104 and 100 stays.
            // This comes before the limit test: 4093 still passes as 4096, while 4097 becomes 4100
            // and fails.
            right = (right + 3) / 4 * 4;
            if (right > kGpMaxCanvasSide || bottom > kGpMaxCanvasSide)
                throw Failure{"its canvas of " + std::to_string(right) + " x " +
                              std::to_string(bottom) + " exceeds " +
                              std::to_string(kGpMaxCanvasSide) + " x " +
                              std::to_string(kGpMaxCanvasSide)};
            // Set before the size test, so a frame without any area counts as decoded with an
            // empty image. A later failure resets the whole frame.
            frame.decoded = true;
            if (right == 0 || bottom == 0)
                return frame;
            canvas_ = RgbImage(static_cast<int>(right), static_cast<int>(bottom));
            // The negative start puts texture pixel (0, 0) at the canvas centre: with a width of
            // 104, x0 is -52 and column 52 shows texture column 0.
            if (background)
                background(canvas_.pixels.data(), canvas_.width, canvas_.height,
                           -(canvas_.width / 2), -(canvas_.height / 2));
            // Must be set before the first Unpack, since every Spend draws on it. A 100 x 100
            // canvas gets 4194304 + 640000 units for all its parts together.
            work_ = kWorkAllowance + kWorkPerCanvasPixel * canvas_.pixels.size() / 3;
            for (const Part& part : parts) {
                if (!IsDrawnKind(part.kind))
                    continue;
                if (part.kind == 38)
                    throw Failure{"it holds a part of kind 38"};
                Place(part, Unpack(part));
            }
            frame.image = std::move(canvas_);
        } catch (const Failure& failure) {
            // Drops the decoded flag that was set before drawing began, so a failed frame never
            // passes as a finished one.
            frame = GpFrame{};
            frame.problem = failure.problem;
        }
        return frame;
    }

private:
    // The frame's parts in chain order; a chain that loops or leaves the file
    // is cut there.
    std::vector<Part> Chain(std::uint32_t frameStart) {
        // A first part outside the file fails the frame, whereas a later one outside merely ends
        // the chain and keeps the parts found so far.
        if (!b_.Has(frameStart, kGpPartHeaderSize))
            throw Failure{"it starts outside the file"};
        std::vector<Part> parts;
        std::unordered_set<std::uint32_t> seen;
        std::uint32_t offset = 0;
        for (;;) {
            // Widened before the addition, so two large offsets cannot wrap back into the file.
            const std::uint64_t start = std::uint64_t{frameStart} + offset;
            if (!b_.Has(start, kGpPartHeaderSize) || !seen.insert(offset).second)
                break;
            parts.push_back(ReadPart(b_, start));
            // The link counts from the frame start, not from this part. A link of 0 therefore
            // leads back to the first part, which is already in seen, and the chain ends.
            const auto next = static_cast<std::int32_t>(b_.U32(start));
            if (next < 0) // -1 ends the chain; other negative offsets leave the frame
                break;
            offset = static_cast<std::uint32_t>(next);
        }
        return parts;
    }

    // Called before the work it pays for. The comparison comes first because the unsigned budget
    // would otherwise wrap to a huge value.
    void Spend(std::uint64_t amount) {
        if (amount > work_)
            throw Failure{"its parts draw far more than its canvas holds"};
        work_ -= amount;
    }

    // Moves the caller's position forward only after the bounds test has passed.
    std::uint8_t In(std::uint64_t& at) const {
        if (!b_.Has(at, 1))
            throw Failure{"part data leaves the file"};
        return b_.U8(at++);
    }
    std::uint16_t In16(std::uint64_t& at) const {
        if (!b_.Has(at, 2))
            throw Failure{"part data leaves the file"};
        const std::uint16_t v = b_.U16(at);
        at += 2;
        return v;
    }

    // Returns exactly part.length bytes or throws, so codes that would run past the end are
    // clipped. Kind 5 gives an empty result because its blend rule uses no data.
    std::vector<std::uint8_t> Unpack(const Part& part) {
        std::vector<std::uint8_t> out;
        if (part.kind == 5)
            return out;
        const size_t length = part.length;
        // Paid before the reserve, so an absurd length is refused before memory is taken for it.
        Spend(length);
        std::uint64_t at = part.start + part.dataOffset;
        out.reserve(length);
        if (part.kind == 0) {
            // Codes copy from the shared dictionary; flags from the highest bit down.
            while (out.size() < length) {
                const std::uint8_t flags = In(at);
                for (int bit = 7; bit >= 0 && out.size() < length; --bit) {
                    if (flags & (1 << bit)) {
                        const std::uint16_t d = In16(at);
                        // The high four bits give a count of 3 to 18, the low twelve the place in
                        // the dictionary: 0x2005 copies 5 bytes from dictionary offset 5.
                        const size_t count = std::min<size_t>((d >> 12) + 3, length - out.size());
                        const std::uint64_t from =
                            std::uint64_t{header_.dictionaryOffset} + (d & 0xFFF);
                        if (!b_.Has(from, count))
                            throw Failure{"a code reads outside the dictionary"};
                        for (size_t i = 0; i < count; ++i)
                            out.push_back(b_.U8(from + i));
                    } else {
                        out.push_back(In(at));
                    }
                }
            }
        } else if (part.kind == 1) {
            while (out.size() < length) {
                const std::uint8_t byte = In(at);
                // The lowest pair of bits comes first: 0xE4 gives 212, 213, 214, 215. Pairs beyond
                // the wanted length are dropped.
                for (int shift = 0; shift < 8 && out.size() < length; shift += 2)
                    out.push_back(static_cast<std::uint8_t>(kGpTwoBitBase + ((byte >> shift) & 3)));
            }
        } else if (part.kind >= 42 && part.kind <= 44) {
            // Codes copy from what was produced; flags from the lowest bit up.
            while (out.size() < length) {
                const std::uint8_t flags = In(at);
                for (int bit = 0; bit < 8 && out.size() < length; ++bit) {
                    if (flags & (1 << bit)) {
                        const std::uint16_t d = In16(at);
                        // Three bits of count (3 to 10) and thirteen of distance (1 to 8192):
                        // 0x2003 copies 4 bytes starting 4 back.
                        const size_t count = std::min<size_t>((d >> 13) + 3, length - out.size());
                        const size_t back = (d & 0x1FFF) + 1u;
                        if (back > out.size())
                            throw Failure{"a code reaches back before the part's data"};
                        // Copied byte by byte because source and target may overlap: with a
                        // distance of 1 and a count of 5 the last byte is repeated five times. The
                        // size grows with each push, which moves the source along.
                        for (size_t i = 0; i < count; ++i)
                            out.push_back(out[out.size() - back]);
                    } else {
                        out.push_back(In(at));
                    }
                }
            }
        } else {
            // The remaining kinds store their bytes unpacked, so one test covers the whole copy.
            if (!b_.Has(at, length))
                throw Failure{"part data leaves the file"};
            for (size_t i = 0; i < length; ++i)
                out.push_back(b_.U8(at + i));
        }
        return out;
    }

    // The run lines follow the part header directly, apart from the pixel data. One position in
    // the data runs on through all lines, while the column starts again at part.x on each.
    void Place(const Part& part, const std::vector<std::uint8_t>& data) {
        std::uint64_t at = part.start + kGpPartHeaderSize;
        size_t next = 0; // next unpacked byte
        for (int line = 0; line < part.lineCount; ++line) {
            const int row = part.y + line;
            if (row >= canvas_.height)
                break; // every further line lies below the canvas
            // With bit 7 set, the low five bits count one-byte entries, and bits 6 and 5 add 16 to
            // every skip and draw of the line. Header 0xC2 with entry 0x35 means two entries, the
            // first skipping 21 and drawing 3. Otherwise the byte counts entries of two bytes
            // each.
            const std::uint8_t b = In(at);
            const bool packed = b & 0x80;
            const int entries = packed ? (b & 31) : b;
            // The extra unit makes empty lines cost something too.
            Spend(static_cast<std::uint64_t>(entries) + 1);
            std::int64_t column = part.x;
            for (int e = 0; e < entries; ++e) {
                int skip, draw;
                if (packed) {
                    const std::uint8_t v = In(at);
                    skip = ((b >> 6) & 1) * 16 + (v & 15);
                    draw = ((b >> 5) & 1) * 16 + (v >> 4);
                } else {
                    skip = In(at);
                    draw = In(at);
                }
                column += skip;
                // This keeps next from ever passing the end of the data, so the subtraction cannot
                // wrap. Kind 5 is exempt because it has no data.
                if (part.kind != 5 && static_cast<size_t>(draw) > data.size() - next)
                    throw Failure{"a part draws more pixels than its data holds"};
                const std::int64_t from = std::max<std::int64_t>(column, 0);
                const std::int64_t to = std::min<std::int64_t>(column + draw, canvas_.width);
                if (from < to) {
                    Spend(static_cast<std::uint64_t>(to - from));
                    for (std::int64_t c = from; c < to; ++c)
                        Blend(part.kind,
                              data.empty() ? 0 : data[next + static_cast<size_t>(c - column)],
                              canvas_.At(static_cast<int>(c), row));
                }
                // Advances by the full run even where it was clipped, so the following runs still
                // find their own pixels.
                if (part.kind != 5)
                    next += static_cast<size_t>(draw);
                column += draw;
            }
        }
    }

    // Draws value v over the pixel (blue, green, red) with the kind's rule.
    void Blend(int kind, std::uint8_t v, std::uint8_t* pixel) const {
        const PixelColor& q = palette_[v];
        // Put in the channel order of the canvas, so one index serves both.
        const int colour[3] = {q.blue, q.green, q.red};
        for (int c = 0; c < 3; ++c) {
            const int old = pixel[c];
            int value = old;
            switch (kind) {
            case 0:
            case 1:
            case 11:
                value = colour[c];
                break;
            // The new colour weighs one, two or three quarters by kind: kind 3 with colour 200
            // over 100 gives (400 + 200) / 4 = 150.
            case 2:
            case 3:
            case 4: {
                const int w = kind - 1;
                value = std::min(255, (w * colour[c] + (4 - w) * old) / 4);
                break;
            }
            case 41:
            case 42:
            case 43:
            case 44:
                value = std::min(255, (4 * colour[c]) / 4);
                break;
            // Dividing first drops the remainder: 103 becomes 25 * 3 = 75.
            case 5:
                value = (old / 4) * 3;
                break;
            case 6:
            // The low three bits of v fade the old pixel in eighths, then palette colour 0 is
            // added: 200 with v = 2 and a base of 10 gives 150 + 10 = 160.
            case 7: {
                const PixelColor& p0 = palette_[0];
                const int base[3] = {p0.blue, p0.green, p0.red};
                value = std::min(255, old * (8 - (v & 7)) / 8 + base[c]);
                break;
            }
            // Here v is a darkening in 32nds, not a colour index: 100 with v = 8 gives 75, and v =
            // 32 gives black.
            case 39:
                value = ((old * (32 - v)) >> 5) & 0xFF;
                break;
            default:
                break;
            }
            pixel[c] = static_cast<std::uint8_t>(value);
        }
    }

    const Bytes& b_;
    const GpHeader& header_;
    const GpPalette& palette_;
    RgbImage canvas_;
    std::uint64_t work_ = 0;
};

} // namespace

// Also true for a picture without frames.
bool GpPicture::AllDecoded() const {
    return std::all_of(frames.begin(), frames.end(), [](const GpFrame& f) { return f.decoded; });
}

std::optional<GpHeader> ParseGpHeader(std::string_view bytes, std::string* error) {
    const Bytes b(bytes);
    auto fail = [&](const char* problem) -> std::optional<GpHeader> {
        if (error)
            *error = problem;
        return std::nullopt;
    };
    if (!b.Has(0, kGpFileHeaderSize))
        return fail("the file is shorter than its header");
    GpHeader header;
    header.frameCount = b.U16(4);
    header.paletteNumber = b.U16(6);
    header.dictionaryOffset = b.U32(8);
    if (!b.Has(kGpFileHeaderSize, std::uint64_t{4} * header.frameCount))
        return fail("the frame table leaves the file");
    // The offsets are stored as read; whether a frame lies in the file is tested when it is
    // decoded.
    for (int i = 0; i < header.frameCount; ++i)
        header.frameOffsets.push_back(b.U32(kGpFileHeaderSize + 4 * static_cast<std::uint64_t>(i)));
    return header;
}

// The header must come from the same bytes. A bad index gives a failed frame with a problem text,
// like damage in the file does.
GpFrame DecodeGpFrame(std::string_view bytes, const GpHeader& header, int index,
                      const GpPalette& palette, const GpBackground& background) {
    if (index < 0 || static_cast<size_t>(index) >= header.frameOffsets.size()) {
        GpFrame frame;
        frame.problem = "there is no frame " + std::to_string(index);
        return frame;
    }
    const Bytes b(bytes);
    return FrameDecoder(b, header, palette).Decode(index, background);
}

std::string GpPaletteGamePath(int number) {
    return "c:\\GpArch\\" + std::to_string(number) + "\\agew_1.pal";
}

std::optional<GpPalette> ReadGpPalette(const fs::path& hostPath) {
    std::error_code ec;
    // The form with an error code reports a missing path as false instead of throwing.
    if (!fs::is_regular_file(hostPath, ec))
        return std::nullopt;
    const std::optional<std::string> bytes = ReadWholeFile(hostPath);
    // A longer file is accepted, and what follows the first 768 bytes is ignored.
    if (!bytes || bytes->size() < kGpPaletteFileSize)
        return std::nullopt;
    GpPalette palette;
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<std::uint8_t>((*bytes)[i * 3]),
                      static_cast<std::uint8_t>((*bytes)[i * 3 + 1]),
                      static_cast<std::uint8_t>((*bytes)[i * 3 + 2])};
    return palette;
}

// When the picture's own palette cannot be read, the frames are still decoded with whatever
// keptPalette held before, and hasPalette stays false.
std::optional<GpPicture> ReadGpPicture(const fs::path& hostPath, GpPalette& keptPalette,
                                       const GpBackground& background, std::string* error) {
    std::error_code ec;
    std::optional<std::string> bytes;
    if (fs::is_regular_file(hostPath, ec))
        bytes = ReadWholeFile(hostPath);
    if (!bytes) {
        if (error)
            *error = hostPath.string() + ": the file cannot be read";
        return std::nullopt;
    }
    std::string problem;
    const std::optional<GpHeader> header = ParseGpHeader(*bytes, &problem);
    if (!header) {
        if (error)
            *error = hostPath.string() + ": " + problem;
        return std::nullopt;
    }
    GpPicture picture;
    picture.paletteNumber = header->paletteNumber;
    if (std::optional<GpPalette> palette =
            ReadGpPalette(platform::HostPath(GpPaletteGamePath(header->paletteNumber)))) {
        keptPalette = *palette;
        picture.hasPalette = true;
    }
    std::uint64_t pixels = 0;
    for (int i = 0; i < header->frameCount; ++i) {
        GpFrame frame;
        // Tested before each frame, so the frame that crosses the limit is still kept. Two
        // canvases of 4096 x 4096 reach it exactly, and a third frame fails.
        if (pixels >= kMaxPicturePixels) {
            frame.problem = "the picture's frames together are too large";
        } else {
            frame = DecodeGpFrame(*bytes, *header, i, keptPalette, background);
            pixels += static_cast<std::uint64_t>(frame.image.width) * frame.image.height;
        }
        // Failed frames are added as well, so that positions here match the frame numbers of the
        // file.
        picture.frames.push_back(std::move(frame));
    }
    return picture;
}

RgbImage ComposeGpPreview(const GpPicture& picture, int frame, int width, int height,
                          const GpBackground& background) {
    if (width <= 0 || height <= 0)
        return {};
    RgbImage area(width, height);
    const size_t index = frame < 0 ? 0 : static_cast<size_t>(frame);
    if (!picture.hasPalette || index >= picture.frames.size() || !picture.frames[index].decoded ||
        picture.frames[index].image.Empty())
        return area; // black
    // The texture starts at the corner of the area here, not at its centre as on a frame's canvas.
    if (background)
        background(area.pixels.data(), width, height, 0, 0);
    const RgbImage& image = picture.frames[index].image;
    RgbImage shown;
    const RgbImage* drawn = &image;
    // The smaller ratio makes both sides fit: 800 x 400 in an area of 200 x 200 has the scale 0.25
    // and becomes 200 x 100. The clamp keeps a very thin image at least one pixel thick and
    // rounding inside the area.
    if (image.width > width || image.height > height) {
        const double scale = std::min(static_cast<double>(width) / image.width,
                                      static_cast<double>(height) / image.height);
        shown =
            StretchImage(image, std::clamp(static_cast<int>(image.width * scale + 0.5), 1, width),
                         std::clamp(static_cast<int>(image.height * scale + 0.5), 1, height));
        drawn = &shown;
    }
    // Neither margin can be negative, since the drawn image fits by now; the row copies below rely
    // on that to stay inside the area.
    const int left = (width - drawn->width) / 2;
    const int top = (height - drawn->height) / 2;
    for (int y = 0; y < drawn->height; ++y)
        std::copy_n(drawn->At(0, y), static_cast<size_t>(drawn->width) * 3, area.At(left, top + y));
    return area;
}

} // namespace plotwright::files
