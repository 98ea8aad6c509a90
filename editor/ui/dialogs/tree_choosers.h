#pragma once
// The tree choosers: one dialog that shows a tree the editor fills (SetTree,
// SetPackedSelection before the run) and whose choice it reads afterwards
// (GetSelectionPath). Two kinds exist, told apart by their traits:
//   CUnitType chooses a unit type from the tree nation -> unit type; OK with a
//     nation or nothing selected closes it as not accepted.
//   CUpgradesEdit chooses an upgrade from the tree nation -> unit type ->
//     upgrade; its OK always accepts, and the editor decides whether the
//     chosen item is deep enough.

#include "editor/ui/dialogs/editing_dialog.h"

namespace plotwright::skin {
class CoolTreeCtrl;
} // namespace plotwright::skin

namespace plotwright::ui {

struct TreeChooserTraits {
    int layout;     // the dialog layout
    int treeId;     // the tree's control id in it
    int dialogSlot; // control slots of the dialog and of the tree
    int treeSlot;
    // OK accepts only a choice below the first level (a nation is no choice).
    bool needsSecondLevel;
    // The shown tree is refreshed before the stored path is applied to it.
    bool refreshBeforeShowingPath;
};

class TreeChooser : public EditingDialog {
    Q_OBJECT
public:
    TreeChooser(const TreeChooserTraits& traits, control::ControlTable& table, QWidget* parent);

    skin::CoolTreeCtrl* Tree() const { return tree_; }

protected:
    void OnShown() override;
    void OnOk() override;

private:
    const TreeChooserTraits& traits_;
    skin::CoolTreeCtrl* tree_;
};

class CUnitType : public TreeChooser {
    Q_OBJECT
public:
    explicit CUnitType(control::ControlTable& table, QWidget* parent = nullptr);
};

class CUpgradesEdit : public TreeChooser {
    Q_OBJECT
public:
    explicit CUpgradesEdit(control::ControlTable& table, QWidget* parent = nullptr);
};

} // namespace plotwright::ui
