/*
 * Paints one ornament bitmap from the skin and asks the layout for exactly that bitmap's size.
 */
#include "editor/skin/cool_separator.h"

#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"

#include <QPainter>

namespace plotwright::skin {

CoolSeparator::CoolSeparator(QWidget* parent) : QWidget(parent) {
    EnsureBitmapSet(BitmapSet::Separator);
    setAttribute(Qt::WA_NoSystemBackground);
}

QSize CoolSeparator::sizeHint() const {
    return QSize(BitmapWidth(skinbmp::kSeparator), BitmapHeight(skinbmp::kSeparator));
}

void CoolSeparator::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    const QImage& ornament = SkinBitmap(skinbmp::kSeparator);
    // A wider widget splits the spare width evenly: 300 pixels around a 200 pixel ornament gives x
    // = 50.
    DrawBitmap(dc, ornament, (width() - ornament.width()) / 2, 0);
}

} // namespace plotwright::skin
