// Fuzz target: the .gp reader on any bytes must never read outside them,
// write outside its canvas, loop for ever or crash; a frame that decodes has a
// canvas within the 4096 x 4096 limit, and its preview has the size asked for.
//
// Each input decodes its first and its last frame: every frame is decoded the
// same way, and the last one tries the far end of the frame table. Only
// canvases of at most 512 x 512 get a background, and only frames of at most
// 128 x 128 a preview: painting a 4096 x 4096 canvas goes over 48 MB, and
// shrinking a frame averages every pixel of it, which would take most of the
// fuzzer's time on the large canvases damaged headers ask for, without
// reaching any other code. Unpainted, such a canvas is untouched zero memory
// and costs only what the parts draw on it.

#include "editor/files/gp_picture.h"
#include "fuzz_support.h"

#include <cstring>

using namespace plotwright::files;

namespace {

constexpr int kLargestPainted = 512;
constexpr int kLargestPreviewed = 128;

void Background(unsigned char* buffer, int width, int height, int, int) {
    if (width <= kLargestPainted && height <= kLargestPainted)
        std::memset(buffer, 0x5A, static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
}

GpPalette Palette() {
    GpPalette palette{};
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                      static_cast<std::uint8_t>(i * 5)};
    return palette;
}

void Preview(const GpFrame& frame) {
    if (frame.image.width > kLargestPreviewed || frame.image.height > kLargestPreviewed)
        return;
    GpPicture picture;
    picture.hasPalette = true;
    picture.frames.push_back(frame);
    const RgbImage preview = ComposeGpPreview(picture, 0, 40, 30, Background);
    FUZZ_CHECK(preview.width == 40 && preview.height == 30);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const GpPalette palette = Palette();
    const std::string_view bytes = fuzzing::AsText(data, size);
    const std::optional<GpHeader> header = ParseGpHeader(bytes);
    if (!header)
        return 0;
    FUZZ_CHECK(header->frameOffsets.size() == static_cast<std::size_t>(header->frameCount));
    for (const int index : {0, header->frameCount - 1}) {
        const GpFrame frame = DecodeGpFrame(bytes, *header, index, palette, Background);
        FUZZ_CHECK(frame.decoded || frame.image.Empty());
        FUZZ_CHECK(frame.image.width <= kGpMaxCanvasSide && frame.image.height <= kGpMaxCanvasSide);
        if (frame.decoded)
            Preview(frame);
        if (header->frameCount <= 1)
            break;
    }
    return 0;
}
