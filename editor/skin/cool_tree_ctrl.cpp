/*
 * Paints a tree as rows of fixed height and turns mouse, wheel and key input into calls on a
 * TreeView, which holds the items, their expansion, the selected item and the first visible row.
 * After such a call FollowView passes the first row on to the scroll bar, while dragging the bar
 * goes the other way through ScrolledByBar. Draw takes the highlight from path_, not from the
 * view's selected item, and ReadFromWindow copies the one into the other. The view is filled at
 * the first showEvent and emptied when the dialog hides, and the operations guarded by HasWindow
 * do nothing in between.
 */
#include "editor/skin/cool_tree_ctrl.h"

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

using namespace plotwright::control;

namespace plotwright::skin {

using namespace skinbmp;

namespace {

// Lines and rectangles with the pixel rules of the original drawing calls: a
// line excludes its end point, a rectangle's outline excludes its right and
// bottom edges.
void LineTo(QPainter& dc, int x1, int y1, int x2, int y2) {
    // drawLine includes both ends, so the end is pulled back by one pixel: from 10 to 14 covers 10
    // to 13, and from 14 to 10 covers 14 to 11. Slanted and zero-length lines draw nothing.
    if (x1 == x2 && y1 != y2)
        dc.drawLine(x1, y1, x1, y2 > y1 ? y2 - 1 : y2 + 1);
    else if (y1 == y2 && x1 != x2)
        dc.drawLine(x1, y1, x2 > x1 ? x2 - 1 : x2 + 1, y1);
}

void Outline(QPainter& dc, const QRect& r) {
    // drawRect with a one pixel pen covers one pixel more than the width and height it is given.
    dc.drawRect(r.left(), r.top(), r.width() - 1, r.height() - 1);
}

} // namespace

CoolTreeCtrl::CoolTreeCtrl(QWidget* parent) : QWidget(parent) {
    CreateItemFonts();
    EnsureBitmapSet(BitmapSet::Rows);
    EnsureBitmapSet(BitmapSet::ScrollBar);
    setAttribute(Qt::WA_NoSystemBackground);
    // Every pixel is painted here (the background tile first), so a repaint of
    // the tree needs no repaint of the window beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Key events need the focus, which the widget accepts by Tab and by click.
    setFocusPolicy(Qt::StrongFocus);
    view_.onSelectionChanged = [this] { emit SelectionChanged(); };
}

bool CoolTreeCtrl::HasWindow() const {
    return windowBuilt_ && window()->isVisible();
}

int CoolTreeCtrl::RowsFit() const {
    // Whole rows only: a height of 382 gives 23. The minimum of one keeps the page size usable in
    // a widget lower than a row.
    return std::max(1, height() / kItemHeight);
}

int CoolTreeCtrl::Depth(const TreeItem* item) const {
    int depth = 0;
    for (const TreeItem* p = item->parent; p; p = p->parent)
        ++depth;
    return depth;
}

CoolTreeCtrl::ItemStyle CoolTreeCtrl::ParseItemText(const std::string& raw) {
    ItemStyle style;
    size_t at = 0;
    // A mark takes two characters, known or not, and a later colour replaces an earlier one:
    // "&b&wIF" gives a bold white "IF". A lone '&' at the end is dropped, and the min keeps substr
    // within the string.
    while (at < raw.size() && raw[at] == '&') {
        const char mark = at + 1 < raw.size() ? raw[at + 1] : '\0';
        if (mark == 'b')
            style.bold = true;
        else if (mark == 'c')
            style.color = QColor(240, 80, 0);
        else if (mark == 'w')
            style.color = QColor(255, 255, 255);
        else if (mark == 'y')
            style.color = QColor(253, 222, 175);
        at = std::min(raw.size(), at + 2);
    }
    style.text = ToQt(raw.substr(at));
    return style;
}

QRect CoolTreeCtrl::TextRect(const TreeItem* item) const {
    const int row = view_.RowOf(item);
    if (row < 0)
        return {};
    const ItemStyle style = ParseItemText(item->text);
    const QFont& font = style.bold ? Gdi().itemFontBold : Gdi().itemFont;
    const int left = TextLeft(Depth(item));
    const int top = (row - view_.FirstRow()) * kItemHeight;
    // Draw starts the text 2 pixels right of TextLeft, so the 4 extra pixels leave 2 on either
    // side of it. An item scrolled off above the first row gets a negative top.
    return Ltrb(left, top, left + QFontMetrics(font).horizontalAdvance(style.text) + 4,
                top + kItemHeight);
}

QString CoolTreeCtrl::ClippedTextAt(const QPoint& point) const {
    const TreeItem* item = ItemAtPoint(point, true);
    if (!item)
        return {};
    const ItemStyle style = ParseItemText(item->text);
    const QFontMetrics metrics(style.bold ? Gdi().itemFontBold : Gdi().itemFont);
    int right = width() - SkinnedScrollBar::kWidth;
    if (view_.PathOf(item) == path_)
        right -= BitmapWidth(kHighlightRight); // the arrow at the selected row's end
    // This has to agree with the text rectangle in Draw, or tooltips would appear for rows that
    // show their whole text.
    const int room = right - (TextLeft(Depth(item)) + 2);
    return metrics.horizontalAdvance(style.text) > room ? style.text : QString();
}

bool CoolTreeCtrl::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ClippedTextAt(help->pos());
        // Moving on to a row that is not clipped takes away the tip of the row before.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

QImage CoolTreeCtrl::Render() {
    // A painter cannot open an empty image, so a widget without size still gets one pixel.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter dc(&image);
    Draw(dc);
    return image;
}

void CoolTreeCtrl::Draw(QPainter& dc) {
    TileBitmap(dc, SkinBitmap(kBackground), rect());
    const int rowRight = width() - SkinnedScrollBar::kWidth;
    const SharedGdi& gdi = Gdi();

    const std::vector<TreeItem*>& visible = view_.VisibleItems();
    const int first = view_.FirstRow();
    // One row more than fits is drawn, to cover the part of a row left at the bottom edge.
    const int last = std::min<int>(static_cast<int>(visible.size()), first + RowsFit() + 1);
    // Every item drawn and its siblings and parent are shown, so their rows are kept.
    auto rowTop = [&](const TreeItem* item) { return (item->row - first) * kItemHeight; };

    for (int r = first; r < last; ++r) {
        const TreeItem* item = visible[static_cast<size_t>(r)];
        const int top = (r - first) * kItemHeight;
        const int bottom = top + kItemHeight;
        const int L = TextLeft(Depth(item));
        const ItemStyle style = ParseItemText(item->text);
        // The font must be set before dc.fontMetrics() is read below, as that measures with the
        // painter's current font.
        dc.setFont(style.bold ? gdi.itemFontBold : gdi.itemFont);
        const QRect textRect = Ltrb(L + 2, top + 1, rowRight, bottom + 1);
        const QString shown =
            elided_.Get(dc.fontMetrics(), style.bold, style.text, std::max(0, textRect.width()));
        auto drawText = [&] {
            dc.setPen(style.color);
            dc.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        };
        drawText();

        const bool highlighted = view_.PathOf(item) == path_;
        // The tile covers the full row, including the text just drawn, so the text is drawn a
        // second time over it.
        if (highlighted) {
            TileBitmap(dc, SkinBitmap(kHighlightTile), Ltrb(0, top, rowRight, bottom));
            drawText();
        }
        const TreeItem* next = view_.NextSibling(item);
        if (!item->children.empty()) {
            dc.setPen(gdi.treePen1);
            dc.setBrush(gdi.hollowBrush);
            // At depth 0, L is 22 and the box covers x from 10 to 18. mousePressEvent tests the
            // same range, so the two must change together.
            const QRect box = Ltrb(L - 12, top + 4, L - 3, bottom - 3);
            Outline(dc, box);
            LineTo(dc, box.left() + 2, box.top() + 4, box.right() + 1 - 2, box.top() + 4);
            // The stem runs from the bottom of the box to the next sibling, past the rows of any
            // expanded descendants between them.
            if (next)
                LineTo(dc, box.left() + 4, box.bottom() + 1 - 1, box.left() + 4, rowTop(next) + 2);
            // A collapsed item shows a plus.
            if (!item->expanded)
                LineTo(dc, box.left() + 4, box.top() + 2, box.left() + 4, box.bottom() + 1 - 2);
        }
        // The end pieces come after the tile, text and box, so they cover them where they overlap.
        // The connector lines below are drawn over the end pieces in turn.
        if (highlighted) {
            DrawBitmap(dc, SkinBitmap(kHighlightLeft), 0, top);
            DrawBitmap(dc, SkinBitmap(kHighlightRight), rowRight - BitmapWidth(kHighlightRight),
                       top);
        }
        dc.setPen(gdi.treePen2);
        const bool hasChildren = !item->children.empty();
        // A short line joins the text to its box or, without children, to the vertical line at L -
        // 8.
        LineTo(dc, L, top + 8, hasChildren ? L - 4 : L - 8, top + 8);
        const TreeItem* above = view_.PreviousSibling(item);
        if (!above)
            above = item->parent;
        // The lower row draws the vertical link up to its previous sibling, or to its parent when
        // it is the first child. With neither row having children, a row at top 32 draws from y =
        // 40 up to 25, just under the sibling's own short line at 24. The first top-level item has
        // nothing above it and draws no link.
        if (above) {
            const int aboveBottom = rowTop(above) + kItemHeight;
            LineTo(dc, L - 8, top + (hasChildren ? 3 : 8), L - 8,
                   aboveBottom - (above->children.empty() ? 8 : 4));
        }
    }

    // The bar gets its rectangle and range at each paint, so changes in size and in the number of
    // visible rows reach it here.
    scrollBar_.SetClientRect(rect());
    // The page is the rows that fit: with all of them in view there is no thumb
    // (the height less the arrows' 52 pixels undercounted them).
    const int page = RowsFit();
    scrollBar_.SetRange(static_cast<int>(visible.size()), page, page > 0 ? 1.0 / page : 0.0);
    scrollBar_.Draw(dc);
}

void CoolTreeCtrl::paintEvent(QPaintEvent*) {
    if (!allowPaint_)
        return;
    // Straight into the window: a picture of the control first would be a
    // new buffer of its size at every paint, and one more copy.
    QPainter dc(this);
    Draw(dc);
}

void CoolTreeCtrl::Refresh() {
    if (!HasWindow())
        return;
    RebuildWithoutPainting([this] { view_.Rebuild(&tree_, path_); });
}

void CoolTreeCtrl::RefreshSpliced(int first, int removed, int inserted) {
    if (!HasWindow())
        return;
    // The window's items must be those of the tree before the splice.
    const int before = static_cast<int>(tree_.size()) - inserted + removed;
    if (!view_.MirrorsTree(before)) {
        Refresh();
        return;
    }
    RebuildWithoutPainting([&] { view_.Splice(tree_, first, removed, inserted, path_); });
}

// The page size is set first, so that the rebuild works with the current height. The final
// update() must follow setUpdatesEnabled(true), because Qt ignores update requests while updates
// are off.
void CoolTreeCtrl::RebuildWithoutPainting(const std::function<void()>& rebuild) {
    allowPaint_ = false;
    setUpdatesEnabled(false);
    view_.SetPageRows(RowsFit());
    rebuild();
    setUpdatesEnabled(true);
    allowPaint_ = true;
    FollowView();
    update();
}

void CoolTreeCtrl::ReadFromWindow() {
    if (HasWindow())
        path_ = view_.PathOf(view_.Selected());
}

void CoolTreeCtrl::ApplySelection() {
    // A path that names nothing leaves the window's selection alone.
    if (!HasWindow() || path_.IsNone())
        return;
    view_.Select(view_.ItemAt(path_));
    FollowView();
    update();
}

void CoolTreeCtrl::DoAction(int code, const std::optional<std::string>& argument) {
    if (!HasWindow())
        return;
    // A null pointer tells the view that the action came without an argument.
    if (view_.DoAction(code, argument ? &*argument : nullptr, path_)) {
        FollowView();
        update();
    }
}

void CoolTreeCtrl::FollowView() {
    scrollBar_.FollowRow(view_.FirstRow(), RowsFit());
}

void CoolTreeCtrl::ScrolledByBar() {
    // FollowView is not called here: the bar is the source of this change and keeps its own
    // position.
    view_.SetFirstRow(scrollBar_.TargetRow(RowsFit()));
    update();
}

TreeItem* CoolTreeCtrl::ItemAtPoint(const QPoint& point, bool extendToStrip) const {
    // Integer division rounds towards zero, so without this test y = -5 would land on the first
    // visible row.
    if (point.y() < 0)
        return nullptr;
    const std::vector<TreeItem*>& visible = view_.VisibleItems();
    const int row = view_.FirstRow() + point.y() / kItemHeight;
    if (row >= static_cast<int>(visible.size()))
        return nullptr;
    TreeItem* item = visible[static_cast<size_t>(row)];
    const int left = TextLeft(Depth(item));
    // With extendToStrip the blank space after the text counts as the item; otherwise the hit ends
    // with its text rectangle.
    const int right = extendToStrip ? scrollBar_.Strip().left() : TextRect(item).right() + 1;
    return point.x() >= left && point.x() < right ? item : nullptr;
}

void CoolTreeCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    setFocus(Qt::MouseFocusReason);
    // The strip tests below depend on the bar's rectangle, so it is brought up to date before they
    // are made.
    scrollBar_.SetClientRect(rect());
    // A press on the strip cannot select a row as well, because ItemAtPoint stops at the strip's
    // left edge.
    if (scrollBar_.InStrip(point) && scrollBar_.Press(point))
        ScrolledByBar();
    if (TreeItem* item = ItemAtPoint(point, true)) {
        view_.SelectByUser(item);
        FollowView();
    } else if (!scrollBar_.InStrip(point)) {
        // A press on an item's box expands or collapses it.
        const std::vector<TreeItem*>& visible = view_.VisibleItems();
        const int row = view_.FirstRow() + point.y() / kItemHeight;
        if (point.y() >= 0 && row < static_cast<int>(visible.size())) {
            TreeItem* boxed = visible[static_cast<size_t>(row)];
            const int L = TextLeft(Depth(boxed));
            // The full height of the row counts as the box; just x is compared.
            if (!boxed->children.empty() && point.x() >= L - 12 && point.x() < L - 3)
                view_.SetExpanded(boxed, !boxed->expanded);
        }
    }
    update();
}

void CoolTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && scrollBar_.Move(event->position().toPoint()))
        ScrolledByBar();
}

void CoolTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        scrollBar_.Release();
}

void CoolTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The double click must hit the text itself, not the space after it. Qt delivers an ordinary
    // press first, so the item is already selected when the signal goes out.
    TreeItem* item = ItemAtPoint(event->position().toPoint(), false);
    if (!item)
        return;
    if (!item->children.empty())
        view_.SetExpanded(item, !item->expanded);
    update();
    emit ItemDoubleClicked();
}

void CoolTreeCtrl::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0) {
        // A notch is 120 units and turning towards the user is negative. At 3 lines a notch, a
        // delta of -240 from row 10 asks for row 16.
        view_.SetFirstRow(view_.FirstRow() - notches * QApplication::wheelScrollLines());
        FollowView();
    }
    // Accepting the event keeps it from scrolling a parent as well.
    event->accept();
    update();
}

void CoolTreeCtrl::keyPressEvent(QKeyEvent* event) {
    TreeItem* selected = view_.Selected();
    // A copy: selecting and expanding below change the view's rows.
    const std::vector<TreeItem*> visible = view_.VisibleItems();
    if (visible.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Without a selection the row is -1, so Down reaches row 0, and Up is clamped to it.
    const int row = selected ? view_.RowOf(selected) : -1;
    const int count = static_cast<int>(visible.size());
    auto at = [&](int r) { return visible[static_cast<size_t>(std::clamp(r, 0, count - 1))]; };
    TreeItem* target = selected;
    switch (event->key()) {
    case Qt::Key_Up:
        target = at(row - 1);
        break;
    case Qt::Key_Down:
        target = at(row + 1);
        break;
    case Qt::Key_PageUp:
        // A page step is one row less than fits: with 23 rows in view it moves 22, so one row
        // stays in sight.
        target = at(row - RowsFit() + 1);
        break;
    case Qt::Key_PageDown:
        target = at(row + RowsFit() - 1);
        break;
    case Qt::Key_Home:
        target = at(0);
        break;
    case Qt::Key_End:
        target = at(count - 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        // Left first collapses an open item, and on a closed or childless one moves to the parent.
        // Minus just collapses.
        if (selected && selected->expanded && !selected->children.empty())
            view_.SetExpanded(selected, false);
        else if (selected && selected->parent && event->key() == Qt::Key_Left)
            target = selected->parent;
        break;
    case Qt::Key_Right:
    case Qt::Key_Plus:
        if (selected && !selected->children.empty()) {
            // Right opens a closed item and, once it is open, steps to its first child. Plus just
            // opens.
            if (!selected->expanded)
                view_.SetExpanded(selected, true);
            else if (event->key() == Qt::Key_Right)
                target = selected->children.front().get();
        }
        break;
    default:
        // Other keys go to the base class, which leaves them for the parent widget to handle.
        QWidget::keyPressEvent(event);
        return;
    }
    if (!selected && !target)
        target = at(0);
    // A key that leads back to the same item, such as Up on the first row, makes no new selection.
    if (target != selected)
        view_.SelectByUser(target);
    FollowView();
    update();
}

void CoolTreeCtrl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!windowBuilt_ && window()->isVisible()) {
        // The flag has to be set before Refresh, which returns at once while HasWindow is false.
        windowBuilt_ = true;
        Refresh();
    }
}

void CoolTreeCtrl::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimising, and keeps the items.
    // Hiding the tree alone keeps them too, since its window is still visible.
    if (!event->spontaneous() && !window()->isVisible()) {
        // The dialog has ended: its tree window is gone until the next show.
        windowBuilt_ = false;
        view_.DeleteAll();
        scrollBar_.SetPosition(0);
    }
}

void CoolTreeCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The view keeps its own page size, which would be out of date after a change of height.
    view_.SetPageRows(RowsFit());
}

} // namespace plotwright::skin
