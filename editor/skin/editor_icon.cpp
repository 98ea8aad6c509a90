/*
 * Builds the icon in layers, plate, rim and letter, with measures taken from the size so that the
 * proportions hold.
 */
#include "editor/skin/editor_icon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace plotwright::skin {

QImage DrawEditorIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter dc(&image);
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setRenderHint(QPainter::TextAntialiasing);
    // The rim is 1 pixel wide at size 16 and 4 at 64. A pen is centred on its path, so insetting
    // the plate by half of that puts the rim's outer side on the image's edge.
    const qreal edge = size / 16.0;
    QPainterPath plate;
    plate.addRoundedRect(QRectF(edge / 2, edge / 2, size - edge, size - edge), size / 6.0,
                         size / 6.0);
    dc.fillPath(plate, QColor(67, 43, 19));
    dc.setPen(QPen(QColor(233, 196, 151), edge));
    dc.drawPath(plate);
    QFont font("Times New Roman");
    font.setPixelSize(size * 3 / 4);
    font.setBold(true);
    dc.setFont(font);
    dc.setPen(QColor(253, 222, 175));
    dc.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("P"));
    return image;
}

} // namespace plotwright::skin
