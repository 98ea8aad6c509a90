/*
 * Describes dialogs as tables in dialog units and builds their widgets. A lookup searches the
 * fixed table first, then the templates that DialogTemplateRegistrar objects have added to a
 * shared list. BuildTemplateControls sizes the dialog, makes each control through MakeControl,
 * places it in pixels and records it by id. The widgets belong to the dialog as its children,
 * while the returned TemplateControls only points to them. Registration has to come before the
 * lookup that needs the template.
 */
#include "editor/ui/dialog_template.h"

#include "editor/model/check.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_caption.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_separator.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/command_ids.h"

#include <QPlainTextEdit>

#include <array>
#include <string>
#include <vector>

namespace {

using C = TemplateClass;

// The main window: the eight buttons down the left side, the scenario tree
// beside them (the window places both again whenever it is resized).
constexpr std::array kMainWindow{
    TemplateControl{kIdAddTrigger, C::Button, "_Add block", {7, 24, 80, 28}},
    TemplateControl{kIdAddCondition, C::Button, "_Add condition", {7, 57, 80, 28}},
    TemplateControl{kIdAddAction, C::Button, "_Add action", {7, 90, 80, 28}},
    TemplateControl{kIdModify, C::Button, "_Modify", {7, 123, 80, 28}},
    TemplateControl{kIdDuplicate, C::Button, "_Duplicate", {7, 156, 80, 28}},
    TemplateControl{kIdMoveUp, C::Button, "_Move Up", {7, 189, 80, 28}},
    TemplateControl{kIdMoveDown, C::Button, "_Move Down", {7, 222, 80, 28}},
    TemplateControl{kIdDelete, C::Button, "_Delete", {7, 255, 80, 28}},
    TemplateControl{kIdScenarioTree, C::Tree, "Tree1", {105, 35, 350, 255}},
};

constexpr std::array kAbout{
    TemplateControl{1174, C::Caption, "Plotwright", {45, 38, 210, 12}},
    TemplateControl{1173, C::Caption, "Version", {45, 54, 60, 12}},
    TemplateControl{1171, C::Caption, "1.0", {105, 54, 150, 12}},
    TemplateControl{1172, C::Caption, "Copyright", {45, 70, 210, 12}},
    TemplateControl{kIdOk, C::Button, "OK", {115, 112, 70, 28}},
};

constexpr std::array kComNew{
    TemplateControl{1097, C::Tree, "Tree1", {40, 38, 150, 180}},
    TemplateControl{1098, C::CommandView, "", {200, 38, 196, 150}},
    TemplateControl{1168, C::Separator, "", {200, 194, 196, 12}},
    TemplateControl{kIdOk, C::Button, "OK", {140, 242, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {230, 242, 70, 28}},
};

constexpr std::array kEnterString{
    TemplateControl{1047, C::MultiLineEdit, "", {42, 40, 156, 36}},
    TemplateControl{kIdOk, C::Button, "OK", {45, 102, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {125, 102, 70, 28}},
};

// Id 1052 also belongs to the main window's modify button; ids need to be unique only within one
// template, since each dialog gets its own TemplateControls.
constexpr std::array kMissionSelect{
    TemplateControl{1052, C::ListBox, "", {40, 38, 180, 142}},
    TemplateControl{kIdOk, C::Button, "OK", {50, 202, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {140, 202, 70, 28}},
};

constexpr std::array kSaveInfo{
    TemplateControl{1062, C::ReadOnlyText, "", {40, 38, 260, 142}},
    TemplateControl{kIdOk, C::Button, "OK", {135, 202, 70, 28}},
};

constexpr std::array kComEdit{
    TemplateControl{1098, C::CommandView, "", {40, 38, 240, 62}},
    TemplateControl{kIdOk, C::Button, "OK", {80, 122, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {170, 122, 70, 28}},
};

// Client sizes are in dialog units too: the main window's 478 x 311 becomes 717 x 505 pixels.
// Where a button row ends at the client height, as in kComNew with 242 + 28 = 270, the two must
// change together.
const std::array kTemplates{
    DialogTemplate{kTemplateAbout, "About Plotwright", {300, 140}, kAbout},
    DialogTemplate{kTemplateMainWindow, "Plotwright", {478, 311}, kMainWindow},
    DialogTemplate{kTemplateComNew, "New command", {440, 270}, kComNew},
    DialogTemplate{kTemplateEnterString, "Enter a name", {240, 130}, kEnterString},
    DialogTemplate{kTemplateMissionSelect, "Select a mission", {260, 230}, kMissionSelect},
    DialogTemplate{kTemplateSaveInfo, "Scenario saving", {340, 230}, kSaveInfo},
    DialogTemplate{kTemplateComEdit, "Modify command", {320, 150}, kComEdit},
};

// Pixels per four horizontal and per eight vertical dialog units.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// Adding half the denominator before the division rounds to the nearest pixel: a button height of
// 28 units gives (364 + 4) / 8 = 46, where plain division would give 45. The denominator must be
// positive.
int MulDivRounded(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

// Each TemplateClass value needs a case here, because BuildTemplateControls uses the returned
// widget without testing it for nullptr.
QWidget* MakeControl(QWidget& dialog, const TemplateControl& control) {
    switch (control.kind) {
    case C::Button: {
        auto* button = new CoolButton(&dialog);
        button->SetControlId(control.id);
        button->setText(CoolButton::TemplateText(control.text, Txt(std::to_string(control.id))));
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    }
    case C::Edit:
    case C::MultiLineEdit:
    case C::ReadOnlyText: {
        // The second argument is true for both multi-line kinds. Read-only is set on the inner
        // QPlainTextEdit, so it takes effect only when Editor() is of that type.
        auto* edit = new CoolEdit(&dialog, control.kind != C::Edit);
        edit->SetControlId(control.id);
        if (control.kind == C::ReadOnlyText)
            if (auto* lines = qobject_cast<QPlainTextEdit*>(edit->Editor()))
                lines->setReadOnly(true);
        return edit;
    }
    case C::ListBox: {
        auto* list = new CoolListBox(&dialog);
        list->SetControlId(control.id);
        return list;
    }
    case C::Tree: {
        auto* tree = new CoolTreeCtrl(&dialog);
        tree->SetControlId(control.id);
        return tree;
    }
    // The command view, caption and separator are not given their control id; they are found
    // through the id map or by object name, such as "control1098".
    case C::CommandView:
        return new CoolSmartCtrl(&dialog);
    case C::Caption:
        return new CoolCaption(control.text, &dialog);
    case C::Separator:
        return new CoolSeparator(&dialog);
    }
    return nullptr;
}

// A function-local static is built on first use, so registrars in other source files can add to it
// during static initialization, whatever order those files are initialized in.
std::vector<DialogTemplate>& RegisteredTemplates() {
    static std::vector<DialogTemplate> registered;
    return registered;
}

} // namespace

// Stores a copy, but a shallow one: the caption pointer and the span of controls still refer to
// the caller's data. Growing the vector may move its elements, so pointers obtained earlier from
// FindDialogTemplate to registered templates do not survive a later registration.
DialogTemplateRegistrar::DialogTemplateRegistrar(const DialogTemplate& dialogTemplate) {
    RegisteredTemplates().push_back(dialogTemplate);
}

// The fixed table is searched first, so a registered template with an id such as kTemplateAbout
// would never be returned. Among registered templates the earliest one wins.
const DialogTemplate* FindDialogTemplate(int id) {
    for (const DialogTemplate& entry : kTemplates)
        if (entry.id == id)
            return &entry;
    for (const DialogTemplate& entry : RegisteredTemplates())
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// The check must come before the dereference, since FindDialogTemplate returns nullptr for an
// unknown id.
const DialogTemplate& GetDialogTemplate(int id) {
    const DialogTemplate* found = FindDialogTemplate(id);
    Check(found != nullptr, "Dialog template " + std::to_string(id) + " is missing.");
    return *found;
}

int DluToPixelsX(int units) {
    return MulDivRounded(units, kBaseUnitX, 4);
}

int DluToPixelsY(int units) {
    return MulDivRounded(units, kBaseUnitY, 8);
}

// Position and size are rounded separately, so controls of equal size stay equal wherever they
// stand. The far edge can then differ by a pixel from its own conversion: left 1 and width 1 give
// 2 + 2 = 4, while 2 units alone give 3.
QRect DluToPixels(const QRect& units) {
    return QRect(DluToPixelsX(units.left()), DluToPixelsY(units.top()), DluToPixelsX(units.width()),
                 DluToPixelsY(units.height()));
}

QSize DluToPixels(const QSize& units) {
    return QSize(DluToPixelsX(units.width()), DluToPixelsY(units.height()));
}

// Uses find rather than operator[], which would insert a null entry for an unknown id and cannot
// be called on a const map.
QWidget* TemplateControls::Get(int id) const {
    const auto found = widgets_.find(id);
    return found == widgets_.end() ? nullptr : found->second;
}

TemplateControls BuildTemplateControls(QWidget& dialog, const DialogTemplate& dialogTemplate) {
    TemplateControls made;
    dialog.resize(DluToPixels(dialogTemplate.size));
    for (const TemplateControl& control : dialogTemplate.controls) {
        QWidget* widget = MakeControl(dialog, control);
        widget->setObjectName(QStringLiteral("control%1").arg(control.id));
        widget->setGeometry(DluToPixels(control.rect));
        // A repeated id would replace the earlier entry in the map, though both widgets would
        // remain children of the dialog.
        made.Add(control.id, widget);
    }
    return made;
}
