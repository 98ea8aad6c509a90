#pragma once
// The command dialogs: CComNew chooses a function and fills its arguments,
// CComEdit changes the arguments of an existing command. In both a click on an
// argument place of the command display asks the editor to edit that argument
// (slots 1 and 30); OK is enabled only while every place is filled.

#include "editor/ui/layout_dialog.h"

namespace plotwright::skin {
class CoolSmartCtrl;
class CoolTreeCtrl;
} // namespace plotwright::skin

namespace plotwright::ui {

class CComNew : public LayoutDialog {
    Q_OBJECT
public:
    explicit CComNew(control::ControlTable& table, QWidget* parent = nullptr);

    skin::CoolTreeCtrl* FunctionTree() const { return tree_; }
    skin::CoolSmartCtrl* Preview() const { return preview_; }
    // OK enabled exactly when every argument place of the shown command is filled.
    void UpdateOk();

protected:
    void OnShown() override;
    QPoint PlacementOffset() const override { return {0, 25}; }
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FunctionChosen();

    skin::CoolTreeCtrl* tree_;
    skin::CoolSmartCtrl* preview_;
};

class CComEdit : public LayoutDialog {
    Q_OBJECT
public:
    explicit CComEdit(control::ControlTable& table, QWidget* parent = nullptr);

    skin::CoolSmartCtrl* CommandText() const { return text_; }

protected:
    void OnShown() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    skin::CoolSmartCtrl* text_;
};

} // namespace plotwright::ui
