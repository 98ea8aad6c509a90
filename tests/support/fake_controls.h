#pragma once
// Fake controls for driving the control and editing layers without windows:
// they derive from the Control kinds as the skinned controls do and record
// what the editor asks of them. The fake dialog is in fake_dialog.h.

#include "editor/control/control.h"
#include "editor/control/tree_view.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A tree control whose window always exists: its items are a TreeView, as in
// the skinned tree. The selection moves through the Control operations and
// user clicks only; moves made on the editor's behalf raise no notification.
class FakeTree : public plotwright::control::TreeCtrl {
public:
    FakeTree();

    void Refresh() override;
    void ReadFromWindow() override;
    void ApplySelection() override;
    void SetSelectionPath(const plotwright::control::SelectionPath& path) override;
    void DoAction(int code, const std::optional<std::string>& argument = std::nullopt) override;

    // The user clicks the item at the path (which must exist).
    void Click(const plotwright::control::SelectionPath& path);
    plotwright::control::SelectionPath Selected() const;
    std::string SelectedText() const;

    plotwright::control::TreeView view;
    std::function<void()> onUserSelection;
    std::vector<int> actions;
    std::vector<plotwright::control::SelectionPath> setPaths;
    int refreshes = 0;
    int notifications = 0;

protected:
    bool HasWindow() const override { return true; }
};

// A list with a pretend window (while `window` is set) that records the
// refreshes, the window's selection and the actions it was given.
class FakeList : public plotwright::control::ListBox {
public:
    void Refresh() override { ++refreshes; }
    void DoAction(int code, const std::optional<std::string>& argument = std::nullopt) override;
    std::vector<std::string> ItemTexts() const { return {items_.begin(), items_.end()}; }

    bool window = false;
    int refreshes = 0;
    int windowSelection = -1;
    std::vector<int> actions;

protected:
    bool HasWindow() const override { return window; }
    void SelectInWindow(int index) override { windowSelection = index; }
    int SelectionInWindow() const override { return windowSelection; }
};

// The argument display of a command dialog: remembers every command it was given.
class FakeDisplay : public plotwright::control::SmartCtrl {
public:
    void SetCommand(plotwright::model::TermCommand* command) override;
    std::vector<plotwright::model::TermCommand*> shown;
};

} // namespace testsupport
