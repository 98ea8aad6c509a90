#include "editor/ui/dialogs/editing_dialog.h"

EditingDialog::EditingDialog(const DialogTemplate& dialogTemplate, ControlTable& table,
                             QWidget* parent)
    : TemplateDialog(dialogTemplate, table, parent) {}

QRect EditingDialog::TemplateRect(const DialogTemplate& dialogTemplate, int controlId) {
    for (const TemplateControl& control : dialogTemplate.controls)
        if (control.id == controlId)
            return DluToPixels(control.rect);
    return {};
}
