/*
 * Carries out the control operations on an in-memory TreeView, or on the base control, and logs
 * the calls for the test to check. In the tree, path_ is the control's stored selection and the
 * view holds the shown one; ReadFromWindow copies view to path, ApplySelection path to view.
 */
#include "tests/support/fake_controls.h"

#include <gtest/gtest.h>

namespace testsupport {

using plotwright::control::SelectionPath;
using plotwright::control::TreeItem;

FakeTree::FakeTree() {
    view.onSelectionChanged = [this] {
        ++notifications;
        if (onUserSelection)
            onUserSelection();
    };
}

void FakeTree::Refresh() {
    ++refreshes;
    view.Rebuild(&tree_, path_);
}

void FakeTree::ReadFromWindow() {
    path_ = view.PathOf(view.Selected());
}

// A none path leaves the view's selection as it was; it doesn't clear it.
void FakeTree::ApplySelection() {
    if (!path_.IsNone())
        view.Select(view.ItemAt(path_));
}

void FakeTree::SetSelectionPath(const SelectionPath& path) {
    setPaths.push_back(path);
    TreeCtrl::SetSelectionPath(path);
}

void FakeTree::DoAction(int code, const std::optional<std::string>& argument) {
    actions.push_back(code);
    view.DoAction(code, argument ? &*argument : nullptr, path_);
}

void FakeTree::Click(const SelectionPath& path) {
    TreeItem* item = view.ItemAt(path);
    ASSERT_NE(item, nullptr);
    // Mapping the item back to its path catches a lookup that ended at another item. A failed
    // ASSERT leaves only Click, so the calling test runs on.
    ASSERT_EQ(view.PathOf(item), path) << "no item at that path";
    view.SelectByUser(item);
}

SelectionPath FakeTree::Selected() const {
    return view.PathOf(view.Selected());
}

std::string FakeTree::SelectedText() const {
    return view.Selected() ? view.Selected()->text : "";
}

void FakeList::DoAction(int code, const std::optional<std::string>& argument) {
    actions.push_back(code);
    ListBox::DoAction(code, argument);
}

void FakeDisplay::SetCommand(plotwright::model::TermCommand* command) {
    SmartCtrl::SetCommand(command);
    shown.push_back(command);
}

} // namespace testsupport
