#pragma once
// The items of a tree window, as a native tree view keeps them: texts, expanded
// states, the selected item and the first visible row. The skinned tree control
// draws these items; the algorithms that map SelectionPath values to items, the
// navigation actions and the rebuild that keeps the view live here, free of any
// window system.

#include "editor/control/selection_path.h"
#include "editor/model/text_node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plotwright::control {

struct TreeItem {
    std::string text;
    bool expanded = false;
    TreeItem* parent = nullptr;
    std::vector<std::unique_ptr<TreeItem>> children;
    // Kept by the TreeView: the item's position among its siblings, and its
    // row while it is shown and the view's rows are up to date.
    int index = 0;
    int row = -1;
};

class TreeView {
public:
    using Items = std::vector<std::unique_ptr<TreeItem>>;

    // Called when the selection changes through SelectByUser or when collapsing
    // moves the selection (never during Rebuild).
    std::function<void()> onSelectionChanged;

    const Items& TopLevel() const { return top_; }
    bool Empty() const { return top_.empty(); }

    // Inserts a new item under `parent` (nullptr: top level) directly before
    // `before` (nullptr: as the last item).
    TreeItem* Insert(TreeItem* parent, TreeItem* before, std::string text);
    // Deletes the item and its subtree. When it held the selection, the
    // selection moves to its next sibling, else its previous one, else its
    // parent, else nothing.
    void Delete(TreeItem* item);
    void DeleteAll();

    // Sibling navigation; nullptr where there is none.
    const Items& SiblingsOf(const TreeItem* item) const;
    int IndexOf(const TreeItem* item) const;
    TreeItem* NextSibling(const TreeItem* item) const;
    TreeItem* PreviousSibling(const TreeItem* item) const;
    TreeItem* LastSibling(const TreeItem* item) const;

    TreeItem* Selected() const { return selected_; }
    // Selects an item (nullptr: none), expanding its collapsed ancestors and
    // scrolling it into view. No notification.
    void Select(TreeItem* item);
    // As Select, then notifies when the selection changed.
    void SelectByUser(TreeItem* item);

    // Expands or collapses an item. Collapsing an ancestor of the selected item
    // moves the selection to it, with a notification when `notify`.
    void SetExpanded(TreeItem* item, bool expanded, bool notify = true);

    // Items whose ancestors are all expanded, in display order (kept until
    // the next change of the items or their expanded states).
    const std::vector<TreeItem*>& VisibleItems() const;
    int VisibleCount() const;
    // Row of a visible item among VisibleItems, or -1.
    int RowOf(const TreeItem* item) const;

    // Rows that fit in the view; the first visible row is held so that the
    // view shows no empty rows below the last item when it can be avoided.
    void SetPageRows(int rows);
    int PageRows() const { return pageRows_; }
    int FirstRow() const;
    TreeItem* FirstVisible() const;
    void SetFirstRow(int row);
    void SetFirstVisible(TreeItem* item);
    void EnsureVisible(TreeItem* item);

    // The path of an item: its and its ancestors' indices among their siblings,
    // root first, -1 padded. nullptr gives the empty path.
    SelectionPath PathOf(const TreeItem* item) const;
    // The item a path names: from the first top-level item, step element 0
    // times to the next sibling; then for each further element that is not -1,
    // go to the first child and step that many times. Steps stop at the last
    // item that exists. nullptr when element 0 is -1 or the tree is empty.
    TreeItem* ItemAt(const SelectionPath& path) const;

    // Replaces all items by `tree` keeping the view: the expanded states by
    // position, the first visible row by its indices and the selection from
    // `storedPath`.
    void Rebuild(const model::TextTree* tree, const SelectionPath& storedPath);

    // The same after a change of the top-level nodes [first, first +
    // inserted) of `tree`, which replaced `removed` nodes of the tree the
    // items showed: only the items of those nodes are made anew, and the view
    // ends exactly as Rebuild(&tree, storedPath) would leave it. Needs
    // MirrorsTree of the earlier tree's node count.
    void Splice(const model::TextTree& tree, int first, int removed, int inserted,
                const SelectionPath& storedPath);
    // True when the items are those of the last Rebuild or Splice of a tree
    // of `topLevelCount` nodes, not changed by a tree action since.
    bool MirrorsTree(int topLevelCount) const;

    // The tree actions 1-10 of the tree control. With nothing selected, or an
    // unknown code, nothing happens. Returns true when the view may have changed.
    bool DoAction(int code, const std::string* argument, const SelectionPath& storedPath);

private:
    Items& MutableSiblings(const TreeItem* item);
    bool IsAncestorOf(const TreeItem* ancestor, const TreeItem* item) const;
    int ClampRow(int row) const;
    // The selection and first row after the items were replaced: as Rebuild
    // leaves them.
    void RestoreView(const SelectionPath& storedPath, const SelectionPath& firstNoted);
    void RowsChanged() { rowsValid_ = false; }

    Items top_;
    TreeItem* selected_ = nullptr;
    TreeItem* firstVisible_ = nullptr;
    int pageRows_ = 1;
    bool editedByAction_ = false; // a tree action inserted or deleted an item
    // An expanded item may be below a collapsed one (set by SetExpanded,
    // cleared when Splice has set every item's state).
    bool hiddenExpansions_ = false;
    mutable std::vector<TreeItem*> visible_;
    mutable bool rowsValid_ = false;
};

} // namespace plotwright::control
