/*
 * Lets the user pick one object from a list that the editor has filled, and shows how many
 * commands use it. Each change of selection asks the editor for that count again; the renaming
 * variant also asks whether the item may be renamed. Renaming happens inside the open dialog,
 * after which the list is refreshed and the same questions are asked once more.
 */
#include "editor/ui/dialogs/object_select.h"

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_caption.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/dialog_layouts.h"
#include "editor/ui/ui_support.h"

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

// Only this constructor binds the group-select slots. CSelAdd goes through the protected one and
// binds its own slots, so the shared set-up must stay free of Bind calls.
CGroupSelect::CGroupSelect(ControlTable& table, QWidget* parent)
    : CGroupSelect(kLayoutGroupSelect, table, parent) {
    Bind(kSlotGroupSelectDialog, this);
    Bind(kSlotGroupSelectList, list_);
}

CGroupSelect::CGroupSelect(int layoutId, ControlTable& table, QWidget* parent)
    : EditingDialog(layoutId, table, parent), list_(Widgets().As<CoolListBox>(kIdObjectList)),
      useCount_(Widgets().As<CoolCaption>(kIdUseCount)) {
    connect(list_, &CoolListBox::ItemDoubleClicked, this, [this](int) { accept(); });
    connect(list_, &CoolListBox::SelectionChanged, this, [this] { UpdateUseCount(); });
}

void CGroupSelect::OnShown() {
    list_->Refresh();
    // An empty list has nothing to accept. Items alone do not mean that one is chosen, so OnOk
    // still tests the selection.
    if (CoolButton* ok = OkButton())
        ok->setEnabled(list_->Items().Count() > 0);
    list_->setFocus();
    UpdateUseCount();
}

// A count of -1, used when there is no editor, leaves the caption empty. Otherwise 0 and 1 have
// their own texts, and 3 fills the place in the general one: "Used by 3 commands".
void CGroupSelect::UpdateUseCount() {
    const ScenEditor* editor = Editor();
    const int uses = editor ? editor->UsesOfListItem(list_->GetSelectedIndex()) : -1;
    std::string text;
    if (uses == 0)
        text = TxtOr("txtUsedByNone", "Used by no command");
    else if (uses == 1)
        text = TxtOr("txtUsedByOne", "Used by 1 command");
    else if (uses > 1)
        text = FillPlaces(TxtOr("txtUsedBy", "Used by %s commands"), {std::to_string(uses)});
    if (useCount_)
        useCount_->SetWindowText(text);
}

void CGroupSelect::OnOk() {
    if (list_->GetSelectedIndex() < 0) {
        EndNotAccepted();
        return;
    }
    EditingDialog::OnOk();
}

CSelAdd::CSelAdd(ControlTable& table, QWidget* parent)
    : CGroupSelect(kLayoutSelAdd, table, parent), rename_(Widgets().As<CoolButton>(kIdRename)) {
    Bind(kSlotSelAddDialog, this);
    Bind(kSlotSelAddList, List());
    connect(List(), &CoolListBox::SelectionChanged, this, [this] { UpdateRename(); });
    connect(rename_, &CoolButton::clicked, this, [this] { RunGuarded([this] { Rename(); }); });
}

void CSelAdd::OnShown() {
    rename_->setText(ToQt(Txt("txtRename")));
    CGroupSelect::OnShown();
    UpdateRename();
}

void CSelAdd::UpdateRename() {
    ScenEditor* editor = Editor();
    const int index = List()->GetSelectedIndex();
    // Starting from 0 leaves the button disabled when there is no editor to ask.
    int answer = 0;
    RunGuarded([&] {
        if (editor)
            answer = editor->OnControlEvent(kSlotSelAddList, {index, {}}).value;
    });
    rename_->setEnabled(answer != 0);
    UpdateUseCount();
}

void CSelAdd::Rename() {
    ScenEditor* editor = Editor();
    CoolListBox* list = List();
    // Read before the event, since the editor gives the list new items during it. The position,
    // not the text, finds the object again, because the text is what a rename changes.
    const int index = list->GetSelectedIndex();
    if (!editor || index < 0)
        return;
    editor->OnControlEvent(kSlotSelAddDialog, {index, {}});
    // The editor has given the list its new items; show them with the same
    // item selected.
    list->Refresh();
    list->SelectIndex(index);
    list->update();
    UpdateRename();
}

} // namespace plotwright::ui
