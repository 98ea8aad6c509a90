// The Qt-free control interface: packed selections, the control table, the
// neutral results of each kind, and the list's item rules through a fake list.

#include "editor/control/control.h"
#include "editor/control/control_table.h"
#include "editor/model/check.h"

#include "tests/support/fake_controls.h"
#include "tests/support/trees.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::control;
using testsupport::FakeList;
using testsupport::Path;

namespace {

// Exercises the controls and the slot table without a window system: state is set through one call
// and read back through another, and FakeList takes the window's part with fields the tests set
// and inspect. The table tests also check lifetimes, since tables and controls refer to each other
// and may be destroyed in either order. Some of them use the global table from Controls() beside
// local ones, so slots filled there have to be empty again at the end.
std::vector<std::string> Strings(int count) {
    std::vector<std::string> items;
    // Numbered from 0, so the last of 256 strings is "item 255".
    for (int i = 0; i < count; ++i)
        items.push_back("item " + std::to_string(i));
    return items;
}

} // namespace

TEST(UnpackSelection, ReadsEachByteAsASignedLevel) {
    // Bytes from the lowest up: 2, 1, 255, 0; second word -1.
    const SelectionPath path = UnpackSelection(0x00FF0102, -1);
    EXPECT_EQ(path, Path({2, 1, -1, 0, -1, -1, -1, -1}));
    // The depth ends at the first -1, here at index 2; the 0 behind it is kept in the path but not
    // counted.
    EXPECT_EQ(path.Depth(), 2);
}

TEST(UnpackSelection, FirstWordOfMinusOneMeansNothingSelected) {
    EXPECT_TRUE(UnpackSelection(-1, -1).IsNone());
    // The second word fills levels 4 to 7 in the same way: 05, 06, FF and 00 give 5, 6, -1 and 0.
    EXPECT_EQ(UnpackSelection(0x04030201, 0x00FF0605), Path({1, 2, 3, 4, 5, 6, -1, 0}));
}

TEST(ControlTable, HoldsSixtyFourSlotsAndTheController) {
    ControlTable table;
    FakeList list;
    table.Set(0, &list);
    table.Set(63, &list);
    EXPECT_EQ(table.Get(0), &list);
    EXPECT_EQ(table.Get(63), &list);
    EXPECT_EQ(table.Get(1), nullptr);
    EXPECT_THROW(table.Set(64, &list), EditorError);
    // Caught by hand because the message is compared as well as the type.
    try {
        table.Get(-1);
        FAIL();
    } catch (const EditorError& error) {
        EXPECT_STREQ(error.what(), "ControlTable::Get - slot is out of range.");
    }
    table.Clear();
    EXPECT_EQ(table.Get(63), nullptr);
    EXPECT_EQ(table.Controller(), nullptr);
}

// Controls made when first needed: the maker runs once, at the first request
// for an empty slot, before the answer; only its owner can withdraw it.
TEST(ControlTable, MakesItsOnDemandControlsAtTheFirstRequestForAnEmptySlot) {
    ControlTable table;
    FakeList tree, made;
    table.Set(18, &tree);
    int runs = 0;
    // Owners are told apart by address; both values are 0 and play no part.
    const int owner = 0, other = 0;
    table.MakeOnDemand(&owner, [&] {
        ++runs;
        table.Set(24, &made);
        // The request comes from inside the maker and finds an empty slot, so it has to answer
        // nullptr rather than start the maker again.
        EXPECT_EQ(table.Get(3), nullptr); // asked again while it runs: no second run
    });
    EXPECT_EQ(table.Get(18), &tree);
    EXPECT_EQ(runs, 0) << "a filled slot needs nothing made";
    // A withdrawal with another owner's address has no effect, so the next request still runs the
    // maker.
    table.WithdrawOnDemand(&other);
    EXPECT_EQ(table.Get(24), &made);
    // The maker is used up after its one run: slot 25 is empty, but the count stays at 1.
    EXPECT_EQ(table.Get(25), nullptr);
    EXPECT_EQ(runs, 1);

    // A new maker can be registered after the first has run; withdrawn by its owner before a
    // request, it is never called.
    table.MakeOnDemand(&owner, [&] { ++runs; });
    table.WithdrawOnDemand(&owner);
    EXPECT_EQ(table.Get(25), nullptr);
    EXPECT_EQ(runs, 1);
}

TEST(ControlTable, ADestroyedControlLeavesNoSlotBehindInAnyTable) {
    // Declared outside the block so that it outlives the list and can be asked afterwards.
    ControlTable local;
    {
        FakeList list;
        // One control sits in two slots of one table and in a slot of another; its destructor has
        // to clear all three, or a later Get would return a dangling pointer.
        Controls().Set(5, &list);
        Controls().Set(6, &list);
        local.Set(7, &list);
    }
    EXPECT_EQ(Controls().Get(5), nullptr);
    EXPECT_EQ(Controls().Get(6), nullptr);
    EXPECT_EQ(local.Get(7), nullptr);
}

TEST(ControlTable, AControlOutlivesTheTablesThatHeldIt) {
    FakeList list;
    {
        // Both tables end with this block while the list lives on, so the list must not keep them
        // as places to clean up.
        ControlTable first;
        first.Set(1, &list);
        ControlTable second;
        second.Set(2, &list);
        second.Set(2, nullptr); // no longer held there
    }
    ControlTable third;
    third.Set(3, &list);
    // Destroying the list now touches only the table that still exists
    // (the sanitizer build would see a use of a destroyed table).
}

TEST(SlotBinding, HoldsTheSlotForItsLifeAndLeavesAReassignedSlotAlone) {
    ControlTable table;
    FakeList list;
    FakeList other;
    {
        const SlotBinding binding(table, 9, &list);
        EXPECT_EQ(table.Get(9), &list);
    }
    EXPECT_EQ(table.Get(9), nullptr);
    {
        const SlotBinding binding(table, 9, &list);
        // When the binding ends, the slot holds another control than the one it put there;
        // clearing it regardless would lose that control.
        table.Set(9, &other);
    }
    EXPECT_EQ(table.Get(9), &other);
}

TEST(Control, WrongKindsGiveNeutralResults) {
    FakeList list;
    Edit edit;
    TreeCtrl tree;
    SmartCtrl smart;
    Dialog dialog;
    list.SetItems(Strings(3));
    edit.SetText("typed");
    // Neutral means empty text, index 0 and no path at all, even though the list holds three items
    // and the edit holds text.
    EXPECT_EQ(list.GetText(), "");
    EXPECT_FALSE(list.GetSelectionPath().has_value());
    EXPECT_EQ(edit.GetSelectedIndex(), 0);
    EXPECT_FALSE(edit.GetSelectionPath().has_value());
    EXPECT_EQ(tree.GetSelectedIndex(), 0);
    EXPECT_EQ(tree.GetText(), "");
    EXPECT_EQ(smart.GetText(), "");
    EXPECT_EQ(smart.RunModal("caption"), 0);
    EXPECT_EQ(dialog.GetSelectedIndex(), 0);
    EXPECT_FALSE(dialog.GetSelectionPath().has_value());
    // Operations of other kinds change nothing.
    edit.SetItems(Strings(2));
    edit.DoAction(7);
    EXPECT_EQ(edit.GetText(), "typed");
    list.SetTree({});
    EXPECT_EQ(list.Items().Count(), 3);
}

TEST(ListBox, TakesAtMost256Strings) {
    FakeList list;
    list.SetItems(Strings(256));
    EXPECT_EQ(list.Items().Count(), 256);
    EXPECT_EQ(list.refreshes, 1);
    try {
        // The limit is met while storing: the strings that fit are in place when the error is
        // thrown, and the refresh after them is not reached.
        list.SetItems(Strings(257));
        FAIL() << "257 strings were taken";
    } catch (const EditorError& error) {
        EXPECT_STREQ(error.what(), "List is overfilled.");
    }
    // The first 256 are stored; the window was not refreshed.
    EXPECT_EQ(list.Items().Count(), 256);
    EXPECT_EQ(list.Items()[255], "item 255");
    EXPECT_EQ(list.refreshes, 1);
}

TEST(ListBox, SelectionGoesToTheWindowOnlyWhileItExists) {
    FakeList list;
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    list.SelectIndex(4);
    // With no window the choice is only remembered, so the fake's field keeps its initial -1.
    EXPECT_EQ(list.windowSelection, -1);
    EXPECT_EQ(list.GetSelectedIndex(), 4);
    list.window = true;
    list.SelectIndex(2);
    EXPECT_EQ(list.windowSelection, 2);
    // Stands for a selection made in the window itself, which then counts over the 2 set before.
    list.windowSelection = 7;
    EXPECT_EQ(list.GetSelectedIndex(), 7);
    list.window = false;
    list.windowSelection = 1;
    // The 7 read while the window existed was remembered; the 1 set after its end is ignored.
    EXPECT_EQ(list.GetSelectedIndex(), 7);
}

TEST(ListBox, SwatchActionsSwitchTheMode) {
    FakeList list;
    EXPECT_FALSE(list.Swatches());
    list.DoAction(kListSwatchesOn);
    EXPECT_TRUE(list.Swatches());
    // A code that is neither of the two swatch actions leaves the mode alone.
    list.DoAction(9);
    EXPECT_TRUE(list.Swatches());
    list.DoAction(kListSwatchesOff);
    EXPECT_FALSE(list.Swatches());
}

TEST(TreeCtrl, WithoutWindowStoresPathsAsGiven) {
    TreeCtrl tree;
    // A tree has a path even with nothing selected, so the optional is filled and can be
    // dereferenced; for the other kinds it is empty.
    EXPECT_TRUE(tree.GetSelectionPath()->IsNone());
    tree.SetPackedSelection(0x00FF0102, -1);
    // The 0 behind the first -1 survives, as there are no items to check the path against.
    EXPECT_EQ(*tree.GetSelectionPath(), Path({2, 1, -1, 0, -1, -1, -1, -1}));
    tree.SetSelectionPath(Path({3}));
    EXPECT_EQ(*tree.GetSelectionPath(), Path({3}));
    TextTree nodes;
    AddNode(nodes, "a")->Add("b");
    tree.SetTree(std::move(nodes));
    ASSERT_EQ(tree.Tree().size(), 1u);
    EXPECT_EQ(tree.Tree()[0]->children[0]->text, "b");
}

TEST(Edit, GetTextReturnsTheStoredText) {
    Edit edit;
    EXPECT_EQ(edit.GetText(), "");
    edit.SetText("Hold the ford");
    EXPECT_EQ(edit.GetText(), "Hold the ford");
    EXPECT_EQ(edit.Text(), "Hold the ford");
}
