#include "editor/ui/dialogs/editing_dialog.h"

EditingDialog::EditingDialog(int layoutId, ControlTable& table, QWidget* parent)
    : LayoutDialog(layoutId, table, parent) {}
