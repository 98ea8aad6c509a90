// CNumInput and CSelAdd offscreen, opened by clicks on argument places of a
// command being composed: the real dialogs and the real CEnterString, the
// ScenEditor answering their questions. The command dialog itself is a
// scripted stand-in.

#include "qt_dialog_support.h"

#include "editor/editing/control_slots.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/ui/dialogs/num_input.h"
#include "editor/ui/dialogs/object_select.h"
#include "editor/ui/enter_string.h"
#include "tests/support/editor_on_game.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/trees.h"

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;
using namespace plotwright::ui;

using namespace dialogtest;
using namespace testsupport;

namespace {

// Runs the real argument dialogs against an editor loaded with the sample map, all joined through
// one ControlTable. A test calls Compose, which selects a branch of the scenario tree and starts
// adding a command; the scripted command dialog then picks the function and hands the edited
// command to the test. Inside that, ClickSlot opens a dialog modally, so it runs as the start step
// of WhileModal while the script acts as the user. Results are read from the command once the
// dialog has closed.
class DialogEntry : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs the application object before any widget is constructed, and the dialogs below
        // are widgets.
        TestApp();
        game = std::make_unique<EditorOnGame>(table);
        // A fatal failure here skips the test body but still runs TearDown, where resetting the
        // dialogs not yet made does nothing.
        ASSERT_TRUE(game->LoadSampleMap());
        editor = game->editor.get();
        numInput = std::make_unique<CNumInput>(table);
        selAdd = std::make_unique<CSelAdd>(table);
        groupSelect = std::make_unique<CGroupSelect>(table);
        enterString = std::make_unique<CEnterString>(table);
        // The table gets plain addresses of fixture members, so ownership stays with the fixture.
        table.Set(kSlotScenarioTree, &scenarioTree);
        table.Set(kSlotFunctionTree, &functionTree);
        table.Set(kSlotComNewDialog, &comNew);
        table.Set(kSlotComNewPreview, &preview);
        comNew.editor = editor;
        // One trigger is enough: it gives Compose the top-level item 0 whose branches it selects.
        auto trigger = std::make_unique<CommandBlock>();
        trigger->text = "Start";
        editor->Triggers().Append(std::move(trigger));
        editor->RefreshTree();
    }
    // Left to the implicit order, the trees and the command dialog would be destroyed before the
    // game, while the table still pointed at them. Resetting by hand ends the dialogs first, then
    // the game with its editor.
    void TearDown() override {
        enterString.reset();
        groupSelect.reset();
        selAdd.reset();
        numInput.reset();
        game.reset();
    }

    // Runs CComNew on the function with that caption; `work` clicks its places.
    void Compose(bool condition, const std::string& caption,
                 const std::function<void(TermCommand&)>& work) {
        // Level 0 is the trigger, level 1 its branch: {0, 0} holds the conditions, {0, 1} the
        // actions.
        scenarioTree.SetSelectionPath(Path({0, condition ? 0 : 1}));
        editor->UpdateSelection();
        // The lambda refers to Compose's own parameters, so it may run only during the add call
        // below. A failed ASSERT leaves just the lambda: `work` is skipped and Compose carries on.
        comNew.script = [&] {
            const SelectionPath path = ChooserPath(functionTree.Tree(), caption);
            ASSERT_FALSE(path.IsNone()) << caption << " is not offered";
            functionTree.SetSelectionPath(path);
            editor->OnControlEvent(kSlotFunctionTree);
            ASSERT_NE(editor->EditedCommand(), nullptr) << caption;
            work(*editor->EditedCommand());
        };
        condition ? editor->AddCondition() : editor->AddAction();
    }
    void ClickSlot(int slot) { editor->OnControlEvent(kSlotComNewPreview, {slot, {}}); }

    // Declared first and so destroyed last, after the objects constructed with it.
    ControlTable table;
    std::unique_ptr<EditorOnGame> game;
    // Borrowed from `game`; not valid after game.reset().
    ScenEditor* editor = nullptr;
    TreeCtrl scenarioTree, functionTree;
    SmartCtrl preview;
    FakeDialog comNew; // the command dialog, a scripted stand-in
    std::unique_ptr<CNumInput> numInput;
    std::unique_ptr<CSelAdd> selAdd;
    std::unique_ptr<CGroupSelect> groupSelect;
    std::unique_ptr<CEnterString> enterString;
};

TEST_F(DialogEntry, NumberOutsideItsBoundsIsRefusedWithTheMessage) {
    Compose(true, "Mission time", [&](TermCommand& command) {
        WhileModal(
            [&] {
                CNumInput& dialog = *numInput;
                EXPECT_EQ(dialog.Text(), Txt("txtEnterInt"));
                // 0 is below the accepted range, so OK must complain and leave the dialog open.
                dialog.NumberEdit()->SetWindowText("0");
                // Capturing has to begin before the click, because the complaint is printed to
                // stderr while the click is handled.
                testing::internal::CaptureStderr();
                Click(dialog.OkButton());
                const std::string printed = testing::internal::GetCapturedStderr();
                EXPECT_NE(printed.find(std::string(CNumInput::kComplaintCaption) + ": " +
                                       Txt("txtPleaseInt")),
                          std::string::npos)
                    << printed;
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_FALSE(editor->DialogAccepted());
                // The same modal session goes on, which shows that a refusal leaves the dialog
                // usable.
                dialog.NumberEdit()->SetWindowText("125");
                Screenshot(dialog, "dialog_num_input");
                Click(dialog.OkButton());
                EXPECT_FALSE(dialog.isVisible());
            },
            [&] { ClickSlot(0); });
        EXPECT_EQ(command.value[0], 125);
        EXPECT_EQ(command.argumentText[0], "125");

        // Opened again it shows the present value; Cancel keeps it.
        WhileModal(
            [&] {
                EXPECT_EQ(numInput->NumberEdit()->WindowText(), "125");
                // The 7 is typed but never confirmed, so the command must still hold 125
                // afterwards.
                numInput->NumberEdit()->SetWindowText("7");
                Click(numInput->CancelButton());
            },
            [&] { ClickSlot(0); });
        EXPECT_EQ(command.value[0], 125);
    });
}

TEST_F(DialogEntry, OnlyDynamicGroupsCanBeRenamed) {
    const int mapGroups = editor->MapGroups().Count();
    Compose(false, "Send a group", [&](TermCommand& command) {
        WhileModal(
            [&] {
                CSelAdd& dialog = *selAdd;
                CoolListBox& list = *dialog.List();
                EXPECT_EQ(dialog.RenameButton()->text().toStdString(), Txt("txtRename"));
                // The list shows the map groups first and the dynamic ones after them: with 3 map
                // groups, rows 0 to 2 are fixed and row 3 is DynGroups()[0]. The row clicks below
                // rely on this.
                ASSERT_EQ(list.WindowItems().size(),
                          static_cast<size_t>(mapGroups + editor->DynGroups().Count()));
                Click(&list, list.RowRect(0).center());
                EXPECT_FALSE(dialog.RenameButton()->isEnabled()) << "a map group";
                Click(&list, list.RowRect(mapGroups).center());
                EXPECT_TRUE(dialog.RenameButton()->isEnabled()) << "a dynamic group";

                // Must be set up before Rename is clicked, since that click returns only when the
                // name dialog has closed. The poll finds the nested dialog and runs this script in
                // it.
                WhenOpen<CEnterString>([&](CEnterString& names) {
                    // The edit shows the name without its "_Dyn" ending.
                    EXPECT_EQ(names.TextEdit()->WindowText() + "_Dyn", editor->DynGroups()[0]);
                    // A map group's name is refused without a word.
                    names.TextEdit()->SetWindowText(editor->MapGroups()[0]);
                    Click(names.OkButton());
                    EXPECT_TRUE(names.isVisible());
                    // The space becomes an underscore and the ending is put back, giving
                    // "North_watch_Dyn".
                    names.TextEdit()->SetWindowText("North watch");
                    Click(names.OkButton());
                });
                Click(dialog.RenameButton());
                EXPECT_EQ(list.WindowItems()[static_cast<size_t>(mapGroups)], "North_watch_Dyn");
                EXPECT_EQ(list.WindowSelection(), mapGroups);
                Screenshot(dialog, "dialog_sel_add");
                Click(dialog.OkButton());
            },
            [&] { ClickSlot(0); });
        // The stored value is the row in the combined list, so the first dynamic group is
        // mapGroups + 0.
        EXPECT_EQ(command.value[0], mapGroups);
        EXPECT_EQ(command.argumentText[0], "North_watch_Dyn");
    });
    EXPECT_EQ(editor->DynGroups()[0], "North_watch_Dyn");
}

TEST_F(DialogEntry, PlayersListShowsTheirColours) {
    Compose(false, "Keep selected units", [&](TermCommand& command) {
        WhileModal(
            [&] {
                EXPECT_TRUE(selAdd->List()->Swatches());
                EXPECT_TRUE(selAdd->RenameButton()->isEnabled());
                Screenshot(*selAdd, "dialog_sel_add_players");
                // Rows count from zero, so the third player is stored as 2.
                Click(selAdd->List(), selAdd->List()->RowRect(2).center());
                Click(selAdd->OkButton());
            },
            [&] { ClickSlot(0); });
        EXPECT_EQ(command.value[0], 2);
    });
}

} // namespace
