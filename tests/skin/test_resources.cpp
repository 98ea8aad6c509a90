// The skin resources: every bitmap at its size and depth, the drawing helpers,
// the texture fill, palettes, fonts and the nation colours.

#include "editor/skin/nation_colors.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"
#include "tests/support/qt_app.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace plotwright::skin;
using namespace testsupport;

namespace {

// One row of the size table below.
struct BitmapSize {
    int id, width, height;
};

// Drives the header test and the comparison with Qt's reader. An id also names the resource, so
// 188 stands for ":/skin/188.bmp"; an id left out of the table is checked by neither test.
const BitmapSize kSizes[] = {
    {188, 80, 80},  {325, 53, 80}, {317, 53, 80}, {328, 80, 56},  {307, 80, 55},  {310, 53, 56},
    {319, 53, 56},  {309, 53, 55}, {318, 53, 55}, {308, 14, 29},  {326, 14, 28},  {320, 47, 60},
    {322, 80, 60},  {323, 40, 60}, {321, 6, 7},   {324, 9, 8},    {330, 80, 80},  {300, 21, 41},
    {302, 71, 41},  {304, 21, 41}, {312, 21, 41}, {311, 71, 41},  {313, 21, 41},  {316, 21, 41},
    {315, 71, 41},  {314, 21, 41}, {301, 8, 8},   {305, 8, 8},    {299, 8, 8},    {303, 8, 8},
    {343, 161, 16}, {348, 20, 16}, {347, 20, 16}, {351, 161, 16}, {350, 6, 16},   {349, 6, 16},
    {335, 26, 26},  {337, 26, 26}, {344, 26, 23}, {340, 15, 36},  {334, 292, 19}, {355, 64, 64},
};

// Reads a little-endian number, starting from its highest byte. The bytes A1 00 give 0 * 256 + 0,
// then 0 * 256 + 161 = 161. The caller must keep at + size within the array, and the value must
// fit in an int.
int Le(const QByteArray& bytes, int at, int size) {
    int v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The counterpart of Le, lowest byte first. A negative value goes out in two's complement: -36 in
// four bytes becomes DC FF FF FF. It overwrites in place, so the array keeps its length.
void PutLe(QByteArray& bytes, int at, int size, std::int64_t value) {
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The check is an EXPECT because an ASSERT can only stand in a function that returns void. After a
// failed open the caller gets an empty array and must cope with it.
QByteArray ResourceBytes(int id) {
    QFile file(QStringLiteral(":/skin/%1.bmp").arg(id));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << id;
    return file.readAll();
}

// What Qt's own bitmap reader makes of the bytes.
QImage ReadByQt(QByteArray bytes) {
    // The buffer works on the array through a pointer, so the by-value parameter has to live until
    // the read is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    // Comparing two QImages also compares their formats, so the result is brought to RGB32 first.
    // A failed read stays null through the conversion.
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(SkinBitmaps, EveryIdHasItsSizeAndTwentyFourBits) {
    TestApp();
    QImage probe;
    // One load up front ends the test at once when the resources cannot be read at all, rather
    // than at the table's first row.
    ASSERT_TRUE(LoadSkinBitmap(probe, 188));
    for (const BitmapSize& s : kSizes) {
        SCOPED_TRACE(s.id);
        QFile file(QStringLiteral(":/skin/%1.bmp").arg(s.id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file header of 14 bytes and the info header of 40 make 54. Le does not check bounds,
        // so this has to hold before the fields are read.
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(Le(bytes, 18, 4), s.width);
        // The height is compared with its sign: a positive one means that the rows are stored from
        // the bottom up.
        EXPECT_EQ(Le(bytes, 22, 4), s.height);
        EXPECT_EQ(Le(bytes, 28, 2), 24);
        QImage image;
        EXPECT_TRUE(LoadSkinBitmap(image, s.id));
        EXPECT_EQ(image.size(), QSize(s.width, s.height));
    }
}

TEST(SkinBitmaps, TheSkinsOwnFormIsReadAsQtReadsIt) {
    TestApp();
    for (const BitmapSize& s : kSizes) {
        SCOPED_TRACE(s.id);
        const QByteArray bytes = ResourceBytes(s.id);
        const QImage byQt = ReadByQt(bytes);
        ASSERT_FALSE(byQt.isNull());
        // Two paths must give Qt's pixels: the plain reader working on the raw bytes, and the load
        // by id below.
        EXPECT_EQ(ReadPlainBitmap(bytes), byQt);
        QImage loaded;
        ASSERT_TRUE(LoadSkinBitmap(loaded, s.id));
        EXPECT_EQ(loaded, byQt);
    }
    // The same pixels stored top-down, with a negative height.
    const QByteArray bottomUp = ResourceBytes(340); // 15 x 36: rows of 45 bytes and 3 of padding
    // The pixels' start is read from the header rather than taken to be 54. Rows are padded to a
    // multiple of four bytes, which turns 45 into 48.
    const int offset = Le(bottomUp, 10, 4), height = Le(bottomUp, 22, 4), stride = 48;
    QByteArray topDown = bottomUp;
    PutLe(topDown, 22, 4, -height);
    // Row 0 takes the old row 35, row 1 takes row 34, and so on. The source is the untouched copy,
    // and each replacement is as long as what it replaces, so nothing shifts.
    for (int row = 0; row < height; ++row)
        topDown.replace(offset + row * stride, stride,
                        bottomUp.mid(offset + (height - 1 - row) * stride, stride));
    EXPECT_EQ(ReadPlainBitmap(topDown), ReadByQt(bottomUp));
}

TEST(SkinBitmaps, AnyOtherFormIsLeftToQtsReader) {
    // The unchanged bytes must be accepted first, or the null results below would prove nothing
    // about the changes.
    const QByteArray plain = ResourceBytes(301);
    ASSERT_FALSE(ReadPlainBitmap(plain).isNull());
    struct Change {
        const char* what;
        // Where the field starts in the file and how many bytes it has, as PutLe takes them.
        int at, size;
        std::int64_t value;
    };
    // Each entry spoils one header field. The value is written lowest byte first, so 0x4142 puts
    // "BA" where "BM" belongs. An 8 x 8 bitmap has 8 rows of 24 bytes, 192 in all, which cannot
    // follow a start at 1000.
    const Change changes[] = {
        {"no BM", 0, 2, 0x4142},  {"a larger header", 14, 4, 108},
        {"two planes", 26, 2, 2}, {"32 bits a pixel", 28, 2, 32},
        {"compressed", 30, 4, 1}, {"no width", 18, 4, 0},
        {"no height", 22, 4, 0},  {"pixels past the end", 10, 4, 1000},
    };
    for (const Change& change : changes) {
        // A fresh copy each time, so that a refusal comes from this one change and not from an
        // earlier one.
        QByteArray bytes = plain;
        PutLe(bytes, change.at, change.size, change.value);
        EXPECT_TRUE(ReadPlainBitmap(bytes).isNull()) << change.what;
    }
    // One missing byte leaves the last stored row incomplete.
    EXPECT_TRUE(ReadPlainBitmap(plain.left(plain.size() - 1)).isNull()) << "cut short";
    // Twenty bytes end in the middle of the width field, which covers bytes 18 to 21.
    EXPECT_TRUE(ReadPlainBitmap(plain.left(20)).isNull()) << "headers cut short";
}

// The editor's start loads the main window's sets on a thread while Qt
// starts (run alone, as ctest runs it, before any application object): what
// the window then draws is what the main thread would have loaded.
TEST(SkinBitmaps, TheWindowsSetsLoadOnAThreadOfTheirOwn) {
    // The join comes before anything else, so the loading is over before TestApp is called and
    // before SkinBitmap is asked.
    LoadWindowBitmapsAhead().join();
    TestApp();
    using namespace skinbmp;
    for (const int id : {kBackground, kPlateMiddle, kCornerBottomRight, kFaceNormalMiddle,
                         kButtonBottomRight, kRowTile, kHighlightTile, kThumb, kTrack}) {
        SCOPED_TRACE(id);
        // Loaded here by id on the main thread, as the measure for what SkinBitmap hands out.
        QImage onMain;
        ASSERT_TRUE(LoadSkinBitmap(onMain, id));
        EXPECT_EQ(SkinBitmap(id), onMain);
    }
}

TEST(SkinBitmaps, AMissingBitmapIsEmptyAndDrawsNothing) {
    TestApp();
    // The image starts out valid, so the null check below shows that a failed load clears what was
    // there.
    QImage image(QSize(4, 4), QImage::Format_RGB32);
    EXPECT_FALSE(LoadSkinBitmap(image, 9999));
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(BitmapWidth(9999), 0);
    QImage canvas(10, 10, QImage::Format_RGB32);
    // A plain red canvas gives away any of the three helpers that paints something for an empty
    // bitmap.
    canvas.fill(Qt::red);
    QPainter dc(&canvas);
    DrawBitmap(dc, image, 0, 0);
    TileBitmap(dc, image, QRect(0, 0, 10, 10));
    DrawBitmapInRect(dc, image, QRect(0, 0, 10, 10));
    dc.end();
    EXPECT_EQ(canvas.pixel(5, 5), QColor(Qt::red).rgb());
}

TEST(DrawingHelpers, TileCopyAndPartialCopy) {
    TestApp();
    QImage tile;
    ASSERT_TRUE(LoadSkinBitmap(tile, 340)); // 15 x 36
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    QPainter dc(&canvas);
    // The area of 40 x 80 takes three columns and three rows of the 15 x 36 tile, the last column
    // cut to 10 pixels and the last row to 8.
    TileBitmap(dc, tile, QRect(5, 5, 40, 80));
    DrawBitmapInRect(dc, tile, QRect(60, 10, 10, 200));
    DrawBitmap(dc, tile, 80, 50);
    dc.end();
    // The third tile across and down starts 30 and 72 pixels into the area, and its pixel (3, 7)
    // is looked up there.
    EXPECT_EQ(canvas.pixel(5 + 30 + 3, 5 + 72 + 7), tile.pixel(3, 7));
    // The last pixel inside the area: 39 % 15 = 9 and 79 % 36 = 7.
    EXPECT_EQ(canvas.pixel(5 + 39, 5 + 79), tile.pixel(39 % 15, 79 % 36));
    EXPECT_EQ(canvas.pixel(45, 50), QColor(Qt::red).rgb()); // the tiling is cut
    EXPECT_EQ(canvas.pixel(5, 85), QColor(Qt::red).rgb());
    // The rectangle is narrower and taller than the bitmap: columns stop after 10 of 15, rows
    // after the bitmap's 36.
    EXPECT_EQ(canvas.pixel(69, 45), tile.pixel(9, 35));
    EXPECT_EQ(canvas.pixel(70, 20), QColor(Qt::red).rgb());
    EXPECT_EQ(canvas.pixel(65, 46), QColor(Qt::red).rgb()); // only the bitmap's own rows
    EXPECT_EQ(canvas.pixel(94, 85), tile.pixel(14, 35));
}

// The expected texel is worked out independently for each pixel, with offsets before, inside and
// beyond the 64 x 64 texture.
TEST(FillTextureRgb, WrapsAroundAlsoForNegativeOffsets) {
    TestApp();
    QImage texture;
    ASSERT_TRUE(LoadSkinBitmap(texture, 355));
    struct Case {
        int x0, y0;
    };
    for (const Case c : {Case{0, 0}, Case{60, 130}, Case{-1, -65}, Case{-200, 7}}) {
        SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0));
        const int w = 9, h = 5;
        // Rows follow one another without padding, 27 bytes for 9 pixels. The filler byte makes a
        // pixel that was never written likely to show.
        std::vector<unsigned char> buffer(w * h * 3, 0xAB);
        FillTextureRgb(buffer.data(), w, h, c.x0, c.y0);
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j) {
                // The remainder of a negative number is negative or zero in C++, hence the added
                // 64: -65 % 64 is -1, and (-1 + 64) % 64 gives 63.
                const int ty = ((c.y0 + i) % 64 + 64) % 64, tx = ((c.x0 + j) % 64 + 64) % 64;
                const QRgb p = texture.pixel(tx, ty);
                const unsigned char* px = &buffer[(i * w + j) * 3];
                // The bytes of a pixel lie in the order blue, green, red.
                ASSERT_EQ(px[0], qBlue(p));
                ASSERT_EQ(px[1], qGreen(p));
                ASSERT_EQ(px[2], qRed(p));
            }
    }
}

TEST(PaletteFromBitmap, ColourTableOrHalftone) {
    TestApp();
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)});
    QList<QRgb> palette;
    PaletteFromBitmap(indexed, palette);
    EXPECT_EQ(palette, indexed.colorTable());
    QImage deep;
    ASSERT_TRUE(LoadSkinBitmap(deep, 188));
    // The list still holds the three colours from above, so the size of 256 also shows that they
    // are replaced and not added to.
    PaletteFromBitmap(deep, palette);
    EXPECT_EQ(palette.size(), 256);
    EXPECT_EQ(palette, HalftonePalette());
    EXPECT_EQ(palette.front(), qRgb(0, 0, 0));
}

TEST(SharedGdi, FontsResolveToTheirMetricTwins) {
    TestApp();
    // The shared fonts, pens and brushes are created before Gdi() is read.
    CreateSharedGdi();
    const SharedGdi& gdi = Gdi();
    // QFontInfo tells the face that Qt really uses, while QFont::family() further down tells the
    // one asked for.
    EXPECT_EQ(QFontInfo(gdi.captionFont).family(), "Liberation Serif");
    EXPECT_EQ(QFontInfo(gdi.itemFont).family(), "Liberation Sans");
    // Each asks for a face that is installed, so that Qt looks for no fallback.
    const QStringList installed = QFontDatabase::families();
    for (const QFont* font :
         {&gdi.captionFont, &gdi.captionFontBold, &gdi.itemFont, &gdi.itemFontBold})
        EXPECT_TRUE(installed.contains(font->family())) << font->family().toStdString();
    EXPECT_EQ(gdi.captionFont.pixelSize(), 14);
    EXPECT_EQ(gdi.itemFontBold.pixelSize(), 11);
    EXPECT_EQ(gdi.captionFontBold.weight(), QFont::Bold);
    EXPECT_EQ(gdi.itemFont.weight(), QFont::Normal);
    EXPECT_EQ(gdi.treePen1.color(), QColor(99, 64, 24));
    EXPECT_EQ(gdi.listPen.color(), QColor(100, 70, 40));
    EXPECT_EQ(gdi.hollowBrush.style(), Qt::NoBrush);
}

TEST(NationColors, TheEightColours) {
    const RgbColor expected[] = {{164, 0, 0},    {0, 60, 192}, {44, 180, 148},  {152, 72, 176},
                                 {240, 132, 20}, {40, 40, 60}, {224, 224, 224}, {104, 64, 20}};
    // Compared by index, so the order of the colours is checked along with their values.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(NationColors[static_cast<size_t>(i)], expected[i]) << i;
}

TEST(TextBoundary, Windows1251RoundTrip) {
    // One byte a letter: C2 is the first letter and B9 the number sign. The space after B9 ends
    // the hex escape, which would otherwise take in the 7 as well.
    const std::string text = "\xc2\xee\xe9\xf1\xea\xee \xb9 7";
    EXPECT_EQ(ToQt(text), QString::fromUtf8("Войско № 7"));
    EXPECT_EQ(FromQt(ToQt(text)), text);
}
