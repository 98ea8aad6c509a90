#pragma once
// EditingDialog: the base of the small modal dialogs through which the editor
// asks for one value (an object, a number, a formation, a unit type, an
// upgrade, a direction, an alliance table, the mission properties, a briefing
// page): a TemplateDialog built from a dialog template of its own, with its
// OK/Cancel bookkeeping. An error thrown while the dialog handles an event is
// shown in the editor's error box and the dialog goes on.

#include "editor/ui/template_dialog.h"

#include <QRect>

class EditingDialog : public TemplateDialog {
    Q_OBJECT
public:
    EditingDialog(const DialogTemplate& dialogTemplate, ControlTable& table,
                  QWidget* parent = nullptr);

    // A template rectangle (dialog units) in pixels of this dialog.
    static QRect TemplateRect(const DialogTemplate& dialogTemplate, int controlId);

protected:
    // Ends the run as Cancel would: not accepted.
    void EndNotAccepted() { TemplateDialog::OnCancel(); }
};
