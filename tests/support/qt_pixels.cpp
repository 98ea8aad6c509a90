/*
 * Counts by visiting each pixel of the clipped area. QRect's bottom and right are inclusive, and
 * an empty intersection runs no loop.
 */
#include "tests/support/qt_pixels.h"

namespace testsupport {

int CountPixels(const QImage& image, const QRect& area, const QColor& color) {
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (SameRgb(image.pixel(x, y), color.rgb()))
                ++count;
    return count;
}

} // namespace testsupport
