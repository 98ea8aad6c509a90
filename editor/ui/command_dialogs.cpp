/*
 * Two dialogs for composing a command: one picks a function from a tree and fills in its
 * arguments, the other edits the arguments of an existing command. Both bind their controls to
 * editor slots, pass user actions to the editor as control events, and afterwards read the command
 * display again to decide whether OK is enabled.
 */
#include "editor/ui/command_dialogs.h"

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/dialog_layouts.h"
#include "editor/ui/ui_support.h"

#include <QMouseEvent>

using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

// A left click on an argument place of `display` asks the editor to edit that
// argument through `slot`; true when the click hit a place.
bool ArgumentClicked(ScenEditor* editor, CoolSmartCtrl& display, int slot, QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || !editor)
        return false;
    // The hit test is given screen coordinates, so the event's position within the dialog would
    // not do. Place 0 is a valid argument; only a negative result is a miss.
    const int place = display.HitTest(event.globalPosition().toPoint());
    if (place < 0)
        return false;
    RunGuarded([&] { editor->OnControlEvent(slot, {place, {}}); });
    return true;
}

} // namespace

CComNew::CComNew(ControlTable& table, QWidget* parent)
    : LayoutDialog(kLayoutComNew, table, parent), tree_(Widgets().As<CoolTreeCtrl>(1097)),
      preview_(Widgets().As<CoolSmartCtrl>(1098)) {
    Bind(kSlotComNewDialog, this);
    Bind(kSlotFunctionTree, tree_);
    Bind(kSlotComNewPreview, preview_);
    // Connected after the slots are bound, so that no selection reaches the editor before it can
    // find the tree and the preview.
    connect(tree_, &CoolTreeCtrl::SelectionChanged, this, [this] { FunctionChosen(); });
}

void CComNew::UpdateOk() {
    if (CoolButton* ok = OkButton())
        ok->setEnabled(preview_->AllFilled());
}

void CComNew::OnShown() {
    tree_->Refresh();
    UpdateOk();
    tree_->setFocus();
}

void CComNew::FunctionChosen() {
    if (ScenEditor* editor = Editor())
        RunGuarded([editor] { editor->OnControlEvent(kSlotFunctionTree); });
    // Must follow the editor's handler, since the button state is read from the preview as it
    // stands after the choice.
    UpdateOk();
    preview_->update();
}

void CComNew::mousePressEvent(QMouseEvent* event) {
    if (ArgumentClicked(Editor(), *preview_, kSlotComNewPreview, *event)) {
        UpdateOk();
        preview_->update();
    }
    // The base class gets every press, including one that has already hit an argument.
    LayoutDialog::mousePressEvent(event);
}

CComEdit::CComEdit(ControlTable& table, QWidget* parent)
    : LayoutDialog(kLayoutComEdit, table, parent), text_(Widgets().As<CoolSmartCtrl>(1098)) {
    Bind(kSlotComEditDialog, this);
    Bind(kSlotComEditText, text_);
}

void CComEdit::OnShown() {
    // A command opened for modification has every place filled.
    if (CoolButton* ok = OkButton())
        ok->setEnabled(true);
}

void CComEdit::mousePressEvent(QMouseEvent* event) {
    if (ArgumentClicked(Editor(), *text_, kSlotComEditText, *event)) {
        // OK starts enabled here, so its state is worked out again only after a click on an
        // argument.
        if (CoolButton* ok = OkButton())
            ok->setEnabled(text_->AllFilled());
        text_->update();
    }
    LayoutDialog::mousePressEvent(event);
}

} // namespace plotwright::ui
