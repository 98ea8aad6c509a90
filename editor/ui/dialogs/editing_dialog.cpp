#include "editor/ui/dialogs/editing_dialog.h"

#include "editor/model/string_table.h"
#include "editor/skin/control_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/scen_editor.h"
#include "editor/ui/ui_support.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

EditingDialog::EditingDialog(const DialogTemplate& dialogTemplate, ControlTable& table,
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

QRect EditingDialog::TemplateRect(const DialogTemplate& dialogTemplate, int controlId) {
    for (const TemplateControl& control : dialogTemplate.controls)
        if (control.id == controlId)
            return DluToPixels(control.rect);
    return {};
}

void EditingDialog::ReplaceControlWidget(int controlId, QWidget* widget) {
    widget->setParent(this);
    if (QWidget* placeholder = widgets_.Get(controlId)) {
        widget->setGeometry(placeholder->geometry());
        widget->setObjectName(placeholder->objectName());
        delete placeholder;
    }
    widgets_.Add(controlId, widget);
}

CoolButton* EditingDialog::OkButton() const {
    return widgets_.As<CoolButton>(kIdOk);
}

CoolButton* EditingDialog::CancelButton() const {
    return widgets_.As<CoolButton>(kIdCancel);
}

ScenEditor* EditingDialog::Editor() const {
    return table_.Controller();
}

void EditingDialog::MarkAccepted() {
    if (ScenEditor* editor = Editor())
        editor->AcceptDialog();
}

void EditingDialog::ClearAccepted() {
    if (ScenEditor* editor = Editor())
        editor->SetDialogAccepted(false);
}

void EditingDialog::EndNotAccepted() {
    ClearAccepted();
    EndDialog(kIdCancel);
}

int EditingDialog::RunModal(const std::string& caption) {
    ModalScope modal;
    ClearAccepted();
    PrepareRun();
    PlaceForRun();
    return CoolDialog::RunModal(caption);
}

void EditingDialog::PlaceForRun() {
    QRect owner;
    if (QWidget* main = MainWindowHandle(); main && main != this && main->isVisible())
        owner = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        owner = screen->availableGeometry();
    if (owner.isEmpty())
        return;
    move(owner.center() - QPoint(width() / 2, height() / 2) + PlacementOffset());
}

void EditingDialog::accept() {
    RunGuarded([this] { OnOk(); });
}

void EditingDialog::reject() {
    RunGuarded([this] { OnCancel(); });
}

void EditingDialog::OnOk() {
    MarkAccepted();
    EndDialog(kIdOk);
}

void EditingDialog::OnCancel() {
    EndNotAccepted();
}

void EditingDialog::showEvent(QShowEvent* event) {
    if (CoolButton* ok = OkButton())
        ok->setText(ToQt(Txt("txtOK")));
    if (CoolButton* cancel = CancelButton())
        cancel->setText(ToQt(Txt("txtCancel")));
    CoolDialog::showEvent(event);
    RunGuarded([this] { OnShown(); });
}

void EditingDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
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
