/*
 * Answers requests for the two toolbar extension icons with a drawn double arrow and passes every
 * other icon on to the base style. The arrow points down for the vertical button and right for the
 * horizontal one.
 */
#include "editor/ui/editor_style.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

namespace plotwright::ui {

namespace {

// "»" pointing right (or down), in the palette's text colour.
QIcon ExtensionArrow(bool down, const QColor& colour) {
    QIcon icon;
    for (const int size : {8, 16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter dc(&pixmap);
        dc.setRenderHint(QPainter::Antialiasing);
        // The pen grows with the icon: 1, 2 and 4 pixels wide at sizes 8, 16 and 32.
        dc.setPen(QPen(colour, size / 8.0));
        const qreal s = size;
        // Each pass draws one chevron. At size 16, pointing right, they are (4,4)-(8,8)-(4,12) and
        // (8,4)-(12,8)-(8,12).
        for (const qreal at : {0.25, 0.5}) {
            const QPointF tip =
                down ? QPointF(s / 2, (at + 0.25) * s) : QPointF((at + 0.25) * s, s / 2);
            const QPointF a = down ? QPointF(s / 4, at * s) : QPointF(at * s, s / 4);
            const QPointF b = down ? QPointF(3 * s / 4, at * s) : QPointF(at * s, 3 * s / 4);
            dc.drawPolyline(QPolygonF({a, tip, b}));
        }
        // Painting has to end before the pixmap is handed to the icon.
        dc.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon EditorStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                const QWidget* widget) const {
    // The option may be null, in which case the style's standard palette gives the colour.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return ExtensionArrow(
            icon == SP_ToolBarVerticalExtensionButton,
            (option ? option->palette : standardPalette()).color(QPalette::ButtonText));
    return QProxyStyle::standardIcon(icon, option, widget);
}

} // namespace plotwright::ui
