// The items of a tree window: paths, the tree actions, selection and
// expansion rules and the rebuild that keeps the view.

#include "editor/control/control.h"
#include "editor/control/tree_view.h"

#include "tests/support/trees.h"

#include <gtest/gtest.h>

#include <string>

using namespace plotwright::model;
using namespace plotwright::control;
using testsupport::GridTree;
using testsupport::Path;

namespace {

// Drives the tree view as plain data, with no window behind it. A test builds a text tree, passes
// it to Rebuild together with the path to select, then changes selection, expansion or scrolling
// and reads the outcome. Rebuild comes first, since item pointers are taken from TopLevel or
// ItemAt afterwards. Paths hold one child index per level, and the texts made by GridTree spell
// the same indices, so "2.1" identifies the item at path 2, 1.
TextTree Chain(int depth) {
    TextTree tree;
    TextNode* node = AddNode(tree, "level 0");
    AddNode(tree, "second");
    for (int d = 1; d < depth; ++d) {
        // The sibling goes in first, so the chain continues at child index 1 on each level below
        // the top.
        node->Add("sibling");
        node = node->Add("level " + std::to_string(d));
    }
    return tree;
}

// Accepts nullptr, so a missing item fails a comparison with "(none)" instead of crashing the
// test.
std::string Text(const TreeItem* item) {
    return item ? item->text : "(none)";
}

} // namespace

TEST(TreeView, PathOfAnItemFiveLevelsDeep) {
    TreeView view;
    const TextTree tree = Chain(5);
    view.Rebuild(&tree, {});
    const TreeItem* item = view.TopLevel()[0].get();
    // The last child is the one that continues the chain, so this ends at the deepest item.
    while (!item->children.empty())
        item = item->children.back().get();
    EXPECT_EQ(item->text, "level 4");
    // Index 0 at the top, then 1 four times; the unused levels up to eight are filled with -1.
    EXPECT_EQ(view.PathOf(item), Path({0, 1, 1, 1, 1, -1, -1, -1}));
    EXPECT_TRUE(view.PathOf(nullptr).IsNone());
}

TEST(TreeView, ApplyingAPathStopsAtTheLastItemThatExists) {
    TreeView view;
    const TextTree tree = GridTree(3, 2);
    view.Rebuild(&tree, {});
    struct Case {
        SelectionPath path;
        const char* item;
    };
    // An index beyond the end takes the last sibling: 9 among three items gives "2", and 7 under
    // "1" gives "1.1". Levels below a leaf are ignored, so 0, 0, 0, 5 ends at "0.0.0".
    const Case cases[] = {
        {Path({2, 1}), "2.1"}, {Path({2, 1, -1, 0}), "2.1"}, // the path ends at its first -1
        {Path({9}), "2"},      {Path({1, 7}), "1.1"},        {Path({0, 0, 0, 5}), "0.0.0"},
        {Path({}), "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(Text(view.ItemAt(c.path)), c.item);
    }
}

TEST(TreeView, SelectingExpandsTheAncestors) {
    TreeView view;
    const TextTree tree = GridTree(3, 2);
    view.Rebuild(&tree, {});
    TreeItem* deep = view.ItemAt(Path({1, 1, 0}));
    // Only the ancestors have to open. Item "0" stays collapsed and takes a single row, which the
    // row number below relies on.
    view.Select(deep);
    EXPECT_TRUE(view.TopLevel()[1]->expanded);
    EXPECT_TRUE(view.TopLevel()[1]->children[1]->expanded);
    // Rows: 0, 1, 1.0, 1.1, 1.1.0.
    EXPECT_EQ(view.RowOf(deep), 4);
}

TEST(TreeView, CollapsingAnAncestorMovesTheSelectionToItAndNotifies) {
    TreeView view;
    int notifications = 0;
    view.onSelectionChanged = [&] { ++notifications; };
    const TextTree tree = GridTree(2, 2);
    view.Rebuild(&tree, {});
    view.Select(view.ItemAt(Path({1, 0, 0})));
    // Selecting from code does not notify; the callback is for changes the view makes by itself.
    EXPECT_EQ(notifications, 0);
    // The selected "1.0.0" would be hidden by this, so the selection moves up to the collapsed
    // item and one notification follows.
    view.SetExpanded(view.TopLevel()[1].get(), false);
    EXPECT_EQ(Text(view.Selected()), "1");
    EXPECT_EQ(notifications, 1);
    // Collapsing something else keeps the selection.
    view.SetExpanded(view.TopLevel()[0].get(), true);
    view.SetExpanded(view.TopLevel()[0].get(), false);
    EXPECT_EQ(notifications, 1);
}

struct ActionCase {
    const char* name;
    SelectionPath selected; // the selection before the action
    int code;
    // Distinct from an empty string: code 4 inserts nothing when there is no text.
    const char* argument;   // nullptr: none
    const char* expected;   // the selected item afterwards
    int topCountAfter;      // top-level items afterwards
    // Counted at top-level index 1, whatever item is there after the action. Deleting "1" moves
    // "2" into that place, with 3 children; inserting before "1" puts the new item there, with 0.
    int childrenOfOneAfter; // children of item "1" afterwards
};

class TreeActions : public testing::TestWithParam<ActionCase> {};

TEST_P(TreeActions, ActOnTheSelectedItem) {
    const ActionCase& c = GetParam();
    TreeView view;
    const TextTree tree = GridTree(3, 3);
    // Differs from every case's own selection, so landing on "2.2" shows that the stored path was
    // used; code 6 is the case that expects it.
    const SelectionPath stored = Path({2, 2});
    view.Rebuild(&tree, {});
    view.Select(view.ItemAt(c.selected));
    // Kept in a variable because the action takes a pointer to it; the null pointer below tells
    // "no text" apart from "".
    const std::string argument = c.argument ? c.argument : "";
    view.DoAction(c.code, c.argument ? &argument : nullptr, stored);
    EXPECT_EQ(Text(view.Selected()), c.expected);
    EXPECT_EQ(static_cast<int>(view.TopLevel().size()), c.topCountAfter);
    EXPECT_EQ(static_cast<int>(view.TopLevel()[1]->children.size()), c.childrenOfOneAfter);
}

// Deleting selects the previous sibling, or the next one when the first is deleted. Moves that
// have nowhere to go keep the selection. Code 10 goes down to the last child, so "1" leads to
// "1.2" and "1.0" to its single child "1.0.0", while the leaf "1.0.0" stays where it is.
INSTANTIATE_TEST_SUITE_P(
    AllCodes, TreeActions,
    testing::Values(
        ActionCase{"DeleteSelectsPreviousSibling", Path({1, 1}), 1, nullptr, "1.0", 3, 2},
        ActionCase{"DeleteFirstChildSelectsTheNextOne", Path({1, 0}), 1, nullptr, "1.1", 3, 2},
        ActionCase{"DeleteTopLevel", Path({1}), 1, nullptr, "0", 2, 3},
        ActionCase{"Previous", Path({1, 2}), 2, nullptr, "1.1", 3, 3},
        ActionCase{"PreviousAtFirstStays", Path({1, 0}), 2, nullptr, "1.0", 3, 3},
        ActionCase{"Next", Path({1, 0}), 3, nullptr, "1.1", 3, 3},
        ActionCase{"NextAtLastStays", Path({1, 2}), 3, nullptr, "1.2", 3, 3},
        ActionCase{"InsertBefore", Path({1, 1}), 4, "new", "new", 3, 4},
        ActionCase{"InsertWithoutTextDoesNothing", Path({1, 1}), 4, nullptr, "1.1", 3, 3},
        ActionCase{"InsertAtTopLevel", Path({1}), 4, "new", "new", 4, 0},
        ActionCase{"CodeFiveDoesNothing", Path({1, 1}), 5, "x", "1.1", 3, 3},
        ActionCase{"ShowStoredPath", Path({0}), 6, nullptr, "2.2", 3, 3},
        ActionCase{"SevenIsPrevious", Path({1, 1}), 7, nullptr, "1.0", 3, 3},
        ActionCase{"Parent", Path({1, 1, 0}), 8, nullptr, "1.1", 3, 3},
        ActionCase{"ParentAtTopLevelStays", Path({1}), 8, nullptr, "1", 3, 3},
        ActionCase{"Expand", Path({0}), 9, nullptr, "0", 3, 3},
        ActionCase{"LastChild", Path({1}), 10, nullptr, "1.2", 3, 3},
        ActionCase{"LastSiblingOfALeaf", Path({1, 0, 0}), 10, nullptr, "1.0.0", 3, 3},
        ActionCase{"LastSiblingWithoutChildren", Path({1, 0}), 10, nullptr, "1.0.0", 3, 3},
        ActionCase{"ElevenDoesNothing", Path({1, 1}), 11, nullptr, "1.1", 3, 3}),
    [](const testing::TestParamInfo<ActionCase>& testInfo) { return testInfo.param.name; });

TEST(TreeView, ActionsWithNothingSelectedDoNothing) {
    TreeView view;
    const TextTree tree = GridTree(2, 2);
    // The empty path leaves nothing selected, which is the state this test needs.
    view.Rebuild(&tree, {});
    const std::string text = "new";
    for (int code = 1; code <= 11; ++code) {
        SCOPED_TRACE(code);
        // Text and a valid stored path are supplied, so the missing selection is the one reason
        // left for doing nothing; even code 6 does not jump to the path. The result false reports
        // that nothing was done.
        EXPECT_FALSE(view.DoAction(code, &text, Path({1, 1})));
        EXPECT_EQ(view.Selected(), nullptr);
        EXPECT_EQ(view.TopLevel().size(), 2u);
    }
}

TEST(TreeView, ExpandActionExpands) {
    TreeView view;
    const TextTree tree = GridTree(2, 2);
    view.Rebuild(&tree, {});
    view.Select(view.TopLevel()[0].get());
    // Checked apart from the table of actions, whose columns do not show expansion.
    view.DoAction(9, nullptr, {});
    EXPECT_TRUE(view.TopLevel()[0]->expanded);
}

TEST(TreeView, ShowStoredPathScrollsItToTheTop) {
    TreeView view;
    // Ten collapsed rows on a page of four allow a first row of up to 6, so row 5 can really reach
    // the top.
    view.SetPageRows(4);
    const TextTree tree = GridTree(10, 2);
    view.Rebuild(&tree, {});
    view.Select(view.TopLevel()[0].get());
    view.DoAction(6, nullptr, Path({5}));
    EXPECT_EQ(Text(view.Selected()), "5");
    EXPECT_EQ(Text(view.FirstVisible()), "5");
}

TEST(TreeView, RebuildKeepsExpansionSelectionAndFirstRow) {
    TreeView view;
    view.SetPageRows(5);
    const TextTree first = GridTree(6, 3);
    view.Rebuild(&first, {});
    view.SetExpanded(view.TopLevel()[1].get(), true);
    view.SetExpanded(view.TopLevel()[1]->children[2].get(), true);
    view.SetExpanded(view.TopLevel()[3].get(), true);
    view.SetFirstVisible(view.TopLevel()[1]->children[1].get());
    const SelectionPath stored = Path({3, 1});
    view.Select(view.ItemAt(stored));
    // Read after Select, so that any scrolling it causes is included. The open rows are 0, 1, 1.0,
    // 1.1, 1.2, 1.2.0, 2, 3, 3.0, 3.1: with "1.1" on top, a page of five ends at row 7, and the
    // selected item is in row 9.
    const int firstRow = view.FirstRow();
    const SelectionPath firstItem = view.PathOf(view.FirstVisible());

    // The same shape with other texts.
    TextTree second;
    // Two more top-level items than before and no text in common, so what is kept can be matched
    // by position alone.
    for (int i = 0; i < 8; ++i) {
        TextNode* node = AddNode(second, "new " + std::to_string(i));
        for (int j = 0; j < 3; ++j)
            node->Add("child")->Add("grandchild");
    }
    // The selection is handed in as a path, because the rebuild replaces the items; expansion and
    // first row are carried over by the view itself.
    view.Rebuild(&second, stored);
    EXPECT_TRUE(view.TopLevel()[1]->expanded);
    EXPECT_TRUE(view.TopLevel()[1]->children[2]->expanded);
    EXPECT_FALSE(view.TopLevel()[1]->children[0]->expanded);
    EXPECT_TRUE(view.TopLevel()[3]->expanded);
    EXPECT_FALSE(view.TopLevel()[0]->expanded);
    // Items beyond the old tree stay collapsed.
    EXPECT_FALSE(view.TopLevel()[6]->expanded);
    EXPECT_FALSE(view.TopLevel()[7]->expanded);
    EXPECT_EQ(view.PathOf(view.Selected()), stored);
    EXPECT_EQ(view.FirstRow(), firstRow);
    EXPECT_EQ(view.PathOf(view.FirstVisible()), firstItem);
}

TEST(TreeView, RebuildWithoutTreeEmptiesTheWindow) {
    TreeView view;
    const TextTree tree = GridTree(2, 2);
    view.Rebuild(&tree, Path({1}));
    EXPECT_EQ(Text(view.Selected()), "1");
    // Without a tree the path has nothing to point at, so the selection is dropped. A tree with no
    // nodes is treated the same way below.
    view.Rebuild(nullptr, Path({1}));
    EXPECT_TRUE(view.Empty());
    EXPECT_EQ(view.Selected(), nullptr);
    const TextTree empty;
    view.Rebuild(&empty, Path({1}));
    EXPECT_TRUE(view.Empty());
}

TEST(TreeView, FirstRowNeverLeavesEmptyRowsWhenAvoidable) {
    TreeView view;
    view.SetPageRows(4);
    const TextTree tree = GridTree(6, 0);
    view.Rebuild(&tree, {});
    view.SetFirstRow(5);
    // Six rows less a page of four makes 2 the last first row that still fills the page; a
    // negative request is raised to 0.
    EXPECT_EQ(view.FirstRow(), 2);
    view.SetFirstRow(-3);
    EXPECT_EQ(view.FirstRow(), 0);
}
