/*
 * Takes one line of text and closes with OK only once the editor has agreed to it. The dialog and
 * its field are bound to control slots, and OnOk sends the text through the field's slot to have
 * it checked.
 */
#include "editor/ui/enter_string.h"

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/dialog_layouts.h"

#include <QKeyEvent>

using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

CEnterString::CEnterString(ControlTable& table, QWidget* parent)
    : LayoutDialog(kLayoutEnterString, table, parent), edit_(Widgets().As<CoolEdit>(1047)) {
    edit_->setFont(Gdi().itemFont);
    // A name is one line: Enter in the field confirms, as in a dialog.
    edit_->Editor()->installEventFilter(this);
    Bind(kSlotEnterStringDialog, this);
    Bind(kSlotEnterStringEdit, edit_);
}

bool CEnterString::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_->Editor() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true stops the
        // event, so the field does not see the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return LayoutDialog::eventFilter(watched, event);
}

void CEnterString::OnOk() {
    std::string text = edit_->WindowText();
    // Cut before the check, so the editor judges the same text that is stored below.
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    MarkAccepted();
    ScenEditor* editor = Editor();
    // Without an editor the text counts as valid.
    const int valid = editor ? editor->OnControlEvent(kSlotEnterStringEdit, {0, text}).value : 1;
    if (valid == 0)
        return; // the dialog stays open; the editor says nothing
    // Stored only after approval; a refused text returns above and leaves the field as typed.
    edit_->SetText(text);
    EndDialog(kIdOk);
}

} // namespace plotwright::ui
