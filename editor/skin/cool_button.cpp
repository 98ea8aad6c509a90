/*
 * Draws a push button from skin bitmaps and handles the mouse itself. Mouse moves and leaving
 * switch hot_, CurrentLook combines it with the button's down and enabled states, and paintEvent
 * picks the face bitmaps and text colour from the result. A left press emits clicked straight
 * away, so the release has nothing left to do.
 */
#include "editor/skin/cool_button.h"

#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"

#include <QMouseEvent>
#include <QPainter>

namespace plotwright::skin {

using namespace skinbmp;

CoolButton::CoolButton(QWidget* parent) : CoolButton(QString(), parent) {}

CoolButton::CoolButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // Requested before any painting, as Shape and paintEvent depend on these bitmaps.
    EnsureBitmapSet(BitmapSet::Button);
    // Without tracking, moves arrive only while a mouse button is held, and hovering would not set
    // hot_.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setFlat(true);
}

QString CoolButton::LayoutText(const std::string& layoutText, const std::string& tableText) {
    // Only a leading "_" survives from the layout text: "_Old" with the table text "New" gives
    // "_New".
    return ToQt((!layoutText.empty() && layoutText[0] == '_' ? "_" : "") + tableText);
}

QSize CoolButton::sizeHint() const {
    return QSize(120, kFaceHeight);
}

QRegion CoolButton::Shape() const {
    const QRect q = rect();
    // QRect's right() and bottom() are the last pixel inside, so 1 is added to get exclusive
    // edges: a width of 120 gives r = 120.
    const int l = q.left(), t = q.top(), r = q.right() + 1, b = q.bottom() + 1;
    QRegion shape(Ltrb(l + 2, t + 2, r - 2, b - 3));
    shape += Ltrb(l, t, l + BitmapWidth(kButtonTopLeft), t + BitmapHeight(kButtonTopLeft));
    shape += Ltrb(r - BitmapWidth(kButtonTopRight), t, r, t + BitmapHeight(kButtonTopRight) - 1);
    shape +=
        Ltrb(l, b - BitmapHeight(kButtonBottomLeft), l + BitmapWidth(kButtonBottomLeft), b - 1);
    shape +=
        Ltrb(r - BitmapWidth(kButtonBottomRight), b - BitmapHeight(kButtonBottomRight), r, b - 1);
    return shape;
}

CoolButton::Look CoolButton::CurrentLook() const {
    // Tested before the enabled state, so a button that is down looks hot even when disabled.
    if (isDown())
        return Look::Hot;
    if (!isEnabled())
        return Look::Disabled;
    return hot_ ? Look::Hot : Look::Normal;
}

void CoolButton::paintEvent(QPaintEvent*) {
    int left = kFaceNormalLeft, middle = kFaceNormalMiddle, right = kFaceNormalRight;
    QColor textColor(67, 43, 19);
    switch (CurrentLook()) {
    case Look::Hot:
        left = kFaceHotLeft, middle = kFaceHotMiddle, right = kFaceHotRight;
        break;
    case Look::Disabled:
        left = kFaceDisabledLeft, middle = kFaceDisabledMiddle, right = kFaceDisabledRight;
        textColor = QColor(43, 43, 43);
        break;
    case Look::Normal:
        break;
    }
    QPainter dc(this);
    // Corner bitmaps are drawn as full rectangles; the clip trims what falls outside the shape.
    dc.setClipRegion(Shape());
    const QRect q = rect();
    const int l = q.left(), t = q.top(), r = q.right() + 1, b = q.bottom() + 1;
    DrawBitmap(dc, SkinBitmap(left), l + 2, t + 2);
    DrawBitmap(dc, SkinBitmap(right), r - BitmapWidth(right) - 2, t + 2);
    DrawBitmap(dc, SkinBitmap(kButtonTopLeft), l, t);
    DrawBitmap(dc, SkinBitmap(kButtonTopRight), r - BitmapWidth(kButtonTopRight), t);
    DrawBitmap(dc, SkinBitmap(kButtonBottomLeft), l,
               t + BitmapHeight(kFaceNormalLeft) - BitmapHeight(kButtonBottomLeft) + 4);
    DrawBitmap(dc, SkinBitmap(kButtonBottomRight), r - BitmapWidth(kButtonBottomRight),
               t + BitmapHeight(kFaceNormalRight) - BitmapHeight(kButtonBottomRight) + 4);
    // The middle fills whatever width the two end pieces leave, so only this part stretches with
    // the button.
    TileBitmap(dc, SkinBitmap(middle),
               Ltrb(l + BitmapWidth(left) + 2, t + 2, r - BitmapWidth(right) - 2, b - 3));
    dc.setFont(Gdi().captionFontBold);
    dc.setPen(textColor);
    // Ending the box 2 pixels early centres the text 1 pixel higher.
    dc.drawText(Ltrb(l, t, r, b - 2), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                text().left(511));
}

void CoolButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // The click is sent at once and the press is not passed on: the button
    // never captures the mouse, so moving off before releasing cancels nothing.
    hot_ = false;
    update();
    event->accept();
    // Emitted last, so a slot that opens a dialog finds the button already reset and the event
    // accepted.
    emit clicked(false);
}

void CoolButton::mouseReleaseEvent(QMouseEvent* event) {
    // QPushButton did not see the left press, so it is not given the matching release either.
    if (event->button() != Qt::LeftButton)
        QPushButton::mouseReleaseEvent(event);
    else
        event->accept();
}

void CoolButton::mouseMoveEvent(QMouseEvent* event) {
    // Repaints only on the change to hot. The bounds test matters while a button is held, when
    // moves from outside the widget still arrive.
    if (!hot_ && rect().contains(event->position().toPoint())) {
        hot_ = true;
        repaint();
    }
    event->accept();
}

void CoolButton::leaveEvent(QEvent* event) {
    hot_ = false;
    repaint();
    QPushButton::leaveEvent(event);
}

} // namespace plotwright::skin
