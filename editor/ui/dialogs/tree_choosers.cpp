#include "editor/ui/dialogs/tree_choosers.h"

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/dialog_layouts.h"

using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

// Reads every selection change of the window into the tree's stored path, so
// that its highlight follows and the choice is there after the run.
void FollowSelection(EditingDialog& dialog, CoolTreeCtrl& tree) {
    QObject::connect(&tree, &CoolTreeCtrl::SelectionChanged, &dialog, [&dialog, &tree] {
        tree.ReadFromWindow();
        tree.update();
        dialog.update();
    });
}

} // namespace

CUnitType::CUnitType(ControlTable& table, QWidget* parent)
    : EditingDialog(kLayoutUnitType, table, parent),
      tree_(Widgets().As<CoolTreeCtrl>(kIdUnitTypeTree)) {
    FollowSelection(*this, *tree_);
    Bind(kSlotUnitTypeDialog, this);
    Bind(kSlotUnitTypeTree, tree_);
}

void CUnitType::OnShown() {
    tree_->DoAction(kTreeShowStoredPath);
    tree_->Refresh();
    tree_->setFocus();
}

void CUnitType::OnOk() {
    const std::optional<SelectionPath> path = tree_->GetSelectionPath();
    if (!path || path->level[0] == -1 || path->level[1] == -1) {
        EndNotAccepted();
        return;
    }
    EditingDialog::OnOk();
}

CUpgradesEdit::CUpgradesEdit(ControlTable& table, QWidget* parent)
    : EditingDialog(kLayoutUpgrades, table, parent),
      tree_(Widgets().As<CoolTreeCtrl>(kIdUpgradeTree)) {
    FollowSelection(*this, *tree_);
    Bind(kSlotUpgradesDialog, this);
    Bind(kSlotUpgradeTree, tree_);
}

void CUpgradesEdit::OnShown() {
    tree_->Refresh();
    tree_->DoAction(kTreeShowStoredPath);
    tree_->setFocus();
}

void CUpgradesEdit::OnOk() {
    tree_->ReadFromWindow();
    EditingDialog::OnOk();
}

} // namespace plotwright::ui
