/*
 * Holds the state behind the controls and passes it on to their windows. The base class answers
 * with neutral values; lists, edits and trees store what they are given first and then call a
 * window hook, so the data is kept even without a window. Their getters go the other way and read
 * the window before returning the stored value. A tree also takes a fresh version number with each
 * change, by which a feeder can tell whether it still holds what was fed last.
 */
#include "editor/control/control.h"

#include "editor/control/control_table.h"

#include <algorithm>
#include <atomic>
#include <iterator>

using namespace plotwright::model;

namespace plotwright::control {

namespace {

// Versions of held trees, unique across all tree controls.
std::uint64_t NextTreeVersion() {
    // The increment comes before the return, so the first version is 1 and 0 stays free for a tree
    // that was never set.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

Control::~Control() {
    // Forget edits tables_, so it works on a copy.
    const std::vector<ControlTable*> tables = tables_;
    // Each Forget clears this control's slots in that table and, once the last one is empty,
    // removes the table from tables_.
    for (ControlTable* table : tables)
        table->Forget(this);
}

void Control::SetItems(std::span<const std::string>) {}
void Control::SetTree(TextTree) {}
void Control::SpliceTree(int, int, TextTree) {}
std::uint64_t Control::TreeVersion() const {
    return 0;
}
void Control::SetSelectionPath(const SelectionPath&) {}
void Control::SetPackedSelection(std::int32_t, std::int32_t) {}
void Control::DoAction(int, const std::optional<std::string>&) {}
void Control::SelectIndex(int) {}
// The one setter here that stores something. The base GetText still returns an empty text, so the
// stored one is read through Text().
void Control::SetText(const std::string& text) {
    text_ = text;
}
void Control::SetCommand(TermCommand*) {}
std::optional<SelectionPath> Control::GetSelectionPath() {
    return std::nullopt;
}
int Control::GetSelectedIndex() {
    return 0;
}
std::string Control::GetText() {
    return {};
}
int Control::RunModal(const std::string&) {
    return 0;
}
void Control::Refresh() {}
void Control::ReadFromWindow() {}
void Control::ApplySelection() {}

void ListBox::SetItems(std::span<const std::string> items) {
    items_.Clear();
    for (const std::string& item : items)
        items_.Add(item);
    Refresh();
}

void ListBox::DoAction(int code, const std::optional<std::string>&) {
    // The numbers 7 and 8 also occur among the tree actions with other meanings; a list ignores
    // all other codes.
    if (code == kListSwatchesOn || code == kListSwatchesOff) {
        swatches_ = code == kListSwatchesOn;
        SwatchesChanged();
    }
}

void ListBox::SelectIndex(int index) {
    selectedIndex_ = index;
    if (HasWindow())
        SelectInWindow(index);
}

int ListBox::GetSelectedIndex() {
    // While a window exists its selection wins, so a choice made there replaces the index stored
    // by SelectIndex.
    if (HasWindow())
        selectedIndex_ = SelectionInWindow();
    return selectedIndex_;
}

void Edit::SetText(const std::string& text) {
    text_ = text;
    Refresh();
}

std::string Edit::GetText() {
    ReadFromWindow();
    return text_;
}

void TreeCtrl::SetTree(TextTree tree) {
    tree_ = std::move(tree);
    version_ = NextTreeVersion();
    Refresh();
}

void TreeCtrl::SpliceTree(int first, int removed, TextTree inserted) {
    const int count = static_cast<int>(tree_.size());
    // Out-of-range values are pulled in, first before removed because the second limit depends on
    // it. With 5 nodes, first 3 and removed 9 becomes 3 and 2, and first 7 becomes 5, which
    // appends.
    first = std::clamp(first, 0, count);
    removed = std::clamp(removed, 0, count - first);
    const auto at = tree_.begin() + first;
    tree_.erase(at, at + removed);
    const int added = static_cast<int>(inserted.size());
    // The position is computed again because the erase invalidated the earlier iterator.
    tree_.insert(tree_.begin() + first, std::make_move_iterator(inserted.begin()),
                 std::make_move_iterator(inserted.end()));
    version_ = NextTreeVersion();
    RefreshSpliced(first, removed, added);
}

void TreeCtrl::RefreshSpliced(int, int, int) {
    Refresh();
}

void TreeCtrl::SetSelectionPath(const SelectionPath& path) {
    path_ = path;
    ApplySelection();
}

void TreeCtrl::SetPackedSelection(std::int32_t low, std::int32_t high) {
    path_ = UnpackSelection(low, high);
    if (HasWindow())
        ApplySelection();
    ReadFromWindow();
}

// The result is set even when nothing is selected: it is then a path of -1, not nullopt as in the
// base class.
std::optional<SelectionPath> TreeCtrl::GetSelectionPath() {
    ReadFromWindow();
    return path_;
}

void SmartCtrl::SetCommand(TermCommand* command) {
    command_ = command;
}

} // namespace plotwright::control
