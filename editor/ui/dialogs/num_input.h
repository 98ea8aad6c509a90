#pragma once
// CNumInput: asks for an integer. On OK the typed text becomes the field's
// stored text and the editor is asked whether it is valid (slot 25); a
// complaint is shown in a warning box and the dialog stays open, an empty
// answer closes it accepted.

#include "editor/ui/dialogs/editing_dialog.h"

class CoolEdit;

class CNumInput : public EditingDialog {
    Q_OBJECT
public:
    // The caption of the complaint box: the system's default one.
    static constexpr const char* kComplaintCaption = "Error";

    explicit CNumInput(ControlTable& table, QWidget* parent = nullptr);
    ~CNumInput() override;

    CoolEdit* NumberEdit() const { return edit_; }

protected:
    void OnShown() override;
    void OnOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CoolEdit* edit_;
};
