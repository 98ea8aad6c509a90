// gpgen: writes the sample pictures of a game directory.
//
//   gpgen GAME_DIR
//
// GAME_DIR/Missions/Pictures/*.gp     briefing pictures, several frames each
// GAME_DIR/drive_c/GpArch/1/agew_1.pal their palette (drive c: of the tests)
// GAME_DIR/Data/ScEd_default.bmp      the default mission picture, 8-bit 400 x 224
// GAME_DIR/Data/UserPictures/Sunset_Isles.bmp  a 24-bit user picture

#include "tools/gpgen/gp_writer.h"
#include "tools/gpgen/scenes.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

using namespace plotwright::files;

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gpgen GAME_DIR\n");
        return 2;
    }
    try {
        const fs::path game = argv[1];
        for (const gpgen::NamedPicture& picture : gpgen::SamplePictures())
            Write(game / "Missions" / "Pictures" / picture.fileName,
                  gpgen::EncodeGp(picture.picture));
        Write(game / "drive_c" / "GpArch" / std::to_string(gpgen::kSamplePaletteNumber) /
                  "agew_1.pal",
              gpgen::EncodePalette(gpgen::SamplePalette()));
        const gpgen::IndexedImage chart = gpgen::DefaultPicture();
        Write(game / "Data" / "ScEd_default.bmp",
              EncodeBmp8(chart.width, chart.height, chart.indices, chart.palette));
        Write(game / "Data" / "UserPictures" / "Sunset_Isles.bmp",
              EncodeBmp24(gpgen::UserPicture()));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gpgen: %s\n", e.what());
        return 1;
    }
}
