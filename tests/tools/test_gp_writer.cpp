// The .gp writer of gpgen: its run groups, pictures written and read back by
// the editor's reader, and the committed sample files being the generator's
// own output.

#include "tests/support/files.h"
#include "tools/gpgen/gp_writer.h"
#include "tools/gpgen/scenes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <stdexcept>

using namespace plotwright::files;

namespace fs = std::filesystem;
using testsupport::ReadFile;
using namespace gpgen;

namespace {

// Red alone equals the index, so no two entries share a colour and a wrongly decoded index always
// shows. Green wraps round: entry 40 gets 280 - 256 = 24.
GpPalette DistinctPalette() {
    GpPalette palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] = {static_cast<std::uint8_t>(i),
                                           static_cast<std::uint8_t>(i * 7),
                                           static_cast<std::uint8_t>(255 - i)};
    return palette;
}

// A layer whose filled pixels and values follow a pattern with holes.
Layer Pattern(int width, int height, int seed, int low, int count, int period) {
    // Remainders 0 to 2 stay unfilled, so with period 11 each 11 neighbouring pixels have 3 holes.
    // Values change every 3 columns and 2 rows. With seed 5, low 30 and count 9, pixel (0, 0) gets
    // 30 + 5 = 35, while (1, 0) has remainder 1 and is a hole.
    Layer layer(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * 7 + y * 3 + seed) % period > 2)
                layer.At(x, y) = low + (x / 3 + y / 2 + seed) % count;
    return layer;
}

} // namespace

// An entry is a skip followed by a draw length. The short form sets the top bit of the first byte,
// keeps the entry count below it and packs an entry into one byte, draw in the high half: {1, 2}
// becomes 0x21.
TEST(GpWriter, RunGroupsTakeTheShortFormWhenTheyFit) {
    EXPECT_EQ(EncodeRunLine({}), std::string(1, '\x80'));
    EXPECT_EQ(EncodeRunLine({{1, 2}, {3, 4}}), "\x82\x21\x43");
    // All lengths are 16 to 31 here. The 0x60 bits of the first byte stand for the 16 taken off
    // both numbers, so {17, 18} is again 0x21 and {16, 31} is 0xF0.
    EXPECT_EQ(EncodeRunLine({{17, 18}, {16, 31}}), "\xE2\x21\xF0");
    // Skips or draws on both sides of 16: the two-byte form.
    EXPECT_EQ(EncodeRunLine({{1, 2}, {17, 4}}), std::string("\x02\x01\x02\x11\x04", 5));
    // Long runs are split into entries of at most 255.
    EXPECT_EQ(EncodeRunLine({{300, 600}}), std::string("\x04\xFF\x00\x2D\xFF\x00\xFF\x00\x5A", 9));
    // A skip of 40 forces the long form, whose first byte is the bare count. 128 would set the top
    // bit, which marks the short form, so 127 entries are the limit.
    EXPECT_THROW(EncodeRunLine(RunLine(128, RunEntry{40, 1})), std::invalid_argument);
}

// One round trip: the part kind to ask for, the size of the layer and the pattern that fills it.
struct RoundTripCase {
    const char* name;
    int kind;
    int width;
    int height;
    int low; // values low .. low + count - 1
    int count;
    int period = 11; // of the holes
};

class GpRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(GpRoundTrip, ReaderDrawsWhatTheWriterWrote) {
    const RoundTripCase& c = GetParam();
    Layer layer = Pattern(c.width, c.height, 5, c.low, c.count, c.period);
    Picture picture;
    picture.paletteNumber = 4;
    // Each value comes three times in a row, like the three-column steps of Pattern: 30, 30, 30,
    // 31 and so on for low 30. The dictionary is given in all cases, whatever the kind.
    for (int i = 0; i < 300; ++i) // a dictionary holding runs of the values
        picture.dictionary.push_back(static_cast<std::uint8_t>(c.low + (i / 3) % c.count));
    Frame frame;
    frame.parts.push_back(PartFromLayer(c.kind, layer));
    picture.frames.push_back(frame);
    const std::string file = EncodeGp(picture);

    const std::optional<GpHeader> header = ParseGpHeader(file);
    // Fatal, because the header is dereferenced from here on.
    ASSERT_TRUE(header);
    EXPECT_EQ(header->paletteNumber, 4);
    const GpPalette palette = DistinctPalette();
    const GpFrame decoded = DecodeGpFrame(file, *header, 0, palette);
    ASSERT_TRUE(decoded.decoded) << decoded.problem;
    // The decoded width is rounded up to a multiple of 4: 61 becomes 64 and 300 stays. The loop
    // below compares only the layer's own columns.
    ASSERT_EQ(decoded.image.width, (c.width + 3) / 4 * 4);
    ASSERT_EQ(decoded.image.height, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int v = layer.At(x, y);
            // A negative layer value means a hole, which must come back as the default pixel.
            const PixelColor expected = v < 0 ? PixelColor{} : palette[static_cast<size_t>(v)];
            wrong += decoded.image.Pixel(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);
}

// The value ranges suit the kinds: kind 1 gets just 212 to 215, while kind 11 gets all 256 values.
// The last case fills about 94 of 97 pixels of 700 x 560, roughly 379,900 values, which is well
// above the limit.
INSTANTIATE_TEST_SUITE_P(OpaqueKinds, GpRoundTrip,
                         testing::Values(RoundTripCase{"dictionary_0", 0, 61, 23, 30, 9},
                                         RoundTripCase{"two_bits_1", 1, 37, 9, 212, 4},
                                         RoundTripCase{"plain_11", 11, 300, 5, 0, 256},
                                         RoundTripCase{"history_42", 42, 120, 80, 100, 5},
                                         // more than 262144 values: written as kind 43
                                         RoundTripCase{"history_long", 42, 700, 560, 10, 3, 97}),
                         [](const testing::TestParamInfo<RoundTripCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(GpWriter, LongDataIsWrittenAsKind43) {
    Layer layer(700, 560);
    // No holes: 392000 values, more than the 262144 that kind 42 may hold, so the writer has to
    // switch although 42 is asked for.
    std::fill(layer.pixels.begin(), layer.pixels.end(), 9);
    Picture picture;
    picture.frames.push_back({{PartFromLayer(42, layer)}});
    const std::string file = EncodeGp(picture);
    // With one frame and no dictionary, the first part begins at byte 18. The low six bits of its
    // byte 16 hold the kind.
    const size_t part = 14 + 4;
    EXPECT_EQ(static_cast<unsigned char>(file[part + 16]) & 0x3F, 43);
}

TEST(GpWriter, RefusesWhatTheFormatCannotHold) {
    Picture picture;
    Part part;
    part.kind = 11;
    // One line with one run: skip 0, draw 3.
    part.lines = {{{0, 3}}};
    part.values = {1, 2}; // the runs draw three
    picture.frames.push_back({{part}});
    EXPECT_THROW(EncodeGp(picture), std::invalid_argument);
    picture.frames[0].parts[0].kind = 1;
    // The number of values now matches the runs, which leaves the range as the only reason to
    // refuse.
    picture.frames[0].parts[0].values = {1, 2, 3}; // kind 1 holds only 212-215
    EXPECT_THROW(EncodeGp(picture), std::invalid_argument);
    // A frame without parts is refused as well.
    picture.frames[0].parts.clear();
    EXPECT_THROW(EncodeGp(picture), std::invalid_argument);
}

TEST(GpWriter, PaletteFileIsRedGreenBlue) {
    GpPalette palette{};
    // Entry 1 takes bytes 3 to 5; three different numbers make a swapped channel visible. 256
    // entries of 3 bytes make 768.
    palette[1] = {1, 2, 3};
    const std::string bytes = EncodePalette(palette);
    ASSERT_EQ(bytes.size(), 768u);
    EXPECT_EQ(bytes.substr(3, 3), "\x01\x02\x03");
}

// The committed files are what the generator makes now; run the target
// gp_samples after changing a scene.
TEST(GpSamples, CommittedFilesAreTheGeneratorsOutput) {
    const fs::path game = fs::path(VANTORRA_SOURCE_DIR) / "gamedata";
    const std::vector<NamedPicture> pictures = SamplePictures();
    // Without this an empty list would pass the loop unnoticed.
    ASSERT_GE(pictures.size(), 3u);
    for (const NamedPicture& picture : pictures) {
        SCOPED_TRACE(picture.fileName);
        EXPECT_GE(picture.picture.frames.size(), 3u);
        // Compared inside EXPECT_TRUE so that a failure does not print whole binary files.
        EXPECT_TRUE(ReadFile(game / "Missions" / "Pictures" / picture.fileName) ==
                    EncodeGp(picture.picture));
    }
    EXPECT_TRUE(ReadFile(game / "drive_c" / "GpArch" / std::to_string(kSamplePaletteNumber) /
                         "agew_1.pal") == EncodePalette(SamplePalette()));
    const IndexedImage chart = DefaultPicture();
    EXPECT_TRUE(ReadFile(game / "Data" / "ScEd_default.bmp") ==
                EncodeBmp8(chart.width, chart.height, chart.indices, chart.palette));
    EXPECT_TRUE(ReadFile(game / "Data" / "UserPictures" / "Sunset_Isles.bmp") ==
                EncodeBmp24(UserPicture()));
}

// Looks at the kinds asked for in the scenes, before encoding, where a long part of kind 42 would
// become 43.
TEST(GpSamples, UseEveryKindTheWriterPromises) {
    std::set<int> kinds;
    for (const NamedPicture& picture : SamplePictures())
        for (const Frame& frame : picture.picture.frames)
            for (const Part& part : frame.parts)
                kinds.insert(part.kind);
    for (int kind : {0, 1, 11, 42})
        EXPECT_TRUE(kinds.count(kind)) << kind;
}
