/*
 * Converts between bitmap files and in-memory images, and builds the mission picture from them.
 * Decoding checks every size and offset against the byte count before it touches pixels, then
 * turns each supported depth into one top-down RGB image. Loading a mission picture goes through
 * ReadBmpFile, BitmapPalette and StretchImage and keeps full colour; the reduction to palette
 * indices happens in EncodeMissionPicture. Failures to read, decode or write come back as an empty
 * optional or false, with a message where the caller passed a place for one.
 */
#include "editor/files/bmp_file.h"

#include "editor/model/text_file.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <unordered_map>

using namespace plotwright::model;

namespace plotwright::files {

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kCoreHeaderSize = 12;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;

// Little-endian reads without a bounds check: the caller must have made sure that at + 3 lies
// inside the data. Going through unsigned char keeps bytes above 127 from being sign-extended into
// the higher bits.
std::uint32_t U32(std::string_view b, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint8_t U8(std::string_view b, size_t at) {
    return static_cast<unsigned char>(b[at]);
}

void PutU16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Lets a decoder report and leave in one return statement; a null error pointer just drops the
// message.
std::optional<BmpImage> Fail(std::string* error, std::string problem) {
    if (error)
        *error = std::move(problem);
    return std::nullopt;
}

// One channel of a bit-field pixel scaled to 0-255.
class FieldMask {
public:
    // Finds the lowest set bit and the length of the unbroken run of ones above it. The mask
    // 0x03E0 gives shift 5 and 5 bits. A zero mask must return early, since the first loop would
    // never meet a set bit.
    explicit FieldMask(std::uint32_t mask) : mask_(mask) {
        if (mask == 0)
            return;
        while (((mask >> shift_) & 1) == 0)
            ++shift_;
        while (shift_ + bits_ < 32 && ((mask >> (shift_ + bits_)) & 1))
            ++bits_;
    }
    std::uint8_t Channel(std::uint32_t pixel) const {
        // A channel without a mask reads as 0, which also avoids dividing by a zero maximum below.
        if (bits_ == 0)
            return 0;
        const std::uint32_t value = (pixel & mask_) >> shift_;
        // A full 32-bit field is handled apart because shifting a 32-bit value by 32 is undefined.
        const std::uint32_t max = bits_ >= 32 ? 0xFFFFFFFFu : (1u << bits_) - 1;
        // Rounds to nearest by adding half the divisor: in a 5-bit field, 16 becomes (16 * 255 +
        // 15) / 31 = 132 and 31 becomes 255. The clamp covers masks with gaps, whose value can
        // exceed the first run's maximum, and 64 bits keep the product of a wide field from
        // overflowing.
        return static_cast<std::uint8_t>(
            (static_cast<std::uint64_t>(std::min(value, max)) * 255 + max / 2) / max);
    }

private:
    std::uint32_t mask_;
    int shift_ = 0;
    int bits_ = 0;
};

// Contributions of source samples to each of `target` samples when `source`
// samples are stretched over them, by the share of area each one covers.
struct Tap {
    int source;
    double weight;
};
// Target sample t covers the source span from t * scale to (t + 1) * scale, and each source sample
// is weighted by its overlap with that span. Shrinking 3 samples to 2 gives scale 1.5: the first
// target takes samples 0 and 1 with overlaps 1 and 0.5, so weights 2/3 and 1/3. When enlarging 2
// to 4, each target lies within one source sample and copies it. Both counts must be positive.
std::vector<std::vector<Tap>> AreaTaps(int source, int target) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(target));
    const double scale = static_cast<double>(source) / target;
    for (int t = 0; t < target; ++t) {
        const double begin = t * scale;
        const double end = (t + 1) * scale;
        double total = 0;
        for (int s = static_cast<int>(std::floor(begin)); s < source && s < end; ++s) {
            const double w = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            if (w > 0) {
                taps[static_cast<size_t>(t)].push_back({s, w});
                total += w;
            }
        }
        // Dividing by the sum makes the weights of one target add up to 1, so a flat area keeps
        // its brightness.
        for (Tap& tap : taps[static_cast<size_t>(t)])
            tap.weight /= total;
    }
    return taps;
}

} // namespace

// Works in a fixed order: header sizes, dimensions, depth and compression, colour table, then
// pixels. Each stage relies on the checks before it, so a new field read must come after the check
// that covers its bytes.
std::optional<BmpImage> DecodeBmp(std::string_view b, std::string* error) {
    // The four extra bytes are the header size field at offset 14, which is read before the length
    // of the info header is known.
    if (b.size() < kFileHeaderSize + 4 || b[0] != 'B' || b[1] != 'M')
        return Fail(error, "not a bitmap file (no \"BM\" file header)");
    const std::uint32_t pixelOffset = U32(b, 10);
    const std::uint32_t headerSize = U32(b, 14);
    if (headerSize != kCoreHeaderSize && headerSize < kInfoHeaderSize)
        return Fail(error, "unknown bitmap header size " + std::to_string(headerSize));
    if (kFileHeaderSize + static_cast<std::uint64_t>(headerSize) > b.size())
        return Fail(error, "the bitmap header is cut short");

    BmpImage bmp;
    std::int64_t width = 0, height = 0;
    std::uint32_t compression = kCompressionNone;
    size_t tableEntrySize = 4;
    size_t tablePos = kFileHeaderSize + headerSize;
    // The starting masks are the 5-5-5 layout, which holds for 16-bit pixels unless the file
    // brings its own masks.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    // The short header has 16-bit unsigned dimensions and three-byte table entries. It has no
    // compression or colour count field, so those keep their defaults, and its rows can't be
    // top-down.
    if (headerSize == kCoreHeaderSize) {
        width = U16(b, 18);
        height = U16(b, 20);
        bmp.bitsPerPixel = U16(b, 24);
        tableEntrySize = 3;
    } else {
        width = static_cast<std::int32_t>(U32(b, 18));
        height = static_cast<std::int32_t>(U32(b, 22));
        bmp.bitsPerPixel = U16(b, 28);
        compression = U32(b, 30);
        // The cap keeps a huge unsigned count from turning negative as an int; such a count is
        // still far above 256 and is treated as too many.
        bmp.declaredColors = static_cast<int>(std::min<std::uint32_t>(U32(b, 46), 1u << 30));
        if (compression == kCompressionBitFields) {
            // The masks sit at offset 54 in both cases. After a 40-byte header they are extra data
            // that pushes the colour table back by 12 bytes; in a longer header they are part of
            // it and already counted in headerSize.
            size_t maskPos = 54;
            if (headerSize == kInfoHeaderSize) {
                tablePos += 12; // the three masks follow the header
            }
            if (maskPos + 12 > b.size())
                return Fail(error, "the colour masks are cut short");
            for (int i = 0; i < 3; ++i)
                masks[i] = U32(b, maskPos + 4 * static_cast<size_t>(i));
        } else if (bmp.bitsPerPixel == 32) {
            // Plain 32-bit pixels hold blue in the lowest byte, then green and red; the fourth
            // byte is ignored.
            masks[0] = 0xFF0000;
            masks[1] = 0xFF00;
            masks[2] = 0xFF;
        }
    }
    // A negative height marks rows stored from the top. It is held in 64 bits, so negating even
    // the smallest 32-bit value is well defined.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    // This has to come before the image is allocated and before the stride is computed, because
    // both trust these limits.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return Fail(error, "unsupported bitmap size " + std::to_string(width) + " x " +
                               std::to_string(height));
    const int bpp = bmp.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail(error, "unsupported colour depth of " + std::to_string(bpp) + " bits");
    if (compression != kCompressionNone &&
        !(compression == kCompressionBitFields && (bpp == 16 || bpp == 32)))
        return Fail(error, "compressed bitmaps are not supported");

    // Colour table.
    size_t entries = 0;
    // Indexed depths need a table, and a count of 0 means a full one, such as 16 entries at 4
    // bits. Deeper bitmaps may carry an optional table; it is kept only up to 256 entries, since
    // BitmapPalette uses the half-tone palette for larger counts anyway.
    if (bpp <= 8) {
        const size_t full = size_t{1} << bpp;
        entries = bmp.declaredColors > 0 ? static_cast<size_t>(bmp.declaredColors) : full;
        if (entries > full)
            return Fail(error, "the colour table has " + std::to_string(entries) +
                                   " entries, more than " + std::to_string(full));
    } else if (bmp.declaredColors > 0 && bmp.declaredColors <= 256) {
        entries = static_cast<size_t>(bmp.declaredColors);
    }
    if (tablePos + entries * tableEntrySize > b.size())
        return Fail(error, "the colour table is cut short");
    for (size_t i = 0; i < entries; ++i) {
        const size_t at = tablePos + i * tableEntrySize;
        // Entries are stored blue, green, red, with a fourth byte in the longer format that is
        // skipped.
        bmp.colorTable.push_back({U8(b, at + 2), U8(b, at + 1), U8(b, at)});
    }

    // Pixels. The last row may lack its padding.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bpp + 31) / 32 * 4;
    const std::uint64_t lastRow = (static_cast<std::uint64_t>(width) * bpp + 7) / 8;
    // Sums are done in 64 bits so that large offsets cannot wrap past the comparison. Once this
    // holds, the pixel loop reads without further checks.
    if (pixelOffset > b.size() ||
        pixelOffset + stride * static_cast<std::uint64_t>(height - 1) + lastRow > b.size())
        return Fail(error, "the pixel data is cut short");

    const FieldMask red(masks[0]), green(masks[1]), blue(masks[2]);
    bmp.image = RgbImage(static_cast<int>(width), static_cast<int>(height));
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : static_cast<int>(height) - 1 - row;
        const size_t base = pixelOffset + static_cast<size_t>(stride) * static_cast<size_t>(row);
        for (int x = 0; x < width; ++x) {
            PixelColor c;
            if (bpp <= 8) {
                const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bpp);
                const unsigned byte = U8(b, base + bit / 8);
                // The leftmost pixel is in the highest bits of its byte. At 4 bits, x = 3 starts
                // at bit 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and the low half is taken; x =
                // 2 is shifted by 4 and gives the high half.
                const unsigned index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // An index beyond a shortened table leaves the pixel black.
                if (index < bmp.colorTable.size())
                    c = bmp.colorTable[index];
            } else if (bpp == 24) {
                const size_t at = base + static_cast<size_t>(x) * 3;
                c = {U8(b, at + 2), U8(b, at + 1), U8(b, at)};
            } else {
                const size_t at = base + static_cast<size_t>(x) * static_cast<size_t>(bpp / 8);
                const std::uint32_t pixel = bpp == 16 ? U16(b, at) : U32(b, at);
                c = {red.Channel(pixel), green.Channel(pixel), blue.Channel(pixel)};
            }
            bmp.image.SetPixel(x, y, c);
        }
    }
    return bmp;
}

std::optional<BmpImage> ReadBmpFile(const fs::path& hostPath, std::string* error) {
    std::error_code ec;
    std::optional<std::string> bytes;
    // Directories and other non-files are turned away before any read is tried.
    if (fs::is_regular_file(hostPath, ec))
        bytes = ReadWholeFile(hostPath);
    if (!bytes)
        return Fail(error, hostPath.string() + ": the file cannot be read");
    // Decoding reports into a local string so that the file name can be put in front, even when
    // the caller passed no error pointer.
    std::string problem;
    std::optional<BmpImage> bmp = DecodeBmp(*bytes, &problem);
    if (!bmp)
        return Fail(error, hostPath.string() + ": " + problem);
    return bmp;
}

// Red changes slowest and blue fastest, so the cube colour with steps r, g, b is at index 36r + 6g
// + b; a step of 51 takes six levels from 0 to 255.
ColorTable HalftoneColorTable() {
    ColorTable palette;
    palette.reserve(256);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back({static_cast<std::uint8_t>(r * 51),
                                   static_cast<std::uint8_t>(g * 51),
                                   static_cast<std::uint8_t>(b * 51)});
    // Greys between the cube's own grey levels.
    for (int i = 0; palette.size() < 256; ++i) {
        // The cube fills 216 entries, so i runs from 0 to 39 and the greys go from 255 / 41 = 6 up
        // to 40 * 255 / 41 = 248, leaving out black and white, which the cube has.
        const auto v = static_cast<std::uint8_t>((i + 1) * 255 / 41);
        palette.push_back({v, v, v});
    }
    return palette;
}

ColorTable BitmapPalette(const BmpImage& bitmap) {
    // A declared count wins over the depth: a 24-bit bitmap that declares 16 colours gives its own
    // table, while one that declares none counts 2 to the 24th and gets the half-tone palette.
    const std::int64_t colours = bitmap.declaredColors > 0 ? bitmap.declaredColors
                                 : bitmap.bitsPerPixel >= 31
                                     ? std::int64_t{1} << 31
                                     : std::int64_t{1} << bitmap.bitsPerPixel;
    if (colours > 256 || bitmap.colorTable.empty())
        return HalftoneColorTable();
    return bitmap.colorTable;
}

RgbImage StretchImage(const RgbImage& source, int width, int height) {
    // An empty source or target gives a black image of the requested size, with negative sides
    // taken as 0; AreaTaps would otherwise divide by zero.
    if (source.Empty() || width <= 0 || height <= 0)
        return RgbImage(std::max(width, 0), std::max(height, 0));
    // Area averaging can be split by axis, so the weights are computed once per column and once
    // per row, and the image is stretched sideways first and then downwards.
    const auto columns = AreaTaps(source.width, width);
    const auto rows = AreaTaps(source.height, height);
    // Horizontal pass into source.height rows of `width` pixels.
    std::vector<double> across(static_cast<size_t>(source.height) * width * 3);
    // Results stay as doubles between the two passes, so rounding happens just once, at the end.
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum[3] = {0, 0, 0};
            for (const Tap& tap : columns[static_cast<size_t>(x)]) {
                const std::uint8_t* p = source.At(tap.source, y);
                for (int c = 0; c < 3; ++c)
                    sum[c] += tap.weight * p[c];
            }
            double* out = &across[(static_cast<size_t>(y) * width + x) * 3];
            std::copy(sum, sum + 3, out);
        }
    RgbImage result(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Channels are summed in memory order, blue, green, red, and are written back in the
            // same order, so no swap is needed.
            double sum[3] = {0, 0, 0};
            for (const Tap& tap : rows[static_cast<size_t>(y)]) {
                const double* p = &across[(static_cast<size_t>(tap.source) * width + x) * 3];
                for (int c = 0; c < 3; ++c)
                    sum[c] += tap.weight * p[c];
            }
            std::uint8_t* out = result.At(x, y);
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    return result;
}

// The largest possible distance is 3 * 255 * 255 = 195075, which fits an int. The strict
// comparison keeps the earliest of equal entries, and an exact match ends the search because
// nothing can beat it.
int NearestColorIndex(const ColorTable& palette, PixelColor color) {
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].red - color.red;
        const int dg = palette[i].green - color.green;
        const int db = palette[i].blue - color.blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
            if (distance == 0)
                break;
        }
    }
    return best;
}

namespace {

// Writes the 54 bytes that precede the colour table, in file order. With 256 colours the pixels
// start at 54 + 4 * 256 = 1078. The height is written as positive, which declares rows bottom-up,
// so both encoders must append their rows from the last to the first.
void PutHeaders(std::string& out, int width, int height, int bpp, std::uint32_t colours,
                std::uint32_t imageSize) {
    const std::uint32_t offset =
        static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize + 4 * colours);
    out += "BM";
    PutU32(out, offset + imageSize);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, offset);
    PutU32(out, kInfoHeaderSize);
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, static_cast<unsigned>(bpp));
    PutU32(out, kCompressionNone);
    PutU32(out, imageSize);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, colours);
    PutU32(out, 0);
}

} // namespace

// The table and pixels must follow in exactly the sizes passed to PutHeaders, since the file size
// and pixel offset are already written by then. Indices are not checked against the palette.
std::string EncodeBmp8(int width, int height, const std::vector<std::uint8_t>& indices,
                       const ColorTable& palette) {
    const size_t colours = std::min<size_t>(palette.size(), 256);
    // Rounds the row up to four bytes: a width of 5 gives 8, so three zero bytes follow each row.
    const size_t stride = (static_cast<size_t>(width) + 3) / 4 * 4;
    std::string out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize + 4 * colours + stride * height);
    PutHeaders(out, width, height, 8, static_cast<std::uint32_t>(colours),
               static_cast<std::uint32_t>(stride * height));
    for (size_t i = 0; i < colours; ++i) {
        out.push_back(static_cast<char>(palette[i].blue));
        out.push_back(static_cast<char>(palette[i].green));
        out.push_back(static_cast<char>(palette[i].red));
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
        // If indices is too short, the remaining pixels get index 0 and the file keeps its full
        // length.
        for (int x = 0; x < width; ++x)
            out.push_back(row + x < indices.size() ? static_cast<char>(indices[row + x]) : 0);
        out.append(stride - static_cast<size_t>(width), '\0');
    }
    return out;
}

std::string EncodeBmp24(const RgbImage& image) {
    const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) / 4 * 4;
    std::string out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize + stride * image.height);
    PutHeaders(out, image.width, image.height, 24, 0,
               static_cast<std::uint32_t>(stride * image.height));
    for (int y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* row = image.At(0, y);
        // RgbImage already holds blue, green, red without gaps, which is the file's own pixel
        // order, so a row is copied whole and just the padding is added.
        out.append(reinterpret_cast<const char*>(row), static_cast<size_t>(image.width) * 3);
        out.append(stride - static_cast<size_t>(image.width) * 3, '\0');
    }
    return out;
}

std::optional<MissionPicture> LoadMissionPicture(const fs::path& hostPath, std::string* error) {
    std::optional<BmpImage> bmp = ReadBmpFile(hostPath, error);
    if (!bmp)
        return std::nullopt;
    MissionPicture picture;
    // This is the source bitmap's palette and is only handed along; the stretched image is not
    // reduced to it and may hold blended colours that are not in it.
    picture.palette = BitmapPalette(*bmp);
    picture.image = StretchImage(bmp->image, kMissionPictureWidth, kMissionPictureHeight);
    return picture;
}

std::string EncodeMissionPicture(const RgbImage& picture, const ColorTable& defaultPalette) {
    ColorTable palette = defaultPalette.empty() ? HalftoneColorTable() : defaultPalette;
    // Together with the fallback above, this leaves 1 to 256 entries, so NearestColorIndex can't
    // return -1 and its result fits the one-byte index.
    if (palette.size() > 256)
        palette.resize(256);
    const RgbImage image =
        picture.width == kMissionPictureWidth && picture.height == kMissionPictureHeight
            ? picture
            : StretchImage(picture, kMissionPictureWidth, kMissionPictureHeight);
    std::vector<std::uint8_t> indices(static_cast<size_t>(kMissionPictureWidth) *
                                      kMissionPictureHeight);
    // Pictures repeat colours a lot: remember the answers.
    std::unordered_map<std::uint32_t, std::uint8_t> known;
    for (int y = 0; y < kMissionPictureHeight; ++y)
        for (int x = 0; x < kMissionPictureWidth; ++x) {
            const PixelColor c = image.Pixel(x, y);
            // Packs the colour into 24 bits, so distinct colours have distinct keys. Each distinct
            // colour is searched for in the palette once; later pixels of that colour reuse the
            // stored index.
            const std::uint32_t key = static_cast<std::uint32_t>(c.red) << 16 |
                                      static_cast<std::uint32_t>(c.green) << 8 | c.blue;
            auto found = known.find(key);
            if (found == known.end())
                found = known.emplace(key, static_cast<std::uint8_t>(NearestColorIndex(palette, c)))
                            .first;
            indices[static_cast<size_t>(y) * kMissionPictureWidth + x] = found->second;
        }
    return EncodeBmp8(kMissionPictureWidth, kMissionPictureHeight, indices, palette);
}

bool WriteMissionPicture(const fs::path& hostPath, const RgbImage& picture,
                         const ColorTable& defaultPalette) {
    // A system error from the write becomes false; other exceptions, such as running out of memory
    // while encoding, still reach the caller.
    try {
        platform::WriteFileAtomically(hostPath, EncodeMissionPicture(picture, defaultPalette));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool CopyDefaultPictureIfMissing(const fs::path& defaultPicture, const fs::path& hostPath) {
    std::error_code ec;
    // Whatever already has this name is left in place, but it counts as success only if it is a
    // regular file; a directory there gives false.
    if (fs::exists(hostPath, ec))
        return fs::is_regular_file(hostPath, ec);
    if (!fs::is_regular_file(defaultPicture, ec))
        return false;
    // The bytes are copied without being decoded, so a default picture that is not a valid bitmap
    // is copied as well.
    const std::optional<std::string> bytes = ReadWholeFile(defaultPicture);
    if (!bytes)
        return false;
    try {
        platform::WriteFileAtomically(hostPath, *bytes);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace plotwright::files
