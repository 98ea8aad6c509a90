/*
 * Paints one line of caption text over whatever lies behind it: SetWindowText stores the string
 * and asks for a repaint, and paintEvent converts it and cuts it to the width of the moment.
 */
#include "editor/skin/cool_caption.h"

#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"

#include <QPainter>

namespace plotwright::skin {

CoolCaption::CoolCaption(QWidget* parent) : CoolCaption(std::string(), parent) {}

CoolCaption::CoolCaption(const std::string& text, QWidget* parent) : QWidget(parent), text_(text) {
    setAttribute(Qt::WA_NoSystemBackground);
}

void CoolCaption::SetWindowText(const std::string& text) {
    text_ = text;
    update();
}

void CoolCaption::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    dc.setFont(Gdi().captionFontBold);
    dc.setPen(QColor(233, 196, 151));
    // The limit counts stored bytes, before conversion; substr from 0 is valid on an empty string
    // too.
    const QString text = ToQt(text_.substr(0, 16383));
    dc.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                dc.fontMetrics().elidedText(text, Qt::ElideRight, width()));
}

} // namespace plotwright::skin
