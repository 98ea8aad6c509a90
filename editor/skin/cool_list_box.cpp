/*
 * Shows a scrolling list of bitmap rows and handles its mouse, wheel and keyboard input. Refresh
 * copies items_ into windowItems_ while the dialog is shown, and drawing, hit testing and
 * selection work on that copy. topIndex_, the first row in view, ties them together: SetTopIndex
 * and ScrolledByBar keep it in range, FollowRow passes it to the scroll bar, and ScrolledByBar
 * takes it back from the bar. Painting goes into an image of the client area, which is then copied
 * below the top margin.
 */
#include "editor/skin/cool_list_box.h"

#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace plotwright::skin {

using namespace skinbmp;

CoolListBox::CoolListBox(QWidget* parent) : QWidget(parent) {
    EnsureBitmapSet(BitmapSet::Rows);
    EnsureBitmapSet(BitmapSet::ScrollBar);
    CreateItemFonts();
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

bool CoolListBox::HasWindow() const {
    return windowBuilt_ && window()->isVisible();
}

QRect CoolListBox::ClientRect() const {
    // A widget 200 high has a client area 148 high; one shorter than the two margins gets height
    // 0, not a negative one.
    return QRect(0, kNonClient, width(), std::max(0, height() - 2 * kNonClient));
}

int CoolListBox::RowsFit() const {
    // Only whole rows count: 148 / 18 gives 8. The minimum of 1 keeps paging and scrolling moving
    // in a very small list.
    return std::max(1, ClientRect().height() / kItemHeight);
}

QRect CoolListBox::RowRect(int index) const {
    const QRect client = ClientRect();
    // An index above topIndex_ gives a row above the client area. One pixel is left free at the
    // top and bottom of the 18, so a row is 16 high.
    const int top = client.top() + (index - topIndex_) * kItemHeight;
    return Ltrb(0, top + 1, client.width() - SkinnedScrollBar::kWidth, top + kItemHeight - 1);
}

void CoolListBox::SetTopIndex(int index) {
    const int count = static_cast<int>(windowItems_.size());
    // The last page stays full: with 20 items and 8 rows the highest top index is 12, and a list
    // that fits stays at 0. The scroll bar is not told here, so the callers in this class call
    // FollowRow afterwards.
    topIndex_ = std::clamp(index, 0, std::max(0, count - RowsFit()));
    update();
}

void CoolListBox::Refresh() {
    if (!HasWindow())
        return;
    setUpdatesEnabled(false);
    windowItems_.assign(items_.begin(), items_.end());
    currentSelection_ = -1;
    topIndex_ = 0;
    setUpdatesEnabled(true);
    // A stored index past the end falls back to the first item. In an empty list SelectInWindow
    // then turns that 0 into no selection.
    if (selectedIndex_ >= static_cast<int>(windowItems_.size()))
        selectedIndex_ = 0;
    SelectInWindow(selectedIndex_);
    update();
}

void CoolListBox::SelectInWindow(int index) {
    const int count = static_cast<int>(windowItems_.size());
    // An index out of range clears the selection. No signal is sent from here; keyPressEvent emits
    // it after the call.
    currentSelection_ = index >= 0 && index < count ? index : -1;
    ScrollToSelection();
    update();
}

void CoolListBox::ScrollToSelection() {
    if (currentSelection_ < 0)
        return;
    // Scrolls no further than needed: with 8 rows from top 0, selecting item 15 makes the top 8,
    // so it becomes the last full row. The bar is updated even when the top did not move.
    if (currentSelection_ < topIndex_)
        SetTopIndex(currentSelection_);
    else if (currentSelection_ >= topIndex_ + RowsFit())
        SetTopIndex(currentSelection_ - RowsFit() + 1);
    scrollBar_.FollowRow(topIndex_, RowsFit());
}

CoolListBox::ItemText CoolListBox::ParseItemText(const std::string& raw) {
    ItemText result;
    size_t at = 0;
    // Only marks at the start are consumed: "&l" asks for a separator, "&" with a digit is skipped
    // without effect, and any other "&" is dropped alone. "&l&3Name" gives "Name" with a
    // separator, while an "&" later in the text stays.
    while (at < raw.size() && raw[at] == '&') {
        const char next = at + 1 < raw.size() ? raw[at + 1] : '\0';
        if (next == 'l') {
            result.separator = true;
            at += 2;
        } else if (next >= '0' && next <= '9') {
            at += 2;
        } else {
            at += 1;
        }
    }
    result.text = raw.substr(at);
    return result;
}

void CoolListBox::DrawItem(QPainter& dc, int index, const QRect& client) {
    const ItemText item = ParseItemText(windowItems_[static_cast<size_t>(index)]);
    // Coordinates here start at the client area's own corner, since the target is the image from
    // RenderClient; RowRect adds the top margin instead.
    const int top = (index - topIndex_) * kItemHeight;
    QRect row = Ltrb(0, top + 1, client.width() - SkinnedScrollBar::kWidth, top + kItemHeight - 1);
    QRect textArea = row.adjusted(10, 0, -10, 0);
    const QRect textRoom = TextArea(index, client);
    // The highlight covers the full row, while an ordinary row is drawn 10 pixels in from each
    // side.
    if (index == currentSelection_) {
        TileBitmap(dc, SkinBitmap(kHighlightTile), item.separator ? row.translated(0, 1) : row);
        DrawBitmap(dc, SkinBitmap(kHighlightLeft), row.left(), row.top());
        DrawBitmap(dc, SkinBitmap(kHighlightRight), row.right() + 1 - BitmapWidth(kHighlightRight),
                   row.top());
    } else {
        TileBitmap(dc, SkinBitmap(kRowTile), textArea);
        DrawBitmap(dc, SkinBitmap(kRowLeft), textArea.left(), textArea.top());
        DrawBitmap(dc, SkinBitmap(kRowRight), textArea.right() + 1 - BitmapWidth(kRowRight),
                   textArea.top());
    }
    dc.setPen(isEnabled() ? QColor(253, 222, 175) : QColor(163, 163, 163));
    // Swatches exist for the eight nations; items beyond them show none.
    if (swatches_ && index < static_cast<int>(NationColors.size()))
        dc.fillRect(Ltrb(textArea.left() + 15, row.top() + 1, textArea.left() + 45, row.bottom()),
                    ToQColor(NationColors[static_cast<size_t>(index)]));
    const QString text = ToQt(item.text);
    dc.drawText(textRoom, Qt::AlignCenter | Qt::TextSingleLine,
                dc.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, textRoom.width())));
    // The line lies in the free pixel below the row and is drawn last, so the highlight cannot
    // cover it.
    if (item.separator) {
        dc.setPen(Gdi().whitePen);
        dc.drawLine(row.left(), row.bottom() + 1, row.right(), row.bottom() + 1);
    }
}

QImage CoolListBox::RenderClient() {
    const QRect client = ClientRect();
    // An image with no area cannot be painted on, so the size is at least 1 by 1.
    QImage image(client.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter dc(&image);
    painting_ = true;
    const QRect local(0, 0, client.width(), client.height());
    TileBitmap(dc, SkinBitmap(kBackground), local);
    dc.setFont(Gdi().itemFont);
    const int count = static_cast<int>(windowItems_.size());
    // The loop also draws a last row that is only partly in view: at height 148 the ninth row
    // starts at 144 and is drawn, though RowsFit() is 8.
    for (int i = topIndex_; i < count && (i - topIndex_) * kItemHeight < client.height(); ++i)
        DrawItem(dc, i, local);
    scrollBar_.SetClientRect(local);
    // The page is the rows that fit: with all of them in view there is no thumb.
    scrollBar_.SetRange(count, RowsFit(), count > 0 ? 1.0 / count : 0.0);
    scrollBar_.Draw(dc);
    painting_ = false;
    return image;
}

void CoolListBox::paintEvent(QPaintEvent*) {
    const QImage image = RenderClient();
    QPainter dc(this);
    dc.drawImage(ClientRect().topLeft(), image);
}

QRect CoolListBox::TextArea(int index, const QRect& client) const {
    const int top = (index - topIndex_) * kItemHeight;
    QRect area = Ltrb(0, top + 1, client.width() - SkinnedScrollBar::kWidth, top + kItemHeight - 1)
                     .adjusted(15, 0, -15, 0);
    // The swatch spans 25 to 55 from the left, so the text area moves from 15 to 55 and starts
    // where the swatch ends.
    if (swatches_)
        area.setLeft(area.left() + 40);
    return area;
}

QString CoolListBox::ClippedTextAt(const QPoint& point) const {
    const int index = ItemAt(ToClient(point));
    if (index < 0)
        return {};
    const QString text = ToQt(ParseItemText(windowItems_[static_cast<size_t>(index)]).text);
    const QRect local(0, 0, ClientRect().width(), ClientRect().height());
    // This measures with the font and the area that DrawItem uses to shorten the text, so the
    // tooltip goes with the ellipsis.
    return QFontMetrics(Gdi().itemFont).horizontalAdvance(text) > TextArea(index, local).width()
               ? text
               : QString();
}

bool CoolListBox::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ClippedTextAt(help->pos());
        // Moving to a row that fits its text must remove the tip left by another row. Returning
        // true ends the event here, so it does not go on to the parent.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

int CoolListBox::ItemAt(const QPoint& clientPoint) const {
    if (clientPoint.x() < 0 || clientPoint.x() >= ClientRect().width() - SkinnedScrollBar::kWidth)
        return -1;
    // The test for negative y is needed because -5 / 18 is 0 in integer division and would hit the
    // top row. A point below the last item gives -1 as well.
    if (clientPoint.y() < 0 || clientPoint.y() >= ClientRect().height())
        return -1;
    const int index = topIndex_ + clientPoint.y() / kItemHeight;
    return index < static_cast<int>(windowItems_.size()) ? index : -1;
}

void CoolListBox::ScrolledByBar() {
    const int count = static_cast<int>(windowItems_.size());
    // The top row is taken from the bar without calling FollowRow, so the thumb stays where the
    // user dragged it.
    topIndex_ = std::clamp(scrollBar_.TargetRow(RowsFit()), 0, std::max(0, count - RowsFit()));
    update();
}

void CoolListBox::mousePressEvent(QMouseEvent* event) {
    const QPoint point = ToClient(event->position().toPoint());
    if (event->button() != Qt::LeftButton || point.y() < 0 || point.y() >= ClientRect().height())
        return;
    setFocus(Qt::MouseFocusReason);
    if (scrollBar_.InStrip(point)) {
        if (scrollBar_.Press(point))
            ScrolledByBar();
        return;
    }
    // The selection is set directly, not through SelectInWindow, so a partly visible row does not
    // scroll away under the mouse. A press below the last item keeps the old selection but still
    // emits the signal.
    const int index = ItemAt(point);
    if (index >= 0)
        currentSelection_ = index;
    emit SelectionChanged();
    update();
}

void CoolListBox::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) &&
        scrollBar_.Move(ToClient(event->position().toPoint())))
        ScrolledByBar();
}

void CoolListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        scrollBar_.Release();
}

void CoolListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The first press of the pair has already selected the row. This handler replaces Qt's
    // default, which would treat the second press as another mousePressEvent.
    const int index = ItemAt(ToClient(event->position().toPoint()));
    if (index >= 0)
        emit ItemDoubleClicked(index);
}

void CoolListBox::wheelEvent(QWheelEvent* event) {
    // One notch is an angle of 120 and is positive when turned away from the user: 240 at 3 lines
    // per notch moves the top up by 6 rows.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0) {
        SetTopIndex(topIndex_ - notches * QApplication::wheelScrollLines());
        scrollBar_.FollowRow(topIndex_, RowsFit());
    }
    event->accept();
    update();
}

void CoolListBox::keyPressEvent(QKeyEvent* event) {
    const int count = static_cast<int>(windowItems_.size());
    // With no items, count - 1 would be -1, so the key is passed on before any target is computed.
    if (count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // With no selection (-1), Up and Down both choose item 0, and PageDown counts from item 0.
    int target = currentSelection_;
    switch (event->key()) {
    case Qt::Key_Up:
        target = std::max(0, currentSelection_ - 1);
        break;
    case Qt::Key_Down:
        target = std::min(count - 1, currentSelection_ + 1);
        break;
    case Qt::Key_PageUp:
        target = std::max(0, currentSelection_ - RowsFit());
        break;
    case Qt::Key_PageDown:
        target = std::min(count - 1, std::max(0, currentSelection_) + RowsFit());
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Unlike a mouse press, a key that cannot move the selection sends no signal. The selection is
    // changed first, so listeners read the new one.
    if (target != currentSelection_) {
        SelectInWindow(target);
        emit SelectionChanged();
    }
}

void CoolListBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!windowBuilt_ && window()->isVisible()) {
        // Refresh tests HasWindow(), so the flag must be set first. Later shows within the same
        // open dialog skip the refill and keep the selection and scroll position.
        windowBuilt_ = true;
        Refresh();
    }
}

void CoolListBox::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide such as minimising, or hiding the list alone while its dialog stays
    // visible, keeps the items.
    if (!event->spontaneous() && !window()->isVisible()) {
        // The dialog has ended: its list window is gone until the next show.
        windowBuilt_ = false;
        windowItems_.clear();
        currentSelection_ = -1;
        topIndex_ = 0;
        scrollBar_.SetPosition(0);
    }
}

} // namespace plotwright::skin
