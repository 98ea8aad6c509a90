// libFuzzer target: the .gp reader on any bytes must never read outside them,
// write outside its canvas, loop for ever or crash.

#include "editor/files/gp_picture.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

using namespace plotwright::files;

namespace {

// A plain background keeps the runs fast on the large canvases damaged headers ask for.
void Background(unsigned char* buffer, int width, int height, int, int) {
    std::memset(buffer, 0x5A, static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<GpHeader> header = ParseGpHeader(bytes);
    if (!header)
        return 0;
    GpPalette palette{};
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                      static_cast<std::uint8_t>(i * 5)};
    GpPicture picture;
    picture.hasPalette = true;
    // A handful of frames is enough: every frame is decoded the same way.
    for (int i = 0; i < header->frameCount && i < 4; ++i)
        picture.frames.push_back(DecodeGpFrame(bytes, *header, i, palette, Background));
    const RgbImage preview = ComposeGpPreview(picture, 0, 40, 30, Background);
    (void)preview;
    return 0;
}
