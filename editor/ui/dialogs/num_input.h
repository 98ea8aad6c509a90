#pragma once
// CNumInput: asks for an integer. On OK the typed text becomes the field's
// stored text and the editor is asked whether it is valid (slot 25); a
// complaint is shown in a warning box and the dialog stays open, an empty
// answer closes it accepted.

#include "editor/ui/dialogs/editing_dialog.h"

namespace plotwright::skin {
class CoolEdit;
} // namespace plotwright::skin

namespace plotwright::ui {

class CNumInput : public EditingDialog {
    Q_OBJECT
public:
    // The caption of the complaint box: the system's default one.
    static constexpr const char* kComplaintCaption = "Error";

    explicit CNumInput(control::ControlTable& table, QWidget* parent = nullptr);

    skin::CoolEdit* NumberEdit() const { return edit_; }

protected:
    void OnShown() override;
    void OnOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    skin::CoolEdit* edit_;
};

} // namespace plotwright::ui
