// Fuzz target: the palette file of the briefing pictures (.pal), read from a
// file. A file of at least 768 bytes gives its first 768 bytes as 256 colours
// (red, green, blue), a shorter one no palette; a picture decoded with any
// palette takes its colours from it.

#include "editor/files/gp_picture.h"
#include "fuzz_support.h"

using namespace plotwright::files;

namespace {

// A small picture: one part of kind 2 (values as they are) drawing all 256
// palette indices over a black canvas at a quarter of their weight.
std::string SmallPicture() {
    std::string file(14, '\0');
    file[4] = 1;                                // one frame
    file[6] = 1;                                // palette 1
    file += std::string("\x12\x00\x00\x00", 4); // frame 0 at 18
    std::string part(23, '\0');
    part[0] = part[1] = part[2] = part[3] = '\xFF'; // the last part
    part[8] = 16;                                   // 16 x 16
    part[10] = 16;
    part[16] = 2;                                              // kind 2
    const std::uint32_t packed = (256u << 14) | (23 + 16 * 3); // length, data offset
    for (int i = 0; i < 4; ++i)
        part[17 + i] = static_cast<char>((packed >> (8 * i)) & 0xFF);
    part[21] = 16; // 16 lines
    for (int line = 0; line < 16; ++line)
        part += std::string("\x01\x00\x10", 3); // one entry: skip 0, draw 16
    for (int value = 0; value < 256; ++value)
        part += static_cast<char>(value);
    return file + part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::ScratchFolder folder("fuzz-palette");
    static const std::string picture = SmallPicture();
    const std::string_view bytes = fuzzing::AsText(data, size);
    const std::filesystem::path path = folder / "agew_1.pal";
    fuzzing::WriteBytes(path, bytes);

    const std::optional<GpPalette> palette = ReadGpPalette(path);
    FUZZ_CHECK(palette.has_value() == (size >= kGpPaletteFileSize));
    if (!palette)
        return 0;
    for (std::size_t i = 0; i < palette->size(); ++i) {
        const PixelColor c = (*palette)[i];
        FUZZ_CHECK(c.red == data[3 * i] && c.green == data[3 * i + 1] && c.blue == data[3 * i + 2]);
    }
    const std::optional<GpHeader> header = ParseGpHeader(picture);
    FUZZ_CHECK(header.has_value());
    const GpFrame frame = DecodeGpFrame(picture, *header, 0, *palette);
    FUZZ_CHECK(frame.decoded && frame.image.width == 16 && frame.image.height == 16);
    for (int v = 0; v < 256; ++v) {
        const PixelColor expected = (*palette)[static_cast<std::size_t>(v)];
        const PixelColor got = frame.image.Pixel(v % 16, v / 16);
        FUZZ_CHECK(got.red == expected.red / 4 && got.green == expected.green / 4 &&
                   got.blue == expected.blue / 4);
    }
    return 0;
}
