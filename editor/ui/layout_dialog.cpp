/*
 * Builds a dialog's widgets from its layout and runs it modally. The buttons, Enter and Escape all
 * lead to accept or reject, which call the overridable OnOk and OnCancel inside RunGuarded. The
 * editor is looked up through the control table at each use, so a dialog can be built before an
 * editor exists.
 */
#include "editor/ui/layout_dialog.h"
#include "editor/ui/dialog_layouts.h"

#include "editor/control/control_table.h"
#include "editor/editing/scen_editor.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/ui_support.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

LayoutDialog::LayoutDialog(int layoutId, ControlTable& table, QWidget* parent)
    : LayoutDialog(GetDialogLayout(layoutId), table, parent) {}

LayoutDialog::LayoutDialog(const DialogLayout& layout, ControlTable& table, QWidget* parent)
    : CoolDialog(layout.id, parent), table_(table) {
    text_ = layout.caption;
    widgets_ = BuildLayoutWidgets(*this, layout);
    setModal(true);
    if (CoolButton* ok = OkButton())
        connect(ok, &CoolButton::clicked, this, [this] { accept(); });
    if (CoolButton* cancel = CancelButton())
        connect(cancel, &CoolButton::clicked, this, [this] { reject(); });
}

void LayoutDialog::Bind(int slot, control::Control* control) {
    bindings_.push_back(std::make_unique<control::SlotBinding>(table_, slot, control));
}

// The placeholder passes its geometry and object name on and is then deleted, so a pointer taken
// to it earlier must not be used afterwards. Without a placeholder the widget is just registered
// under the id.
void LayoutDialog::ReplaceControlWidget(int controlId, QWidget* widget) {
    widget->setParent(this);
    if (QWidget* placeholder = widgets_.Get(controlId)) {
        widget->setGeometry(placeholder->geometry());
        widget->setObjectName(placeholder->objectName());
        delete placeholder;
    }
    widgets_.Add(controlId, widget);
}

CoolButton* LayoutDialog::OkButton() const {
    return widgets_.As<CoolButton>(kIdOk);
}

CoolButton* LayoutDialog::CancelButton() const {
    return widgets_.As<CoolButton>(kIdCancel);
}

// The cast gives null for a controller of another class too, so callers test the result.
ScenEditor* LayoutDialog::Editor() const {
    return dynamic_cast<ScenEditor*>(table_.Controller());
}

void LayoutDialog::MarkAccepted() {
    if (ScenEditor* editor = Editor(); editor && KeepsAcceptedFlag())
        editor->AcceptDialog();
}

void LayoutDialog::ClearAccepted() {
    if (ScenEditor* editor = Editor(); editor && KeepsAcceptedFlag())
        editor->SetDialogAccepted(false);
}

int LayoutDialog::RunModal(const std::string& caption) {
    // Lives for the whole run, preparation included, and ends also when PrepareRun throws.
    ModalScope modal;
    ClearAccepted();
    PrepareRun();
    PlaceForRun();
    return CoolDialog::RunModal(caption);
}

void LayoutDialog::PlaceForRun() {
    QRect owner;
    if (QWidget* main = MainWindowHandle(); main && main != this && main->isVisible())
        owner = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        owner = screen->availableGeometry();
    if (owner.isEmpty())
        return;
    // An owner of 1920 by 1080 at the origin has its centre at (959, 539), so a dialog of 400 by
    // 300 goes to (759, 389) before the offset is added.
    const QPoint centre = owner.center() - QPoint(width() / 2, height() / 2);
    move(centre + PlacementOffset());
}

void LayoutDialog::accept() {
    RunGuarded([this] { OnOk(); });
}

void LayoutDialog::reject() {
    RunGuarded([this] { OnCancel(); });
}

void LayoutDialog::OnOk() {
    MarkAccepted();
    EndDialog(kIdOk);
}

void LayoutDialog::OnCancel() {
    ClearAccepted();
    EndDialog(kIdCancel);
}

void LayoutDialog::showEvent(QShowEvent* event) {
    // Fetched at each show, so the captions follow the string table as it is then.
    if (CoolButton* ok = OkButton())
        ok->setText(ToQt(Txt("txtOK")));
    if (CoolButton* cancel = CancelButton())
        cancel->setText(ToQt(Txt("txtCancel")));
    CoolDialog::showEvent(event);
    RunGuarded([this] { OnShown(); });
}

void LayoutDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With OK disabled or absent, Enter is swallowed without ending the dialog.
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

} // namespace plotwright::ui
