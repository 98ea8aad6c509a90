#pragma once
// The bitmap-row tree with its own scroll bar. Its window's items (a TreeView)
// exist while its dialog is shown and are rebuilt from the stored tree at every
// show. The highlighted row follows the stored SelectionPath, which changes
// only through the Control operations: a click selects the item in the window,
// and its row is highlighted once the owner reads the selection.

#include "editor/control/control.h"
#include "editor/control/tree_view.h"
#include "editor/skin/elided_texts.h"
#include "editor/skin/skinned_scroll_bar.h"

#include <QWidget>

#include <functional>

namespace plotwright::skin {

class CoolTreeCtrl : public QWidget, public control::TreeCtrl {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 16;
    static constexpr int kIndent = 19;

    explicit CoolTreeCtrl(QWidget* parent = nullptr);

    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

    // The tree actions 1-10 (relative to the window's selected item).
    void DoAction(int code, const std::optional<std::string>& argument = std::nullopt) override;
    // Rebuilds the window keeping expansion, selection and first visible row.
    void Refresh() override;
    // Reads the window's selected item into the stored path.
    void ReadFromWindow() override;
    // Selects the item the stored path names and repaints.
    void ApplySelection() override;

    // The window's items, for the owner and for tests.
    bool WindowExists() const { return HasWindow(); }
    control::TreeView& View() { return view_; }
    const control::TreeView& View() const { return view_; }
    // Rows that fit in the client area.
    int RowsFit() const;
    // The left edge of an item's text at a depth (0 = top level).
    static int TextLeft(int depth) { return kIndent * (depth + 1) + 3; }
    // The text rectangle of a visible item, in widget coordinates.
    QRect TextRect(const control::TreeItem* item) const;
    const SkinnedScrollBar& ScrollBar() const { return scrollBar_; }

    // How an item's text shows: the style marks at its start consumed.
    struct ItemStyle {
        QString text;
        bool bold = false;
        QColor color{253, 222, 175};
    };
    static ItemStyle ParseItemText(const std::string& raw);

    // The client area as the paint draws it.
    QImage Render();

    // The whole text of the item at `point` when its row shows it clipped (cut
    // at the scroll strip, or its end under the selected row's arrow); empty
    // otherwise. It is the row's tooltip.
    QString ClippedTextAt(const QPoint& point) const;

signals:
    // The window's selection changed by the mouse or the keyboard, or moved to
    // an item that was collapsed over it.
    void SelectionChanged();
    // A double click on an item's text.
    void ItemDoubleClicked();

protected:
    bool HasWindow() const override;
    // Redoes only the rows of the spliced triggers, keeping the view as
    // Refresh keeps it.
    void RefreshSpliced(int first, int removed, int inserted) override;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Draws the client area through `dc`, whose device is the size of the control.
    void Draw(QPainter& dc);
    int Depth(const control::TreeItem* item) const;
    control::TreeItem* ItemAtPoint(const QPoint& point, bool extendToStrip) const;
    void ScrolledByBar();
    void FollowView();
    // The view's rebuild with window redrawing and painting held off.
    void RebuildWithoutPainting(const std::function<void()>& rebuild);

    control::TreeView view_;
    bool allowPaint_ = true;
    bool windowBuilt_ = false;
    SkinnedScrollBar scrollBar_;
    ElidedTexts elided_;
    int controlId_ = 0;
};

} // namespace plotwright::skin
