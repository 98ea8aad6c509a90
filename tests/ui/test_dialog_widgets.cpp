// The editing dialogs offscreen, each with a real ScenEditor as the controller:
// what they show, which OK they allow, what they hand back. Screenshots of
// every dialog go into the build folder.

#include "qt_dialog_support.h"

#include "editor/editing/control_slots.h"
#include "editor/model/editor_trees.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/dialog_layouts.h"
#include "editor/ui/dialogs/alliance_table.h"
#include "editor/ui/dialogs/direction_dialog.h"
#include "editor/ui/dialogs/formation_dialog.h"
#include "editor/ui/dialogs/friends_edit.h"
#include "editor/ui/dialogs/object_select.h"
#include "editor/ui/dialogs/tree_choosers.h"
#include "tests/support/editor_on_game.h"

#include <QImage>

#include <cmath>
#include <memory>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;
using namespace plotwright::ui;

using namespace dialogtest;
using namespace testsupport;

namespace {

// The dialogs get the same table the editor was created with; that is how a dialog's OK shows up
// in Editor().DialogAccepted(). Tests hold the dialog as a local, so it is gone before TearDown()
// ends the editor.
class DialogWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        game = std::make_unique<EditorOnGame>(table);
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test reads orders,
        // unit types or upgrades from an editor whose map did not load.
        ASSERT_TRUE(game->LoadSampleMap());
    }
    void TearDown() override { game.reset(); }
    ScenEditor& Editor() { return *game->editor; }

    // Runs the dialog in `slot` with the script acting as the user; the
    // dialog's end code.
    int Run(Control& dialog, const std::function<void()>& script) {
        int code = 0;
        // RunModal() blocks until the dialog ends, so the script has to end it with a click. The
        // code is captured by reference because it is known only after the modal loop returns.
        WhileModal(script, [&] { code = dialog.RunModal("Caption"); });
        return code;
    }

    // Declared before the game, which is built on it; members are destroyed in reverse, so the
    // table also outlives the editor when TearDown() is not what ends it.
    ControlTable table;
    std::unique_ptr<EditorOnGame> game;
};

std::vector<std::string> Items(std::initializer_list<const char*> texts) {
    return std::vector<std::string>(texts.begin(), texts.end());
}

// --- CGroupSelect

TEST_F(DialogWidgets, GroupSelectReturnsTheClickedItem) {
    CGroupSelect dialog(table);
    dialog.List()->SetItems(Items({"North", "South", "East"}));
    // The preselected row differs from the one clicked later, so the final index 2 can come from
    // the click alone.
    dialog.List()->SelectIndex(1);
    const int code = Run(dialog, [&] {
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        EXPECT_EQ(dialog.List()->WindowSelection(), 1);
        EXPECT_EQ(dialog.OkButton()->text().toStdString(), Txt("txtOK"));
        Screenshot(dialog, "dialog_group_select");
        Click(dialog.List(), dialog.List()->RowRect(2).center());
        Click(dialog.OkButton());
    });
    EXPECT_EQ(code, CoolDialog::kIdOk);
    EXPECT_TRUE(Editor().DialogAccepted());
    // OK only accepts: whether the scenario changed, the edit that ran the
    // dialog finds out (a dialog run on its own changes nothing).
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_EQ(dialog.List()->GetSelectedIndex(), 2);
}

TEST_F(DialogWidgets, GroupSelectWithoutItemsCannotBeConfirmed) {
    CGroupSelect dialog(table);
    dialog.List()->SetItems({});
    const int code = Run(dialog, [&] {
        // With an empty list there is no index to hand back, so OK is disabled and the script
        // leaves through Cancel.
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        Click(dialog.CancelButton());
    });
    EXPECT_EQ(code, CoolDialog::kIdCancel);
    EXPECT_FALSE(Editor().DialogAccepted());
}

TEST_F(DialogWidgets, GroupSelectOkBelowTheItemsActsAsCancel) {
    CGroupSelect dialog(table);
    dialog.List()->SetItems(Items({"North", "South"}));
    dialog.List()->SelectIndex(-1);
    const int code = Run(dialog, [&] {
        EXPECT_EQ(dialog.List()->WindowSelection(), -1);
        // A click below the last item selects nothing.
        Click(dialog.List(), dialog.List()->RowRect(4).center());
        // The two items fill rows 0 and 1, so the click on row 4 left the selection at -1. OK then
        // ends the dialog with kIdCancel, and a caller checking the end code does not take -1 for
        // a choice.
        Click(dialog.OkButton());
    });
    EXPECT_EQ(code, CoolDialog::kIdCancel);
    EXPECT_FALSE(Editor().DialogAccepted());
    EXPECT_FALSE(Editor().IsModified());
}

TEST_F(DialogWidgets, GroupSelectDoubleClickActsAsOk) {
    CGroupSelect dialog(table);
    dialog.List()->SetItems(Items({"North", "South"}));
    const int code = Run(dialog, [&] {
        const QPoint at = dialog.List()->RowRect(1).center();
        // A real double click arrives as a plain click followed by the double-click event. Both go
        // to the same point, and nothing was selected beforehand, so index 1 comes from the mouse.
        Click(dialog.List(), at);
        DoubleClick(dialog.List(), at);
    });
    EXPECT_EQ(code, CoolDialog::kIdOk);
    EXPECT_EQ(dialog.List()->GetSelectedIndex(), 1);
}

// --- CFormation

TEST_F(DialogWidgets, FormationPreviewDrawsTheSelectedGrid) {
    CFormation dialog(table);
    const OrderList& orders = Editor().Orders();
    // Formation 1 is shown first and row 0 is clicked afterwards, so two records are needed.
    ASSERT_GE(orders.size(), 2u);
    std::vector<std::string> names;
    // Names are added in the order of the records, so a list index is also an index into the
    // orders.
    for (const FormationRecord& formation : orders)
        names.push_back(formation.name);
    dialog.List()->SetItems(names);
    dialog.List()->SelectIndex(1);
    Run(dialog, [&] {
        FormationPreview& preview = *dialog.Preview();
        ASSERT_TRUE(preview.HasFormation());
        const FormationRecord& shown = orders[1];
        const int cell = preview.CellSize();
        // Integer division: a preview 480 pixels wide gives (480 - 20) / 45 = 10, with the
        // remainder dropped.
        EXPECT_EQ(cell, (preview.width() - 20) / 45);
        // The colour is sampled 2 pixels into a cell. A cell of size 3 has offsets 0 to 2, so
        // anything smaller would sample a neighbour.
        ASSERT_GE(cell, 3);
        const QImage image = preview.grab().toImage();
        const QPoint origin = preview.GridOrigin();
        int crosses = 0;
        for (int row = 0; row < shown.rows; ++row) {
            for (int column = 0; column < shown.columns; ++column) {
                // With cells of 10 pixels, row 1, column 2 is sampled at origin + (22, 12). These
                // are widget coordinates used as image pixels, which match at a device pixel ratio
                // of 1.
                const QPoint inside = origin + QPoint(column * cell + 2, row * cell + 2);
                const QColor colour = image.pixelColor(inside);
                SCOPED_TRACE(testing::Message() << "cell " << row << "," << column);
                switch (shown.Cell(row, column)) {
                case kCellUnit:
                    EXPECT_EQ(colour, QColor(255, 255, 0));
                    ++crosses;
                    break;
                case kCellCenter:
                    EXPECT_EQ(colour, QColor(255, 0, 0));
                    ++crosses;
                    break;
                default:
                    EXPECT_EQ(colour, QColor(Qt::black));
                }
            }
        }
        // Without this, a formation of nothing but empty cells would pass on black pixels alone.
        EXPECT_GT(crosses, 0);
        Screenshot(dialog, "dialog_formation");
        // Choosing another formation shows that one.
        Click(dialog.List(), dialog.List()->RowRect(0).center());
        EXPECT_TRUE(preview.HasFormation());
        Click(dialog.OkButton());
    });
    EXPECT_EQ(dialog.List()->GetSelectedIndex(), 0);
    EXPECT_TRUE(Editor().DialogAccepted());
}

// --- CUnitType and CUpgradesEdit

TEST_F(DialogWidgets, UnitTypeOkOnANationActsAsCancel) {
    CUnitType dialog(table);
    dialog.Tree()->SetTree(BuildUnitTypeChooser(Editor().UnitTypes()));
    const int code = Run(dialog, [&] {
        CoolTreeCtrl& tree = *dialog.Tree();
        // A top-level item is a nation, not a unit. Selecting it leaves the unit level open, and
        // OK then ends the dialog with kIdCancel.
        tree.View().SelectByUser(tree.View().TopLevel()[1].get());
        Click(dialog.OkButton());
    });
    EXPECT_EQ(code, CoolDialog::kIdCancel);
    EXPECT_FALSE(Editor().DialogAccepted());
}

TEST_F(DialogWidgets, UnitTypeShowsThePackedChoiceAndTakesANewOne) {
    CUnitType dialog(table);
    dialog.Tree()->SetTree(BuildUnitTypeChooser(Editor().UnitTypes()));
    // Nation 1, unit 0, the deeper levels 255.
    dialog.Tree()->SetPackedSelection(static_cast<std::int32_t>(0xFFFF0001u), -1);
    const int code = Run(dialog, [&] {
        CoolTreeCtrl& tree = *dialog.Tree();
        ASSERT_NE(tree.View().Selected(), nullptr);
        // The packed value holds one level per byte, lowest first: 0xFFFF0001 gives 0x01 for level
        // 0 and 0x00 for level 1, and the two 0xFF bytes choose nothing.
        EXPECT_EQ(tree.View().PathOf(tree.View().Selected()).level[0], 1);
        EXPECT_EQ(tree.View().PathOf(tree.View().Selected()).level[1], 0);
        Screenshot(dialog, "dialog_unit_type");
        TreeItem* nation = tree.View().TopLevel()[0].get();
        ASSERT_GE(nation->children.size(), 2u);
        // Nation 0, unit 1 differs from the packed choice at both levels, so a path of 0, 1 cannot
        // be left over from the start.
        tree.View().SelectByUser(nation->children[1].get());
        Click(dialog.OkButton());
    });
    EXPECT_EQ(code, CoolDialog::kIdOk);
    const std::optional<SelectionPath> path = dialog.Tree()->GetSelectionPath();
    // The path is optional and must be checked before it is read below.
    ASSERT_TRUE(path);
    EXPECT_EQ(path->level[0], 0);
    EXPECT_EQ(path->level[1], 1);
}

TEST_F(DialogWidgets, UpgradesOkAlwaysAccepts) {
    CUpgradesEdit dialog(table);
    dialog.Tree()->SetTree(BuildUpgradeChooser(Editor().Upgrades()));
    const int code = Run(dialog, [&] {
        CoolTreeCtrl& tree = *dialog.Tree();
        tree.View().SelectByUser(tree.View().TopLevel()[0].get());
        Screenshot(dialog, "dialog_upgrades");
        Click(dialog.OkButton());
    });
    EXPECT_EQ(code, CoolDialog::kIdOk);
    EXPECT_TRUE(Editor().DialogAccepted());
    // The choice stops at the top level, so level 1 is -1. CUnitType turns the same kind of choice
    // into a cancel; this dialog accepts it.
    EXPECT_EQ(dialog.Tree()->GetSelectionPath()->level[1], -1);
}

// --- CDirection

TEST(DirectionValues, EveryValueComesBackUnchanged) {
    // A direction is one byte, so 0 to 255 covers the whole range; rounding on the way through the
    // angle must not shift a value to its neighbour.
    for (int value = 0; value < 256; ++value)
        EXPECT_EQ(AngleToDirection(DirectionToAngle(value)), value) << value;
}

TEST_F(DialogWidgets, DirectionZeroPointsEast) {
    CDirection dialog(table);
    // The direction goes in through the exchange value before the run, and OK puts the result back
    // in the same place.
    Editor().SetExchangeValue(0);
    Run(dialog, [&] {
        const CDirCtrl& control = *dialog.Control();
        const QPointF centre(control.width() / 2.0, control.height() / 2.0);
        const QPointF tip = control.Tip();
        // The tip lies 100 pixels right of the centre at the same height: in a control 220 wide, x
        // is 110 + 100 = 210.
        EXPECT_NEAR(tip.x() - centre.x(), 100.0, 0.01);
        EXPECT_NEAR(tip.y() - centre.y(), 0.0, 0.01);
        Screenshot(dialog, "dialog_direction");
        Click(dialog.OkButton());
    });
    EXPECT_EQ(Editor().ExchangeValue(), 0);
}

// A full turn is 256 steps, counted clockwise on the screen from east, since y grows downwards. A
// quarter turn is 64, so down is 64, left 128 and up 192; the offset (50, 50) is 45 degrees, or
// 32.
struct DragCase {
    const char* label;
    QPoint offset; // from the control's centre
    int expected;
};

TEST_F(DialogWidgets, DraggingPointsTheArrowAtTheMouse) {
    const DragCase cases[] = {{"up", {0, -60}, 192},
                              {"right", {60, 0}, 0},
                              {"down", {0, 60}, 64},
                              {"left", {-60, 0}, 128},
                              {"down right", {50, 50}, 32}};
    CDirection dialog(table);
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.label);
        // One dialog serves all the cases, so the start value is set again for each. 100 is none
        // of the expected results, so a drag without effect shows up.
        Editor().SetExchangeValue(100);
        const int code = Run(dialog, [&] {
            const CDirCtrl& control = *dialog.Control();
            // The mouse events go to the dialog, not to the control, so the centre is worked out
            // from the control's geometry in its parent's coordinates.
            const QPoint centre =
                control.geometry().topLeft() + QPoint(control.width() / 2, control.height() / 2);
            Press(&dialog, centre + QPoint(5, 5));
            EXPECT_TRUE(dialog.Dragging());
            DragTo(&dialog, centre + c.offset / 2);
            DragTo(&dialog, centre + c.offset);
            Release(&dialog, centre + c.offset);
            EXPECT_FALSE(dialog.Dragging());
            // Moving with the button up turns nothing.
            SendMouse(&dialog, QEvent::MouseMove, centre + QPoint(-c.offset.y(), c.offset.x()),
                      Qt::NoButton, Qt::NoButton);
            Click(dialog.OkButton());
        });
        EXPECT_EQ(code, CoolDialog::kIdOk);
        // The move with no button was the offset turned by a quarter: for "right", (60, 0) became
        // (0, 60). A dialog still following the mouse would return 64 here instead of 0.
        EXPECT_EQ(Editor().ExchangeValue(), c.expected);
    }
}

// --- CFriendsEdit

TEST(AllianceTables, WordsRoundTripAndZeroMeansTotalWar) {
    // A first word of 0 stands for no table at all: the second word is ignored and each nation is
    // left with just itself.
    const AllianceTable war = AllianceTable::FromWords(0, 12345);
    EXPECT_EQ(war, AllianceTable());
    // Each nation has one byte, nation 0 in the lowest, with a bit per friend. Alone, nation i has
    // 1 << i: 01, 02, 04, 08 for nations 0 to 3, and 10, 20, 40, 80 in the second word.
    EXPECT_EQ(war.FirstWord(), 0x08040201);
    EXPECT_EQ(war.SecondWord(), static_cast<std::int32_t>(0x80402010u));
    AllianceTable allies;
    allies.SetTotalFriendship();
    EXPECT_EQ(allies.FirstWord(), -1);
    EXPECT_EQ(AllianceTable::FromWords(allies.FirstWord(), allies.SecondWord()), allies);
}

TEST(AllianceTables, LoadingKeepsOwnBitsAndSymmetry) {
    // Nation 0 names 2 as a friend, nation 2 does not name 0; nobody has an own bit.
    const AllianceTable table = AllianceTable::FromWords(0x00000004, 0);
    // Loading must add the missing own bits and mirror the one-sided friendship, so that nation 2
    // also names 0.
    for (int i = 0; i < AllianceTable::kNations; ++i) {
        EXPECT_TRUE(table.Friends(i, i)) << i;
        for (int k = 0; k < AllianceTable::kNations; ++k)
            EXPECT_EQ(table.Friends(i, k), table.Friends(k, i)) << i << "," << k;
    }
    EXPECT_TRUE(table.Friends(2, 0));
    const AllianceTable::Board rows = table.Rows();
    EXPECT_EQ(rows[0], (std::vector<int>{0, 2}));
    EXPECT_EQ(rows[1], (std::vector<int>{1}));
    // Nations 0 and 2 share a row and the others move up, so seven groups fill rows 0 to 6.
    EXPECT_TRUE(rows[7].empty());
}

TEST(AllianceTables, DropRules) {
    AllianceTable table;
    table.Drop(3, 0); // 3 joins 0
    EXPECT_TRUE(table.Friends(0, 3));
    EXPECT_TRUE(table.Friends(3, 0));
    EXPECT_EQ(table.Rows()[0], (std::vector<int>{0, 3}));

    const AllianceTable before = table;
    table.Drop(3, 0); // onto its own row
    EXPECT_EQ(table, before);

    table.Drop(3, 7); // onto an empty row: alone
    EXPECT_EQ(table, AllianceTable());

    table.SetTotalFriendship();
    // In total friendship the eight nations share row 0 and row 7 is empty, so the drop takes 5
    // out of the alliance. The other seven stay in row 0 and 5 forms row 1.
    table.Drop(5, 7);
    for (int k = 0; k < AllianceTable::kNations; ++k)
        EXPECT_EQ(table.Friends(5, k), k == 5) << k;
    EXPECT_EQ(table.Rows()[1], (std::vector<int>{5}));
}

TEST_F(DialogWidgets, FriendsBoardDragAndButtons) {
    CFriendsEdit dialog(table);
    Editor().SetExchangeValue(0);
    Editor().SetExchangeValue2(0);
    int code = Run(dialog, [&] {
        EXPECT_EQ(dialog.Alliances(), AllianceTable());
        AllianceBoard& board = *dialog.Board();
        // Nation 2 (row 2) onto row 0.
        Press(&board, board.CellRect(2, 0).center());
        EXPECT_EQ(board.Picked(), 2);
        DragTo(&board, board.CellRect(1, 3).center());
        DragTo(&board, board.CellRect(0, 4).center());
        // The target is a row, so the empty column 4 still counts as row 0.
        EXPECT_EQ(board.DropTarget(), 0);
        Screenshot(board, "dialog_friends_dragging");
        Release(&board, board.CellRect(0, 4).center());
        EXPECT_EQ(board.Picked(), -1);
        EXPECT_TRUE(dialog.Alliances().Friends(0, 2));
        // A drag that leaves the board lets the nation go.
        Press(&board, board.CellRect(0, 0).center());
        DragTo(&board, QPoint(board.width() + 20, 10));
        // Leaving the board drops the pick during the move, before the release, so the release
        // outside has nothing to place.
        EXPECT_EQ(board.Picked(), -1);
        Release(&board, QPoint(board.width() + 20, 10));
        EXPECT_TRUE(dialog.Alliances().Friends(0, 2));
        // An empty cell picks nothing.
        Press(&board, board.CellRect(0, 6).center());
        EXPECT_EQ(board.Picked(), -1);
        Release(&board, board.CellRect(0, 6).center());
        Screenshot(dialog, "dialog_friends");
        Click(dialog.OkButton());
    });
    EXPECT_EQ(code, CoolDialog::kIdOk);
    // Nations 0 and 2 each hold bits 0 and 2, which is 05; nations 1 and 3 keep 02 and 08. From
    // the highest byte down that reads 08 05 02 05.
    EXPECT_EQ(Editor().ExchangeValue(), 0x08050205);
    EXPECT_EQ(Editor().ExchangeValue2(), static_cast<std::int32_t>(0x80402010u));

    code = Run(dialog, [&] {
        EXPECT_TRUE(dialog.Alliances().Friends(2, 0));
        Click(dialog.Widgets().Get(32816));
        EXPECT_TRUE(dialog.Alliances().Friends(4, 7));
        Click(dialog.Widgets().Get(32817));
        EXPECT_EQ(dialog.Alliances(), AllianceTable());
        // Makes the shown table differ from the exchange value, so a Cancel that wrote it back
        // would be noticed.
        Click(dialog.Widgets().Get(32816));
        Click(dialog.CancelButton());
    });
    EXPECT_EQ(code, CoolDialog::kIdCancel);
    // Cancel hands nothing back.
    EXPECT_EQ(Editor().ExchangeValue(), 0x08050205);
}

} // namespace
