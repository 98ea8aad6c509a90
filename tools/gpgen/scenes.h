#pragma once
// The sample pictures of gamedata/, drawn procedurally: three briefing
// pictures (a castle from day to night, a harbour with a ship sailing in, a
// forest camp by its fire), their palette, the default mission picture and a
// user picture.

#include "editor/files/bmp_file.h"
#include "tools/gpgen/gp_writer.h"

#include <string>
#include <vector>

namespace gpgen {

inline constexpr int kSamplePaletteNumber = 1;

struct NamedPicture {
    std::string fileName; // "Castle.gp", ...
    Picture picture;
};

// The palette of the briefing pictures (palette file number 1).
plotwright::files::GpPalette SamplePalette();

// The briefing pictures, each with several frames.
std::vector<NamedPicture> SamplePictures();

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices; // rows top-down
    plotwright::files::ColorTable palette;
};

// The default mission picture: 400 x 224, 8 bits, a general 256-colour
// palette (6 reds x 7 greens x 6 blues and 4 greys) that suits any picture.
IndexedImage DefaultPicture();

// A 24-bit user picture (a sunset over islands), 480 x 270.
plotwright::files::RgbImage UserPicture();

} // namespace gpgen
