// skingen OUTPUT_DIR: draws every skin bitmap and writes it as OUTPUT_DIR/<id>.bmp.

#include "tools/skingen/bmp_writer.h"
#include "tools/skingen/skin_painter.h"

#include <cstdio>
#include <string>

// Draws the whole set in memory, then saves it in ascending id order, stopping at the first
// failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const auto& [id, image] : DrawSkinBitmaps()) {
        const std::string path = dir + "/" + std::to_string(id) + ".bmp";
        if (!WriteBmp24(image, path)) {
            std::fprintf(stderr, "skingen: cannot write %s\n", path.c_str());
            // Bitmaps saved earlier in the loop are not removed here, so exit code 1 can leave a
            // partial set.
            return 1;
        }
    }
    return 0;
}
