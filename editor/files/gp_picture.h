#pragma once
// Briefing pictures (.gp). A file holds frames; a frame is a chain of parts,
// each a piece of image laid out by run lines (skip so many pixels, draw so
// many) whose pixels come from the part's data, unpacked by its kind, and are
// drawn with the kind's blend rule over what is already there. Colours come
// from a 256-colour palette file "c:\GpArch\<n>\agew_1.pal".
//
// All numbers in the file are little-endian. File header: frame count (u16 at
// 4), palette number (u16 at 6), offset of the shared dictionary (u32 at 8),
// the frame offsets from the file start (u32 each from 14). Part header, at
// offsets relative to the frame start: next part (i32 at 0, -1 after the
// last), x and y (u16 at 4, 6), width and height (i16 at 8, 10), kind (bits
// 0-5 of the byte at 16; bits 6 and 7 add 16384 and 32768 to the data offset),
// data offset from the part start (bits 0-13 of the u32 at 17) and unpacked
// length (its bits 14-31; kind 43 adds 262144, kind 44 524288), line count
// (u16 at 21), then one run group per line.
//
// The reader trusts nothing in the file: every read is bounded by the file,
// every write is clipped to the canvas, a chain of parts that loops or leaves
// the file is cut there, and a frame whose canvas would exceed 4096 x 4096 (or
// that is otherwise damaged) fails; a failed frame has no image.

#include "editor/files/bmp_file.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plotwright::files {

using GpPalette = std::array<PixelColor, 256>;

inline constexpr int kGpMaxCanvasSide = 4096;
inline constexpr size_t kGpPaletteFileSize = 768;
inline constexpr size_t kGpFileHeaderSize = 14;
inline constexpr size_t kGpPartHeaderSize = 23;
// Kind 1 values 0-3 are palette indices 212-215.
inline constexpr int kGpTwoBitBase = 212;

// Fills width x height pixels of three bytes each (blue, green, red), rows
// top-down, with a background texture: pixel (i, j) is the texture pixel in
// row y0 + i, column x0 + j, wrapping around. FillTextureRgb of the skin kit
// has this form.
using GpBackground =
    std::function<void(unsigned char* buffer, int width, int height, int x0, int y0)>;

struct GpHeader {
    int frameCount = 0;
    int paletteNumber = 0;
    std::uint32_t dictionaryOffset = 0;
    std::vector<std::uint32_t> frameOffsets;
};

struct GpFrame {
    bool decoded = false; // false: damaged; the image is then empty
    std::string problem;  // why it failed
    RgbImage image;       // empty also for a frame without parts of any size
};

struct GpPicture {
    int paletteNumber = 0;
    bool hasPalette = false; // its palette file was read
    std::vector<GpFrame> frames;
    // True when every frame decoded.
    bool AllDecoded() const;
};

// The header of the file in `bytes`; nothing, with the problem in *error, when
// the file is too short for it or its frame table.
std::optional<GpHeader> ParseGpHeader(std::string_view bytes, std::string* error = nullptr);

// Decodes frame `index` of the file in `bytes` with `palette`. The canvas is
// first filled by `background` (black when it is empty), tiled from the
// canvas centre.
GpFrame DecodeGpFrame(std::string_view bytes, const GpHeader& header, int index,
                      const GpPalette& palette, const GpBackground& background = {});

// The game path of a palette file: "c:\GpArch\<number>\agew_1.pal".
std::string GpPaletteGamePath(int number);

// The palette in a palette file: 256 colours as red, green, blue. Nothing when
// the file cannot be read or is shorter than 768 bytes.
std::optional<GpPalette> ReadGpPalette(const std::filesystem::path& hostPath);

// Reads a .gp file: opens its palette file through the drive mapping; when
// that is read, it replaces `keptPalette` (the one palette the editor keeps
// for all pictures). Then every frame is decoded with `keptPalette`. Nothing,
// with the problem in *error, when the file cannot be read or its header is
// damaged; a damaged frame only fails that frame.
std::optional<GpPicture> ReadGpPicture(const std::filesystem::path& hostPath,
                                       GpPalette& keptPalette, const GpBackground& background = {},
                                       std::string* error = nullptr);

// The preview of a frame in an area of width x height: the area filled by
// `background` (black when empty), the frame centred at its own size, shrunk
// proportionally when it is larger than the area. A frame that failed or has
// no size, or a picture without palette, gives a black area. frame -1 means
// frame 0.
RgbImage ComposeGpPreview(const GpPicture& picture, int frame, int width, int height,
                          const GpBackground& background = {});

} // namespace plotwright::files
