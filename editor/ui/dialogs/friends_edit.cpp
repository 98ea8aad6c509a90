/*
 * Shows the alliance groups as rows of coloured cells and lets the user drag a nation from one row
 * to another. The dialog owns the table and the board works on it by reference, so a drop changes
 * the dialog's copy at once, while the editor sees the result only on OK. A drag passes through
 * press, move and release, which share picked_, target_ and mouse_. The board draws straight from
 * the table, so code that changes the table elsewhere has to call update() on the board, as the
 * two button handlers do.
 */
#include "editor/ui/dialogs/friends_edit.h"

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/nation_colors.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/dialog_layouts.h"

#include <QMouseEvent>
#include <QPainter>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

AllianceBoard::AllianceBoard(AllianceTable& table, QWidget* parent)
    : QWidget(parent), table_(table) {
    EnsureBitmapSet(BitmapSet::Dialog);
}

QRect AllianceBoard::CellRect(int row, int column) const {
    return QRect(column * CellWidth(), row * CellHeight(), CellWidth(), CellHeight());
}

// The sign is tested before dividing because integer division rounds toward zero: with cells 40
// wide, x = -5 would land in column 0. A board under 8 pixels wide or high has cells of size 0,
// which would divide by zero. The shift in CellWidth drops the remainder, so a board 323 wide has
// cells of 40, and x = 320 to 322 gives column 8, outside the board's columns, and the answer -1.
int AllianceBoard::RowAt(const QPoint& point) const {
    if (CellWidth() <= 0 || CellHeight() <= 0 || point.x() < 0 || point.y() < 0)
        return -1;
    const int row = point.y() / CellHeight();
    const int column = point.x() / CellWidth();
    return row < AllianceTable::kNations && column < AllianceTable::kNations ? row : -1;
}

// A row's nations fill its cells from the left without gaps, so the column is an index into the
// member list. In a row of three nations, columns 0 to 2 give a nation and column 3 onward gives
// -1. RowAt has already refused negative points and zero cell sizes, which the division and the
// cast below depend on.
int AllianceBoard::NationAt(const QPoint& point) const {
    const int row = RowAt(point);
    if (row < 0)
        return -1;
    const AllianceTable::Board rows = table_.Rows();
    const std::vector<int>& members = rows[static_cast<size_t>(row)];
    const size_t column = static_cast<size_t>(point.x() / CellWidth());
    return column < members.size() ? members[column] : -1;
}

QImage AllianceBoard::Render() const {
    QImage image(size(), QImage::Format_RGB32);
    QPainter dc(&image);
    TileBitmap(dc, SkinBitmap(skinbmp::kBackground), image.rect());
    const int w = CellWidth(), h = CellHeight();
    for (int row = 0; row < AllianceTable::kNations; ++row) {
        // The line of the row under the dragged nation is white, which shows where a release would
        // drop it.
        dc.setPen(row == target_ ? Gdi().whitePen : Gdi().listPen);
        const int y = row * h + h / 2;
        dc.drawLine(0, y, width() - 1, y);
    }
    const AllianceTable::Board rows = table_.Rows();
    for (int row = 0; row < AllianceTable::kNations; ++row) {
        const std::vector<int>& members = rows[static_cast<size_t>(row)];
        for (size_t column = 0; column < members.size(); ++column) {
            const QRect cell = CellRect(row, static_cast<int>(column)).adjusted(1, 1, -1, -1);
            dc.fillRect(cell, ToQColor(NationColors[static_cast<size_t>(members[column])]));
            dc.setPen(QPen(Qt::black, 1));
            // A one-pixel pen draws one pixel beyond the rectangle's width and height. For a cell
            // 40 wide the fill covers 38 pixels, and an outline rectangle of 37 ends exactly on
            // the last filled one.
            dc.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
    // Drawn last, so the dragged square lies over all the cells. The table is untouched until the
    // drop, so the nation also stays visible in its old row meanwhile.
    if (picked_ >= 0) {
        QRect square(0, 0, w - 4, h - 4);
        square.moveCenter(mouse_);
        dc.setClipRect(image.rect());
        dc.fillRect(square, ToQColor(NationColors[static_cast<size_t>(picked_)]));
    }
    return image;
}

void AllianceBoard::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    dc.drawImage(0, 0, Render());
}

void AllianceBoard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    mouse_ = event->position().toPoint();
    picked_ = NationAt(mouse_);
    // The target stays -1 until the mouse moves, so a plain click on a nation drops nothing.
    target_ = -1;
    update();
}

void AllianceBoard::mouseMoveEvent(QMouseEvent* event) {
    if (picked_ < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    mouse_ = event->position().toPoint();
    if (!rect().contains(mouse_)) {
        // Leaving the board lets the nation go.
        LetGo();
        return;
    }
    // Over the strip that belongs to no cell this becomes -1: the drag goes on, but a release
    // there leaves the table alone.
    target_ = RowAt(mouse_);
    update();
}

void AllianceBoard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Decided before LetGo() clears both members. Changed goes out after that, so its receivers
    // find the table updated and no drag under way.
    const bool drop = picked_ >= 0 && target_ >= 0;
    if (drop)
        table_.Drop(picked_, target_);
    LetGo();
    if (drop)
        emit Changed();
}

void AllianceBoard::leaveEvent(QEvent*) {
    if (picked_ >= 0)
        LetGo();
}

void AllianceBoard::LetGo() {
    picked_ = -1;
    target_ = -1;
    update();
}

// alliances_ is declared before board_, so the table is already constructed when the board takes
// its reference. Keep that order of the members.
CFriendsEdit::CFriendsEdit(ControlTable& table, QWidget* parent)
    : EditingDialog(kLayoutFriends, table, parent),
      board_(ReplaceControl(kIdAllianceBoard, new AllianceBoard(alliances_))) {
    if (CoolButton* war = Widgets().As<CoolButton>(kIdTotalWar))
        connect(war, &CoolButton::clicked, this, [this] {
            alliances_.SetTotalWar();
            board_->update();
        });
    if (CoolButton* friends = Widgets().As<CoolButton>(kIdAllFriends))
        connect(friends, &CoolButton::clicked, this, [this] {
            alliances_.SetTotalFriendship();
            board_->update();
        });
    Bind(kSlotFriendsDialog, this);
}

void CFriendsEdit::OnShown() {
    if (CoolButton* war = Widgets().As<CoolButton>(kIdTotalWar))
        war->setText(ToQt(Txt("txtTotalWar")));
    if (CoolButton* friends = Widgets().As<CoolButton>(kIdAllFriends))
        friends->setText(ToQt(Txt("txtAllFriends")));
    // Each showing starts again from the two exchange values, so changes left from a cancelled run
    // are dropped. The assignment replaces the contents of alliances_, not the object, and the
    // board's reference stays valid.
    const ScenEditor* editor = Editor();
    alliances_ = editor
                     ? AllianceTable::FromWords(editor->ExchangeValue(), editor->ExchangeValue2())
                     : AllianceTable();
    board_->update();
}

void CFriendsEdit::OnOk() {
    if (ScenEditor* editor = Editor()) {
        // The table is spread over two words, so both must be set for OnShown to rebuild the same
        // alliances.
        editor->SetExchangeValue(alliances_.FirstWord());
        editor->SetExchangeValue2(alliances_.SecondWord());
    }
    EditingDialog::OnOk();
}

} // namespace plotwright::ui
