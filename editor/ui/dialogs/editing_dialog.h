#pragma once
// EditingDialog: the base of the small modal dialogs through which the editor
// asks for one value (an object, a number, a formation, a unit type, an
// upgrade, a direction, an alliance table, the mission properties, a briefing
// page). It is a skinned dialog built from a dialog template of its own.
//
// OK (id 1) and Cancel (id 2) get the localized texts "txtOK" and "txtCancel"
// when the dialog is shown. Leaving with OK (after the dialog's own check)
// marks the editor's dialog as accepted and the scenario modified; Cancel,
// Escape and the close box clear the accepted flag. The flag is also cleared
// before every run, so a run that ends in any other way never counts as
// accepted. An error thrown while the dialog handles an event is shown in the
// editor's error box and the dialog goes on.

#include "editor/skin/cool_dialog.h"
#include "editor/ui/dialog_template.h"

#include <QPoint>

#include <string>

class ControlTable;
class CoolButton;
class ScenEditor;

class EditingDialog : public CoolDialog {
    Q_OBJECT
public:
    EditingDialog(const DialogTemplate& dialogTemplate, ControlTable& table,
                  QWidget* parent = nullptr);

    // Clears the accepted flag, prepares the contents (PrepareRun), places the
    // dialog and runs it.
    int RunModal(const std::string& caption) override;

    const TemplateControls& Widgets() const { return widgets_; }
    CoolButton* OkButton() const;
    CoolButton* CancelButton() const;
    // A template rectangle (dialog units) in pixels of this dialog.
    static QRect TemplateRect(const DialogTemplate& dialogTemplate, int controlId);

    // What OK and Cancel do (also Enter and Escape).
    void accept() override;
    void reject() override;

protected:
    // Runs before the dialog is shown, on every run.
    virtual void PrepareRun() {}
    // Runs when the dialog has been shown and its buttons have their captions.
    virtual void OnShown() {}
    // OK: by default marks the run accepted and ends the dialog with OK.
    virtual void OnOk();
    // Cancel: clears the accepted flag and ends the dialog with Cancel.
    virtual void OnCancel();
    // How far from its centred place the dialog is shown.
    virtual QPoint PlacementOffset() const { return {}; }

    // The editor controller of the control table (nullptr before it exists).
    ScenEditor* Editor() const;
    ControlTable& Table() const { return table_; }
    void MarkAccepted();
    void ClearAccepted();
    // Puts `widget` (made a child of this dialog) in the place of the template
    // control `controlId`, which it replaces; returns the widget.
    template <class W> W* ReplaceControl(int controlId, W* widget) {
        ReplaceControlWidget(controlId, widget);
        return widget;
    }
    // Ends the run as Cancel would: not accepted.
    void EndNotAccepted();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PlaceForRun();
    void ReplaceControlWidget(int controlId, QWidget* widget);

    ControlTable& table_;
    TemplateControls widgets_;
};
