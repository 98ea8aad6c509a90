// Bitmap files: the reader on files assembled byte by byte, palettes,
// stretching, and the mission picture written from a 24-bit user picture,
// checked field by field.

#include "editor/files/bmp_file.h"
#include "tests/support/files.h"
#include "tests/support/mission_picture_check.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace plotwright::files;

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Appends the low 16 bits of `v`, low byte first, so 0x1234 goes out as 34 12. The masks drop the
// higher bits.
void Le16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Appends four bytes, low byte first. The parameter is unsigned so that a negative height cast on
// the way in keeps its bit pattern: -2 goes out as FE FF FF FF.
void Le32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// A bitmap file with a 40-byte header; `rows` in file order, already padded.
std::string Bmp(int width, int height, int bpp, const std::vector<PixelColor>& table,
                const std::string& rows, std::uint32_t colorsUsed = 0,
                std::uint32_t compression = 0) {
    std::string out = "BM";
    // The pixels start after 14 bytes of file header, the 40-byte info header and four bytes per
    // table entry, so a table of four colours puts them at byte 70.
    const std::uint32_t offset = static_cast<std::uint32_t>(54 + 4 * table.size());
    Le32(out, offset + static_cast<std::uint32_t>(rows.size()));
    Le32(out, 0);
    Le32(out, offset);
    Le32(out, 40);
    Le32(out, static_cast<std::uint32_t>(width));
    // A negative height marks a file whose rows run from the top down. The cast must keep the sign
    // bits for the reader to see it.
    Le32(out, static_cast<std::uint32_t>(height));
    Le16(out, 1);
    Le16(out, static_cast<unsigned>(bpp));
    Le32(out, compression);
    Le32(out, static_cast<std::uint32_t>(rows.size()));
    Le32(out, 2835);
    Le32(out, 2835);
    // Written as given and not taken from `table.size()`, so that a case can claim more colours
    // than it holds. Zero stands for the full table of the depth.
    Le32(out, colorsUsed);
    Le32(out, 0);
    for (const PixelColor& c : table) {
        out.push_back(static_cast<char>(c.blue));
        out.push_back(static_cast<char>(c.green));
        out.push_back(static_cast<char>(c.red));
        // Table entries are blue, green, red and a reserved byte. Without the fourth byte the
        // entries after the first would be read shifted.
        out.push_back(0);
    }
    return out + rows;
}

const PixelColor kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

} // namespace

TEST(RgbImage, StartsBlackAndCopiesItsPixels) {
    RgbImage image(3000, 2000); // large enough to come as fresh pages
    EXPECT_EQ(image.pixels.size(), 3000u * 2000u * 3u);
    EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(),
                            [](std::uint8_t b) { return b == 0; }));
    // This is the last pixel of the buffer, so a copy that stops short would show in the checks
    // below.
    image.SetPixel(2999, 1999, {1, 2, 3});
    // The copy is taken between the two writes. If both images shared one buffer, the copy would
    // show {4, 5, 6} afterwards.
    RgbImage copy = image;
    image.SetPixel(2999, 1999, {4, 5, 6});
    EXPECT_EQ(copy.Pixel(2999, 1999), (PixelColor{1, 2, 3}));
    EXPECT_NE(copy.pixels, image.pixels);
    RgbImage moved = std::move(copy);
    EXPECT_EQ(moved.Pixel(2999, 1999), (PixelColor{1, 2, 3}));
    EXPECT_TRUE(copy.pixels.empty()); // a moved-from buffer is empty
    // One zero side is enough to leave no pixels, although the other side is 5.
    EXPECT_TRUE(RgbImage(0, 5).pixels.empty());
}

TEST(BmpFile, EightBitBottomUpAndTopDown) {
    // Two rows of three pixels, each row padded to four bytes.
    const std::vector<PixelColor> table = {kRed, kGreen, kBlue, kWhite};
    // The lengths are spelled out because a string built from a bare literal would end at its
    // first zero byte, and the first row begins with one.
    const std::string rows =
        std::string("\x00\x01\x02\x00", 4) + std::string("\x03\x03\x00\x00", 4);
    // The same stored bytes are decoded with height 2 and with height -2. Only the row they land
    // in may differ, never the reported height, which stays 2.
    for (int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        const std::optional<BmpImage> bmp = DecodeBmp(Bmp(3, 2 * sign, 8, table, rows, 4));
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->bitsPerPixel, 8);
        ASSERT_EQ(bmp->image.width, 3);
        ASSERT_EQ(bmp->image.height, 2);
        const int first = sign > 0 ? 1 : 0; // the first stored row is the bottom one when positive
        EXPECT_EQ(bmp->image.Pixel(0, first), kRed);
        EXPECT_EQ(bmp->image.Pixel(1, first), kGreen);
        EXPECT_EQ(bmp->image.Pixel(2, first), kBlue);
        EXPECT_EQ(bmp->image.Pixel(0, 1 - first), kWhite);
        // The palette comes back with the file's own entries in their stored order, whichever way
        // the rows run.
        EXPECT_EQ(BitmapPalette(*bmp), table);
    }
}

TEST(BmpFile, OtherDepths) {
    // 24 bits: blue, green, red; rows padded.
    std::optional<BmpImage> bmp = DecodeBmp(
        Bmp(1, 2, 24, {}, std::string("\x01\x02\x03\x00", 4) + std::string("\x04\x05\x06\x00", 4)));
    ASSERT_TRUE(bmp);
    // The row stored first is the bottom one, so bytes 1, 2, 3 land at y = 1, and as blue, green,
    // red they read back as {3, 2, 1}.
    EXPECT_EQ(bmp->image.Pixel(0, 1), (PixelColor{3, 2, 1}));
    EXPECT_EQ(bmp->image.Pixel(0, 0), (PixelColor{6, 5, 4}));
    // A 24-bit file carries no table, and the half-tone colours stand in for it, so the palette
    // isn't empty here.
    EXPECT_EQ(BitmapPalette(*bmp), HalftoneColorTable());
    // 32 bits.
    bmp = DecodeBmp(Bmp(1, 1, 32, {}, std::string("\x01\x02\x03\x00", 4)));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->image.Pixel(0, 0), (PixelColor{3, 2, 1}));
    // 16 bits, 5-5-5: pure red.
    bmp = DecodeBmp(Bmp(1, 1, 16, {}, std::string("\x00\x7C\x00\x00", 4)));
    ASSERT_TRUE(bmp);
    // The bytes 00 7C form 0x7C00, the five red bits all set. The value 31 must widen to a full
    // 255; a plain shift by three would give only 248.
    EXPECT_EQ(bmp->image.Pixel(0, 0), kRed);
    // 4 bits: high nibble first.
    bmp = DecodeBmp(Bmp(3, 1, 4, {kRed, kGreen, kBlue}, std::string("\x21\x00\x00\x00", 4), 3));
    ASSERT_TRUE(bmp);
    // The byte 0x21 holds index 2 in its high half and index 1 in its low half, so blue comes
    // before green.
    EXPECT_EQ(bmp->image.Pixel(0, 0), kBlue);
    EXPECT_EQ(bmp->image.Pixel(1, 0), kGreen);
    EXPECT_EQ(bmp->image.Pixel(2, 0), kRed);
    // Four bits could address 16 colours, but the header says three, and the palette keeps that
    // count.
    EXPECT_EQ(BitmapPalette(*bmp).size(), 3u);
    // 1 bit: highest bit first.
    bmp = DecodeBmp(Bmp(3, 1, 1, {kRed, kWhite}, std::string("\xA0\x00\x00\x00", 4)));
    ASSERT_TRUE(bmp);
    // 0xA0 is 1010 0000 in bits, so the three pixels take the indices 1, 0, 1.
    EXPECT_EQ(bmp->image.Pixel(0, 0), kWhite);
    EXPECT_EQ(bmp->image.Pixel(1, 0), kRed);
    EXPECT_EQ(bmp->image.Pixel(2, 0), kWhite);
}

// One damaged file and the words its error must contain. The bytes are owned by the case, so the
// test can copy them freely.
struct BadBmp {
    const char* name;
    std::string bytes;
    const char* problem; // part of the message
};

class BmpDamage : public testing::TestWithParam<BadBmp> {};

TEST_P(BmpDamage, FailsClearly) {
    const BadBmp& c = GetParam();
    // The reader sees a buffer of exactly the file's size. A `std::string` keeps a zero byte
    // behind its text, which could hide a read one byte too far from a memory checker.
    std::vector<char> exact(c.bytes.begin(), c.bytes.end());
    std::string error;
    EXPECT_FALSE(DecodeBmp(std::string_view(exact.data(), exact.size()), &error).has_value());
    // Only a part of the message is compared, so the rest of its wording may change without
    // touching the table.
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
}

namespace {
// One row of three 8-bit pixels with its padding byte, the right size for the cases that are 3
// wide.
const std::string kGoodRows = std::string("\x00\x01\x02\x00", 4);
// Takes the last `n` bytes off. `n` must not exceed the size, or the subtraction wraps around and
// the whole string comes back.
std::string Cut(std::string s, size_t n) {
    return s.substr(0, s.size() - n);
}
} // namespace

// Each case breaks a valid layout in one place. `pixels_cut` takes two bytes because one would
// remove only the padding of the last row, which the reader accepts. `table_too_long` lists three
// colours where one bit can name two, and `table_cut` claims 200 colours but holds one.
INSTANTIATE_TEST_SUITE_P(
    Table, BmpDamage,
    testing::Values(
        BadBmp{"empty", "", "not a bitmap"},
        BadBmp{"no_signature", "XX" + std::string(60, '\0'), "not a bitmap"},
        BadBmp{"header_cut", Bmp(3, 1, 8, {kRed}, kGoodRows, 1).substr(0, 30),
               "header is cut short"},
        BadBmp{"odd_header_size",
               [] {
                   std::string b = Bmp(3, 1, 8, {kRed}, kGoodRows, 1);
                   // Byte 14 is the low byte of the info header's size field, so the header now
                   // claims 20 bytes instead of 40.
                   b[14] = 20;
                   return b;
               }(),
               "header size"},
        BadBmp{"zero_width", Bmp(0, 1, 8, {kRed}, kGoodRows, 1), "size"},
        BadBmp{"huge", Bmp(100000, 100000, 8, {kRed}, kGoodRows, 1), "size"},
        BadBmp{"bad_depth", Bmp(3, 1, 7, {kRed}, kGoodRows, 1), "colour depth"},
        BadBmp{"run_length_packed", Bmp(3, 1, 8, {kRed}, kGoodRows, 1, 1), "compressed"},
        BadBmp{"table_too_long", Bmp(3, 1, 1, {kRed, kRed, kRed}, kGoodRows, 3), "colour table"},
        BadBmp{"table_cut", Bmp(3, 1, 8, {kRed}, "", 200), "colour table is cut short"},
        BadBmp{"pixels_cut", Cut(Bmp(3, 2, 8, {kRed}, kGoodRows + kGoodRows, 1), 2), "pixel data"},
        BadBmp{"pixels_far_out",
               [] {
                   std::string b = Bmp(3, 1, 8, {kRed}, kGoodRows, 1);
                   // Bytes 10 to 13 hold the pixel offset, low byte first. Setting the top one
                   // turns offset 58 into 0x7F00003A, far behind the end of the file.
                   b[13] = '\x7F';
                   return b;
               }(),
               "pixel data"}),
    [](const testing::TestParamInfo<BadBmp>& testInfo) {
        // The name becomes part of the test's name, so it must be unique in the table and made of
        // letters, digits and underscores.
        return std::string(testInfo.param.name);
    });

TEST(BmpFile, LastRowMayLackItsPaddingAndIndicesBeyondTheTableAreBlack) {
    const std::optional<BmpImage> bmp =
        DecodeBmp(Bmp(3, 1, 8, {kRed}, std::string("\x00\x05\x00", 3), 1));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->image.Pixel(0, 0), kRed);
    // Index 5 lies outside the table of one entry. It reads as black and does not fail the whole
    // file.
    EXPECT_EQ(bmp->image.Pixel(1, 0), (PixelColor{0, 0, 0}));
}

TEST(BmpFile, EveryCutOfAFileFailsWithoutOverReading) {
    // 5 x 3 at 24 bits: rows of 15 bytes padded to 16; the last may lack its padding byte.
    const std::string file = EncodeBmp24(StretchImage(RgbImage(3, 3), 5, 3));
    // 54 header bytes and three rows of 16 make 102 bytes.
    ASSERT_EQ(file.size(), 54 + 3 * 16u);
    // At 101 bytes only the final padding byte is gone, and no pixel needs it.
    EXPECT_TRUE(DecodeBmp(file.substr(0, file.size() - 1)).has_value());
    // Covers the sizes 0 to 100, each of which lacks header or pixel bytes. The bound leaves out
    // 101, which was just shown to decode.
    for (size_t size = 0; size < file.size() - 1; ++size) {
        SCOPED_TRACE(size);
        std::vector<char> exact(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(DecodeBmp(std::string_view(exact.data(), exact.size())).has_value());
    }
    EXPECT_TRUE(DecodeBmp(file).has_value());
}

TEST(BmpFile, ReadBmpFileNamesTheFile) {
    const TempFolder folder("bmp_file");
    std::string error;
    EXPECT_FALSE(ReadBmpFile(folder.Path() / "none.bmp", &error));
    EXPECT_NE(error.find("none.bmp"), std::string::npos);
    WriteFile(folder.Path() / "text.bmp", "hello");
    EXPECT_FALSE(ReadBmpFile(folder.Path() / "text.bmp", &error));
    // The message starts from the file's name, so an error about the contents still tells the user
    // which file it was.
    EXPECT_NE(error.find("text.bmp: not a bitmap file"), std::string::npos) << error;
}

TEST(BmpFile, StretchAveragesTheCoveredArea) {
    RgbImage image(2, 1);
    image.SetPixel(0, 0, {0, 100, 200});
    image.SetPixel(1, 0, {100, 200, 0});
    const RgbImage one = StretchImage(image, 1, 1);
    // Both source pixels fall into one target pixel with equal weight: (0 + 100) / 2 = 50, (100 +
    // 200) / 2 = 150 and (200 + 0) / 2 = 100.
    EXPECT_EQ(one.Pixel(0, 0), (PixelColor{50, 150, 100}));
    const RgbImage wide = StretchImage(image, 4, 2);
    // At 4 x 2 each source pixel covers two whole columns, so the corners keep their exact colours
    // with nothing mixed in.
    EXPECT_EQ(wide.Pixel(0, 0), (PixelColor{0, 100, 200}));
    EXPECT_EQ(wide.Pixel(3, 1), (PixelColor{100, 200, 0}));
    EXPECT_EQ(wide.width, 4);
    EXPECT_EQ(wide.height, 2);
}

TEST(BmpFile, NearestColourTakesTheFirstOfEquals) {
    const ColorTable palette = {{0, 0, 0}, {10, 10, 10}, {10, 10, 10}, {255, 255, 255}};
    // Entries 1 and 2 are the same colour and equally near; the lower index wins, which keeps the
    // written bytes predictable.
    EXPECT_EQ(NearestColorIndex(palette, {9, 9, 12}), 1);
    EXPECT_EQ(NearestColorIndex(palette, {200, 200, 200}), 3);
    // An empty palette has no nearest entry. Callers must test for -1 before using the result as
    // an index.
    EXPECT_EQ(NearestColorIndex({}, {1, 2, 3}), -1);
}

TEST(MissionPicture, UserPictureOfTheSampleGameIsSavedAsEightBits) {
    const fs::path game = fs::path(VANTORRA_SOURCE_DIR) / "gamedata";
    const std::optional<BmpImage> defaultPicture = ReadBmpFile(game / "Data" / "ScEd_default.bmp");
    ASSERT_TRUE(defaultPicture);
    // The palette of this picture is the target of the conversion below, so its depth and its full
    // 256 entries are settled before anything is compared.
    ASSERT_EQ(defaultPicture->bitsPerPixel, 8);
    ASSERT_EQ(defaultPicture->image.width, 400);
    ASSERT_EQ(defaultPicture->image.height, 224);
    const ColorTable defaultPalette = BitmapPalette(*defaultPicture);
    ASSERT_EQ(defaultPalette.size(), 256u);

    fs::path user;
    for (const auto& entry : fs::directory_iterator(game / "Data" / "UserPictures"))
        user = entry.path();
    std::string error;
    const std::optional<BmpImage> userBmp = ReadBmpFile(user, &error);
    ASSERT_TRUE(userBmp) << error;
    EXPECT_EQ(userBmp->bitsPerPixel, 24);
    const std::optional<MissionPicture> picture = LoadMissionPicture(user, &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->palette, HalftoneColorTable()); // a 24-bit picture has no colour table
    EXPECT_EQ(picture->image.width, 400);
    EXPECT_EQ(picture->image.height, 224);

    const TempFolder folder("bmp_file");
    const fs::path out = folder.Path() / "Mission.bmp";
    // The colours to write with come from the default picture and not from `picture->palette`,
    // which holds the half-tone colours.
    ASSERT_TRUE(WriteMissionPicture(out, picture->image, defaultPalette));
    ExpectMissionPicture(ReadFile(out), picture->image, defaultPalette);
    // What was written reads back as the nearest colours.
    const std::optional<BmpImage> back = ReadBmpFile(out);
    ASSERT_TRUE(back);
    // The saved file has one index per pixel, so the user's colour itself may be lost. The check
    // looks up the entry nearest to it and compares with that.
    EXPECT_EQ(back->image.Pixel(0, 0), defaultPalette[static_cast<size_t>(NearestIndex(
                                           defaultPalette, picture->image.Pixel(0, 0)))]);
}

TEST(MissionPicture, ColourTableHasTheEntriesOfTheDefaultPalette) {
    // A default palette of 16 colours: n = 16 in every size field.
    ColorTable palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back({static_cast<std::uint8_t>(i * 17),
                           static_cast<std::uint8_t>(255 - i * 17),
                           static_cast<std::uint8_t>((i * 40) % 256)});
    // Red follows x, green follows y and blue follows their sum, so swapped channels, flipped rows
    // or shifted columns change the result.
    RgbImage picture(400, 224);
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 400; ++x)
            picture.SetPixel(x, y,
                             {static_cast<std::uint8_t>(x * 255 / 399),
                              static_cast<std::uint8_t>(y),
                              static_cast<std::uint8_t>((x + y) % 256)});
    ExpectMissionPicture(EncodeMissionPicture(picture, palette), picture, palette);
    // Without a default palette the half-tone one is used, never an empty table.
    ExpectMissionPicture(EncodeMissionPicture(picture, {}), picture, HalftoneColorTable());
    // A picture of another size is stretched first.
    const std::string small = EncodeMissionPicture(RgbImage(10, 10), palette);
    // 54 header bytes, 16 table entries of four bytes and 400 x 224 = 89600 pixels make 89718. The
    // 10 x 10 input has no influence on the size.
    EXPECT_EQ(small.size(), 54 + 4 * 16 + 89600u);
}

TEST(MissionPicture, WritingReplacesTheFileWholeOrNotAtAll) {
    const TempFolder folder("bmp_file");
    const fs::path out = folder.Path() / "Mission.bmp";
    WriteFile(out, "old picture");
    ASSERT_TRUE(WriteMissionPicture(out, RgbImage(400, 224), HalftoneColorTable()));
    // With 256 colours the size is 54 + 1024 + 89600 = 90678 bytes, so nothing of the old text is
    // left at the end.
    EXPECT_EQ(ReadFile(out).size(), 54 + 4 * 256 + 89600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()),
              1); // no leftovers
    // The parent folder does not exist. The write has to fail without creating it, as the next
    // check confirms.
    EXPECT_FALSE(
        WriteMissionPicture(folder.Path() / "missing" / "Mission.bmp", RgbImage(400, 224), {}));
    EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
}

TEST(MissionPicture, DefaultPictureIsCopiedOnlyWhenNoneIsThere) {
    const TempFolder folder("bmp_file");
    const fs::path defaultPicture = folder.Path() / "default.bmp";
    // Four pixels fill a row of four bytes, so this file needs no row padding.
    const std::string bytes = EncodeBmp8(4, 1, {0, 1, 0, 1}, {kRed, kBlue});
    WriteFile(defaultPicture, bytes);
    const fs::path out = folder.Path() / "Mission.bmp";
    ASSERT_TRUE(CopyDefaultPictureIfMissing(defaultPicture, out));
    EXPECT_EQ(ReadFile(out), bytes);
    // A mission's own picture is kept.
    WriteFile(out, "own picture");
    // True here means that a picture is in place afterwards, not that one was copied.
    EXPECT_TRUE(CopyDefaultPictureIfMissing(defaultPicture, out));
    EXPECT_EQ(ReadFile(out), "own picture");
    // Without a default picture nothing is written.
    const fs::path other = folder.Path() / "Other.bmp";
    EXPECT_FALSE(CopyDefaultPictureIfMissing(folder.Path() / "none.bmp", other));
    EXPECT_FALSE(fs::exists(other));
}

TEST(BmpFile, WrittenFilesReadBack) {
    // A width of 5 forces padding in both formats: 15 bytes become 16 at 24 bits, and 5 become 8
    // at 8 bits.
    RgbImage image(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.SetPixel(
                x, y, {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 80), 7});
    const std::optional<BmpImage> rgb = DecodeBmp(EncodeBmp24(image));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->image.pixels, image.pixels);
    const std::optional<BmpImage> indexed = DecodeBmp(
        EncodeBmp8(5, 3, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}, {kRed, kGreen, kBlue}));
    ASSERT_TRUE(indexed);
    EXPECT_EQ(indexed->colorTable.size(), 3u);
    EXPECT_EQ(indexed->image.Pixel(2, 0), kBlue);
    // Pixel (3, 2) is number 2 * 5 + 3 = 13 in the list, whose value is 1, green. With the rows
    // flipped it would be number 3, red.
    EXPECT_EQ(indexed->image.Pixel(3, 2), kGreen);
}
