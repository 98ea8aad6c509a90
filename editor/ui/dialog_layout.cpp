/*
 * Turns a table-driven dialog description into child widgets with pixel geometry.
 * BuildLayoutWidgets sizes the dialog, then passes each control through MakeControl, names and
 * places the result and records it by control id, so the dialog can fetch it from the returned
 * LayoutWidgets. Sizes and rectangles both go through MulDivRounded. The dialog owns the widgets
 * as their Qt parent; LayoutWidgets holds plain pointers that are dead once the dialog is
 * destroyed.
 */
#include "editor/ui/dialog_layout.h"

#include "editor/model/check.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_caption.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_separator.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/skin/cool_tree_ctrl.h"

#include <QPlainTextEdit>

#include <array>
#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

// Pixels per four horizontal and per eight vertical dialog units.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// Multiplies in long long, where the product of two ints fits, and rounds halves away from zero.
// Negative products are negated first because integer division truncates toward zero: 7 units at
// 6/4 give (42 + 2) / 4 = 11, and -7 gives -11.
int MulDivRounded(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

QWidget* MakeControl(QWidget& dialog, const LayoutControl& control) {
    using C = LayoutClass;
    switch (control.kind) {
    case C::Button: {
        auto* button = new CoolButton(&dialog);
        button->SetControlId(control.id);
        button->setText(CoolButton::LayoutText(control.text, Txt(std::to_string(control.id))));
        // In a QDialog, Enter can press an auto-default button, so both flags are cleared; without
        // focus, a click on the button leaves the keyboard in the field being edited.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    }
    case C::Edit:
    case C::MultiLineEdit:
    case C::ReadOnlyText: {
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
    case C::CommandView:
        return new CoolSmartCtrl(&dialog);
    case C::Caption:
        return new CoolCaption(control.text, &dialog);
    case C::Separator:
        return new CoolSeparator(&dialog);
    }
    return nullptr;
}

} // namespace

const DialogLayout& GetDialogLayout(int id) {
    const DialogLayout* found = FindDialogLayout(id);
    Check(found != nullptr, "Dialog layout " + std::to_string(id) + " is missing.");
    return *found;
}

// Works from the table, not from the widget, so the result does not follow later moves or resizes.
// The first control with the id wins. For kIdPreviewArea of the formation layout, {172, 38, 140,
// 160} becomes {258, 62, 210, 260}.
QRect LayoutRect(const DialogLayout& layout, int controlId) {
    for (const LayoutControl& control : layout.controls)
        if (control.id == controlId)
            return DluToPixels(control.rect);
    return {};
}

int DluToPixelsX(int units) {
    return MulDivRounded(units, kBaseUnitX, 4);
}

int DluToPixelsY(int units) {
    return MulDivRounded(units, kBaseUnitY, 8);
}

QRect DluToPixels(const QRect& units) {
    return QRect(DluToPixelsX(units.left()), DluToPixelsY(units.top()), DluToPixelsX(units.width()),
                 DluToPixelsY(units.height()));
}

QSize DluToPixels(const QSize& units) {
    return QSize(DluToPixelsX(units.width()), DluToPixelsY(units.height()));
}

QWidget* LayoutWidgets::Get(int id) const {
    const auto found = widgets_.find(id);
    return found == widgets_.end() ? nullptr : found->second;
}

LayoutWidgets BuildLayoutWidgets(QWidget& dialog, const DialogLayout& layout) {
    LayoutWidgets made;
    dialog.resize(DluToPixels(layout.size));
    for (const LayoutControl& control : layout.controls) {
        QWidget* widget = MakeControl(dialog, control);
        widget->setObjectName(QStringLiteral("control%1").arg(control.id));
        widget->setGeometry(DluToPixels(control.rect));
        made.Add(control.id, widget);
    }
    return made;
}

} // namespace plotwright::ui
