#pragma once
// Pixels of the pictures Qt tests take of widgets.

#include <QColor>
#include <QImage>
#include <QRect>

namespace testsupport {

// Red, green and blue alike (alpha aside).
inline bool SameRgb(QRgb a, QRgb b) {
    return qRed(a) == qRed(b) && qGreen(a) == qGreen(b) && qBlue(a) == qBlue(b);
}

// How many pixels of the area (clipped to the image) have that colour.
int CountPixels(const QImage& image, const QRect& area, const QColor& color);

} // namespace testsupport
