#pragma once
// Writes briefing pictures (.gp) and their palette files: the reader's format
// (editor/files/gp_picture.h) from frames given as parts with run lines and
// pixel values. Data of kind 0 is packed against the file's shared
// dictionary, kinds 42-44 against what came before in the part, kind 1 holds
// two bits per pixel, kind 5 has no data and every other kind stores its
// values as they are.

#include "editor/files/gp_picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gpgen {

struct RunEntry {
    int skip = 0;
    int draw = 0;
};
using RunLine = std::vector<RunEntry>;

struct Part {
    int kind = 42; // 42, 43 and 44 are chosen by the data's length
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<RunLine> lines; // from row y downwards, each from column x
    // One value per drawn pixel in drawing order (palette indices; for kind 1
    // the indices 212-215; none for kind 5).
    std::vector<std::uint8_t> values;
};

struct Frame {
    std::vector<Part> parts;
};

struct Picture {
    int paletteNumber = 1;
    std::vector<std::uint8_t> dictionary; // at most 4096 bytes
    std::vector<Frame> frames;
};

// An image layer of palette indices; -1 is a hole.
struct Layer {
    int width = 0;
    int height = 0;
    std::vector<int> pixels;

    Layer(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, -1) {}
    int& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The part that draws the layer's filled pixels: its box is the bounding box
// of those pixels, one run line per row. An empty layer gives a part without
// lines at (0, 0) of no size.
Part PartFromLayer(int kind, const Layer& layer);

// The run group of one line: the one-byte form when every skip and draw fits
// it, else the two-byte form (long skips and draws are split). Throws
// std::invalid_argument when the line needs more entries than a group holds.
std::string EncodeRunLine(const RunLine& line);

// The whole .gp file. Throws std::invalid_argument when a part cannot be
// written (data offset or length out of range, values not matching the runs).
std::string EncodeGp(const Picture& picture);

// A palette file: 256 colours as red, green, blue.
std::string EncodePalette(const plotwright::files::GpPalette& palette);

} // namespace gpgen
