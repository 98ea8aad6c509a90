#pragma once
// EditingDialog: the base of the small modal dialogs through which the editor
// asks for one value (an object, a number, a formation, a unit type, an
// upgrade, a direction, an alliance table, the mission properties, a briefing
// page): a LayoutDialog built from a dialog layout of its own, with its
// OK/Cancel bookkeeping. An error thrown while the dialog handles an event is
// shown in the editor's error box and the dialog goes on.

#include "editor/ui/layout_dialog.h"

namespace plotwright::ui {

class EditingDialog : public LayoutDialog {
    Q_OBJECT
public:
    EditingDialog(int layoutId, control::ControlTable& table, QWidget* parent = nullptr);

protected:
    // Ends the run as Cancel would: not accepted.
    void EndNotAccepted() { LayoutDialog::OnCancel(); }
};

} // namespace plotwright::ui
