/*
 * Keeps a tree of items with their expanded states, the selection and the scroll position. The
 * shown items are flattened into a row list that VisibleItems collects again when it is no longer
 * valid, and row numbers, paging and scrolling are worked out from that list. The scroll position
 * is stored as an item, not a row number. Rebuild and Splice take new contents from a text tree
 * and carry expansion and scrolling over by position, because the old item pointers do not
 * survive.
 */
#include "editor/control/tree_view.h"

#include <algorithm>
#include <cstdint>

using namespace plotwright::model;

namespace plotwright::control {

namespace {

// The expanded states of a tree, by position.
struct ExpansionNode {
    bool expanded = false;
    std::vector<ExpansionNode> children;
};

// Of the items [from, to) of a list.
std::vector<ExpansionNode> TakeSnapshot(const TreeView::Items& items, size_t from = 0,
                                        size_t to = SIZE_MAX) {
    std::vector<ExpansionNode> nodes;
    to = std::min(to, items.size());
    nodes.reserve(to > from ? to - from : 0);
    for (size_t i = from; i < to; ++i) {
        const TreeItem* item = items[i].get();
        ExpansionNode node;
        node.expanded = item->expanded;
        // Children of a collapsed item are not recorded, so an expanded item hidden below it is
        // collapsed after a restore.
        if (item->expanded)
            node.children = TakeSnapshot(item->children);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// The expanded states the snapshot gives by position, and collapsed for
// every item it has no node for: what a rebuild from the snapshot leaves on
// items that kept their places, moved or were made anew. Only the items
// [from, to) of the list itself are set (their children all are), from a
// snapshot of those positions.
void ApplyExactly(TreeView::Items& items, const std::vector<ExpansionNode>* nodes, size_t from = 0,
                  size_t to = SIZE_MAX) {
    static const std::vector<ExpansionNode> none;
    const std::vector<ExpansionNode>& given = nodes ? *nodes : none;
    for (size_t i = from; i < to && i < items.size(); ++i) {
        TreeItem& item = *items[i];
        // The snapshot starts at position from: with from at 4, item 4 takes node 0. Positions
        // beyond its end have no node and collapse.
        const ExpansionNode* node = i - from < given.size() ? &given[i - from] : nullptr;
        item.expanded = node && node->expanded;
        // Passing null for a collapsed item's children collapses everything below it as well.
        ApplyExactly(item.children, item.expanded ? &node->children : nullptr);
    }
}

void ApplySnapshot(TreeView::Items& items, const std::vector<ExpansionNode>& nodes) {
    // Only positions present on both sides are touched; unlike ApplyExactly, this leaves surplus
    // items in the state they had.
    const size_t count = std::min(items.size(), nodes.size());
    for (size_t i = 0; i < count; ++i) {
        items[i]->expanded = nodes[i].expanded;
        if (nodes[i].expanded)
            ApplySnapshot(items[i]->children, nodes[i].children);
    }
}

bool HasCollapsedAncestor(const TreeItem* item) {
    for (const TreeItem* p = item->parent; p; p = p->parent)
        if (!p->expanded)
            return true;
    return false;
}

bool HasExpandedChild(const TreeItem* item) {
    return std::any_of(item->children.begin(), item->children.end(),
                       [](const auto& child) { return child->expanded; });
}

void InsertNodes(TreeView& view, TreeItem* parent, const TextTree& nodes) {
    for (const auto& node : nodes) {
        TreeItem* item = view.Insert(parent, nullptr, node->text);
        InsertNodes(view, item, node->children);
    }
}

void CollectVisible(const TreeView::Items& items, std::vector<TreeItem*>& out) {
    for (const auto& item : items) {
        // The row is the item's place in the output. Items in collapsed branches are not reached
        // and keep an outdated number, so RowOf tests IsShown before using it.
        item->row = static_cast<int>(out.size());
        out.push_back(item.get());
        if (item->expanded)
            CollectVisible(item->children, out);
    }
}

// Items store their position so that IndexOf needs no search. Any insertion, removal or move must
// renumber from the first changed place on, or sibling lookups and paths go wrong.
void Renumber(TreeView::Items& items, size_t from, size_t to = SIZE_MAX) {
    for (size_t i = from; i < to && i < items.size(); ++i)
        items[i]->index = static_cast<int>(i);
}

bool IsShown(const TreeItem* item) {
    for (const TreeItem* p = item->parent; p; p = p->parent)
        if (!p->expanded)
            return false;
    return true;
}

// The item itself when it is shown, else its nearest shown ancestor.
TreeItem* ShownItemOrAncestor(TreeItem* item) {
    TreeItem* shown = item;
    // The walk continues up to the top, so the last collapsed ancestor found is the outermost one,
    // and that one is itself shown.
    for (TreeItem* p = item ? item->parent : nullptr; p; p = p->parent)
        if (!p->expanded)
            shown = p;
    return shown;
}

} // namespace

TreeView::Items& TreeView::MutableSiblings(const TreeItem* item) {
    return item->parent ? item->parent->children : top_;
}

const TreeView::Items& TreeView::SiblingsOf(const TreeItem* item) const {
    return item->parent ? item->parent->children : top_;
}

int TreeView::IndexOf(const TreeItem* item) const {
    return item->index;
}

TreeItem* TreeView::NextSibling(const TreeItem* item) const {
    const Items& siblings = SiblingsOf(item);
    const int index = IndexOf(item);
    return index + 1 < static_cast<int>(siblings.size()) ? siblings[index + 1].get() : nullptr;
}

TreeItem* TreeView::PreviousSibling(const TreeItem* item) const {
    const int index = IndexOf(item);
    return index > 0 ? SiblingsOf(item)[index - 1].get() : nullptr;
}

TreeItem* TreeView::LastSibling(const TreeItem* item) const {
    return SiblingsOf(item).back().get();
}

bool TreeView::IsAncestorOf(const TreeItem* ancestor, const TreeItem* item) const {
    for (const TreeItem* p = item ? item->parent : nullptr; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

// The item named by before must be a child of parent, because only its index is used; null
// appends. The returned pointer stays valid when siblings are inserted or removed, as the list
// moves only the owning pointers.
TreeItem* TreeView::Insert(TreeItem* parent, TreeItem* before, std::string text) {
    auto item = std::make_unique<TreeItem>();
    item->text = std::move(text);
    item->parent = parent;
    TreeItem* raw = item.get();
    Items& siblings = parent ? parent->children : top_;
    const size_t at = before ? static_cast<size_t>(IndexOf(before)) : siblings.size();
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    Renumber(siblings, at);
    RowsChanged();
    return raw;
}

void TreeView::Delete(TreeItem* item) {
    if (!item)
        return;
    TreeItem* next = NextSibling(item);
    TreeItem* previous = PreviousSibling(item);
    // The next sibling takes over, else the previous one, else the parent; deleting the only item
    // of the tree leaves null.
    TreeItem* replacement = next ? next : previous ? previous : item->parent;
    // This has to precede the erase, which destroys the whole subtree: a selection inside it would
    // dangle, and the ancestor test walks parent pointers that would be gone.
    if (selected_ == item || IsAncestorOf(item, selected_))
        selected_ = replacement;
    if (firstVisible_ == item || IsAncestorOf(item, firstVisible_))
        firstVisible_ = replacement;
    Items& siblings = MutableSiblings(item);
    const int at = IndexOf(item);
    siblings.erase(siblings.begin() + at);
    Renumber(siblings, static_cast<size_t>(at));
    RowsChanged();
}

void TreeView::DeleteAll() {
    top_.clear();
    selected_ = nullptr;
    firstVisible_ = nullptr;
    RowsChanged();
}

void TreeView::Select(TreeItem* item) {
    // Collapsed ancestors are opened first, since an item without a row could not be scrolled into
    // view below. Null just clears the selection.
    for (TreeItem* p = item ? item->parent : nullptr; p; p = p->parent)
        if (!p->expanded) {
            p->expanded = true;
            RowsChanged();
        }
    selected_ = item;
    if (item)
        EnsureVisible(item);
}

void TreeView::SelectByUser(TreeItem* item) {
    const TreeItem* before = selected_;
    Select(item);
    // Select itself is silent. The callback runs only for a user's choice that really changed the
    // selection, so selecting from code does not report back.
    if (selected_ != before && onSelectionChanged)
        onSelectionChanged();
}

void TreeView::SetExpanded(TreeItem* item, bool expanded, bool notify) {
    if (!item || item->expanded == expanded)
        return;
    item->expanded = expanded;
    // Notes that an expanded item may now lie below a collapsed one, which Splice has to know.
    // Looking at direct children is enough when collapsing, because anything expanded below a
    // collapsed child set the flag when that came about.
    if (expanded ? HasCollapsedAncestor(item) : HasExpandedChild(item))
        hiddenExpansions_ = true;
    RowsChanged();
    // The selection may not stay on a hidden item, so it moves up to the item being collapsed.
    if (!expanded && IsAncestorOf(item, selected_)) {
        selected_ = item;
        if (notify && onSelectionChanged)
            onSelectionChanged();
    }
}

const std::vector<TreeItem*>& TreeView::VisibleItems() const {
    if (!rowsValid_) {
        visible_.clear();
        CollectVisible(top_, visible_);
        rowsValid_ = true;
    }
    return visible_;
}

int TreeView::VisibleCount() const {
    return static_cast<int>(VisibleItems().size());
}

int TreeView::RowOf(const TreeItem* item) const {
    if (!item || !IsShown(item))
        return -1;
    // Called for its effect: it refreshes the row numbers if the tree has changed since they were
    // collected.
    VisibleItems();
    return item->row;
}

void TreeView::SetPageRows(int rows) {
    // At least one row per page keeps the largest result of ClampRow at count - 1, a valid index.
    pageRows_ = std::max(1, rows);
}

int TreeView::ClampRow(int row) const {
    const int count = VisibleCount();
    // The last page stays full: with 30 rows and a page of 10 the first row is at most 20. With 5
    // rows the limit would be -5, and the outer max makes it 0.
    return std::max(0, std::min(row, count - pageRows_));
}

int TreeView::FirstRow() const {
    // The stored item may have been hidden by a collapse since; its nearest shown ancestor then
    // stands in for it.
    TreeItem* first = ShownItemOrAncestor(firstVisible_);
    const int row = first ? RowOf(first) : 0;
    return ClampRow(std::max(0, row));
}

TreeItem* TreeView::FirstVisible() const {
    const auto& items = VisibleItems();
    if (items.empty())
        return nullptr;
    return items[static_cast<size_t>(
        std::min<int>(FirstRow(), static_cast<int>(items.size()) - 1))];
}

void TreeView::SetFirstRow(int row) {
    const auto& items = VisibleItems();
    if (items.empty()) {
        firstVisible_ = nullptr;
        return;
    }
    // Storing the item lets the view stay with it when rows are added or removed above.
    firstVisible_ = items[static_cast<size_t>(ClampRow(row))];
}

void TreeView::SetFirstVisible(TreeItem* item) {
    TreeItem* shown = ShownItemOrAncestor(item);
    SetFirstRow(shown ? RowOf(shown) : 0);
}

void TreeView::EnsureVisible(TreeItem* item) {
    const int row = RowOf(item);
    if (row < 0)
        return;
    // Scrolls as little as possible. With a page of 10 and first row 5, rows 5 to 14 are in view;
    // row 20 makes the first row 11, and row 3 makes it 3. A row already in view only stores the
    // current first row again, after clamping.
    const int first = FirstRow();
    if (row < first)
        SetFirstRow(row);
    else if (row >= first + pageRows_)
        SetFirstRow(row - pageRows_ + 1);
    else
        SetFirstRow(first);
}

SelectionPath TreeView::PathOf(const TreeItem* item) const {
    std::vector<int> counts;
    for (const TreeItem* p = item; p; p = p->parent)
        counts.push_back(IndexOf(p));
    SelectionPath path;
    const int depth = std::min<int>(static_cast<int>(counts.size()), SelectionPath::kLevels);
    // The indices were gathered from the item upwards, so they are read backwards. The third child
    // of the second top-level item gives counts 2, 1 and the path 1, 2, -1. Items deeper than
    // eight levels keep their top eight.
    for (int k = 0; k < depth; ++k)
        path.level[k] = counts[counts.size() - 1 - static_cast<size_t>(k)];
    return path;
}

TreeItem* TreeView::ItemAt(const SelectionPath& path) const {
    if (path.IsNone() || top_.empty())
        return nullptr;
    // An index past the end selects the last sibling, so an outdated path still leads to an item:
    // index 9 among 4 siblings gives the one at 3.
    auto step = [](const Items& siblings, int count) {
        const int last = static_cast<int>(siblings.size()) - 1;
        return siblings[static_cast<size_t>(std::clamp(count, 0, last))].get();
    };
    TreeItem* item = step(top_, path.level[0]);
    for (int k = 1; k < SelectionPath::kLevels; ++k) {
        // The path ends at its first -1; indices after it are not levels.
        if (path.level[k] == -1)
            break;
        if (item->children.empty())
            break;
        item = step(item->children, path.level[k]);
    }
    return item;
}

void TreeView::Rebuild(const TextTree* tree, const SelectionPath& storedPath) {
    // The scroll position and expansion are saved before DeleteAll frees the items. The position
    // is kept as a path, which can be resolved against the new items.
    const SelectionPath firstNoted = PathOf(firstVisible_ ? FirstVisible() : nullptr);
    const std::vector<ExpansionNode> snapshot = TakeSnapshot(top_);
    DeleteAll();
    editedByAction_ = false;
    hiddenExpansions_ = false; // the snapshot expands only what it shows
    if (!tree || tree->empty())
        return;
    InsertNodes(*this, nullptr, *tree);
    for (auto& item : top_)
        item->expanded = false;
    ApplySnapshot(top_, snapshot);
    RowsChanged();
    RestoreView(storedPath, firstNoted);
}

// The tree is the whole new one, with the replacements at [first, first + inserted). The range
// [first, first + removed) must lie within the present top level, as it is not checked here.
void TreeView::Splice(const TextTree& tree, int first, int removed, int inserted,
                      const SelectionPath& storedPath) {
    const SelectionPath firstNoted = PathOf(firstVisible_ ? FirstVisible() : nullptr);
    // Expanded states stay with positions, as a rebuild keeps them. An item
    // whose position and snapshot stayed keeps its states as they are, unless
    // an expanded item may be hidden below a collapsed one, which a rebuild
    // collapses: then every item is set.
    const bool sameCount = removed == inserted;
    const size_t count = top_.size() - static_cast<size_t>(removed) + static_cast<size_t>(inserted);
    const size_t from = hiddenExpansions_ ? 0 : static_cast<size_t>(first);
    // With a changed count every later position holds another item, so states are set up to the
    // end. For 10 items and first 4, replacing one by one sets only position 4; replacing one by
    // two sets 4 to 10.
    const size_t to =
        hiddenExpansions_ || !sameCount ? count : static_cast<size_t>(first + inserted);
    // Taken from the old list, before the erase, because the states belong to the old positions.
    const std::vector<ExpansionNode> snapshot = TakeSnapshot(top_, from, to);
    // Either item may be in the removed run, so both are dropped and RestoreView finds them again
    // by path.
    selected_ = nullptr;
    firstVisible_ = nullptr;
    const auto at = top_.begin() + first;
    top_.erase(at, at + removed);
    // The new items go to the end first, where Insert appends them, and then
    // into their place.
    const size_t end = top_.size();
    for (int i = first; i < first + inserted; ++i) {
        const model::TextNode& node = *tree[static_cast<size_t>(i)];
        InsertNodes(*this, Insert(nullptr, nullptr, node.text), node.children);
    }
    // With 10 items, first 4, one removed and two inserted, the new items stand at 9 and 10 and
    // the rotation brings them to 4 and 5. When the count is unchanged, the items behind the run
    // are back at their old positions, so their stored indices still hold.
    std::rotate(top_.begin() + first, top_.begin() + static_cast<std::ptrdiff_t>(end), top_.end());
    Renumber(top_, static_cast<size_t>(first),
             sameCount ? static_cast<size_t>(first + inserted) : top_.size());
    editedByAction_ = false;
    // With nothing replaced and no state to set, the rows stay as they were.
    if (removed > 0 || inserted > 0 || from < to)
        RowsChanged();
    if (top_.empty())
        return;
    ApplyExactly(top_, &snapshot, from, to);
    // Either all items were just set exactly or nothing was hidden before, so no expanded item is
    // left below a collapsed one.
    hiddenExpansions_ = false;
    RestoreView(storedPath, firstNoted);
}

bool TreeView::MirrorsTree(int topLevelCount) const {
    // The count alone would miss an insert followed by a delete, which is why edits made through
    // DoAction are tracked as well. Texts are not compared.
    return !editedByAction_ && static_cast<int>(top_.size()) == topLevelCount;
}

void TreeView::RestoreView(const SelectionPath& storedPath, const SelectionPath& firstNoted) {
    // Selecting can scroll, so the noted first item is restored after it. The list must not be
    // empty, because front() is the fallback.
    if (!storedPath.IsNone())
        Select(ItemAt(storedPath));
    SetFirstVisible(firstNoted.IsNone() ? top_.front().get() : ItemAt(firstNoted));
}

bool TreeView::DoAction(int code, const std::string* argument, const SelectionPath& storedPath) {
    TreeItem* selected = selected_;
    // False means the action could not be carried out: no selection, a missing argument or path,
    // or an unknown code. A move with no sibling to go to still returns true.
    if (!selected)
        return false;
    switch (code) {
    case 1: {
        // Looked up before the deletion. Delete alone would move the selection to the next
        // sibling, so the previous one, if there is one, is selected afterwards.
        TreeItem* previous = PreviousSibling(selected);
        editedByAction_ = true;
        Delete(selected);
        if (previous)
            Select(previous);
        return true;
    }
    case 2:
    case 7:
        if (TreeItem* previous = PreviousSibling(selected))
            Select(previous);
        return true;
    case 3:
        if (TreeItem* next = NextSibling(selected))
            Select(next);
        return true;
    case 4:
        if (!argument)
            return false;
        editedByAction_ = true;
        Select(Insert(selected->parent, selected, *argument));
        return true;
    case 6:
        if (storedPath.IsNone())
            return false;
        if (TreeItem* item = ItemAt(storedPath)) {
            Select(item);
            // Select scrolls only as far as needed; this then brings the item to the top, or as
            // near as the last full page allows.
            SetFirstVisible(item);
        }
        return true;
    case 8:
        if (selected->parent)
            Select(selected->parent);
        return true;
    case 9:
        SetExpanded(selected, true);
        return true;
    case 10: {
        // With children, the last sibling of the first child is the last child; without any, the
        // selection goes to the last item on its own level.
        TreeItem* item = selected->children.empty() ? selected : selected->children.front().get();
        Select(LastSibling(item));
        return true;
    }
    default:
        return false;
    }
}

} // namespace plotwright::control
