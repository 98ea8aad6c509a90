/*
 * Assembles the whole BMP in a byte vector, the two headers first and the pixel rows after them,
 * and then writes it in one go. Put16 and Put32 fix the byte order, so the result does not depend
 * on the host's.
 */
#include "tools/skingen/bmp_writer.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace {

void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

} // namespace

bool WriteBmp24(const QImage& image, const std::string& path) {
    // The cast to QRgb below needs 32 bits per pixel, whatever format came in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    // Adding 3 and clearing the two low bits rounds up to a multiple of four: 53 pixels give 159
    // bytes, stored as 160.
    const std::uint32_t rowBytes = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::vector<unsigned char> out;
    out.reserve(54 + pixelBytes);
    // File header.
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte information header, so it returns below as
    // the offset of the pixels.
    Put32(out, 54 + pixelBytes);
    Put32(out, 0);
    Put32(out, 54);
    // Information header.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0); // no compression
    Put32(out, pixelBytes);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            out.push_back(static_cast<unsigned char>(qBlue(line[x])));
            out.push_back(static_cast<unsigned char>(qGreen(line[x])));
            out.push_back(static_cast<unsigned char>(qRed(line[x])));
        }
        for (int pad = width * 3; pad < static_cast<int>(rowBytes); ++pad)
            out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
