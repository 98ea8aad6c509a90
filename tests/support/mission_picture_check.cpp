/*
 * Compares a picture file with the bytes it should hold: the header fields first, then the colour
 * table, then the pixels, at offsets that follow from the palette's size. NearestIndex supplies
 * the index expected for each pixel.
 */
#include "tests/support/mission_picture_check.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace testsupport {

using plotwright::files::ColorTable;
using plotwright::files::PixelColor;
using plotwright::files::RgbImage;

namespace {

// Little-endian, lowest byte first. Each char goes through unsigned char because a signed 0x90
// would otherwise spread its sign bit over the higher bytes.
std::uint32_t U32(const std::string& b, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

unsigned U16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

} // namespace

int NearestIndex(const ColorTable& palette, PixelColor c) {
    int best = 0;
    long bestDistance = -1;
    // The negative start value lets the first entry in; the strict comparison then keeps the
    // earlier of two equally near entries. An empty palette gives 0.
    for (size_t i = 0; i < palette.size(); ++i) {
        const long dr = c.red - palette[i].red, dg = c.green - palette[i].green,
                   db = c.blue - palette[i].blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void ExpectMissionPicture(const std::string& b, const RgbImage& picture,
                          const ColorTable& palette) {
    const size_t n = palette.size();
    // Fatal, because all reads below index into the bytes unchecked. With 256 colours the size is
    // 54 + 1024 + 89600 = 90678.
    ASSERT_EQ(b.size(), 54 + 4 * n + 89600);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, 2), 54 + 4 * n + 89600); // file size
    EXPECT_EQ(U16(b, 6), 0u);
    EXPECT_EQ(U16(b, 8), 0u);
    EXPECT_EQ(U32(b, 10), 54 + 4 * n); // pixel data offset
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), 400u);
    EXPECT_EQ(U32(b, 22), 224u);
    EXPECT_EQ(U16(b, 26), 1u);
    EXPECT_EQ(U16(b, 28), 8u);
    EXPECT_EQ(U32(b, 30), 0u);
    EXPECT_EQ(U32(b, 34), 89600u);
    EXPECT_EQ(U32(b, 38), 0u);
    EXPECT_EQ(U32(b, 42), 0u);
    EXPECT_EQ(U32(b, 46), n);
    EXPECT_EQ(U32(b, 50), 0u);
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const size_t at = 54 + 4 * i;
        EXPECT_EQ(static_cast<unsigned char>(b[at]), palette[i].blue);
        EXPECT_EQ(static_cast<unsigned char>(b[at + 1]), palette[i].green);
        EXPECT_EQ(static_cast<unsigned char>(b[at + 2]), palette[i].red);
        EXPECT_EQ(b[at + 3], 0);
    }
    // Mismatches are counted so that a bad picture gives one failure and not thousands. Picture
    // row 0 is stored row 223; 400 is a multiple of 4, so rows need no padding.
    int wrong = 0;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 400; ++x) {
            // The rows are stored bottom-up.
            const size_t at =
                54 + 4 * n + static_cast<size_t>(223 - y) * 400 + static_cast<size_t>(x);
            wrong +=
                static_cast<unsigned char>(b[at]) != NearestIndex(palette, picture.Pixel(x, y));
        }
    EXPECT_EQ(wrong, 0);
}

} // namespace testsupport
