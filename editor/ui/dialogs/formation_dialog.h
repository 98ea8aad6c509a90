#pragma once
// CFormation: chooses a formation of the order list. The preview shows the
// grid of the selected formation, which it asks the editor for (slot 9)
// whenever the selection changes.

#include "editor/ui/dialogs/editing_dialog.h"

#include <QWidget>

#include <vector>

namespace plotwright::model {
struct FormationRecord;
} // namespace plotwright::model

namespace plotwright::skin {
class CoolListBox;
} // namespace plotwright::skin

namespace plotwright::ui {

// The grid of a formation: the area less 10 pixels on every side, square cells
// of width / 45 pixels, the grid centred; a unit cell (1) is a yellow cross, a
// centre cell (2) a red one.
class FormationPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 10;
    static constexpr int kCellsAcross = 45;

    explicit FormationPreview(QWidget* parent = nullptr);

    // Copies the record (nullptr: nothing shown) and repaints.
    void SetFormation(const model::FormationRecord* record);
    bool HasFormation() const { return rows_ > 0 && columns_ > 0; }
    // The cell size and the grid's top-left corner for the shown formation.
    int CellSize() const;
    QPoint GridOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<unsigned char> cells_;
    int rows_ = 0;
    int columns_ = 0;
};

class CFormation : public EditingDialog {
    Q_OBJECT
public:
    explicit CFormation(control::ControlTable& table, QWidget* parent = nullptr);

    skin::CoolListBox* List() const { return list_; }
    FormationPreview* Preview() const { return preview_; }

protected:
    void OnShown() override;
    void OnOk() override;

private:
    void ShowSelected();

    skin::CoolListBox* list_;
    FormationPreview* preview_;
};

} // namespace plotwright::ui
