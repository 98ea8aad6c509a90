// The .gp reader on files assembled byte by byte: unpacking of every kind, run
// lines, the blend rules on a known background, the palette file through the
// drive mapping, the preview, and damaged files.

#include "editor/files/gp_picture.h"
#include "tests/files/gp_test_support.h"
#include "tests/support/files.h"
#include "tests/support/game_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace plotwright::files;

namespace fs = std::filesystem;
using testsupport::GameFolder;
using testsupport::WriteFile;
using namespace gptest;

namespace {

// Background (red 40, green 100, blue 200) everywhere.
const PixelColor kOld{40, 100, 200};
// The colour the drawing tests look for. `TestPalette` puts it at entry 7 for data of whole bytes
// and at 213 for two-bit data, where the value 1 means 212 + 1.
const PixelColor kQ{240, 20, 120};

// Fills the background for the decoder and the preview. The buffer takes blue, green, red per
// pixel with no padding between rows. The origin is ignored because the colour is the same
// everywhere.
void FillOld(unsigned char* buffer, int width, int height, int, int) {
    for (int i = 0; i < width * height; ++i) {
        buffer[i * 3] = kOld.blue;
        buffer[i * 3 + 1] = kOld.green;
        buffer[i * 3 + 2] = kOld.red;
    }
}

// Ramps make neighbouring entries differ, so that a wrong index shows: entry 3 is (3, 252, 1).
// Entry 0 is replaced because the dimming kinds add it to the background, and a black entry would
// hide that.
GpPalette TestPalette() {
    GpPalette palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] = {static_cast<std::uint8_t>(i),
                                           static_cast<std::uint8_t>(255 - i),
                                           static_cast<std::uint8_t>(i / 2)};
    palette[0] = {10, 20, 90};
    palette[7] = kQ;
    palette[213] = kQ;
    return palette;
}

// Decodes one frame with the fixed palette. An `EXPECT` does not leave the function, and an
// `ASSERT` can't be used where a value is returned, so a missing header is caught by hand before
// it is dereferenced.
GpFrame DecodeOnly(const std::string& file, int frame = 0,
                   const GpBackground& background = FillOld) {
    const std::optional<GpHeader> header = ParseGpHeader(file);
    EXPECT_TRUE(header.has_value());
    if (!header)
        return {};
    return DecodeGpFrame(file, *header, frame, TestPalette(), background);
}

// A part that draws two pixels at columns 1 and 2 of a 4 x 1 canvas.
TestPart TwoPixels(int kind, std::uint32_t storedLength, std::string data) {
    TestPart part;
    part.kind = kind;
    part.width = 4;
    part.height = 1;
    // Set apart from the size of `data`, so that packed kinds can state their unpacked length and
    // damaged cases can claim more than they hold.
    part.storedLength = storedLength;
    // One pair: skip 1, draw 2. Columns 0 and 3 stay background and show any run that starts too
    // early or ends too late.
    part.lines = {Pairs({{1, 2}})};
    part.data = std::move(data);
    return part;
}

} // namespace

TEST(GpPicture, KindOneByteE4GivesIndices212To215) {
    GpPalette palette{};
    for (int i = 0; i < 4; ++i)
        palette[static_cast<size_t>(212 + i)] = {static_cast<std::uint8_t>(10 * (i + 1)), 0, 0};
    TestPart part;
    part.kind = 1;
    part.width = 4;
    part.height = 1;
    // The length counts unpacked pixels. Four of them sit in the single data byte below.
    part.storedLength = 4;
    part.lines = {Pairs({{0, 4}})};
    // 0xE4 is 11 10 01 00 in bits. Taken from the lowest pair up, that gives 0, 1, 2, 3, hence the
    // entries 212, 213, 214, 215 from left to right.
    part.data = "\xE4";
    const std::string file = GpFile(1, "", {{part}});
    const GpFrame frame = DecodeGpFrame(file, *ParseGpHeader(file), 0, palette);
    ASSERT_TRUE(frame.decoded) << frame.problem;
    ASSERT_EQ(frame.image.width, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame.image.Pixel(i, 0), palette[static_cast<size_t>(212 + i)]);
    }
}

// One way of drawing two pixels and the colour both must end up with.
struct BlendCase {
    const char* name;
    int kind;
    // Kinds 43 and 44 have a fixed amount on top of this value: the table pairs 2 with 262146 =
    // 262144 + 2, and 0 with 524288. The shadow kind has no data at all and states 0.
    std::uint32_t storedLength;
    std::string data;
    // For kinds 2, 3 and 4 the data colour gets one, two or three quarters. Quarter red is (3 * 40
    // + 240) / 4 = 90. Shadow keeps three quarters of the background: 40 becomes 30, 100 becomes
    // 75 and 200 becomes 150.
    PixelColor expected;
};

class GpBlend : public testing::TestWithParam<BlendCase> {};

// In the dimming cases data value 7 keeps 1/8 of the background and adds entry 0, so red is 40 / 8
// + 10 = 15. Value 8 keeps all of it, and blue 200 + 90 is capped at 255. Kind 39 multiplies by
// (32 - value) / 32: value 7 turns 40 into 31. Value 40 gives a factor of -8 / 32, and the result
// -10 is stored as its low byte, 246.
TEST_P(GpBlend, DrawsOnKnownBackground) {
    const BlendCase& c = GetParam();
    // The dictionary holds the value 7 for kind 0.
    const std::string file =
        GpFile(1, std::string(8, '\x07'), {{TwoPixels(c.kind, c.storedLength, c.data)}});
    const GpFrame frame = DecodeOnly(file);
    ASSERT_TRUE(frame.decoded) << frame.problem;
    ASSERT_EQ(frame.image.width, 4);
    ASSERT_EQ(frame.image.height, 1);
    // The two outer columns are not covered by the run and must keep the background exactly,
    // whatever the kind does.
    EXPECT_EQ(frame.image.Pixel(0, 0), kOld);
    EXPECT_EQ(frame.image.Pixel(1, 0), c.expected);
    EXPECT_EQ(frame.image.Pixel(2, 0), c.expected);
    EXPECT_EQ(frame.image.Pixel(3, 0), kOld);
}

// Old pixel (40, 100, 200); Q = (240, 20, 120) is entry 7 (and 213); entry 0 is (10, 20, 90).
INSTANTIATE_TEST_SUITE_P(
    EveryKind, GpBlend,
    testing::Values(
        // flag 1 first: a code for 3 bytes at dictionary offset 0, cut to the length 2
        BlendCase{"packed_with_dictionary", 0, 2, std::string("\x80\x00\x00", 3), kQ},
        BlendCase{"two_bits", 1, 2, "\x55", kQ}, BlendCase{"plain", 11, 2, "\x07\x07", kQ},
        BlendCase{"quarter", 2, 2, "\x07\x07", {90, 80, 180}},
        BlendCase{"half", 3, 2, "\x07\x07", {140, 60, 160}},
        BlendCase{"three_quarters", 4, 2, "\x07\x07", {190, 40, 140}},
        BlendCase{"full_41", 41, 2, "\x07\x07", kQ},
        // a literal, then a code copying from one byte back
        BlendCase{"packed_with_history", 42, 2, std::string("\x02\x07\x00\x00", 4), kQ},
        BlendCase{"long_43", 43, 2, RepeatWithHistory(7, 262146), kQ},
        BlendCase{"longer_44", 44, 0, RepeatWithHistory(7, 524288), kQ},
        BlendCase{"shadow", 5, 0, "", {30, 75, 150}},
        BlendCase{"dim_6", 6, 2, "\x07\x07", {15, 32, 115}},
        BlendCase{"dim_7", 7, 2, "\x03\x03", {35, 82, 215}},
        BlendCase{"dim_capped", 6, 2, "\x08\x08", {50, 120, 255}},
        BlendCase{"darken", 39, 2, "\x07\x07", {31, 78, 156}},
        BlendCase{"darken_low_bits", 39, 2, "\x28\x28", {246, 231, 206}},
        BlendCase{"skipped_kind", 20, 2, "\x07\x07", kOld}),
    [](const testing::TestParamInfo<BlendCase>& testInfo) {
        // GoogleTest appends this to the test's name, so the names in the table have to be unique
        // and free of spaces and hyphens.
        return std::string(testInfo.param.name);
    });

TEST(GpPicture, RunGroupsOfBothFormsFromRowYDown) {
    TestPart part;
    part.kind = 11;
    part.x = 2;
    part.y = 1;
    part.width = 40;
    part.height = 3;
    // The sum follows the drawn pixels of the lines below: 2, then 18, then none, then 2 + 1.
    part.storedLength = 2 + 18 + 3;
    // line 1: skip 16 + 1, draw 16 + 2; line 2: nothing; line 3: skip 1, draw 2, skip 0, draw 1
    part.lines = {Pairs({{0, 2}}), Packed(true, true, {0x21}), Pairs({}),
                  Packed(false, false, {0x21, 0x10})};
    // Drawn pixels use up one byte each and skipped ones none, so 23 bytes are exactly enough. One
    // run read too long would need a byte that isn't there and fail the frame.
    part.data = std::string(23, '\x07');
    part.height = 4;
    const GpFrame frame = DecodeOnly(GpFile(1, "", {{part}}));
    ASSERT_TRUE(frame.decoded) << frame.problem;
    EXPECT_EQ(frame.image.width, 44); // 2 + 40 rounded up to a multiple of 4
    // Row 1 plus four lines. Only the width is rounded up, the height is not.
    EXPECT_EQ(frame.image.height, 5);
    auto drawn = [&](int x, int y) { return frame.image.Pixel(x, y) == kQ; };
    // The first line skips nothing and draws two, starting at the part's own x of 2.
    EXPECT_TRUE(drawn(2, 1) && drawn(3, 1) && !drawn(4, 1) && !drawn(1, 1));
    for (int x = 0; x < 44; ++x) {
        SCOPED_TRACE(x);
        // The packed byte 0x21 carries the skip in its low half and the draw count in its high
        // half, with 16 added to each by the two flags. Skip 17, draw 18 covers the columns 19 to
        // 36.
        EXPECT_EQ(drawn(x, 2), x >= 2 + 17 && x < 2 + 17 + 18);
        EXPECT_FALSE(drawn(x, 3));
        // The second group skips nothing, so its single pixel follows the first two directly:
        // columns 3, 4 and 5.
        EXPECT_EQ(drawn(x, 4), x == 3 || x == 4 || x == 5);
        EXPECT_FALSE(drawn(x, 0));
    }
}

TEST(GpPicture, CanvasIsLargestExtentAndBackgroundIsTiledFromItsCentre) {
    TestPart a = TwoPixels(11, 2, "\x07\x07");
    TestPart b = TwoPixels(11, 2, "\x07\x07");
    b.x = 5;
    b.y = 7;
    b.width = -6; // the absolute value counts
    b.height = 2;
    int seenX0 = 0, seenY0 = 0, seenW = 0, seenH = 0;
    // The background function notes what it was called with, then fills the buffer as usual, so
    // that the pixel check at the end still has a known colour around it.
    const GpFrame frame = DecodeOnly(GpFile(1, "", {{a, b}}), 0,
                                     [&](unsigned char* buffer, int w, int h, int x0, int y0) {
                                         seenW = w;
                                         seenH = h;
                                         seenX0 = x0;
                                         seenY0 = y0;
                                         FillOld(buffer, w, h, x0, y0);
                                     });
    ASSERT_TRUE(frame.decoded) << frame.problem;
    EXPECT_EQ(frame.image.width, 12); // 5 + 6 rounded up
    // The second part reaches lowest, 7 + 2 = 9. The first ends at row 1 and does not matter.
    EXPECT_EQ(frame.image.height, 9);
    EXPECT_EQ(seenW, 12);
    EXPECT_EQ(seenH, 9);
    // The origin passed on is minus half the canvas: -12 / 2 = -6, and for the odd height 9 / 2 is
    // cut to 4.
    EXPECT_EQ(seenX0, -6);
    EXPECT_EQ(seenY0, -4);
    // The part starts at x = 5 and skips one column. Its negative width counts only for the canvas
    // and does not mirror the drawing.
    EXPECT_EQ(frame.image.Pixel(6, 7), kQ);
}

TEST(GpPicture, LaterPartsDrawOverEarlierOnes) {
    TestPart below = TwoPixels(11, 2, "\x01\x01");
    // Kind 3 mixes half and half, so the result depends on what is already there. In the reverse
    // order the plain part would simply cover it and leave entry 1.
    TestPart above = TwoPixels(3, 2, "\x07\x07");
    const GpFrame frame = DecodeOnly(GpFile(1, "", {{below, above}}));
    ASSERT_TRUE(frame.decoded);
    const PixelColor one = TestPalette()[1];
    // Entry 1 is (1, 254, 0). Mixed with Q it gives red 482 / 4 = 120, green 548 / 4 = 137 and
    // blue 240 / 4 = 60, with fractions cut off.
    const PixelColor expected{static_cast<std::uint8_t>((2 * kQ.red + 2 * one.red) / 4),
                              static_cast<std::uint8_t>((2 * kQ.green + 2 * one.green) / 4),
                              static_cast<std::uint8_t>((2 * kQ.blue + 2 * one.blue) / 4)};
    EXPECT_EQ(frame.image.Pixel(1, 0), expected);
}

// --- damaged files

struct DamageCase {
    const char* name;
    // A function, so the bytes are put together only when the case runs.
    std::function<std::string()> file;
    bool decoded;    // the frame decodes (possibly with less drawn)
    int drawnPixels; // pixels of colour Q when it decodes
};

// Separates two outcomes: damage that makes a frame unusable refuses it whole, while a bad link or
// a run over the edge only limits what is drawn.
class GpDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(GpDamage, NeverReadsOutsideTheFile) {
    const DamageCase& c = GetParam();
    const std::string file = c.file();
    // A copy of exactly the file's size, so that the sanitizers catch any read past it.
    std::vector<char> exact(file.begin(), file.end());
    const std::string_view bytes(exact.data(), exact.size());
    const std::optional<GpHeader> header = ParseGpHeader(bytes);
    // The damage in the table lies behind the header, so the header itself must still parse.
    // Header damage has its own test.
    ASSERT_TRUE(header.has_value());
    const GpFrame frame = DecodeGpFrame(bytes, *header, 0, TestPalette(), FillOld);
    EXPECT_EQ(frame.decoded, c.decoded) << frame.problem;
    // A refused frame must come without pixels and with a reason, so that a caller can't show a
    // half-drawn image by mistake.
    if (!frame.decoded) {
        EXPECT_TRUE(frame.image.Empty());
        EXPECT_FALSE(frame.problem.empty());
        return;
    }
    // Counting pixels of colour Q shows that a part was drawn, and that runs were clipped, without
    // describing the whole canvas.
    int drawn = 0;
    for (int y = 0; y < frame.image.height; ++y)
        for (int x = 0; x < frame.image.width; ++x)
            drawn += frame.image.Pixel(x, y) == kQ;
    EXPECT_EQ(drawn, c.drawnPixels);
}

namespace {

// A file of one frame with one part, palette number 1 and an empty dictionary.
std::string Plain(TestPart part) {
    return GpFile(1, "", {{std::move(part)}});
}

// Changes only the size of the part. It still draws two pixels from two data bytes, so the outcome
// depends on the canvas limit alone.
TestPart Wide(int width, int height) {
    TestPart part = TwoPixels(11, 2, "\x07\x07");
    part.width = width;
    part.height = height;
    return part;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, GpDamage,
    testing::Values(
        DamageCase{"frame_starts_outside",
                   [] {
                       std::string f = Plain(TwoPixels(11, 2, "\x07\x07"));
                       // Byte 14 is where the frame table begins. The first entry now points ten
                       // bytes before the end of the file, too near for a frame to fit.
                       SetLe32(f, 14, static_cast<std::uint32_t>(f.size() - 10));
                       return f;
                   },
                   false, 0},
        DamageCase{"chain_loops_back_to_its_start",
                   [] {
                       TestPart a = TwoPixels(11, 2, "\x07\x07");
                       a.fixedNext = true;
                       // Links count from the start of the frame, so 0 leads back to this same
                       // part. It is drawn, and then the chain has to end.
                       a.next = 0;
                       return Plain(a);
                   },
                   true, 2},
        DamageCase{"chain_loops_over_two_parts",
                   [] {
                       TestPart a = TwoPixels(11, 2, "\x07\x07");
                       TestPart b = TwoPixels(3, 2, "\x07\x07");
                       // The second part lies beside the first and is blended half and half, which
                       // gives (140, 60, 160) and not Q. The expected two pixels are therefore
                       // those of the first part.
                       b.x = 8;
                       b.fixedNext = true;
                       b.next = 0;
                       return GpFile(1, "", {{a, b}});
                   },
                   true, 2},
        DamageCase{"chain_leaves_the_file",
                   [] {
                       TestPart a = TwoPixels(11, 2, "\x07\x07");
                       a.fixedNext = true;
                       // The link is followed only after its part is drawn, so a bad one ends the
                       // chain and the two pixels stay.
                       a.next = 100000;
                       return Plain(a);
                   },
                   true, 2},
        DamageCase{"chain_points_before_the_frame",
                   [] {
                       TestPart a = TwoPixels(11, 2, "\x07\x07");
                       a.fixedNext = true;
                       // A negative link would lead to bytes before the frame. It ends the chain
                       // in the same way as one past the end.
                       a.next = -20;
                       return Plain(a);
                   },
                   true, 2},
        DamageCase{"canvas_of_4096_is_allowed", [] { return Plain(Wide(4096, 1)); }, true, 2},
        DamageCase{"canvas_rounded_up_to_4096", [] { return Plain(Wide(4093, 1)); }, true, 2},
        DamageCase{"canvas_wider_than_4096", [] { return Plain(Wide(4097, 1)); }, false, 0},
        DamageCase{"canvas_higher_than_4096", [] { return Plain(Wide(4, 4097)); }, false, 0},
        DamageCase{"x_far_out",
                   [] {
                       TestPart p = TwoPixels(11, 2, "\x07\x07");
                       // The canvas would have to be 65535 + 4 pixels wide, far over the limit of
                       // 4096, although the part itself is small.
                       p.x = 65535;
                       return Plain(p);
                   },
                   false, 0},
        DamageCase{"kind_38_fails_the_frame", [] { return Plain(TwoPixels(38, 2, "\x07\x07")); },
                   false, 0},
        DamageCase{"plain_data_leaves_the_file",
                   [] { return Plain(TwoPixels(11, 200, "\x07\x07")); }, false, 0},
        DamageCase{"data_offset_beyond_the_file",
                   [] {
                       TestPart p = TwoPixels(11, 2, "\x07\x07");
                       // The data would begin far behind the end of this short file, so there is
                       // nothing to draw with and the frame is refused.
                       p.dataOffset = 60000;
                       return Plain(p);
                   },
                   false, 0},
        DamageCase{"dictionary_code_beyond_the_file",
                   [] { return Plain(TwoPixels(0, 2, std::string("\x80\xFF\x0F", 3))); }, false, 0},
        DamageCase{"packed_data_ends_early",
                   [] { return Plain(TwoPixels(42, 30, std::string("\x00\x07", 2))); }, false, 0},
        DamageCase{"history_code_reaches_back_too_far",
                   [] { return Plain(TwoPixels(42, 2, std::string("\x02\x07\x05\x00", 4))); },
                   false, 0},
        DamageCase{"runs_draw_more_than_the_data", [] { return Plain(TwoPixels(11, 1, "\x07")); },
                   false, 0},
        DamageCase{"run_lines_leave_the_file",
                   [] {
                       TestPart p = TwoPixels(5, 0, ""); // kind 5 has no data
                       // Three pairs make the line long enough for the cut of three bytes below to
                       // fall inside the run lines.
                       p.lines = {Pairs({{0, 1}, {0, 1}, {0, 1}})};
                       std::string f = Plain(p);
                       f.resize(f.size() - 3);
                       return f;
                   },
                   false, 0},
        DamageCase{"runs_past_the_right_edge_are_clipped",
                   [] {
                       TestPart p = TwoPixels(11, 10, std::string(10, '\x07'));
                       // The run covers columns 2 to 11 of a canvas 4 wide. Only columns 2 and 3
                       // are drawn, and there is data for all ten pixels, so the edge is the only
                       // thing tested.
                       p.lines = {Pairs({{2, 10}})};
                       return Plain(p);
                   },
                   true, 2},
        DamageCase{"lines_below_the_canvas_are_ignored",
                   [] {
                       TestPart p = TwoPixels(11, 4, std::string(4, '\x07'));
                       // The part keeps its height of 1 but brings two lines. Four data bytes are
                       // enough for both, so only the canvas can stop the second.
                       p.lines = {Pairs({{1, 2}}),
                                  Pairs({{1, 2}})}; // height 1: the second line is outside
                       return Plain(p);
                   },
                   true, 2},
        DamageCase{"frame_without_size",
                   [] {
                       TestPart p = TwoPixels(11, 2, "\x07\x07");
                       // A part without extent is valid: the frame decodes, but there is no canvas
                       // to draw on.
                       p.width = 0;
                       p.height = 0;
                       return Plain(p);
                   },
                   true, 0}),
    [](const testing::TestParamInfo<DamageCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST(GpPicture, PartsUnpackingFarMoreThanTheCanvasHoldsFailTheFrame) {
    // Twenty parts share one packed stream of 262143 bytes; each draws two pixels.
    const std::string shared = RepeatWithHistory(7, 262143);
    std::vector<TestPart> parts(20, TwoPixels(42, 262143, ""));
    // Every part has the same size here because each carries the same run line and no data of its
    // own. The offsets below rely on that.
    const size_t partSize = PartBytes(parts[0]).size();
    // Data offsets count from the part's own start. Part 0 is 20 part sizes before the shared
    // stream and the last part one, so they all name the same bytes.
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i].dataOffset = static_cast<std::int64_t>((parts.size() - i) * partSize);
    std::string file = GpFile(1, "", {parts});
    // The stream has to follow the last part directly, or the offsets worked out above would miss
    // it.
    file += shared;
    const GpFrame frame = DecodeOnly(file);
    // Twenty streams would unpack to 5242860 bytes for a canvas of four pixels. The limit is on
    // the total, since a single one of them is accepted.
    EXPECT_FALSE(frame.decoded);
    EXPECT_NE(frame.problem.find("far more"), std::string::npos) << frame.problem;
    // Three of them are fine.
    parts.resize(3);
    // With three parts the stream moves closer, so the offsets have to be worked out again before
    // the file is built.
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i].dataOffset = static_cast<std::int64_t>((parts.size() - i) * partSize);
    file = GpFile(1, "", {parts}) + shared;
    EXPECT_TRUE(DecodeOnly(file).decoded);
}

TEST(GpPicture, HeaderDamage) {
    // The frame table begins at byte 14, so 13 bytes can't hold even the part before it.
    EXPECT_FALSE(ParseGpHeader(std::string(13, '\0')).has_value());
    std::string file =
        GpFile(1, "", {{TwoPixels(11, 2, "\x07\x07")}, {TwoPixels(11, 2, "\x07\x07")}});
    std::string error;
    // 18 bytes hold the 14 before the table and one entry of four, but the file has two frames.
    EXPECT_FALSE(ParseGpHeader(std::string_view(file).substr(0, 18), &error).has_value());
    EXPECT_EQ(error, "the frame table leaves the file");
    const std::optional<GpHeader> header = ParseGpHeader(file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frameCount, 2);
    // The valid numbers are 0 and 1. One past the end and a negative one give a frame that isn't
    // decoded, and no read outside the table.
    EXPECT_FALSE(DecodeGpFrame(file, *header, 2, TestPalette()).decoded);
    EXPECT_FALSE(DecodeGpFrame(file, *header, -1, TestPalette()).decoded);
}

TEST(GpPicture, EveryCutOfAFileIsReadSafely) {
    TestPart a = TwoPixels(42, 6, std::string("\x02\x07\x00\x40", 4));
    // The lines draw 3 and 3 pixels, matching the stored length of 6. The packed byte 0x30 means
    // skip 0, draw 3.
    a.lines = {Pairs({{0, 3}}), Packed(false, false, {0x30})};
    a.height = 2;
    TestPart b = TwoPixels(0, 2, std::string("\x80\x00\x00", 3));
    // Two frames bring together history packing, dictionary packing and two-bit data, so the cuts
    // fall into each kind of structure.
    const std::string file = GpFile(1, std::string(8, '\x07'), {{a, b}, {TwoPixels(1, 2, "\x55")}});
    // The bound includes the full size, so the last round proves that the uncut file decodes.
    for (size_t size = 0; size <= file.size(); ++size) {
        SCOPED_TRACE(size);
        std::vector<char> exact(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string_view bytes(exact.data(), exact.size());
        const std::optional<GpHeader> header = ParseGpHeader(bytes);
        if (!header)
            continue;
        for (int i = 0; i < header->frameCount; ++i) {
            const GpFrame frame = DecodeGpFrame(bytes, *header, i, TestPalette(), FillOld);
            // For shorter sizes either result is allowed, because a frame lying wholly before the
            // cut may still decode. There the test is about reads staying inside the buffer.
            if (size == file.size()) {
                EXPECT_TRUE(frame.decoded) << frame.problem;
            }
        }
    }
}

// --- palette file and whole pictures

class GpPictureFile : public testing::Test {
protected:
    // The second frame uses kind 38, which is refused, so each picture written here has one good
    // and one failed frame.
    fs::path WritePicture(int paletteNumber) {
        const fs::path path = folder_.Game() / "picture.gp";
        WriteFile(path, GpFile(paletteNumber, "",
                               {{TwoPixels(11, 2, "\x07\x07")}, {TwoPixels(38, 2, "\x07\x07")}}));
        return path;
    }
    // The folder "9" is fixed, so a picture must be written with palette number 9 to find this
    // file. `folderName` is left open to try another spelling.
    void WritePalette(const std::string& folderName, const std::string& bytes) {
        WriteFile(folder_.DriveC() / folderName / "9" / "agew_1.pal", bytes);
    }

    const GameFolder folder_{"gp_picture"}; // the drive C of the palettes too
};

TEST_F(GpPictureFile, PaletteIsReadThroughDriveC) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += {static_cast<char>(i), static_cast<char>(i / 2), static_cast<char>(255 - i)};
    WritePalette("gparch", bytes); // the game writes "GpArch": found ignoring case
    EXPECT_EQ(GpPaletteGamePath(9), "c:\\GpArch\\9\\agew_1.pal");
    // Starts all black, so the colours checked below can only come from the palette file.
    GpPalette kept{};
    const std::optional<GpPicture> picture = ReadGpPicture(WritePicture(9), kept, FillOld);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->hasPalette);
    EXPECT_EQ(picture->paletteNumber, 9);
    // The caller's palette is overwritten by the read. The file stores red, green, blue in that
    // order, so entry 7 is 7, 7 / 2 = 3 and 255 - 7 = 248.
    EXPECT_EQ(kept[7], (PixelColor{7, 3, 248}));
    ASSERT_EQ(picture->frames.size(), 2u);
    EXPECT_TRUE(picture->frames[0].decoded);
    EXPECT_EQ(picture->frames[0].image.Pixel(1, 0), (PixelColor{7, 3, 248}));
    EXPECT_FALSE(picture->frames[1].decoded); // kind 38
    // One failed frame makes the whole picture count as not fully decoded, although the first can
    // be shown.
    EXPECT_FALSE(picture->AllDecoded());
}

TEST_F(GpPictureFile, MissingOrShortPaletteKeepsThePaletteFromBefore) {
    // The empty string stands for no palette file and must come first, because the short file of
    // the second round stays in the folder.
    for (const char* content : {"", "short"}) {
        SCOPED_TRACE(content);
        if (*content)
            WritePalette("GpArch", content);
        // Fresh in each round, so that a change made in the first can't pass into the second.
        GpPalette kept = TestPalette();
        const std::optional<GpPicture> picture = ReadGpPicture(WritePicture(9), kept, FillOld);
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->hasPalette);
        EXPECT_EQ(kept, TestPalette());
        EXPECT_EQ(picture->frames[0].image.Pixel(1, 0), kQ); // decoded with the kept palette
        // ... and shown black.
        const RgbImage preview = ComposeGpPreview(*picture, 0, 8, 8, FillOld);
        // The background function would have left (40, 100, 200) around the small frame. The black
        // pixel shows that the missing palette is what decides, not the frame, which did decode.
        EXPECT_EQ(preview.Pixel(4, 4), (PixelColor{0, 0, 0}));
    }
}

TEST_F(GpPictureFile, UnreadableFileIsReported) {
    GpPalette kept{};
    std::string error;
    EXPECT_FALSE(ReadGpPicture(folder_.Game() / "missing.gp", kept, {}, &error));
    EXPECT_NE(error.find("missing.gp"), std::string::npos);
    // A folder can exist and even be opened on some systems, so it needs its own check beside the
    // missing file.
    EXPECT_FALSE(ReadGpPicture(folder_.Game(), kept, {}, &error)); // a folder
}

TEST(GpPreview, CentresAndShrinksTheFrame) {
    // Put together by hand, so the preview is tested without the reader. `hasPalette` must be set,
    // or the area would come out black.
    GpPicture picture;
    picture.hasPalette = true;
    GpFrame frame;
    frame.decoded = true;
    frame.image = RgbImage(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            frame.image.SetPixel(x, y, kQ);
    picture.frames.push_back(frame);

    // At its own size, centred on the background.
    RgbImage area = ComposeGpPreview(picture, -1, 12, 10, FillOld);
    // The frame of 8 x 4 sits in 12 x 10 at ((12 - 8) / 2, (10 - 4) / 2) = (2, 3). It covers
    // columns 2 to 9 and rows 3 to 6, and the five checks lie just inside and just outside. Index
    // -1 shows the first frame here.
    EXPECT_EQ(area.Pixel(1, 1), kOld);
    EXPECT_EQ(area.Pixel(2, 3), kQ);
    EXPECT_EQ(area.Pixel(9, 6), kQ);
    EXPECT_EQ(area.Pixel(10, 6), kOld);
    EXPECT_EQ(area.Pixel(2, 7), kOld);

    // Shrunk to 4 x 2 in an area of 4 x 6, keeping its proportions.
    area = ComposeGpPreview(picture, 0, 4, 6, FillOld);
    for (int y = 0; y < 6; ++y) {
        SCOPED_TRACE(y);
        // The width halves from 8 to 4, so the height goes from 4 to 2, and (6 - 2) / 2 = 2 rows
        // stay free above and below.
        EXPECT_EQ(area.Pixel(0, y), (y == 2 || y == 3) ? kQ : kOld);
    }

    // A failed frame or one without size is a black area.
    picture.frames[0].decoded = false;
    EXPECT_EQ(ComposeGpPreview(picture, 0, 4, 6, FillOld).Pixel(0, 0), (PixelColor{0, 0, 0}));
    // Marked as decoded but with an empty image, so there is no size to scale by. The result is
    // the same black area as for a failed frame.
    picture.frames[0] = GpFrame{true, "", RgbImage()};
    EXPECT_EQ(ComposeGpPreview(picture, 0, 4, 6, FillOld).Pixel(0, 0), (PixelColor{0, 0, 0}));
    // An area without width gives an empty image, even when the frame number is out of range as
    // well.
    EXPECT_TRUE(ComposeGpPreview(picture, 5, 0, 6).Empty());
}
