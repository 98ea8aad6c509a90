// libFuzzer target: the bitmap reader on any bytes must fail cleanly or give
// an image, never read outside the bytes.

#include "editor/files/bmp_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace plotwright::files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::optional<BmpImage> bmp =
        DecodeBmp(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!bmp)
        return 0;
    const ColorTable palette = BitmapPalette(*bmp);
    if (bmp->image.width <= 64 && bmp->image.height <= 64)
        (void)EncodeMissionPicture(bmp->image, palette);
    return 0;
}
