/*
 * Gives a frameless dialog its outline and paints its frame. The first show computes a region from
 * the current size and the child buttons and sets it as the mask; every paint then clears the
 * window to transparent, clips to that region and draws through DrawFrame. BuildRegion and
 * paintEvent both take kBottomOverhang off the height, so the outline and the drawn frame end at
 * the same row.
 */
#include "editor/skin/cool_dialog.h"

#include "editor/skin/cool_button.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace plotwright::skin {

using namespace skinbmp;

CoolDialog::CoolDialog(int layoutId, QWidget* parent) : QDialog(parent), layoutId_(layoutId) {
    EnsureBitmapSet(BitmapSet::Dialog);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The area outside the shape is painted transparent as well as masked,
    // since some platforms treat masks only as a hint.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

// The caption is stored before exec(), because showEvent and paintEvent read it while the dialog
// runs. The result is the code handed to done().
int CoolDialog::RunModal(const std::string& caption) {
    text_ = caption;
    setWindowTitle(ToQt(caption));
    return exec();
}

QRegion CoolDialog::BuildRegion() const {
    const int w308 = BitmapWidth(kOuterLeft), h308 = BitmapHeight(kOuterLeft);
    const int w326 = BitmapWidth(kOuterRight), h326 = BitmapHeight(kOuterRight);
    QRect client = rect();
    // QRect::right() and bottom() name the last pixel, so 1 is added to get exclusive edges. A 400
    // by 300 dialog gives r = 400 and b = 280, and its body runs from 5 to 395 across and from 5
    // to 275 down.
    const int l = client.left(), t = client.top(), r = client.right() + 1;
    const int b = client.bottom() + 1 - kBottomOverhang;
    QRegion region(Ltrb(l + 5, t + 5, r - 5, b - 5));
    region += Ltrb(l, t, l + w308, t + h308);
    region += Ltrb(r - w326, t, r, t + h308);
    region += Ltrb(l, b - h308, l + w308, b);
    region += Ltrb(r - w326, b - h326, r - 1, b);
    // A button's pos() is relative to its parent, so the shift gives dialog coordinates for direct
    // children only. Buttons placed in the overhang extend the shape below the frame.
    for (CoolButton* button : findChildren<CoolButton*>(Qt::FindDirectChildrenOnly))
        region += button->Shape().translated(button->pos());
    return region;
}

void CoolDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowTitle(ToQt(text_));
    // An empty region means not built yet. Size and button positions must be settled before the
    // first show, since later changes leave the mask as it is.
    if (region_.isEmpty()) {
        region_ = BuildRegion();
        setMask(region_);
        update();
    }
}

void CoolDialog::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // Source mode replaces the pixels, alpha included; with SourceOver a transparent fill would
    // change nothing. The normal mode is restored before the frame is drawn.
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.fillRect(rect(), Qt::transparent);
    dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!region_.isEmpty())
        dc.setClipRegion(region_);
    QRect frame = rect();
    frame.setBottom(frame.bottom() - kBottomOverhang);
    DrawFrame(dc, frame, text_, true);
}

void CoolDialog::DrawFrame(QPainter& dc, const QRect& frame, const std::string& caption,
                           bool background) {
    // The method is static and may run before a dialog has been constructed, so it asks for the
    // bitmaps itself.
    EnsureBitmapSet(BitmapSet::Dialog);
    const int L = frame.left(), T = frame.top(), R = frame.right() + 1, B = frame.bottom() + 1;
    auto w = [](int id) { return BitmapWidth(id); };
    auto h = [](int id) { return BitmapHeight(id); };
    auto tile = [&dc](int id, const QRect& area) { TileBitmap(dc, SkinBitmap(id), area); };
    auto put = [&dc](int id, int x, int y) { DrawBitmap(dc, SkinBitmap(id), x, y); };

    if (background)
        tile(kBackground, Ltrb(L + w(kEdgeLeft) + 5, T + h(kEdgeTop) + 5, R - w(kEdgeRight) - 5,
                               B - h(kEdgeBottom) - 4));
    // The side strips fill only the height between the corner pieces, which are put on afterwards.
    const int sideTop = T + h(kCornerTopLeft) + 5, sideBottom = B - h(kCornerBottomLeft) - 4;
    tile(kEdgeLeft, Ltrb(L + 5, sideTop, L + 5 + w(kEdgeLeft), sideBottom));
    tile(kEdgeRight, Ltrb(R - w(kEdgeRight) - 5, sideTop, R - 5, sideBottom));
    tile(kEdgeBottom, Ltrb(L + w(kCornerBottomLeft) + 5, B - h(kEdgeBottom) - 4,
                           R - w(kCornerBottomRight) - 5, B - 4));
    put(kCornerTopLeft, L + 5, T + 5);
    put(kCornerBottomLeft, L + 5, B - h(kCornerBottomLeft) - 4);
    put(kCornerTopRight, R - w(kCornerTopRight) - 5, T + 5);
    put(kCornerBottomRight, R - w(kCornerBottomRight) - 5, B - h(kCornerBottomRight) - 4);
    put(kOuterLeft, L, T);
    put(kOuterLeft, L, B - h(kOuterLeft));
    put(kOuterRight, R - w(kOuterRight), T);
    put(kOuterRight, R - w(kOuterRight) - 1, B - h(kOuterRight));

    const QFont& font = Gdi().captionFontBold;
    const QString text = ToQt(caption);
    // The plate is the text width plus 100, centred in the frame. With a frame 400 wide and text
    // 120 wide it is 220 wide and starts 90 pixels from the left edge.
    const int width = QFontMetrics(font).horizontalAdvance(text) + 100;
    const int plateLeft = L + (R - L - width) / 2;
    const QRect plate = Ltrb(plateLeft, T + 17, plateLeft + width, T + 34);
    const int plateRight = plateLeft + width;
    // The top edge is tiled in two stretches that stop at the plate, so it can be drawn only once
    // the plate's width is known.
    tile(kEdgeTop, Ltrb(L + w(kCornerTopLeft) + 5, T + 5, plateLeft, T + 5 + h(kEdgeTop)));
    tile(kEdgeTop, Ltrb(plateRight, T + 5, R - w(kCornerTopRight) - 5, T + 5 + h(kEdgeTop)));
    put(kPlateLeft, plateLeft, T + 1);
    put(kPlateRight, plateRight - w(kPlateRight), T + 1);
    put(kPlateTipLeft, plateLeft, T);
    put(kPlateTipRight, plateRight - w(kPlateTipRight), T);
    tile(kPlateMiddle, Ltrb(plateLeft + w(kPlateLeft), T + 1, plateRight - w(kPlateRight),
                            T + 1 + h(kPlateMiddle)));
    dc.setFont(font);
    dc.setPen(QColor(67, 43, 19));
    dc.drawText(plate, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace plotwright::skin
