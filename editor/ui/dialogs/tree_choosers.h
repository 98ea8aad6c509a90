#pragma once
// The tree choosers. CUnitType chooses a unit type from the tree nation ->
// unit type; OK with a nation or nothing selected closes it as not accepted.
// CUpgradesEdit chooses an upgrade from the tree nation -> unit type ->
// upgrade; its OK always accepts, and the editor decides whether the chosen
// item is deep enough. The editor gives the trees their contents and the
// present choice (SetTree, SetPackedSelection) before the run and reads the
// choice with GetSelectionPath afterwards.

#include "editor/ui/dialogs/editing_dialog.h"

namespace plotwright::skin {
class CoolTreeCtrl;
} // namespace plotwright::skin

namespace plotwright::ui {

class CUnitType : public EditingDialog {
    Q_OBJECT
public:
    explicit CUnitType(control::ControlTable& table, QWidget* parent = nullptr);

    skin::CoolTreeCtrl* Tree() const { return tree_; }

protected:
    void OnShown() override;
    void OnOk() override;

private:
    skin::CoolTreeCtrl* tree_;
};

class CUpgradesEdit : public EditingDialog {
    Q_OBJECT
public:
    explicit CUpgradesEdit(control::ControlTable& table, QWidget* parent = nullptr);

    skin::CoolTreeCtrl* Tree() const { return tree_; }

protected:
    void OnShown() override;
    void OnOk() override;

private:
    skin::CoolTreeCtrl* tree_;
};

} // namespace plotwright::ui
