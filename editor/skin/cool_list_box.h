#pragma once
// The bitmap-row list with its own scroll bar. It keeps its window's items
// itself: they exist while the list's dialog is shown and are refilled from the
// stored items at every show.

#include "editor/control/control.h"
#include "editor/skin/skinned_scroll_bar.h"

#include <QWidget>

#include <string>
#include <vector>

namespace plotwright::skin {

class CoolListBox : public QWidget, public control::ListBox {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 18;
    // Rows of the window above and below the client area, where nothing is painted.
    static constexpr int kNonClient = 26;

    explicit CoolListBox(QWidget* parent = nullptr);

    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

    // Refills the window from the stored items (while the window exists).
    void Refresh() override;

    // The window's state, for the owner and for tests.
    bool WindowExists() const { return HasWindow(); }
    const std::vector<std::string>& WindowItems() const { return windowItems_; }
    int WindowSelection() const { return currentSelection_; }
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int index);
    // The client area (the window without its top and bottom 26 pixels).
    QRect ClientRect() const;
    // An item's row (in widget coordinates) as the paint draws it.
    QRect RowRect(int index) const;
    int RowsFit() const;
    const SkinnedScrollBar& ScrollBar() const { return scrollBar_; }

    // How an item's text shows: the marks at its start consumed.
    struct ItemText {
        std::string text;
        bool separator = false;
    };
    static ItemText ParseItemText(const std::string& raw);

    // Draws the client area as the paint does, into an image of the client size.
    QImage RenderClient();

    // The whole text of the item at widget point `point` when its row shows it
    // cut short; empty otherwise. It is the row's tooltip.
    QString ClippedTextAt(const QPoint& point) const;

signals:
    // A press outside the scroll strip (hit or not), or a keyboard move.
    void SelectionChanged();
    // A double click on an item (dialogs take it as OK).
    void ItemDoubleClicked(int index);

protected:
    bool HasWindow() const override;
    bool event(QEvent* event) override;
    void SelectInWindow(int index) override;
    int SelectionInWindow() const override { return currentSelection_; }
    void SwatchesChanged() override { update(); }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void DrawItem(QPainter& dc, int index, const QRect& clientArea);
    // The area of a row that its text is drawn in (client coordinates).
    QRect TextArea(int index, const QRect& clientArea) const;
    void ScrollToSelection();
    void ScrolledByBar();
    int ItemAt(const QPoint& point) const;
    // Client-area coordinates of a widget point.
    QPoint ToClient(const QPoint& point) const { return point - QPoint(0, kNonClient); }

    std::vector<std::string> windowItems_;
    int currentSelection_ = -1;
    int topIndex_ = 0;
    bool windowBuilt_ = false;
    bool painting_ = false;
    SkinnedScrollBar scrollBar_;
    int controlId_ = 0;
};

} // namespace plotwright::skin
