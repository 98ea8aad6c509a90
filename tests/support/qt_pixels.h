#pragma once
// Pixels and geometry of the pictures Qt tests take of widgets.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <ostream>

namespace testsupport {

// Red, green and blue alike (alpha aside).
inline bool SameRgb(QRgb a, QRgb b) {
    return qRed(a) == qRed(b) && qGreen(a) == qGreen(b) && qBlue(a) == qBlue(b);
}

// How many pixels of the area (clipped to the image) have that colour.
int CountPixels(const QImage& image, const QRect& area, const QColor& color);

} // namespace testsupport

// GoogleTest prints Qt's sizes and rectangles by their numbers (found by
// argument-dependent lookup, so in the global namespace of the Qt types).
inline void PrintTo(const QSize& size, std::ostream* os) {
    *os << size.width() << " x " << size.height();
}
inline void PrintTo(const QRect& rect, std::ostream* os) {
    *os << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << " x " << rect.height();
}
