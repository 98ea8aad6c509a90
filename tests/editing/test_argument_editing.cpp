// Argument editing (ScenEditor::EditKeyWord and the events its dialogs raise)
// through fake controls, no Qt: a command is composed in a scripted CComNew,
// whose script clicks argument places; each click runs the scripted dialog of
// the argument's kind. Every branch is run to OK and to Cancel.

#include "editor/control/control.h"
#include "editor/editing/control_slots.h"
#include "editor/model/check.h"
#include "editor/model/editor_trees.h"
#include "editor/model/string_table.h"
#include "scen_editor_fixture.h"
#include "tests/support/editor_on_game.h"
#include "tests/support/fake_controls.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/trees.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;

using namespace testsupport;
using editingtest::ExportOf;

namespace {

// Copies the editor's list into a vector, the type that the fake list's ItemTexts() is compared
// with, so that EXPECT_EQ checks length, order and words in one go.
std::vector<std::string> Texts(const TextList& texts) {
    return {texts.begin(), texts.end()};
}

// Runs a real ScenEditor against fake controls. A test calls Compose, which opens the scripted
// CComNew through AddCondition or AddAction; the test's `work` then clicks display slots, and each
// click may run another dialog's script before it returns. So the checks written after a ClickSlot
// see the argument as the closed dialog left it, while those inside a script see the dialog as it
// was opened.
class ArgumentEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The editor is built on the control table and owned by `game`; `editor` is a borrowed
        // pointer that must not be used after TearDown.
        game = std::make_unique<EditorOnGame>(table);
        ASSERT_TRUE(game->LoadSampleMap());
        editor = game->editor.get();
        // The cases below address objects by fixed index, zone 2 and the last map group among
        // them. A sample map with fewer objects stops the test here and not at an index out of
        // range.
        ASSERT_GE(editor->MapGroups().Count(), 2);
        ASSERT_GE(editor->Zones().Count(), 3);

        // The editor reaches a control by its slot number in the table alone, so a dialog added to
        // these tests needs an entry here, and one for its list or edit field too. The table gets
        // pointers to members of the fixture, which therefore have to outlive the editor's use of
        // them.
        const std::pair<int, Control*> controls[] = {
            {kSlotScenarioTree, &scenarioTree},     {kSlotFunctionTree, &functionTree},
            {kSlotComNewDialog, &comNew},           {kSlotComNewPreview, &preview},
            {kSlotGroupSelectDialog, &groupSelect}, {kSlotGroupSelectList, &groupList},
            {kSlotSelAddDialog, &selAdd},           {kSlotSelAddList, &selAddList},
            {kSlotNumInputDialog, &numInput},       {kSlotNumInputEdit, &numEdit},
            {kSlotEnterStringDialog, &enterString}, {kSlotEnterStringEdit, &nameEdit},
            {kSlotEditPageDialog, &editPage},       {kSlotPageTextEdit, &pageText},
            {kSlotDirectionDialog, &direction},     {kSlotFriendsDialog, &friends},
            {kSlotFormationDialog, &formation},     {kSlotFormationList, &formationList},
            {kSlotUnitTypeDialog, &unitType},       {kSlotUnitTypeTree, &unitTree},
            {kSlotUpgradesDialog, &upgrades},       {kSlotUpgradeTree, &upgradeTree},
            {kSlotPropertiesDialog, &properties}};
        for (const auto& [slot, control] : controls)
            table.Set(slot, control);
        // A fake dialog works on the editor's accepted flag, clearing it when it starts, so each
        // one needs the editor before its first run. A dialog added to the fixture belongs in this
        // list as well as in the table.
        for (FakeDialog* dialog :
             {&comNew, &groupSelect, &selAdd, &numInput, &enterString, &editPage, &direction,
              &friends, &formation, &unitType, &upgrades, &properties})
            dialog->editor = editor;
        // The upgrade tree is filled here by the fixture. The unit type tree is not: its test
        // finds it filled by the time the dialog runs.
        upgradeTree.SetTree(BuildUpgradeChooser(editor->Upgrades()));

        // One empty trigger at index 0 is what Compose adds commands to. Its name is also the one
        // the "blocks" case expects at the end of the trigger list.
        auto trigger = std::make_unique<CommandBlock>();
        trigger->text = "Start";
        editor->Triggers().Append(std::move(trigger));
        editor->RefreshTree();
    }
    // Members are destroyed in reverse order of declaration, so the fake controls would go before
    // `game`. Resetting it here ends the editor while the controls in its table still exist.
    void TearDown() override { game.reset(); }

    // Composes a condition or action of the function with that caption in
    // CComNew; `work` runs while the dialog is open, with the edited command,
    // and CComNew's OK follows when `ok`. The command that was added, or nullptr.
    TermCommand* Compose(bool condition, const std::string& caption,
                         const std::function<void(TermCommand&)>& work, bool ok = true) {
        // The path names trigger 0 and then its branch, 0 for conditions and 1 for actions.
        // Setting a path in code raises no selection event, so UpdateSelection has to be called
        // for the editor to notice where the new command goes.
        scenarioTree.SetSelectionPath(Path({0, condition ? 0 : 1}));
        editor->UpdateSelection();
        comNew.script = [&] {
            const SelectionPath path = ChooserPath(functionTree.Tree(), caption);
            // A failed ASSERT leaves only this lambda, not Compose. The dialog then closes without
            // OK, so Compose goes on and finds nothing added.
            ASSERT_FALSE(path.IsNone()) << caption << " is not offered";
            // Selecting the function and raising the tree's event are two steps, as with the
            // scenario tree. The event is what makes the editor start a command of that function,
            // so EditedCommand is read after it.
            functionTree.SetSelectionPath(path);
            editor->OnControlEvent(kSlotFunctionTree);
            TermCommand* command = editor->EditedCommand();
            ASSERT_NE(command, nullptr);
            work(*command);
            // The real dialog's OK is enabled only when every place is filled.
            bool allFilled = true;
            for (int k = 0; k < command->function->slotCount; ++k)
                allFilled = allFilled && Filled(*command, k);
            if (ok && allFilled)
                editor->AcceptDialog();
        };
        // Whether the command was accepted is read from the length of the list, taken before and
        // after the call. The result is the last element, so this relies on new commands being
        // appended, as they are when the branch itself is selected.
        CommandBlock* trigger = editor->Trigger(0);
        CommandSeq& list = condition ? trigger->conditions.conditions : trigger->actions;
        const int before = list.Count();
        condition ? editor->AddCondition() : editor->AddAction();
        // The script holds references to this call's locals and parameters. Clearing it keeps a
        // later run of CComNew from using them after Compose has returned.
        comNew.script = nullptr;
        return list.Count() > before ? dynamic_cast<TermCommand*>(list.Get(list.Count() - 1))
                                     : nullptr;
    }
    // The user clicks display slot `slot` of the command in CComNew.
    void ClickSlot(int slot) { editor->OnControlEvent(kSlotComNewPreview, {slot, {}}); }
    // Takes a display slot, the place in the sentence, and not an argument number. The two can
    // differ, and command.value and argumentText go by argument: slot[k].argument leads from one
    // to the other.
    static bool Filled(const TermCommand& command, int slot) {
        return command.function->slot[static_cast<size_t>(slot)].filled;
    }
    // Presses OK in whichever dialog's script is running, since acceptance is kept by the editor
    // and not by a dialog. It does not end the script; a script that never calls it or
    // AcceptDialog stands for Cancel.
    void Ok() { editor->AcceptDialog(); }

    // Declared before `game`, which is built on it, so the table is also destroyed after it.
    ControlTable table;
    std::unique_ptr<EditorOnGame> game;
    ScenEditor* editor = nullptr;
    TreeCtrl scenarioTree, functionTree, unitTree, upgradeTree;
    SmartCtrl preview;
    FakeDialog comNew, groupSelect, selAdd, numInput, enterString, editPage, direction, friends,
        formation, unitType, upgrades, properties;
    FakeList groupList, selAddList, formationList;
    Edit numEdit, nameEdit, pageText;
};

// --- objects of text groups

TEST_F(ArgumentEditingTest, FixedGroupIsChosenInGroupSelect) {
    TermCommand* added = Compose(false, "Send a group", [&](TermCommand& command) {
        // Slot 1 shows the zone.
        groupSelect.script = [&] {
            // The list is filled in the order of the zones, so the index chosen in it is the very
            // number stored as the argument: item 2 gives value 2.
            EXPECT_EQ(groupList.ItemTexts(), Texts(editor->Zones()));
            groupList.SelectIndex(2);
            Ok();
        };
        ClickSlot(1);
        EXPECT_EQ(groupSelect.captions.back(), Txt("txtSelect"));
        EXPECT_EQ(selAdd.Runs(), 0);
        // The swatch setting goes to the list of CSelAdd even though this click opened
        // CGroupSelect.
        EXPECT_EQ(selAddList.actions.back(), kListSwatchesOff);
        EXPECT_TRUE(Filled(command, 1));
        EXPECT_EQ(command.value[1], 2);
        EXPECT_EQ(command.argumentText[1], editor->Zones()[2]);

        // Cancel keeps the value; the list shows the present one.
        groupSelect.script = [&] {
            EXPECT_EQ(groupList.StoredIndex(), 2);
            groupList.SelectIndex(0);
        };
        ClickSlot(1);
        EXPECT_EQ(command.value[1], 2);
        EXPECT_TRUE(Filled(command, 1));

        // OK without a chosen item stores nothing either.
        groupSelect.script = [&] {
            groupList.SelectIndex(-1);
            Ok();
        };
        ClickSlot(1);
        EXPECT_EQ(command.value[1], 2);

        // The group slot, not filled yet, stays unfilled on Cancel.
        selAdd.script = [] {};
        ClickSlot(0);
        EXPECT_FALSE(Filled(command, 0));
    });
    // CComNew could not be confirmed with a place unfilled: nothing was added.
    EXPECT_EQ(added, nullptr);
}

// The choosers tell how many commands use the chosen object; a dynamic
// group in a map-group list counts its uses in either kind of argument.
TEST_F(ArgumentEditingTest, TheChooserTellsHowManyCommandsUseAnObject) {
    // In an argument of the map-group list the map groups come first and the dynamic groups
    // follow, so dynamic group d has the number mapGroups + d. With 5 map groups, dynamic group 3
    // would be 8 there, but plain 3 in an argument that takes dynamic groups alone.
    const int mapGroups = editor->MapGroups().Count();
    // Puts a command straight into the trigger, with no dialog and no composed text, which is why
    // UpdateTexts is called once after the last of them.
    const auto call = [&](const char* name, std::initializer_list<int> values) {
        auto command = std::make_unique<TermCommand>();
        command->SetFunction(editor->Functions().FindByName(name));
        int a = 0;
        for (const int v : values)
            command->value[static_cast<size_t>(a++)] = v;
        editor->Trigger(0)->actions.Append(std::move(command));
    };
    call("SendGroup", {0, 2});
    call("SendGroup", {mapGroups + 3, 2}); // dynamic group 3
    call("SaveSelectedUnits", {0, 3});     // dynamic group 3 again
    editor->UpdateTexts();
    Compose(
        false, "Send a group",
        [&](TermCommand&) {
            groupSelect.script = [&] {
                // Both uses of zone 2 come from the two SendGroup commands; the command being
                // composed is not in the trigger yet and adds nothing. With no item chosen the
                // answer is -1, which keeps it apart from an object with 0 uses.
                EXPECT_EQ(editor->UsesOfListItem(2), 2);
                EXPECT_EQ(editor->UsesOfListItem(0), 0);
                EXPECT_EQ(editor->UsesOfListItem(-1), -1);
            };
            ClickSlot(1);
            selAdd.script = [&] {
                // Item 0 is the map group of the first SendGroup. Dynamic group 3 is counted once
                // as mapGroups + 3 in the second SendGroup and once as 3 in SaveSelectedUnits,
                // which makes 2.
                EXPECT_EQ(editor->UsesOfListItem(0), 1);
                EXPECT_EQ(editor->UsesOfListItem(mapGroups + 3), 2);
            };
            ClickSlot(0);
            EXPECT_EQ(groupSelect.Runs(), 1);
            EXPECT_EQ(selAdd.Runs(), 1);
        },
        false);
}

// One kind of object list, reached by clicking a display slot of the named function. The flags say
// which dialog must open and whether its list shows colour swatches. The label becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct GroupCase {
    const char* label;
    const char* caption; // the chooser's caption of the function
    int slot;            // display slot of the argument
    bool condition;
    bool renameable; // CSelAdd rather than CGroupSelect
    bool swatches;
};

class ObjectGroups : public ArgumentEditingTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ObjectGroups, ChooserAndItemsByGroup) {
    const GroupCase& c = GetParam();
    Compose(c.condition, c.caption, [&](TermCommand& command) {
        const Template& function = *command.function;
        // Goes from the clicked place to the argument shown there, and from that to the name of
        // its group, which decides what the list must offer.
        const std::string group = function.group[function.slot[c.slot].argument];
        std::vector<std::string> expected = Texts(editor->GetGroup(group));
        if (group == kMapGroupsGroup)
            for (const std::string& text : editor->DynGroups())
                expected.push_back(text);
        // For triggers, what GetGroup gives is followed by the names of the mission's own
        // triggers, here the single one made in SetUp.
        if (group == kBlocksGroup)
            expected.push_back("Start");
        FakeList& list = c.renameable ? selAddList : groupList;
        FakeDialog& dialog = c.renameable ? selAdd : groupSelect;
        dialog.script = [&] {
            EXPECT_EQ(list.ItemTexts(), expected);
            EXPECT_EQ(selAddList.Swatches(), c.swatches);
            // The last item tests the joined lists best: with 4 map groups and 8 dynamic groups it
            // is number 11, a dynamic group, and 11 rather than 7 must be stored.
            list.SelectIndex(static_cast<int>(expected.size()) - 1);
            Ok();
        };
        ClickSlot(c.slot);
        EXPECT_EQ(dialog.Runs(), 1);
        EXPECT_EQ(command.value[function.slot[c.slot].argument],
                  static_cast<int>(expected.size()) - 1);
        EXPECT_FALSE(command.argumentText[function.slot[c.slot].argument].empty());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ObjectGroups,
    ::testing::Values(GroupCase{"zones", "Send a group", 1, false, false, false},
                      GroupCase{"groups", "Send a group", 0, false, true, false},
                      GroupCase{"players", "Keep selected units", 0, false, true, true},
                      GroupCase{"dyngroups", "Keep selected units", 1, false, true, false},
                      GroupCase{"blocks", "Run a trigger", 0, false, false, false},
                      GroupCase{"missions", "End the mission", 0, false, false, false},
                      GroupCase{"variables", "Set a variable", 0, false, true, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(ArgumentEditingTest, OnlyDynamicGroupsOfGroupsTakeNewNames) {
    const int mapGroups = editor->MapGroups().Count();
    const std::string oldName = editor->DynGroups()[1];
    Compose(false, "Send a group", [&](TermCommand& command) {
        selAdd.script = [&] {
            // An event of the list asks whether the item may be renamed, 1 for yes. The items on
            // both sides of the border are tried: mapGroups - 1 is the last map group, mapGroups
            // the first dynamic one. An index of -1, no item, may not be renamed either.
            EXPECT_EQ(editor->OnControlEvent(kSlotSelAddList, {0, {}}).value, 0);
            EXPECT_EQ(editor->OnControlEvent(kSlotSelAddList, {mapGroups - 1, {}}).value, 0);
            EXPECT_EQ(editor->OnControlEvent(kSlotSelAddList, {mapGroups, {}}).value, 1);
            EXPECT_EQ(editor->OnControlEvent(kSlotSelAddList, {-1, {}}).value, 0);

            // Renaming a map group does nothing.
            editor->OnControlEvent(kSlotSelAddDialog, {0, {}});
            EXPECT_EQ(enterString.Runs(), 0);

            enterString.script = [&] {
                // The proposal is the name without "_Dyn".
                EXPECT_EQ(nameEdit.Text(), oldName.substr(0, oldName.size() - 4));
                // Asks the name check about a text without typing it into the field, so refused
                // texts leave the proposal as it is. An answer of 1 accepts the name.
                const auto valid = [&](const std::string& text) {
                    return editor->OnControlEvent(kSlotEnterStringEdit, {0, text}).value;
                };
                EXPECT_EQ(valid(nameEdit.Text()), 0) << "the present name";
                EXPECT_EQ(valid(editor->MapGroups()[0]), 0) << "a map group's name";
                EXPECT_EQ(valid("   "), 0);
                EXPECT_EQ(valid("Scouts of the north"), 1);
                nameEdit.SetText("Scouts of the north");
                Ok();
            };
            // An event of the dialog itself, unlike one of its list, carries out the rename of
            // that item. Item mapGroups + 1 is dynamic group 1, so DynGroups()[1] changes, with
            // spaces stored as underscores and "_Dyn" added.
            editor->OnControlEvent(kSlotSelAddDialog, {mapGroups + 1, {}});
            EXPECT_EQ(enterString.captions.back(), Txt("txtEnterString"));
            EXPECT_EQ(editor->DynGroups()[1], "Scouts_of_the_north_Dyn");
            // The list is brought up to date while the chooser is still open, and the name is
            // replaced in place: the number of items stays the same.
            EXPECT_EQ(selAddList.ItemTexts()[static_cast<size_t>(mapGroups + 1)],
                      "Scouts_of_the_north_Dyn");
            EXPECT_EQ(selAddList.Items().Count(), mapGroups + editor->DynGroups().Count());

            // The same name with its spaces would repeat the stored one.
            enterString.script = [&] {
                // Now dynamic group 2 is being renamed. The typed text differs from each stored
                // name, but it would be stored as "Scouts_of_the_north_Dyn", which group 1 already
                // has, so the check has to compare the converted form.
                EXPECT_EQ(
                    editor->OnControlEvent(kSlotEnterStringEdit, {0, "Scouts of the north"}).value,
                    0);
            };
            editor->OnControlEvent(kSlotSelAddDialog, {mapGroups + 2, {}});
            selAddList.SelectIndex(mapGroups + 1);
            Ok();
        };
        ClickSlot(0);
        EXPECT_EQ(command.value[0], mapGroups + 1);
        EXPECT_EQ(command.argumentText[0], "Scouts_of_the_north_Dyn");

        // A later rename changes the text, not the object the argument names.
        selAdd.script = [&] {
            // OK is pressed in the name dialog only. The argument holds a number, so it still
            // names item mapGroups + 1, while its text is composed again from the new name.
            enterString.script = [&] {
                nameEdit.SetText("Rearguard");
                Ok();
            };
            editor->OnControlEvent(kSlotSelAddDialog, {mapGroups + 1, {}});
        };
        ClickSlot(0);
        EXPECT_EQ(command.value[0], mapGroups + 1);
        EXPECT_EQ(command.argumentText[0], "Rearguard_Dyn");
        groupSelect.script = [&] { Ok(); };
        ClickSlot(1);
    });
    EXPECT_EQ(editor->DynGroups()[1], "Rearguard_Dyn");
}

// A rename made in the dialog of an edit is a step of its own, before the
// edit's step; both undo to the export before them and redo to the one after.
TEST_F(ArgumentEditingTest, ARenameAndTheCommandItIsMadeInAreStepsOfTheHistory) {
    // Makes the present scenario the start of the history, so that the trigger appended by SetUp
    // is no step and the counts below begin at zero.
    editor->ResetHistory();
    const std::string before = ExportOf(*editor);
    const int mapGroups = editor->MapGroups().Count();
    TermCommand* added = Compose(false, "Send a group", [&](TermCommand&) {
        selAdd.script = [&] {
            enterString.script = [&] {
                nameEdit.SetText("Rearguard");
                Ok();
            };
            // The rename is made while both CSelAdd and CComNew are open, before the command is
            // part of the trigger. That is why its step lies below the command's in the history.
            editor->OnControlEvent(kSlotSelAddDialog, {mapGroups + 1, {}});
            selAddList.SelectIndex(mapGroups + 1);
            Ok();
        };
        ClickSlot(0);
        groupSelect.script = [&] {
            groupList.SelectIndex(2);
            Ok();
        };
        ClickSlot(1);
    });
    ASSERT_NE(added, nullptr);
    const std::string after = ExportOf(*editor);
    EXPECT_EQ(editor->History().Steps(), 2);
    EXPECT_EQ(editor->UndoName(), StepName(StepKind::AddAction));

    // The first undo removes the command alone; the group keeps its new name until the second.
    editor->Undo();
    EXPECT_EQ(editor->Trigger(0)->actions.Count(), 0);
    EXPECT_EQ(editor->DynGroups()[1], "Rearguard_Dyn");
    EXPECT_EQ(editor->UndoName(), StepName(StepKind::RenameDynamicGroup));
    editor->Undo();
    // With the comparison inside EXPECT_TRUE a mismatch prints the short message and not two whole
    // exports.
    EXPECT_TRUE(ExportOf(*editor) == before) << "the undone export differs";
    editor->Redo();
    editor->Redo();
    EXPECT_TRUE(ExportOf(*editor) == after) << "the redone export differs";

    // A player's name likewise, renamed while the command is composed.
    const std::string name = editor->GetGroup(kPlayersGroup)[3];
    Compose(false, "Keep selected units", [&](TermCommand&) {
        selAdd.script = [&] {
            enterString.script = [&] {
                nameEdit.SetText("Red Baron");
                Ok();
            };
            editor->OnControlEvent(kSlotSelAddDialog, {3, {}});
        };
        ClickSlot(0);
    });
    // Both earlier steps were redone, so counting goes on from 2: the player's rename is the third
    // step and the command the fourth.
    EXPECT_EQ(editor->History().Steps(), 4);
    EXPECT_EQ(editor->UndoName(), StepName(StepKind::AddAction));
    editor->Undo();
    EXPECT_EQ(editor->UndoName(), StepName(StepKind::RenamePlayer));
    EXPECT_EQ(editor->GetGroup(kPlayersGroup)[3], "Red Baron");
    editor->Undo();
    EXPECT_EQ(editor->GetGroup(kPlayersGroup)[3], name);
}

// The mission properties are one step, the picture chosen among them.
TEST_F(ArgumentEditingTest, ThePropertiesAreOneStep) {
    editor->ResetHistory();
    const std::string before = ExportOf(*editor);
    properties.script = [&] {
        editor->SetExchangeText("A new title");
        editor->SetExchangeText2("A new description.");
        // The picture is set on the editor directly, while title and description pass through the
        // exchange texts. One undo must still take back the three together.
        editor->SetPictureChoice("/pictures/sunset.bmp");
        Ok();
    };
    editor->EditProperties();
    EXPECT_EQ(editor->UndoName(), StepName(StepKind::Properties));
    const std::string after = ExportOf(*editor);
    editor->Undo();
    EXPECT_TRUE(ExportOf(*editor) == before);
    EXPECT_EQ(editor->PictureChoice(), "");
    editor->Redo();
    EXPECT_TRUE(ExportOf(*editor) == after);
    EXPECT_EQ(editor->PictureChoice(), "/pictures/sunset.bmp");
}

TEST_F(ArgumentEditingTest, PlayersAreRenamedAsTyped) {
    Compose(false, "Keep selected units", [&](TermCommand& command) {
        selAdd.script = [&] {
            EXPECT_EQ(editor->OnControlEvent(kSlotSelAddList, {7, {}}).value, 1);
            enterString.script = [&] {
                // Unlike a dynamic group's name, a player's name keeps its spaces and gets no
                // suffix.
                nameEdit.SetText("Red Baron");
                Ok();
            };
            editor->OnControlEvent(kSlotSelAddDialog, {3, {}});
            // Cancel in the name dialog keeps the name.
            enterString.script = [] {};
            editor->OnControlEvent(kSlotSelAddDialog, {4, {}});
            selAddList.SelectIndex(3);
            Ok();
        };
        ClickSlot(0);
        EXPECT_EQ(command.argumentText[0], "Red Baron");
    });
    EXPECT_EQ(editor->GetGroup(kPlayersGroup)[3], "Red Baron");
    EXPECT_NE(editor->GetGroup(kPlayersGroup)[4], "");
}

// --- numbers

TEST_F(ArgumentEditingTest, NumberIsCheckedAgainstItsBounds) {
    TermCommand* added = Compose(true, "Mission time", [&](TermCommand& command) {
        numInput.script = [&] {
            numEdit.SetText("0");
            // The event carries no text, so the answer follows what the field holds at that
            // moment. The answer's text is the complaint to show, and an empty one means that the
            // number is accepted.
            const std::string complaint = editor->OnControlEvent(kSlotNumInputEdit).text;
            EXPECT_NE(complaint.find(Txt("txtPleaseInt")), std::string::npos) << complaint;
            numEdit.SetText("many");
            EXPECT_FALSE(editor->OnControlEvent(kSlotNumInputEdit).text.empty());
            numEdit.SetText("42");
            EXPECT_EQ(editor->OnControlEvent(kSlotNumInputEdit).text, "");
            Ok();
        };
        ClickSlot(0);
        EXPECT_EQ(numInput.captions.back(), Txt("txtEnterInt"));
        EXPECT_EQ(command.value[0], 42);
        EXPECT_TRUE(Filled(command, 0));

        // The field shows the present value; Cancel keeps it.
        numInput.script = [&] {
            EXPECT_EQ(numEdit.Text(), "42");
            numEdit.SetText("7");
        };
        ClickSlot(0);
        EXPECT_EQ(command.value[0], 42);

        // A number the check refuses is never stored.
        numInput.script = [&] {
            // OK is pressed here although the check would refuse the number. The editor has to
            // test it again when the dialog closes, and 42 stays.
            numEdit.SetText("-3");
            Ok();
        };
        ClickSlot(0);
        EXPECT_EQ(command.value[0], 42);
    });
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->value[0], 42);
}

// --- special groups

TEST_F(ArgumentEditingTest, PageIsComposedInEditPage) {
    TermCommand* added = Compose(false, "Show a briefing page", [&](TermCommand& command) {
        // OK without a picture stores nothing.
        editPage.script = [&] {
            // For a command without a page the exchange value starts at -1, which stands for no
            // picture chosen.
            EXPECT_EQ(editor->ExchangeValue(), -1);
            Ok();
        };
        // The exchange text is shared between dialogs, so it is cleared first; the script's OK
        // then meets no picture name left from earlier.
        editor->SetExchangeText("");
        ClickSlot(0);
        EXPECT_EQ(editPage.captions.back(), Txt("txtEdMessage"));
        EXPECT_FALSE(Filled(command, 0));
        EXPECT_EQ(command.page, nullptr);

        editPage.script = [&] {
            EXPECT_EQ(editor->ExchangeValue(), -1);
            // A page is put together from three places: the exchange value, the exchange text with
            // the picture's name, and the words in the edit field. They become the fields of the
            // PageRecord in that order.
            editor->SetExchangeValue(2);
            editor->SetExchangeText("Castle.gp");
            pageText.SetText("The castle at dawn");
            Ok();
        };
        ClickSlot(0);
        ASSERT_NE(command.page, nullptr);
        EXPECT_EQ(*command.page, (PageRecord{2, "Castle.gp", "The castle at dawn"}));
        EXPECT_TRUE(Filled(command, 0));
        EXPECT_EQ(command.argumentText[0], "\"The castle at dawn\"");

        // Opened again, the page is shown; Cancel changes nothing.
        editPage.script = [&] {
            EXPECT_EQ(editor->ExchangeValue(), 2);
            EXPECT_EQ(editor->ExchangeText(), "Castle.gp");
            EXPECT_EQ(pageText.Text(), "The castle at dawn");
            // These changes reach only the exchange value and the field. The command's page is
            // written on OK, so after Cancel it still equals the record stored before.
            editor->SetExchangeValue(0);
            pageText.SetText("changed");
        };
        ClickSlot(0);
        EXPECT_EQ(*command.page, (PageRecord{2, "Castle.gp", "The castle at dawn"}));
    });
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added->page, nullptr);
    EXPECT_EQ(added->page->picture, "Castle.gp");
}

TEST_F(ArgumentEditingTest, CreateUnitsDirectionFormationAndUnitType) {
    // "create <1> of <2>: <6:unit type> in <5:formation> in <3:zone>, facing <4:direction>"
    constexpr int kUnitTypeSlot = 2, kFormationSlot = 3, kDirectionSlot = 5;
    // Slots count the places of the sentence from left to right, while value[] follows the numbers
    // in it, less one. Direction is the sixth place, slot 5, but shows <4> and so is value[3];
    // formation, slot 3, shows <5> and is value[4]; unit type, slot 2, shows <6> and is value[5].
    TermCommand* added = Compose(false, "Create units", [&](TermCommand& command) {
        direction.script = [&] {
            EXPECT_EQ(editor->ExchangeValue(), 0);
            editor->SetExchangeValue(192);
            Ok();
        };
        ClickSlot(kDirectionSlot);
        EXPECT_EQ(direction.captions.back(), Txt("txtSelectDirection"));
        EXPECT_EQ(command.value[3], 192);
        direction.script = [&] {
            EXPECT_EQ(editor->ExchangeValue(), 192);
            editor->SetExchangeValue(5);
        };
        ClickSlot(kDirectionSlot);
        EXPECT_EQ(command.value[3], 192);

        std::vector<std::string> names;
        for (const FormationRecord& record : editor->Orders())
            names.push_back(record.name);
        formation.script = [&] {
            EXPECT_EQ(formationList.ItemTexts(), names);
            // Asking the list about item 1 returns the formation's record without choosing it; the
            // choice is the SelectIndex that follows.
            const ControlAnswer answer = editor->OnControlEvent(kSlotFormationList, {1, {}});
            ASSERT_NE(answer.formation, nullptr);
            EXPECT_EQ(answer.formation->name, names[1]);
            formationList.SelectIndex(1);
            Ok();
        };
        ClickSlot(kFormationSlot);
        EXPECT_EQ(formation.captions.back(), Txt("txtFormation"));
        EXPECT_EQ(command.value[4], 1);
        EXPECT_EQ(command.argumentText[4], names[1]);
        formation.script = [&] {
            EXPECT_EQ(formationList.StoredIndex(), 1);
            formationList.SelectIndex(-1);
            Ok();
        };
        ClickSlot(kFormationSlot);
        EXPECT_EQ(command.value[4], 1);

        unitType.script = [&] {
            EXPECT_EQ(unitTree.Tree().size(), editor->UnitTypes().size());
            unitTree.SetSelectionPath(Path({1, 2}));
            Ok();
        };
        ClickSlot(kUnitTypeSlot);
        EXPECT_EQ(unitType.captions.back(), Txt("txtUnitType"));
        // The path {1, 2} is packed into the low bytes: nation 1 in the lowest, type 2 in the
        // next, 0x0201 together, with the upper 16 bits set. As an int that is -65023, so the
        // value must not be tested for being negative. The display text is looked up by the low
        // half alone.
        EXPECT_EQ(command.value[5], static_cast<int>(0xFFFF0201u));
        EXPECT_EQ(command.argumentText[5], UnitTypeDisplayText(editor->UnitTypes(), 0x0201));
        // The present choice is preselected; a nation alone or an index no byte
        // can carry stores nothing.
        unitType.script = [&] {
            EXPECT_EQ(unitTree.StoredPath(), Path({1, 2}));
            unitTree.SetSelectionPath(Path({0}));
            Ok();
        };
        ClickSlot(kUnitTypeSlot);
        unitType.script = [&] {
            unitTree.SetSelectionPath(Path({0, 200}));
            Ok();
        };
        ClickSlot(kUnitTypeSlot);
        EXPECT_EQ(command.value[5], static_cast<int>(0xFFFF0201u));

        // The remaining places take whatever item their list shows when it opens, since the
        // scripts choose none. They have to be filled, or Compose would not press OK and `added`
        // would be null.
        groupSelect.script = [&] { Ok(); };
        selAdd.script = [&] { Ok(); };
        for (int slot : {0, 1, 4})
            ClickSlot(slot);
    });
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->value[3], 192);
}

TEST_F(ArgumentEditingTest, UpgradeNeedsAllThreeLevels) {
    TermCommand* added = Compose(false, "Initial upgrade", [&](TermCommand& command) {
        upgrades.script = [&] {
            // Two levels name no upgrade yet, so OK leaves the place unfilled.
            upgradeTree.SetSelectionPath(Path({0, 0}));
            Ok();
        };
        ClickSlot(1);
        EXPECT_EQ(upgrades.captions.back(), Txt("txtSelUpgrade"));
        EXPECT_FALSE(Filled(command, 1));

        upgrades.script = [&] {
            upgradeTree.SetSelectionPath(Path({0, 0, 1}));
            Ok();
        };
        ClickSlot(1);
        EXPECT_TRUE(Filled(command, 1));
        // The path {0, 0, 1} gives 0xFF010000: the third level, 1, lies in bits 16 to 23, the two
        // lower bytes are 0 from the first two levels, and the top byte is set.
        EXPECT_EQ(command.value[1], static_cast<int>(0xFF010000u));
        EXPECT_EQ(command.argumentText[1],
                  UpgradeDisplayText(editor->Upgrades(), static_cast<int>(0xFF010000u)));

        upgrades.script = [&] {
            EXPECT_EQ(upgradeTree.StoredPath(), Path({0, 0, 1}));
            // Another path that stops at the second level; this time there is a stored upgrade,
            // and it has to survive the OK.
            upgradeTree.SetSelectionPath(Path({1, 0}));
            Ok();
        };
        ClickSlot(1);
        EXPECT_EQ(command.value[1], static_cast<int>(0xFF010000u));
        selAdd.script = [&] { Ok(); };
        ClickSlot(0);
    });
    ASSERT_NE(added, nullptr);
}

TEST_F(ArgumentEditingTest, AllianceWordsAreValuesOneAndTwo) {
    TermCommand* added = Compose(false, "Alliances", [&](TermCommand& command) {
        friends.script = [&] {
            EXPECT_EQ(editor->ExchangeValue(), 0);
            EXPECT_EQ(editor->ExchangeValue2(), 0);
            // One click fills two arguments: the first exchange value goes to value[1] and the
            // second to value[2]. Different numbers are used so that swapping them would show.
            editor->SetExchangeValue(0x08040305);
            editor->SetExchangeValue2(0x70F0F0F0);
            Ok();
        };
        ClickSlot(1);
        EXPECT_EQ(friends.captions.back(), Txt("txtAlliances"));
        EXPECT_EQ(command.value[1], 0x08040305);
        EXPECT_EQ(command.value[2], 0x70F0F0F0);
        friends.script = [&] {
            EXPECT_EQ(editor->ExchangeValue(), 0x08040305);
            EXPECT_EQ(editor->ExchangeValue2(), 0x70F0F0F0);
            editor->SetExchangeValue(1);
        };
        ClickSlot(1);
        EXPECT_EQ(command.value[1], 0x08040305);
        selAdd.script = [&] { Ok(); };
        ClickSlot(0);
    });
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->value[2], 0x70F0F0F0);
}

TEST_F(ArgumentEditingTest, ConstantPlaceIsAnError) {
    Template* gold = nullptr;
    for (Template& entry : editor->Functions())
        if (entry.caption == "Set gold")
            gold = &entry;
    ASSERT_NE(gold, nullptr);
    ASSERT_EQ(gold->kind[1], kArgConst);
    // Argument 2 is a constant (kind[1]), which a user is normally not offered to click. Naming it
    // in the sentence as <2:resource> makes it a display slot, and slot 0 at that, because it now
    // comes first. The slots are derived from the sentence, so ParseSlots must follow the change,
    // and MarkSlotsFilled works on the slots it made.
    gold->sentence = "set the <2:resource> of <1:player> to <3:amount>";
    gold->ParseSlots();
    gold->MarkSlotsFilled();
    Compose(
        false, "Set gold",
        [&](TermCommand&) {
            // The error is caught inside the script, so it does not pass through the running
            // dialog and Compose. ADD_FAILURE is reached only if the click throws nothing.
            try {
                ClickSlot(0);
                ADD_FAILURE() << "no error";
            } catch (const EditorError& error) {
                EXPECT_STREQ(error.what(), "ScenEditor::EditKeyWord - unexpected argtype.");
            }
        },
        false);
}

TEST_F(ArgumentEditingTest, UnknownSpecialGroupAndStrayClicksDoNothing) {
    Template* page = editor->Functions().FindByName("ShowPageEx");
    ASSERT_NE(page, nullptr);
    // With a group name that the editor has no dialog for, the click on slot 0 must open nothing
    // and raise no error. The clicks on 5 and -1 try places that the sentence does not have.
    page->group[0] = "weather";
    Compose(
        false, "Show a briefing page",
        [&](TermCommand& command) {
            ClickSlot(0);
            ClickSlot(5);
            ClickSlot(-1);
            EXPECT_FALSE(Filled(command, 0));
        },
        false);
    EXPECT_EQ(editPage.Runs(), 0);
}

// --- mission properties

TEST_F(ArgumentEditingTest, PropertiesTitleAndDescription) {
    editor->SetTitle("Old title");
    editor->SetDescription("Old words");
    properties.script = [&] {
        // The dialog opens with the present title and description in the exchange texts. The
        // script changes both but does not press OK, so neither may reach the mission.
        EXPECT_EQ(editor->ExchangeText(), "Old title");
        EXPECT_EQ(editor->ExchangeText2(), "Old words");
        editor->SetExchangeText("New title");
        editor->SetExchangeText2("New words");
    };
    editor->EditProperties(); // Cancel
    EXPECT_EQ(editor->Title(), "Old title");
    EXPECT_EQ(properties.captions.back(), Txt("txtMissProp"));

    properties.script = [&] {
        editor->SetExchangeText("New title");
        editor->SetExchangeText2("New words");
        Ok();
    };
    editor->EditProperties();
    EXPECT_EQ(editor->Title(), "New title");
    EXPECT_EQ(editor->Description(), "New words");

    properties.script = [&] {
        // A title of blanks is replaced by the default one from the string table. The second
        // exchange text is left alone, and since it was filled with the present description on
        // opening, OK writes the same words back.
        editor->SetExchangeText("   ");
        Ok();
    };
    editor->EditProperties();
    EXPECT_EQ(editor->Title(), Txt("txtMissTitle"));
    EXPECT_EQ(editor->Description(), "New words");
}

} // namespace
