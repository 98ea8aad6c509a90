#pragma once
// The object choosers. CGroupSelect offers the objects of a fixed text group;
// CSelAdd those of a group whose objects the user may rename. The editor
// fills the list (SetItems, SelectIndex) before the run and reads the choice
// with GetSelectedIndex afterwards. OK without a chosen item (a click below
// the items) acts as Cancel.

#include "editor/ui/dialogs/editing_dialog.h"

namespace plotwright::skin {
class CoolCaption;
class CoolListBox;
} // namespace plotwright::skin

namespace plotwright::ui {

class CGroupSelect : public EditingDialog {
    Q_OBJECT
public:
    explicit CGroupSelect(control::ControlTable& table, QWidget* parent = nullptr);

    skin::CoolListBox* List() const { return list_; }
    // How many commands use the chosen object ("Used by 3 commands").
    skin::CoolCaption* UseCount() const { return useCount_; }

protected:
    CGroupSelect(int layoutId, control::ControlTable& table, QWidget* parent);
    void OnShown() override;
    void OnOk() override;
    void UpdateUseCount();

private:
    skin::CoolListBox* list_;
    skin::CoolCaption* useCount_;
};

class CSelAdd : public CGroupSelect {
    Q_OBJECT
public:
    explicit CSelAdd(control::ControlTable& table, QWidget* parent = nullptr);

    skin::CoolButton* RenameButton() const { return rename_; }

protected:
    void OnShown() override;

private:
    // Asks the editor whether the selected item may take a new name (slot 44).
    void UpdateRename();
    void Rename();

    skin::CoolButton* rename_;
};

} // namespace plotwright::ui
