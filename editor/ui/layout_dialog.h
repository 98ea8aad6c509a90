#pragma once
// LayoutDialog: a skinned dialog built from its dialog layout, with the
// behaviour every editing dialog shares. OK (id 1) and Cancel (id 2) get the
// localized texts "txtOK" and "txtCancel" when the dialog is shown; leaving
// with OK marks the editor's dialog as accepted (and the scenario modified),
// leaving with Cancel, Escape or the close box clears the accepted flag. The
// flag is also cleared before every run, so a run that ends in any other way
// never counts as accepted.

#include "editor/control/control_table.h"
#include "editor/skin/cool_dialog.h"
#include "editor/ui/dialog_layout.h"

#include <QPoint>

#include <memory>
#include <string>
#include <vector>

namespace plotwright::editing {
class ScenEditor;
} // namespace plotwright::editing

namespace plotwright::skin {
class CoolButton;
} // namespace plotwright::skin

namespace plotwright::ui {

class LayoutDialog : public skin::CoolDialog {
    Q_OBJECT
public:
    LayoutDialog(int layoutId, control::ControlTable& table, QWidget* parent = nullptr);
    // A dialog whose layout is not in the program's table of layouts.
    LayoutDialog(const DialogLayout& layout, control::ControlTable& table,
                 QWidget* parent = nullptr);

    // Clears the accepted flag, prepares the contents (PrepareRun; an error it
    // throws leaves the dialog unshown), places the dialog and runs it.
    int RunModal(const std::string& caption) override;

    const LayoutWidgets& Widgets() const { return widgets_; }
    skin::CoolButton* OkButton() const;
    skin::CoolButton* CancelButton() const;

    // What the OK and Cancel buttons do (also Enter and Escape).
    void accept() override;
    void reject() override;

protected:
    // Runs before the dialog is shown, on every run.
    virtual void PrepareRun() {}
    // Runs when the dialog has been shown and its buttons have their captions.
    virtual void OnShown() {}
    // OK: by default marks the run accepted and ends the dialog with OK.
    virtual void OnOk();
    // Cancel: by default clears the accepted flag and ends with Cancel.
    virtual void OnCancel();
    // Whether OK and Cancel set and clear the editor's accepted flag.
    virtual bool KeepsAcceptedFlag() const { return true; }
    // How far from the centre of its owner the dialog is shown.
    virtual QPoint PlacementOffset() const { return {}; }

    // The editor controller of the control table (nullptr before it exists).
    editing::ScenEditor* Editor() const;
    control::ControlTable& Table() const { return table_; }
    // OK's bookkeeping: the editor's dialog accepted and its scenario modified.
    void MarkAccepted();
    void ClearAccepted();

    // Registers `control` under `slot` of the dialog's table for the dialog's
    // life: the slot is cleared again when the dialog is destroyed.
    void Bind(int slot, control::Control* control);

    // Puts `widget` (made a child of this dialog) in the place of the layout
    // control `controlId`, which it replaces; returns the widget.
    template <class W> W* ReplaceControl(int controlId, W* widget) {
        ReplaceControlWidget(controlId, widget);
        return widget;
    }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PlaceForRun();
    void ReplaceControlWidget(int controlId, QWidget* widget);

    control::ControlTable& table_;
    LayoutWidgets widgets_;
    // Destroyed before the widgets they bind (Qt deletes the children later,
    // in the QWidget base).
    std::vector<std::unique_ptr<control::SlotBinding>> bindings_;
};

} // namespace plotwright::ui
