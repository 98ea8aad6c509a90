#pragma once
// Writes an image as an uncompressed 24-bit BMP file (rows bottom-up, each row
// padded to four bytes).

#include <QImage>
#include <string>

// False when the file cannot be written.
bool WriteBmp24(const QImage& image, const std::string& path);
