#pragma once
// The check of a mission picture file (the 8-bit, 400 x 224 bitmap beside a
// mission) field by field against the bitmap format, written from the format
// and not from the writer.

#include "editor/files/bmp_file.h"

#include <string>

namespace testsupport {

// The index of the palette colour nearest to `color` (squared distance; the
// first of equals).
int NearestIndex(const plotwright::files::ColorTable& palette, plotwright::files::PixelColor color);

// Expects `bytes` to be a mission picture with `palette` as its colour table
// and each pixel the palette colour nearest to that pixel of `picture`
// (400 x 224).
void ExpectMissionPicture(const std::string& bytes, const plotwright::files::RgbImage& picture,
                          const plotwright::files::ColorTable& palette);

} // namespace testsupport
