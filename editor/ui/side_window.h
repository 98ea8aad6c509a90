#pragma once
// SideWindow: a skinned window of its own beside the main window, open while
// the user works in the tree (not modal). Escape and the close box hide it;
// Enter goes to the item chosen in it. It never touches the editor's
// accepted flag.

#include "editor/editing/command_places.h"
#include "editor/ui/layout_dialog.h"

#include <functional>

namespace plotwright::ui {

class SideWindow : public LayoutDialog {
    Q_OBJECT
public:
    using GoTo = std::function<void(const editing::CommandPlace&)>;

    SideWindow(int layoutId, control::ControlTable& table, QWidget* parent);

    // Where a chosen item is shown (the main window's tree).
    void SetGoTo(GoTo goTo) { goTo_ = std::move(goTo); }
    // Shows the window, the first time to the right of its owner, and
    // gives it the focus.
    void ShowBeside();

protected:
    // Enter: the chosen item, shown by the GoTo.
    void OnOk() override;
    void OnCancel() override { hide(); }
    bool KeepsAcceptedFlag() const override { return false; }
    // The place of the item chosen in the window, if any.
    virtual std::optional<editing::CommandPlace> ChosenPlace() const = 0;
    void GoToChosen();
    // Enter goes to the chosen item although the window has no OK button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    GoTo goTo_;
    bool placed_ = false;
};

} // namespace plotwright::ui
