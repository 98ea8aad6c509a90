// A mission composed from nothing through the real main window and its
// editing dialogs, offscreen: every kind of argument is chosen in its dialog,
// the mission is saved, and plotwright-cli reads the saved files back and
// lists every argument's text.

#include "qt_dialog_support.h"
#include "test_main_window_support.h"

#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/ui/command_dialogs.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/dialogs/direction_dialog.h"
#include "editor/ui/dialogs/edit_page.h"
#include "editor/ui/dialogs/formation_dialog.h"
#include "editor/ui/dialogs/friends_edit.h"
#include "editor/ui/dialogs/num_input.h"
#include "editor/ui/dialogs/object_select.h"
#include "editor/ui/dialogs/properties_edit.h"
#include "editor/ui/dialogs/tree_choosers.h"
#include "editor/ui/enter_string.h"
#include "editor/ui/info_dialogs.h"
#include "tests/support/child_process.h"

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::skin;
using namespace plotwright::ui;

using namespace wintest;

namespace {

// Fixture for composing commands the way a user does. PickRow and Compose queue answers with
// driver.Expect, and those answers run later, when the matching dialog opens. So expectations must
// be registered in the order the dialogs will appear, and before the key press or click that opens
// them. Listing then reads the result from disk through a separate process, so it doesn't depend
// on what the editor holds in memory.
class MissionThroughDialogs : public MainWindowTest {
protected:
    // Picks the row of a list and confirms.
    template <class D> void PickRow(int row) {
        // Only registers the answer, and the clicks happen once a D opens. The row is captured by
        // value because PickRow has returned by then.
        driver.Expect<D>([row](D& dialog) {
            CoolListBox& list = *dialog.List();
            // Rows count from zero, so row 2 needs at least three items before RowRect is asked
            // for it.
            ASSERT_GT(static_cast<int>(list.WindowItems().size()), row);
            QTest::mouseClick(&list, Qt::LeftButton, {}, list.RowRect(row).center());
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
    }
    // Composes a command in CComNew: the function by its caption, then a click
    // on every argument place in order (each answered by the dialogs expected
    // after it), then OK.
    void Compose(bool condition, const std::string& caption, int places,
                 const std::function<void()>& expectDialogs) {
        // Registered ahead of the argument dialogs, because CComNew opens first and they open from
        // inside this handler.
        driver.Expect<CComNew>([caption, places](CComNew& dialog) {
            TreeItem* item = FindItem(dialog.FunctionTree()->View().TopLevel(), caption);
            ASSERT_NE(item, nullptr) << caption;
            dialog.FunctionTree()->View().SelectByUser(item);
            CoolSmartCtrl& preview = *dialog.Preview();
            ASSERT_NE(preview.Command(), nullptr);
            // The loop below visits exactly this many places. A template with more slots than the
            // test answers would leave OK disabled, so the mismatch is reported here, by caption.
            ASSERT_EQ(preview.Command()->function->slotCount, places) << caption;
            for (int place = 0; place < places; ++place) {
                // OK has to stay disabled while even one place is open. With six places this is
                // checked six times, before each click.
                EXPECT_FALSE(dialog.OkButton()->isEnabled()) << caption << " place " << place;
                // Laid out again on every pass, because the slot rectangles are read straight
                // afterwards and a place filled on the previous pass can change the text.
                preview.Layout(nullptr);
                const TemplateSlot& slot = preview.Command()->function->slot[place];
                const QPoint centre((slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2);
                // The click goes to the dialog and not to the preview, so the point is mapped into
                // dialog coordinates. A slot from 40 to 100 across and 4 to 20 down is hit at (70,
                // 12) of the preview.
                QTest::mouseClick(&dialog, Qt::LeftButton, {}, preview.mapTo(&dialog, centre));
                // The argument's dialog opens and closes within the click, so the slot is already
                // filled when mouseClick returns.
                EXPECT_TRUE(slot.filled) << caption << " place " << place;
            }
            EXPECT_TRUE(dialog.OkButton()->isEnabled()) << caption;
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        // Runs after CComNew is queued and before the key press, so the answers for the places
        // line up behind it in slot order.
        expectDialogs();
        // Shift+Insert composes a condition and Ctrl+Insert an action.
        QTest::keyClick(&Tree(), Qt::Key_Insert,
                        condition ? Qt::ShiftModifier : Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    std::string Listing() {
        const testsupport::ProcessResult cli = testsupport::RunProcess(
            PLOTWRIGHT_CLI, {"--game-dir", game_.string(), "listing", "Maps\\Ashford.m3d"});
        EXPECT_EQ(cli.exitCode, 0) << cli.err;
        return cli.out;
    }
};

TEST_F(MissionThroughDialogs, EveryKindOfArgumentReachesTheSavedMission) {
    driver.Expect<QFileDialog>(
        [this](QFileDialog& dialog) { ChooseFile(dialog, game_ / "Maps" / "Ashford.m3d"); });
    Command(kCmdNew);
    ASSERT_TRUE(Editor().IsLoaded());
    // Answers the name prompt that adding a trigger opens.
    driver.Expect<CEnterString>([](CEnterString& dialog) {
        dialog.TextEdit()->SetWindowText("Landing");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Command(kCmdAddTrigger);
    ASSERT_EQ(Editor().Triggers().Count(), 1);
    SelectInTree({0, 0, 0});

    // "the size of group <groups> is <compare> <number>"
    Compose(true, "Size of a group", 3, [&] {
        PickRow<CSelAdd>(0);
        PickRow<CGroupSelect>(2);
        driver.Expect<CNumInput>([](CNumInput& dialog) {
            // The value -4 must leave the dialog open, or the second SetWindowText would have
            // nothing to correct. The 5 checked in value[2] further down shows that only the
            // second entry was stored.
            dialog.NumberEdit()->SetWindowText("-4");
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton); // refused, stays open
            dialog.NumberEdit()->SetWindowText("5");
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
    });
    // The same node is selected again before each action, so that every Compose starts from the
    // same place in the tree.
    SelectInTree({0, 1});
    // "create <dyngroups> of <players>: <unit type> in <formation> in <zone>, facing <direction>"
    Compose(false, "Create units", 6, [&] {
        PickRow<CSelAdd>(1);
        PickRow<CSelAdd>(2);
        driver.Expect<CUnitType>([](CUnitType& dialog) {
            TreeView& view = dialog.Tree()->View();
            view.SelectByUser(view.TopLevel()[1]->children[0].get());
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        PickRow<CFormation>(1);
        PickRow<CGroupSelect>(0);
        driver.Expect<CDirection>([](CDirection& dialog) {
            const CDirCtrl& control = *dialog.Control();
            // The mouse events go to the dialog, so the centre is the control's position plus half
            // its size. A control at (20, 30) measuring 160 x 160 gives (100, 110), and the drag
            // ends 70 pixels higher at (100, 40).
            const QPoint centre =
                control.geometry().topLeft() + QPoint(control.width() / 2, control.height() / 2);
            dialogtest::Press(&dialog, centre);
            dialogtest::DragTo(&dialog, centre + QPoint(0, -70));
            dialogtest::Release(&dialog, centre + QPoint(0, -70));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
    });
    SelectInTree({0, 1});
    Compose(false, "Initial upgrade", 2, [&] {
        PickRow<CSelAdd>(0);
        driver.Expect<CUpgradesEdit>([](CUpgradesEdit& dialog) {
            TreeView& view = dialog.Tree()->View();
            view.SelectByUser(view.TopLevel()[0]->children[0]->children[1].get());
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
    });
    SelectInTree({0, 1});
    Compose(false, "Alliances", 2, [&] {
        PickRow<CSelAdd>(0);
        driver.Expect<CFriendsEdit>([](CFriendsEdit& dialog) {
            AllianceBoard& board = *dialog.Board();
            dialogtest::Press(&board, board.CellRect(3, 0).center());
            dialogtest::DragTo(&board, board.CellRect(0, 2).center());
            dialogtest::Release(&board, board.CellRect(0, 2).center());
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
    });
    SelectInTree({0, 1});
    Compose(false, "Show a briefing page", 1, [&] {
        driver.Expect<CEditPage>([](CEditPage& dialog) {
            TreeView& view = dialog.Tree()->View();
            // Both sizes are checked before indexing, since children[1] needs a picture with at
            // least two frames.
            ASSERT_FALSE(view.TopLevel().empty());
            ASSERT_GE(view.TopLevel()[0]->children.size(), 2u);
            view.SelectByUser(view.TopLevel()[0]->children[1].get());
            dialog.TextEdit()->SetWindowText("The fleet lands at dawn.");
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
    });

    // Every user picture is loaded in turn and the last one stays. Directory order is unspecified,
    // so the later checks look at the format of the saved picture and not at its content.
    driver.Expect<CPropertiesEdit>([this](CPropertiesEdit& dialog) {
        dialog.TitleEdit()->SetWindowText("Landing at Ashford");
        dialog.DescriptionEdit()->SetWindowText("Bring the fleet ashore.");
        for (const auto& entry : fs::directory_iterator(game_ / "Data" / "UserPictures"))
            EXPECT_TRUE(dialog.LoadPicture(entry.path()));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Command(kCmdProperties);
    EXPECT_EQ(Editor().Title(), "Landing at Ashford");

    CommandBlock& trigger = static_cast<CommandBlock&>(*Editor().Triggers().Get(0));
    // One condition and four actions, in the order composed. The indexes below rely on that order.
    ASSERT_EQ(trigger.conditions.Count(), 1);
    ASSERT_EQ(trigger.actions.Count(), 4);
    const auto term = [](plotwright::model::Command* command) {
        return dynamic_cast<TermCommand*>(command);
    };
    TermCommand& size = *term(trigger.conditions.conditions.Get(0));
    EXPECT_EQ(size.value[1], 2);
    EXPECT_EQ(size.value[2], 5);
    TermCommand& create = *term(trigger.actions.Get(0));
    EXPECT_EQ(create.value[3], 192);
    EXPECT_EQ(create.value[4], 1);
    // The stored value is an int, so the unsigned constant is cast to compare the same 32 bits.
    EXPECT_EQ(create.value[5], static_cast<int>(0xFFFF0001u));
    TermCommand& upgrade = *term(trigger.actions.Get(1));
    EXPECT_EQ(upgrade.value[1], static_cast<int>(0xFF010000u));
    TermCommand& alliance = *term(trigger.actions.Get(2));
    EXPECT_EQ(alliance.value[1], 0x09040209);
    TermCommand& page = *term(trigger.actions.Get(3));
    ASSERT_NE(page.page, nullptr);
    // Frames count from zero, so children[1] chosen in the tree is stored as 1.
    EXPECT_EQ(page.page->value, 1);
    EXPECT_EQ(page.page->text, "The fleet lands at dawn.");

    driver.Expect<CSaveInfo>(
        [](CSaveInfo& dialog) { QTest::mouseClick(dialog.OkButton(), Qt::LeftButton); });
    Command(kCmdSave);
    const fs::path picture = game_ / "UserMissions" / "Ashford" / "Ashford.bmp";
    const std::string bytes = ReadFile(picture);
    // A bitmap starts with a 14-byte file header and a 40-byte info header, 54 bytes together.
    // Byte 28 is the low byte of the bits per pixel, so the size is checked before it is read.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[28], 8) << "an 8-bit mission picture";

    const std::string listing = Listing();
    EXPECT_NE(listing.find("Landing at Ashford"), std::string::npos) << listing;
    // The page command is not in this loop. Its text is looked for separately below, in quotes.
    for (TermCommand* command : {&size, &create, &upgrade, &alliance}) {
        for (int a = 0; a < command->argumentCount; ++a) {
            const std::string& text = command->argumentText[static_cast<size_t>(a)];
            SCOPED_TRACE(command->function->name + " argument " + std::to_string(a));
            EXPECT_FALSE(text.empty());
            EXPECT_NE(listing.find(text), std::string::npos) << text << "\n" << listing;
        }
    }
    EXPECT_NE(listing.find("\"The fleet lands at dawn.\""), std::string::npos) << listing;
    // The leading space in " 5" keeps a number such as 15 from matching.
    for (const char* shown : {"more than", " 5"})
        EXPECT_NE(listing.find(shown), std::string::npos) << shown << "\n" << listing;
    dialogtest::Screenshot(*window, "mission_composed");
}

} // namespace
