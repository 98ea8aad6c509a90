// Fuzz target: the bitmap reader on any bytes must fail cleanly or give an
// image, never read outside the bytes. What it gives goes on as a mission
// picture does: its palette is chosen, it is stretched and matched to that
// palette, and the 8-bit and 24-bit writers' files read back to the same
// pixels.
//
// The stretch goes to a small size taken from the image (at most 48 x 27)
// rather than to the mission picture's 400 x 224: the stretching and matching
// code is the same at any size, and at the full size every input would spend
// its time there instead of in the reader.

#include "editor/files/bmp_file.h"
#include "fuzz_support.h"

using namespace plotwright::files;

namespace {

constexpr int kLargestRoundTrip = 64; // sides of images written back whole

void CheckSame(const RgbImage& a, const RgbImage& b) {
    FUZZ_CHECK(a.width == b.width && a.height == b.height && a.pixels == b.pixels);
}

void CheckWrittenAndRead24(const RgbImage& image) {
    const std::optional<BmpImage> again = DecodeBmp(EncodeBmp24(image));
    FUZZ_CHECK(again && again->bitsPerPixel == 24);
    CheckSame(again->image, image);
}

// The image matched to the palette and written as an 8-bit file reads back as
// the palette colours of the matched indices.
void CheckWrittenAndRead8(const RgbImage& image, ColorTable palette) {
    if (palette.size() > 256)
        palette.resize(256);
    std::vector<std::uint8_t> indices;
    RgbImage expected(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int index = NearestColorIndex(palette, image.Pixel(x, y));
            FUZZ_CHECK(index >= 0 && static_cast<std::size_t>(index) < palette.size());
            indices.push_back(static_cast<std::uint8_t>(index));
            expected.SetPixel(x, y, palette[static_cast<std::size_t>(index)]);
        }
    const std::optional<BmpImage> again =
        DecodeBmp(EncodeBmp8(image.width, image.height, indices, palette));
    FUZZ_CHECK(again && again->bitsPerPixel == 8 && again->colorTable == palette);
    CheckSame(again->image, expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::optional<BmpImage> bmp = DecodeBmp(fuzzing::AsText(data, size));
    if (!bmp)
        return 0;
    const RgbImage& image = bmp->image;
    FUZZ_CHECK(!image.Empty() && image.width <= kMaxBitmapSide && image.height <= kMaxBitmapSide);
    FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 3);
    const ColorTable palette = BitmapPalette(*bmp);
    FUZZ_CHECK(!palette.empty());
    if (image.width <= kLargestRoundTrip && image.height <= kLargestRoundTrip)
        CheckWrittenAndRead24(image);
    const RgbImage small = StretchImage(image, 1 + image.width % 48, 1 + image.height % 27);
    FUZZ_CHECK(small.width == 1 + image.width % 48 && small.height == 1 + image.height % 27);
    CheckWrittenAndRead8(small, palette);
    return 0;
}
