#pragma once
// CFriendsEdit: edits an alliance table on a board of eight rows, one per
// alliance group, each showing its nations as cells in their colours. A nation
// is dragged with the left button onto another row to join the nations there
// (onto an empty row to stand alone). "Total War" puts every nation alone,
// "Total Friendship" allies everyone. It reads and writes the editor's two
// exchange values.

#include "editor/ui/dialogs/alliance_table.h"
#include "editor/ui/dialogs/editing_dialog.h"

#include <QWidget>

namespace plotwright::ui {

// The alliance board: eight columns and eight rows of cells.
class AllianceBoard : public QWidget {
    Q_OBJECT
public:
    explicit AllianceBoard(AllianceTable& table, QWidget* parent = nullptr);

    int CellWidth() const { return width() >> 3; }
    int CellHeight() const { return height() >> 3; }
    // The rectangle of cell (row, column).
    QRect CellRect(int row, int column) const;
    // The nation shown at a point of the board, or -1.
    int NationAt(const QPoint& point) const;
    // The row under a point inside the 8 x 8 area, or -1.
    int RowAt(const QPoint& point) const;

    int Picked() const { return picked_; }
    int DropTarget() const { return target_; }

    // Draws the board as the paint does.
    QImage Render() const;

signals:
    // The table was changed by a drop.
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void LetGo();

    AllianceTable& table_;
    int picked_ = -1;
    int target_ = -1;
    QPoint mouse_;
};

class CFriendsEdit : public EditingDialog {
    Q_OBJECT
public:
    explicit CFriendsEdit(control::ControlTable& table, QWidget* parent = nullptr);

    const AllianceTable& Alliances() const { return alliances_; }
    AllianceBoard* Board() const { return board_; }

protected:
    void OnShown() override;
    void OnOk() override;
    QPoint PlacementOffset() const override { return {0, 25}; }

private:
    AllianceTable alliances_;
    AllianceBoard* board_;
};

} // namespace plotwright::ui
