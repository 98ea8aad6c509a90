#include "editor/control/tree_view.h"

#include <algorithm>

using namespace plotwright::model;

namespace plotwright::control {

namespace {

// The expanded states of a tree, by position.
struct ExpansionNode {
    bool expanded = false;
    std::vector<ExpansionNode> children;
};

std::vector<ExpansionNode> TakeSnapshot(const TreeView::Items& items) {
    std::vector<ExpansionNode> nodes;
    nodes.reserve(items.size());
    for (const auto& item : items) {
        ExpansionNode node;
        node.expanded = item->expanded;
        if (item->expanded)
            node.children = TakeSnapshot(item->children);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

void ApplySnapshot(TreeView::Items& items, const std::vector<ExpansionNode>& nodes) {
    const size_t count = std::min(items.size(), nodes.size());
    for (size_t i = 0; i < count; ++i) {
        items[i]->expanded = nodes[i].expanded;
        if (nodes[i].expanded)
            ApplySnapshot(items[i]->children, nodes[i].children);
    }
}

void InsertNodes(TreeView& view, TreeItem* parent, const TextTree& nodes) {
    for (const auto& node : nodes) {
        TreeItem* item = view.Insert(parent, nullptr, node->text);
        InsertNodes(view, item, node->children);
    }
}

void CollectVisible(const TreeView::Items& items, std::vector<TreeItem*>& out) {
    for (const auto& item : items) {
        out.push_back(item.get());
        if (item->expanded)
            CollectVisible(item->children, out);
    }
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
    const Items& siblings = SiblingsOf(item);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == item)
            return static_cast<int>(i);
    return -1;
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

TreeItem* TreeView::Insert(TreeItem* parent, TreeItem* before, std::string text) {
    auto item = std::make_unique<TreeItem>();
    item->text = std::move(text);
    item->parent = parent;
    TreeItem* raw = item.get();
    Items& siblings = parent ? parent->children : top_;
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [before](const auto& p) { return p.get() == before; });
    siblings.insert(before ? at : siblings.end(), std::move(item));
    return raw;
}

void TreeView::Delete(TreeItem* item) {
    if (!item)
        return;
    TreeItem* next = NextSibling(item);
    TreeItem* previous = PreviousSibling(item);
    TreeItem* replacement = next ? next : previous ? previous : item->parent;
    if (selected_ == item || IsAncestorOf(item, selected_))
        selected_ = replacement;
    if (firstVisible_ == item || IsAncestorOf(item, firstVisible_))
        firstVisible_ = replacement;
    Items& siblings = MutableSiblings(item);
    siblings.erase(siblings.begin() + IndexOf(item));
}

void TreeView::DeleteAll() {
    top_.clear();
    selected_ = nullptr;
    firstVisible_ = nullptr;
}

void TreeView::Select(TreeItem* item) {
    for (TreeItem* p = item ? item->parent : nullptr; p; p = p->parent)
        p->expanded = true;
    selected_ = item;
    if (item)
        EnsureVisible(item);
}

void TreeView::SelectByUser(TreeItem* item) {
    const TreeItem* before = selected_;
    Select(item);
    if (selected_ != before && onSelectionChanged)
        onSelectionChanged();
}

void TreeView::SetExpanded(TreeItem* item, bool expanded, bool notify) {
    if (!item || item->expanded == expanded)
        return;
    item->expanded = expanded;
    if (!expanded && IsAncestorOf(item, selected_)) {
        selected_ = item;
        if (notify && onSelectionChanged)
            onSelectionChanged();
    }
}

std::vector<TreeItem*> TreeView::VisibleItems() const {
    std::vector<TreeItem*> items;
    CollectVisible(top_, items);
    return items;
}

int TreeView::VisibleCount() const {
    return static_cast<int>(VisibleItems().size());
}

int TreeView::RowOf(const TreeItem* item) const {
    if (!item || !IsShown(item))
        return -1;
    const auto items = VisibleItems();
    auto at = std::find(items.begin(), items.end(), item);
    return at == items.end() ? -1 : static_cast<int>(at - items.begin());
}

void TreeView::SetPageRows(int rows) {
    pageRows_ = std::max(1, rows);
}

int TreeView::ClampRow(int row) const {
    const int count = VisibleCount();
    return std::max(0, std::min(row, count - pageRows_));
}

int TreeView::FirstRow() const {
    TreeItem* first = ShownItemOrAncestor(firstVisible_);
    const int row = first ? RowOf(first) : 0;
    return ClampRow(std::max(0, row));
}

TreeItem* TreeView::FirstVisible() const {
    const auto items = VisibleItems();
    if (items.empty())
        return nullptr;
    return items[static_cast<size_t>(
        std::min<int>(FirstRow(), static_cast<int>(items.size()) - 1))];
}

void TreeView::SetFirstRow(int row) {
    const auto items = VisibleItems();
    if (items.empty()) {
        firstVisible_ = nullptr;
        return;
    }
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
    for (int k = 0; k < depth; ++k)
        path.level[k] = counts[counts.size() - 1 - static_cast<size_t>(k)];
    return path;
}

TreeItem* TreeView::ItemAt(const SelectionPath& path) const {
    if (path.IsNone() || top_.empty())
        return nullptr;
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
    const SelectionPath firstNoted = PathOf(firstVisible_ ? FirstVisible() : nullptr);
    const std::vector<ExpansionNode> snapshot = TakeSnapshot(top_);
    DeleteAll();
    if (!tree || tree->empty())
        return;
    InsertNodes(*this, nullptr, *tree);
    for (auto& item : top_)
        item->expanded = false;
    ApplySnapshot(top_, snapshot);
    if (!storedPath.IsNone())
        Select(ItemAt(storedPath));
    SetFirstVisible(firstNoted.IsNone() ? top_.front().get() : ItemAt(firstNoted));
}

bool TreeView::DoAction(int code, const std::string* argument, const SelectionPath& storedPath) {
    TreeItem* selected = selected_;
    if (!selected)
        return false;
    switch (code) {
    case 1: {
        TreeItem* previous = PreviousSibling(selected);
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
        Select(Insert(selected->parent, selected, *argument));
        return true;
    case 6:
        if (storedPath.IsNone())
            return false;
        if (TreeItem* item = ItemAt(storedPath)) {
            Select(item);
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
        TreeItem* item = selected->children.empty() ? selected : selected->children.front().get();
        Select(LastSibling(item));
        return true;
    }
    default:
        return false;
    }
}

} // namespace plotwright::control
