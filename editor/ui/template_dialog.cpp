/*
 * Builds a dialog's controls from a template and runs it modally, centred on the main window.
 * Buttons and keys alike go through accept() and reject(), which call OnOk and OnCancel under
 * RunGuarded, so an exception there ends in an error box. The editor's accepted flag carries the
 * outcome: cleared before the run, set by OK and cleared again by Cancel, unless KeepsAcceptedFlag
 * says otherwise.
 */
#include "editor/ui/template_dialog.h"

#include "editor/model/string_table.h"
#include "editor/control/control_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/skin_resources.h"
#include "editor/editing/scen_editor.h"
#include "editor/ui/ui_support.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

TemplateDialog::TemplateDialog(int templateId, ControlTable& table, QWidget* parent)
    : TemplateDialog(GetDialogTemplate(templateId), table, parent) {}

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, ControlTable& table,
                               QWidget* parent)
    : CoolDialog(dialogTemplate.id, parent), table_(table) {
    text_ = dialogTemplate.caption;
    widgets_ = BuildTemplateControls(*this, dialogTemplate);
    setModal(true);
    if (CoolButton* ok = OkButton())
        connect(ok, &CoolButton::clicked, this, [this] { accept(); });
    if (CoolButton* cancel = CancelButton())
        connect(cancel, &CoolButton::clicked, this, [this] { reject(); });
}

// The dialog becomes the widget's parent and so owns it. The new widget takes the placeholder's
// place and object name before that is deleted, and is registered last so that lookups no longer
// find the deleted one. Click connections made in the constructor belong to the old button and go
// with it.
void TemplateDialog::ReplaceControlWidget(int controlId, QWidget* widget) {
    widget->setParent(this);
    if (QWidget* placeholder = widgets_.Get(controlId)) {
        widget->setGeometry(placeholder->geometry());
        widget->setObjectName(placeholder->objectName());
        delete placeholder;
    }
    widgets_.Add(controlId, widget);
}

CoolButton* TemplateDialog::OkButton() const {
    return widgets_.As<CoolButton>(kIdOk);
}

CoolButton* TemplateDialog::CancelButton() const {
    return widgets_.As<CoolButton>(kIdCancel);
}

ScenEditor* TemplateDialog::Editor() const {
    return table_.Controller();
}

void TemplateDialog::MarkAccepted() {
    if (ScenEditor* editor = Editor(); editor && KeepsAcceptedFlag())
        editor->AcceptDialog();
}

void TemplateDialog::ClearAccepted() {
    if (ScenEditor* editor = Editor(); editor && KeepsAcceptedFlag())
        editor->SetDialogAccepted(false);
}

int TemplateDialog::RunModal(const std::string& caption) {
    ModalScope modal;
    ClearAccepted();
    // Preparation comes before placement, because the centring uses the dialog's width and height
    // as they are then.
    PrepareRun();
    PlaceForRun();
    return CoolDialog::RunModal(caption);
}

void TemplateDialog::PlaceForRun() {
    QRect owner;
    if (QWidget* main = MainWindowHandle(); main && main != this && main->isVisible())
        owner = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        owner = screen->availableGeometry();
    if (owner.isEmpty())
        return;
    // An owner of 1000 by 800 at the origin has its centre at (499, 399); a dialog of 400 by 300
    // then goes to (299, 249), before the offset is added.
    const QPoint centre = owner.center() - QPoint(width() / 2, height() / 2);
    move(centre + PlacementOffset());
}

void TemplateDialog::accept() {
    RunGuarded([this] { OnOk(); });
}

void TemplateDialog::reject() {
    RunGuarded([this] { OnCancel(); });
}

void TemplateDialog::OnOk() {
    MarkAccepted();
    EndDialog(kIdOk);
}

void TemplateDialog::OnCancel() {
    ClearAccepted();
    EndDialog(kIdCancel);
}

void TemplateDialog::showEvent(QShowEvent* event) {
    if (CoolButton* ok = OkButton())
        ok->setText(ToQt(Txt("txtOK")));
    if (CoolButton* cancel = CancelButton())
        cancel->setText(ToQt(Txt("txtCancel")));
    CoolDialog::showEvent(event);
    RunGuarded([this] { OnShown(); });
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With OK disabled or absent, Enter does nothing, but the event is still accepted so that
        // it does not travel on to a parent.
        if (CoolButton* ok = OkButton(); ok && ok->isEnabled())
            accept();
        event->accept();
        return;
    case Qt::Key_Escape:
        reject();
        event->accept();
        return;
    default:
        CoolDialog::keyPressEvent(event);
    }
}
