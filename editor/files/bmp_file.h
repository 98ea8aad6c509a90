#pragma once
// Windows bitmap files: reading (1, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed, rows bottom-up or top-down), the palette that suits a bitmap,
// stretching, and writing 8-bit and 24-bit files, among them the mission
// picture: an 8-bit 400 x 224 bitmap whose every pixel is the nearest colour of
// the default palette.

#include "editor/files/pixel_buffer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plotwright::files {

struct PixelColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const PixelColor&) const = default;
};

using ColorTable = std::vector<PixelColor>;

// A 24-bit image: three bytes per pixel in the order blue, green, red, rows
// top-down, no padding between rows. A new image is black.
struct RgbImage {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 3]; }
    const std::uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * 3];
    }
    PixelColor Pixel(int x, int y) const {
        const std::uint8_t* p = At(x, y);
        return {p[2], p[1], p[0]};
    }
    void SetPixel(int x, int y, PixelColor c) {
        std::uint8_t* p = At(x, y);
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
    }
};

// A bitmap file as read.
struct BmpImage {
    int bitsPerPixel = 0;
    int declaredColors = 0; // the "colours used" field
    ColorTable colorTable;  // the entries stored in the file
    RgbImage image;         // the pixels, top-down
};

// Sides above this are refused as damaged (a 16384 x 16384 bitmap is 768 MB).
inline constexpr int kMaxBitmapSide = 16384;

// The bitmap in `bytes`; nothing, with the problem in *error, when it is not a
// bitmap this reader understands or is cut short. Never reads past `bytes`.
std::optional<BmpImage> DecodeBmp(std::string_view bytes, std::string* error = nullptr);

// The bitmap file at hostPath; errors name the file.
std::optional<BmpImage> ReadBmpFile(const std::filesystem::path& hostPath,
                                    std::string* error = nullptr);

// The palette that suits a bitmap: the colour count is the declared number of
// colours used, or 2 to the power of the bits per pixel when none is declared;
// more than 256 gives the half-tone palette, otherwise the colour table.
ColorTable BitmapPalette(const BmpImage& bitmap);

// 256 colours: a 6 x 6 x 6 colour cube followed by 40 greys.
ColorTable HalftoneColorTable();

// The image stretched to width x height; each target pixel is the average of
// the source area it covers.
RgbImage StretchImage(const RgbImage& source, int width, int height);

// Index of the colour of `palette` nearest to `color` (squared distance in
// RGB; the first of equals). -1 for an empty palette.
int NearestColorIndex(const ColorTable& palette, PixelColor color);

// A whole 8-bit file: indices top-down (width x height bytes), `palette` at
// most 256 entries (all written, "colours used" = their count).
std::string EncodeBmp8(int width, int height, const std::vector<std::uint8_t>& indices,
                       const ColorTable& palette);
// A whole 24-bit file of the image.
std::string EncodeBmp24(const RgbImage& image);

// --- the mission picture

// Game paths relative to the game directory.
inline constexpr const char* kDefaultPictureFile = "Data\\ScEd_default.bmp";
inline constexpr const char* kUserPicturesFolder = "Data\\UserPictures";

inline constexpr int kMissionPictureWidth = 400;
inline constexpr int kMissionPictureHeight = 224;

// A picture loaded for a mission: the bitmap's palette and the image
// stretched to 400 x 224.
struct MissionPicture {
    RgbImage image;
    ColorTable palette;
};

// Loads a bitmap file as a mission picture. Nothing, with the problem in
// *error, when the file cannot be read as a bitmap.
std::optional<MissionPicture> LoadMissionPicture(const std::filesystem::path& hostPath,
                                                 std::string* error = nullptr);

// The mission picture file of `picture` (stretched first when it is not
// 400 x 224): 8 bits per pixel, the default palette as colour table, each pixel
// the nearest colour of that palette. An empty default palette (no default
// picture could be read) is replaced by the half-tone palette; one longer than
// 256 entries is cut to 256.
std::string EncodeMissionPicture(const RgbImage& picture, const ColorTable& defaultPalette);

// Writes the mission picture to hostPath through a sibling file that is then
// renamed over it. False (and the old file untouched) when that fails.
bool WriteMissionPicture(const std::filesystem::path& hostPath, const RgbImage& picture,
                         const ColorTable& defaultPalette);

// Copies the default picture byte for byte to hostPath when no file is there
// yet; an existing mission picture is left alone. True when hostPath holds a
// file afterwards.
bool CopyDefaultPictureIfMissing(const std::filesystem::path& defaultPicture,
                                 const std::filesystem::path& hostPath);

} // namespace plotwright::files
