/*
 * Asks for a number and lets the editor judge it before the dialog may close. The field and the
 * dialog are bound to slots, and OnOk stores the typed text, sends the field's event and goes on
 * only when no complaint comes back.
 */
#include "editor/ui/dialogs/num_input.h"

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/dialog_layouts.h"
#include "platform/message_box.h"

#include <QKeyEvent>

using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

CNumInput::CNumInput(ControlTable& table, QWidget* parent)
    : EditingDialog(kLayoutNumInput, table, parent), edit_(Widgets().As<CoolEdit>(kIdNumberEdit)) {
    edit_->setFont(Gdi().itemFont);
    // Key presses go to the inner editor that has the focus, so the filter sits there and not on
    // edit_.
    edit_->Editor()->installEventFilter(this);
    Bind(kSlotNumInputDialog, this);
    Bind(kSlotNumInputEdit, edit_);
}

void CNumInput::OnShown() {
    edit_->Editor()->setFocus();
}

bool CNumInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_->Editor() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main key as Return and the keypad one as Enter. Returning true keeps the
        // key from reaching the edit field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return EditingDialog::eventFilter(watched, event);
}

void CNumInput::OnOk() {
    // This must come before the event, which carries only the slot number: the editor judges the
    // field's stored text, not an argument.
    edit_->SetText(edit_->WindowText());
    ScenEditor* editor = Editor();
    // Without an editor there is nobody to complain, so the empty text lets the dialog close.
    const std::string complaint =
        editor ? editor->OnControlEvent(kSlotNumInputEdit).text : std::string();
    if (!complaint.empty()) {
        platform::MessageBoxRequest box;
        box.caption = kComplaintCaption;
        box.text = complaint;
        box.icon = platform::BoxIcon::Warning;
        platform::ShowMessageBox(box);
        return;
    }
    EditingDialog::OnOk();
}

} // namespace plotwright::ui
