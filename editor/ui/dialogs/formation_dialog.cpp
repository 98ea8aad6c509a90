/*
 * Shows a list of formations beside a drawing of the selected one. A selection change runs
 * ShowSelected, which asks the editor for the record and passes it to FormationPreview; the
 * preview keeps its own copy of the grid and paints from that alone. The dialog stores no choice
 * itself: the selected index stays in the list box.
 */
#include "editor/ui/dialogs/formation_dialog.h"

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/model/orders.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/dialog_layouts.h"
#include "editor/ui/ui_support.h"

#include <QPainter>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

FormationPreview::FormationPreview(QWidget* parent) : QWidget(parent) {}

void FormationPreview::SetFormation(const FormationRecord* record) {
    // Guarantees that cells_ holds at least rows_ * columns_ entries, which paintEvent relies on
    // when it indexes without a check. A record that fails is treated like none, and the old grid
    // is cleared.
    if (record && record->rows > 0 && record->columns > 0 &&
        record->cells.size() >= static_cast<size_t>(record->rows) * record->columns) {
        cells_ = record->cells;
        rows_ = record->rows;
        columns_ = record->columns;
    } else {
        cells_.clear();
        rows_ = columns_ = 0;
    }
    update();
}

// Integer division: a width of 210 gives 190 / 45 = 4. Below 65 pixels the result is 0 or less,
// and paintEvent then draws no grid.
int FormationPreview::CellSize() const {
    return (width() - 2 * kMargin) / kCellsAcross;
}

// With 4 pixel cells in a 190 pixel area, 3 columns start 89 pixels in from the margin. 50 columns
// start 5 pixels before it, as the offset may be negative.
QPoint FormationPreview::GridOrigin() const {
    const int cell = CellSize();
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    return QPoint(area.left() + (area.width() - columns_ * cell) / 2,
                  area.top() + (area.height() - rows_ * cell) / 2);
}

void FormationPreview::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    dc.fillRect(rect(), Gdi().blackBrush);
    dc.setPen(Gdi().listPen);
    // One pixel less each way, because drawRect puts the right and bottom lines at left + width
    // and top + height.
    dc.drawRect(rect().adjusted(0, 0, -1, -1));
    const int cell = CellSize();
    if (!HasFormation() || cell <= 0)
        return;
    const QPoint origin = GridOrigin();
    // Keeps a grid larger than the area from painting over the frame.
    dc.setClipRect(rect().adjusted(1, 1, -1, -1));
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const unsigned char code = cells_[static_cast<size_t>(row) * columns_ + column];
            if (code != kCellUnit && code != kCellCenter)
                continue;
            dc.setPen(QPen(code == kCellUnit ? QColor(255, 255, 0) : QColor(255, 0, 0), 1));
            const int x = origin.x() + column * cell;
            const int y = origin.y() + row * cell;
            // The cross starts one pixel inside the cell, which keeps neighbouring crosses apart.
            dc.drawLine(x + 1, y + 1, x + cell - 1, y + cell - 1);
            dc.drawLine(x + 1, y + cell - 1, x + cell - 1, y + 1);
        }
    }
}

CFormation::CFormation(ControlTable& table, QWidget* parent)
    : EditingDialog(kLayoutFormation, table, parent),
      list_(Widgets().As<CoolListBox>(kIdObjectList)),
      preview_(ReplaceControl(kIdPreviewArea, new FormationPreview)) {
    connect(list_, &CoolListBox::SelectionChanged, this, [this] { ShowSelected(); });
    connect(list_, &CoolListBox::ItemDoubleClicked, this, [this](int) { accept(); });
    Bind(kSlotFormationDialog, this);
    Bind(kSlotFormationList, list_);
}

void CFormation::OnShown() {
    // Refreshed first, so that ShowSelected reads the selection of the current list.
    list_->Refresh();
    list_->setFocus();
    ShowSelected();
}

void CFormation::ShowSelected() {
    // Stays null without an editor or when the event yields no formation, so the preview is
    // emptied instead of keeping the previous grid. The index is passed on even when it is
    // negative.
    const FormationRecord* record = nullptr;
    if (ScenEditor* editor = Editor()) {
        const int index = list_->GetSelectedIndex();
        RunGuarded([&] {
            record = editor->OnControlEvent(kSlotFormationList, {index, {}}).formation;
        });
    }
    preview_->SetFormation(record);
}

void CFormation::OnOk() {
    // The choice is read with GetSelectedIndex; OK without one acts as Cancel.
    if (list_->GetSelectedIndex() < 0) {
        EndNotAccepted();
        return;
    }
    EditingDialog::OnOk();
}

} // namespace plotwright::ui
