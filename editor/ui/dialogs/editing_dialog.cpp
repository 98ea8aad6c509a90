/*
 * Hands the layout id, control table and parent on to LayoutDialog unchanged.
 */
#include "editor/ui/dialogs/editing_dialog.h"

using namespace plotwright::control;

namespace plotwright::ui {

EditingDialog::EditingDialog(int layoutId, ControlTable& table, QWidget* parent)
    : LayoutDialog(layoutId, table, parent) {}

} // namespace plotwright::ui
