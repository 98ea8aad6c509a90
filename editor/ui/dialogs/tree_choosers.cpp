/*
 * Runs one dialog over one tree control, with what differs between its two kinds held in constant
 * traits. The constructor binds the dialog and the tree to the control slots that the traits name.
 * A selection change goes from the window into the tree's stored path, which OnOk then tests
 * before it lets the dialog close as accepted.
 */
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

constexpr TreeChooserTraits kUnitTypeTraits{
    kLayoutUnitType, kIdUnitTypeTree, kSlotUnitTypeDialog, kSlotUnitTypeTree, true, false};
constexpr TreeChooserTraits kUpgradesTraits{kLayoutUpgrades,  kIdUpgradeTree, kSlotUpgradesDialog,
                                            kSlotUpgradeTree, false,          true};

} // namespace

// traits_ is a reference, so the traits must outlive the dialog; the two constants above last for
// the whole run.
TreeChooser::TreeChooser(const TreeChooserTraits& traits, ControlTable& table, QWidget* parent)
    : EditingDialog(traits.layout, table, parent), traits_(traits),
      tree_(Widgets().As<CoolTreeCtrl>(traits.treeId)) {
    // Every selection change of the window goes into the tree's stored path,
    // so that its highlight follows and the choice is there after the run.
    connect(tree_, &CoolTreeCtrl::SelectionChanged, this, [this] {
        tree_->ReadFromWindow();
        tree_->update();
        update();
    });
    Bind(traits.dialogSlot, this);
    Bind(traits.treeSlot, tree_);
}

void TreeChooser::OnShown() {
    // Exactly one of the two refreshes runs, before or after the stored path is applied, as the
    // traits say.
    if (traits_.refreshBeforeShowingPath)
        tree_->Refresh();
    tree_->DoAction(kTreeShowStoredPath);
    if (!traits_.refreshBeforeShowingPath)
        tree_->Refresh();
    tree_->setFocus();
}

void TreeChooser::OnOk() {
    const std::optional<SelectionPath> path = tree_->GetSelectionPath();
    // Level 0 is the nation and level 1 the unit type, with -1 for no choice: {2, -1} is refused,
    // {2, 0} goes on to the base class.
    if (traits_.needsSecondLevel && (!path || path->level[0] == -1 || path->level[1] == -1)) {
        EndNotAccepted();
        return;
    }
    EditingDialog::OnOk();
}

CUnitType::CUnitType(ControlTable& table, QWidget* parent)
    : TreeChooser(kUnitTypeTraits, table, parent) {}

CUpgradesEdit::CUpgradesEdit(ControlTable& table, QWidget* parent)
    : TreeChooser(kUpgradesTraits, table, parent) {}

} // namespace plotwright::ui
