// ScenEditor driven through fake controls in a ControlTable, on a scenario made
// in a temporary copy of the sample game directory. The fake trees keep their
// items as the skinned tree does (a TreeView): the selection moves through the
// Control operations and user clicks only, and moves made on the editor's
// behalf raise no notification. The fake dialogs run a script while "shown",
// clear the accepted flag when they start and set it (with the modified flag)
// when the script presses OK.

#include "editor/control/control.h"
#include "editor/control/control_table.h"
#include "editor/control/tree_view.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/files/map_scenario.h"
#include "editor/model/check.h"
#include "editor/model/command_block.h"
#include "editor/model/editor_trees.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "scen_editor_fixture.h"
#include "tests/support/editor_on_game.h"
#include "tests/support/fake_controls.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/trees.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace plotwright::control;
using namespace plotwright::editing;

namespace fs = std::filesystem;
using namespace testsupport;
using namespace editingtest;

namespace {

// A test name made of a case's label.
template <typename Info> std::string LabelName(const Info& info) {
    std::string name;
    // GoogleTest accepts only letters, digits and underscores in test names, so "IF block into
    // THEN" becomes "IF_block_into_THEN". The cast is needed because isalnum is undefined for
    // negative char values.
    for (const char* c = info.param.label; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

bool ChooserOffers(const TextTree& tree, const std::string& caption) {
    return !ChooserPath(tree, caption).IsNone();
}

// A trigger's text is its name, and the result is in trigger order, so one comparison checks names
// and numbering together.
std::vector<std::string> Names(const CommandSeq& triggers) {
    std::vector<std::string> names;
    for (const auto& trigger : triggers)
        names.push_back(trigger->text);
    return names;
}

// --- adding triggers

struct ProposalCase {
    // Triggers appended before the new one, in order; how many there are decides the number tried
    // first.
    std::vector<std::string> existing;
    // The name the dialog must open with. The test leaves attempts as the fixture sets it, and the
    // proposal is then accepted and stored.
    std::string proposal;
};

class TriggerNameProposal : public ScenEditorTest,
                            public ::testing::WithParamInterface<ProposalCase> {};

TEST_P(TriggerNameProposal, ProposesThePrefixWithTheFirstFreeNumberFromTheCount) {
    for (const std::string& name : GetParam().existing)
        AppendTrigger(name);
    editor->AddTrigger();
    // A failed size check ends the test here, before the first element is read.
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], GetParam().proposal);
    EXPECT_EQ(enterString.captions.back(), Txt("txtEnterTriggName"));
    EXPECT_EQ(editor->Triggers().Count(), static_cast<int>(GetParam().existing.size()) + 1);
    EXPECT_EQ(editor->Trigger(editor->Triggers().Count() - 1)->Name(), GetParam().proposal);
}

// The search begins at the trigger count and goes up until a name is free. Trigger0, Trigger1 and
// Trigger3 make three, so Trigger3 is tried, found taken, and Trigger4 proposed; the gap at 2 is
// not filled. Names of another form, like "x", still count towards the start.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerNameProposal,
    ::testing::Values(ProposalCase{{}, "Trigger0"},
                      ProposalCase{{"Trigger0", "Trigger1", "Trigger2"}, "Trigger3"},
                      ProposalCase{{"Trigger0", "Trigger1", "Trigger3"}, "Trigger4"},
                      ProposalCase{{"x", "Trigger2", "Trigger3"}, "Trigger4"}));

// The new trigger has no conditions, so its condition heading holds only the ALWAYS placeholder,
// and that is where the selection must land.
TEST_F(ScenEditorTest, AddedTriggerIsSelectedOnItsAlwaysItemWithoutTreeNotification) {
    BuildSample();
    Select({0, 1, 0});
    // Counted after Select, because a user's click does notify; only the editor's own moves must
    // leave the number as it is.
    const int notificationsBefore = tree.notifications;
    attempts = {std::string("Night raid")};
    editor->AddTrigger();

    ASSERT_EQ(editor->Triggers().Count(), 3);
    EXPECT_EQ(TriggerAt(2).Name(), "Night raid");
    EXPECT_EQ(TriggerAt(2).repeatCount, 1);
    ASSERT_FALSE(tree.setPaths.empty());
    // The stored path is the trigger number followed by zeros down to the eighth level. The tree
    // goes only as deep as it has items, which here is {2, 0, 0}.
    EXPECT_EQ(tree.setPaths.back(), Path({2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tree.actions, (std::vector<int>{kTreeShowStoredPath, kTreeExpandSelected}));
    EXPECT_EQ(tree.Selected(), Path({2, 0, 0}));
    EXPECT_EQ(tree.SelectedText(), "&y" + Txt("txtALWAYS"));
    EXPECT_EQ(tree.notifications, notificationsBefore);
    // The editor took the selection over itself.
    EXPECT_EQ(editor->SelectedTriggerIndex(), 2);
    EXPECT_EQ(editor->CurrentKind(), ConditionList);
    EXPECT_EQ(editor->CurrentList(), &TriggerAt(2).conditions.conditions);
    // The placeholder reads as index 0 although the condition list is empty. An index of 0 or more
    // therefore does not mean a command is there; HasEditableItem tells the two apart.
    EXPECT_EQ(editor->CurrentIndex(), 0);
    EXPECT_FALSE(editor->HasEditableItem());
    EXPECT_TRUE(editor->IsModified());
}

// An empty list of attempts makes the fake dialog end without OK. The trigger list, the modified
// flag and the tree must all stay as they were.
TEST_F(ScenEditorTest, CancelledTriggerNameAddsNothing) {
    attempts = {};
    editor->AddTrigger();
    EXPECT_EQ(editor->Triggers().Count(), 0);
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(tree.actions, std::vector<int>{});
}

TEST_F(ScenEditorTest, AcceptedFlagIsClearedBeforeTheDialogRuns) {
    // A dialog that leaves the flag alone must not pass for accepted because
    // an earlier dialog was.
    FakeDialog idle(false);
    idle.editor = editor;
    table.Set(kSlotEnterStringDialog, &idle);
    // Stands for an earlier dialog that ended with OK. AddTrigger has to clear this before it
    // shows its own dialog, or the untouched flag would add a trigger.
    editor->SetDialogAccepted(true);
    editor->AddTrigger();
    // The dialog was really shown, so the missing trigger is due to the cleared flag and not to a
    // skipped dialog.
    EXPECT_EQ(idle.captions.size(), 1u);
    EXPECT_EQ(editor->Triggers().Count(), 0);
}

// --- the name check

struct NameCase {
    const char* label;
    std::string name; // "@group" and "@dyn" stand for a map group and a dynamic group's base
    // What the edit control is told about the typed text: 1 lets the name through, 0 refuses it.
    int answer;
};

class NameCheck : public ScenEditorTest, public ::testing::WithParamInterface<NameCase> {};

// Trigger 1, "Beta", is renamed to the case's name. The one answer given to the edit control is
// compared, and then the stored name: a refused text must leave "Beta" in place.
TEST_P(NameCheck, RenameRefusesRepeatedBlankAndGroupLikeNames) {
    SCOPED_TRACE(GetParam().label);
    ASSERT_GT(editor->MapGroups().Count(), 0);
    AppendTrigger("Alpha");
    AppendTrigger("Beta");
    editor->RefreshTree();
    Select({1});
    std::string name = GetParam().name;
    if (name == "@group")
        name = editor->MapGroups()[0];
    if (name == "@dyn") {
        name = editor->DynGroups()[0];
        // Takes the four characters of the suffix off. The shortened name is not itself in the
        // list of dynamic groups, yet it must be refused as well.
        name.resize(name.size() - 4); // without "_Dyn"
    }
    attempts = {name};
    editor->Modify();

    ASSERT_EQ(nameAnswers.size(), 1u);
    EXPECT_EQ(nameAnswers[0], GetParam().answer);
    EXPECT_EQ(TriggerAt(1).Name(), GetParam().answer ? name : "Beta");
    EXPECT_EQ(enterString.captions.back(), Txt("EnterTriggName"));
    ASSERT_FALSE(proposed.empty());
    EXPECT_EQ(proposed.back(), "Beta");
}

// A trigger's own present name counts as a repeat and is refused. Blanks alone are refused too,
// but blanks around other text are allowed and kept: " Beta 2 " is stored with both of its outer
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameCheck,
    ::testing::Values(NameCase{"own name", "Beta", 0}, NameCase{"another trigger", "Alpha", 0},
                      NameCase{"empty", "", 0}, NameCase{"spaces only", "   ", 0},
                      NameCase{"map unit group", "@group", 0},
                      NameCase{"dynamic group base", "@dyn", 0}, NameCase{"new name", "Gamma", 1},
                      NameCase{"name with spaces", " Beta 2 ", 1}),
    LabelName<::testing::TestParamInfo<NameCase>>);

TEST_F(ScenEditorTest, RefusedNameKeepsTheDialogOpenUntilAValidOne) {
    AppendTrigger("Alpha");
    editor->RefreshTree();
    Select({0});
    // Typed one after another in the same dialog: a repeat, then blanks, then a free name. The
    // answers 0, 0, 1 show that the first two did not close it.
    attempts = {std::string("Alpha"), std::string("  "), std::string("Omega")};
    editor->Modify();
    EXPECT_EQ(nameAnswers, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(TriggerAt(0).Name(), "Omega");
    // The tree shows a trigger's name behind the mark "&b", so the label must be rebuilt after the
    // rename.
    EXPECT_EQ(tree.view.TopLevel()[0]->text, "&bOmega");
}

// A mission may hold more triggers than the model's 256-entry tables: adding
// and renaming still check against every name.
TEST_F(ScenEditorTest, NamesAreCheckedInAMissionOfMoreThan256Triggers) {
    for (int i = 0; i < 300; ++i)
        AppendTrigger("Trigger" + std::to_string(i));
    // Trigger299 is the last of the 300 names, so it is refused only if the check goes beyond the
    // first 256. The proposal, Trigger300, comes from the full count as well.
    attempts = {std::string("Trigger299"), std::string("Night raid")};
    editor->AddTrigger();
    EXPECT_EQ(proposed.back(), "Trigger300");
    EXPECT_EQ(nameAnswers, (std::vector<int>{0, 1}));
    ASSERT_EQ(editor->Triggers().Count(), 301);

    editor->RefreshTree();
    Select({0});
    // "Night raid" is now trigger 300, again past the first 256, and must be refused when trigger
    // 0 is renamed to it.
    attempts = {std::string("Night raid"), std::string("Opening")};
    editor->Modify();
    EXPECT_EQ(TriggerAt(0).Name(), "Opening");
}

// Names are compared only while a naming dialog is running. Outside one, even the empty text,
// which the name check refuses, gets the answer 1.
TEST_F(ScenEditorTest, WithoutANameCheckListEveryTextIsValid) {
    EXPECT_EQ(editor->OnControlEvent(kSlotEnterStringEdit, {0, ""}).value, 1);
    EXPECT_EQ(editor->OnControlEvent(kSlotEnterStringEdit, {0, "anything"}).value, 1);
}

TEST_F(ScenEditorTest, RenamedTriggerShowsInTheCommandsThatNameIt) {
    BuildSample();
    Select({0});
    attempts = {std::string("Opening")};
    editor->Modify();
    // The second THEN action runs trigger 0, the one just renamed. Commands keep their text ready
    // made, so a rename has to rebuild the texts of the commands that refer to the trigger.
    IfBlock& ifBlock = IfOf(TriggerAt(0), 1);
    EXPECT_NE(ifBlock.thenActions.Get(1)->text.find("Opening"), std::string::npos)
        << ifBlock.thenActions.Get(1)->text;
}

// --- reading the selection

struct SelectionCase {
    const char* label;
    // Position in the tree, from the top level down: trigger, then 0 for conditions or 1 for
    // actions, then the item. Below an IF block follow 0, 1 or 2 for IF, THEN and ELSE, and the
    // item in that list.
    SelectionPath path;
    int selectedTrigger;
    ListKind kind;
    // Place in the current list, -1 on a heading. The ALWAYS placeholder gives 0.
    int index;
    const char* list; // which list of the sample: see ListNamed
    // True only below an IF block. With the block item itself selected, the current list is still
    // the trigger's action list.
    bool inIfBlock;
    // True when the selection names a stored trigger or command, false on headings and on the
    // placeholder.
    bool editable;
};

class SelectionReading : public ScenEditorTest,
                         public ::testing::WithParamInterface<SelectionCase> {
protected:
    // The cases are made before any scenario exists, so they hold a name for the list. It becomes
    // an address here, which requires BuildSample to have run.
    CommandSeq* ListNamed(const std::string& name) {
        CommandBlock& a = TriggerAt(0);
        if (name == "none")
            return nullptr;
        if (name == "triggers")
            return &editor->Triggers();
        if (name == "A.conditions")
            return &a.conditions.conditions;
        if (name == "A.actions")
            return &a.actions;
        if (name == "B.conditions")
            return &TriggerAt(1).conditions.conditions;
        if (name == "B.actions")
            return &TriggerAt(1).actions;
        if (name == "IF.conditions")
            return &IfOf(a, 1).conditions.conditions;
        if (name == "IF.then")
            return &IfOf(a, 1).thenActions;
        if (name == "IF.else")
            return &IfOf(a, 1).elseActions;
        // A misspelt name fails the test. Without this, the null result would look the same as
        // "none".
        ADD_FAILURE() << name;
        return nullptr;
    }
};

TEST_P(SelectionReading, PathGivesTriggerListKindAndIndex) {
    const SelectionCase& c = GetParam();
    SCOPED_TRACE(c.label);
    BuildSample();
    // A click as the user makes it: the tree notifies the editor, which reads the path and sets
    // everything checked below.
    tree.Click(c.path);
    EXPECT_EQ(editor->SelectedTriggerIndex(), c.selectedTrigger);
    EXPECT_EQ(editor->CurrentKind(), c.kind);
    EXPECT_EQ(editor->CurrentIndex(), c.index);
    EXPECT_EQ(editor->CurrentList(), ListNamed(c.list));
    EXPECT_EQ(editor->CurrentIfBlock() != nullptr, c.inIfBlock);
    EXPECT_EQ(editor->HasEditableItem(), c.editable);
}

// IF conditions have the same kind as a trigger's own conditions, while THEN and ELSE have kinds
// of their own. For example {0, 1, 1, 1, 1} is trigger 0, its actions, the IF block at 1, THEN,
// action 1. A heading gives its list with index -1, even when the list is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionReading,
    ::testing::Values(
        SelectionCase{"trigger", Path({1}), 1, TriggerList, 1, "triggers", false, true},
        SelectionCase{"conditions heading", Path({0, 0}), 0, ConditionList, -1, "A.conditions",
                      false, false},
        SelectionCase{"second condition", Path({0, 0, 1}), 0, ConditionList, 1, "A.conditions",
                      false, true},
        SelectionCase{"ALWAYS item", Path({1, 0, 0}), 1, ConditionList, 0, "B.conditions", false,
                      false},
        SelectionCase{"empty conditions heading", Path({1, 0}), 1, ConditionList, -1,
                      "B.conditions", false, false},
        SelectionCase{"actions heading", Path({0, 1}), 0, ActionList, -1, "A.actions", false,
                      false},
        SelectionCase{"empty actions heading", Path({1, 1}), 1, ActionList, -1, "B.actions", false,
                      false},
        SelectionCase{"IF block item", Path({0, 1, 1}), 0, ActionList, 1, "A.actions", false, true},
        SelectionCase{"IF heading", Path({0, 1, 1, 0}), 0, ConditionList, -1, "IF.conditions", true,
                      false},
        SelectionCase{"IF condition", Path({0, 1, 1, 0, 0}), 0, ConditionList, 0, "IF.conditions",
                      true, true},
        SelectionCase{"THEN action", Path({0, 1, 1, 1, 1}), 0, ThenList, 1, "IF.then", true, true},
        SelectionCase{"empty ELSE heading", Path({0, 1, 1, 2}), 0, ElseList, -1, "IF.else", true,
                      false}),
    LabelName<::testing::TestParamInfo<SelectionCase>>);

TEST_F(ScenEditorTest, SelectionIsNotReadWhileNoScenarioIsLoaded) {
    BuildSample();
    Select({0, 0, 1});
    // From here on a click must not be read: the editor keeps trigger 0 and condition 1 although
    // the tree moves to trigger 1.
    editor->SetLoaded(false);
    Select({1});
    EXPECT_EQ(editor->SelectedTriggerIndex(), 0);
    EXPECT_EQ(editor->CurrentIndex(), 1);
    EXPECT_EQ(editor->CurrentKind(), ConditionList);
}

TEST_F(ScenEditorTest, WithoutTriggersThereIsNoSelection) {
    BuildSample();
    Select({0, 0, 1});
    // The tree still shows the old path, but there is no trigger left for it to name, so reading
    // it has to give -1 and no list.
    editor->Triggers().Clear();
    editor->UpdateSelection();
    EXPECT_EQ(editor->SelectedTriggerIndex(), -1);
    EXPECT_EQ(editor->CurrentList(), nullptr);
    EXPECT_EQ(editor->CurrentIndex(), -1);
}

TEST_F(ScenEditorTest, MissingTreeSelectionIsAnError) {
    BuildSample();
    // With the tree's slot empty there is no path to read. This is reported as an error, unlike a
    // path that names nothing, which just leaves no selection.
    table.Set(kSlotScenarioTree, nullptr);
    try {
        editor->UpdateSelection();
        FAIL() << "no error";
    } catch (const EditorError& error) {
        EXPECT_STREQ(error.what(), "TR_SCENARIO: cannot get tree selection.");
    }
}

TEST_F(ScenEditorTest, PathNamingNoTriggerLeavesNoSelection) {
    BuildSample();
    Select({0, 0, 1});
    // The model lost a trigger that the tree still shows.
    editor->Triggers().Delete(1);
    // Only trigger 0 is left, so path 1 is out of range. The selection is dropped rather than
    // moved to a neighbouring trigger.
    Select({1});
    EXPECT_EQ(editor->SelectedTriggerIndex(), -1);
    EXPECT_EQ(editor->CurrentList(), nullptr);
    EXPECT_FALSE(editor->HasEditableItem());
}

TEST_F(ScenEditorTest, PathBelowAnActionThatIsNoLongerAnIfBlockLeavesNoList) {
    BuildSample();
    Select({0, 1, 1, 1, 0});
    ASSERT_NE(editor->CurrentIfBlock(), nullptr);
    // The model changed under a tree that still shows the IF block.
    TriggerAt(0).actions.Set(1, *MakeCommand("PreserveTrigger"));
    // Asked before the selection is read again: the block must be looked up in the present action
    // list, since the one seen at the click has been replaced.
    EXPECT_EQ(editor->CurrentIfBlock(), nullptr);
    EXPECT_EQ(editor->CurrentList(), nullptr);
    editor->UpdateSelection();
    // Reading the same path again finds an ordinary command where the IF block was, so the kind is
    // now dropped too.
    EXPECT_EQ(editor->CurrentKind(), NoList);
    EXPECT_EQ(editor->CurrentList(), nullptr);
    EXPECT_FALSE(editor->HasEditableItem());
}

// --- adding conditions and actions

TEST_F(ScenEditorTest, ConditionAddedWhileATHENActionIsSelectedGoesToTheIFBlock) {
    BuildSample();
    // The first THEN action. The nearest condition list from here is that of the enclosing IF
    // block: it grows from one to two, while the trigger's own stays at two.
    Select({0, 1, 1, 1, 0});
    chooseCaption = "Always";
    editor->AddCondition();

    EXPECT_EQ(comNew.captions.back(), Txt("txtAddCondition"));
    EXPECT_EQ(TriggerAt(0).conditions.Count(), 2);
    ASSERT_EQ(IfOf(TriggerAt(0), 1).conditions.Count(), 2);
    EXPECT_EQ(FunctionOf(IfOf(TriggerAt(0), 1).conditions.Get(1)), "Always");
    EXPECT_EQ(tree.actions.back(), kTreeSelectLastChild);
    EXPECT_EQ(editor->EditedCommand(), nullptr);
    ASSERT_FALSE(preview.shown.empty());
    // The preview has to be emptied at the end, so that it does not go on pointing at a command it
    // no longer shows.
    EXPECT_EQ(preview.shown.back(), nullptr);
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(ScenEditorTest, ConditionAddedOnTheALWAYSItemBecomesTheTriggersFirstAndIsSelected) {
    BuildSample();
    // The placeholder and the first real condition share the path {1, 0, 0}. The path is the same
    // before and after, but now it names a stored command, which makes it editable.
    Select({1, 0, 0});
    chooseCaption = "Always";
    editor->AddCondition();
    ASSERT_EQ(TriggerAt(1).conditions.Count(), 1);
    EXPECT_EQ(tree.Selected(), Path({1, 0, 0}));
    EXPECT_EQ(tree.SelectedText(), "&y" + TriggerAt(1).conditions.Get(0)->text);
    EXPECT_EQ(editor->CurrentIndex(), 0);
    EXPECT_TRUE(editor->HasEditableItem());
}

TEST_F(ScenEditorTest, ActionAddedToAnActionListIsAppendedAndSelected) {
    BuildSample();
    // The first of two actions is selected, yet the new one goes to the end, at index 2 behind the
    // IF block. Pasting differs: it inserts right after the selection.
    Select({0, 1, 0});
    chooseCaption = "Keep this trigger";
    const int notificationsBefore = tree.notifications;
    editor->AddAction();
    ASSERT_EQ(TriggerAt(0).actions.Count(), 3);
    EXPECT_EQ(FunctionOf(TriggerAt(0).actions.Get(2)), "PreserveTrigger");
    EXPECT_EQ(tree.Selected(), Path({0, 1, 2}));
    EXPECT_EQ(tree.notifications, notificationsBefore);
    EXPECT_EQ(editor->CurrentIndex(), 2);
    EXPECT_EQ(editor->CurrentKind(), ActionList);
}

TEST_F(ScenEditorTest, IfBlockFunctionInsertsAnEmptyIfBlockWithItsThreeHeadings) {
    BuildSample();
    Select({1, 1});
    chooseCaption = "IF block";
    editor->AddAction();
    ASSERT_EQ(TriggerAt(1).actions.Count(), 1);
    auto* ifBlock = dynamic_cast<IfBlock*>(TriggerAt(1).actions.Get(0));
    ASSERT_NE(ifBlock, nullptr);
    EXPECT_EQ(ifBlock->conditions.Count(), 0);
    EXPECT_EQ(ifBlock->thenActions.Count(), 0);
    EXPECT_EQ(ifBlock->elseActions.Count(), 0);
    // Trigger 1, its actions heading, the first action. Even an empty IF block shows its three
    // headings, and the empty condition list shows the ALWAYS placeholder.
    const TreeItem& node = *tree.view.TopLevel()[1]->children[1]->children[0];
    ASSERT_EQ(node.children.size(), 3u);
    EXPECT_EQ(node.children[0]->text, "&w" + Txt("txtIF"));
    EXPECT_EQ(node.children[1]->text, "&w" + Txt("txtTHEN"));
    EXPECT_EQ(node.children[2]->text, "&w" + Txt("txtELSE"));
    ASSERT_EQ(node.children[0]->children.size(), 1u);
    EXPECT_EQ(node.children[0]->children[0]->text, "&y" + Txt("txtALWAYS"));
}

TEST_F(ScenEditorTest, ChoosersFollowTheIfBlockContext) {
    BuildSample();
    // The choosers are only looked at here; without OK nothing is added, so the trigger still has
    // two actions at the end.
    pressOk = false;
    Select({0, 1, 0});
    editor->AddAction();
    // An IF block may stand in a trigger's action list but not inside another IF block. The answer
    // to a question is the opposite: it is offered only within an IF block.
    EXPECT_TRUE(ChooserOffers(chooserSeen, "IF block"));
    editor->AddCondition(); // current list: the trigger's actions
    EXPECT_FALSE(ChooserOffers(chooserSeen, "Answer to a question"));

    Select({0, 1, 1, 1, 0});
    editor->AddAction();
    EXPECT_FALSE(ChooserOffers(chooserSeen, "IF block"));
    editor->AddCondition();
    EXPECT_TRUE(ChooserOffers(chooserSeen, "Answer to a question"));
    EXPECT_EQ(TriggerAt(0).actions.Count(), 2);
}

TEST_F(ScenEditorTest, ActionAddedInsideAnIfBlockGoesToTHENOrToELSE) {
    BuildSample();
    chooseCaption = "Keep this trigger";
    Select({0, 1, 1, 0, 0}); // an IF condition: the THEN list takes the action
    editor->AddAction();
    EXPECT_EQ(IfOf(TriggerAt(0), 1).thenActions.Count(), 3);
    // The ELSE heading has index -1 but still names its list, so the action goes there. From THEN
    // or an IF condition it would go to THEN.
    Select({0, 1, 1, 2});
    editor->AddAction();
    EXPECT_EQ(IfOf(TriggerAt(0), 1).elseActions.Count(), 1);
    EXPECT_EQ(tree.Selected(), Path({0, 1, 1, 2, 0}));
    EXPECT_EQ(editor->CurrentKind(), ElseList);
    EXPECT_EQ(TriggerAt(0).actions.Count(), 2);
}

// The new command's trigger argument is left unfilled, so OK must not be accepted and the trigger
// keeps its two actions.
TEST_F(ScenEditorTest, CommandWithUnfilledArgumentsCannotBeConfirmed) {
    BuildSample();
    Select({0, 1, 0});
    chooseCaption = "Run a trigger";
    editor->AddAction();
    EXPECT_EQ(TriggerAt(0).actions.Count(), 2);
    // Every slot counts as filled again once the dialog is over.
    const Template* entry = editor->Functions().FindByName("RunTrigger");
    // The marks belong to the function's entry, which its commands share, and not to the command.
    // Left unfilled, they would carry over to the next command of this function.
    EXPECT_TRUE(entry->slot[0].filled);
    EXPECT_EQ(editor->EditedCommand(), nullptr);
}

TEST_F(ScenEditorTest, FilledArgumentsAreStoredWithTheCommand) {
    BuildSample();
    Select({1, 1});
    chooseCaption = "Run a trigger";
    // Runs while the dialog is open and does what a user does to fill the argument: set the value,
    // mark the slots, rebuild the text. Marking the slots is what allows OK.
    fillArguments = [this](TermCommand& command) {
        EXPECT_FALSE(command.function->slot[0].filled); // a new command starts unfilled
        command.value[0] = 0;
        command.function->MarkSlotsFilled();
        command.UpdateText(*editor);
    };
    editor->AddAction();
    ASSERT_EQ(TriggerAt(1).actions.Count(), 1);
    const auto* run = dynamic_cast<const TermCommand*>(TriggerAt(1).actions.Get(0));
    EXPECT_EQ(run->value[0], 0);
    // Value 0 is the first trigger, which the text must show by its name in quotes.
    EXPECT_NE(run->text.find("\"A\""), std::string::npos) << run->text;
}

TEST_F(ScenEditorTest, ChoosingASectionMakesNoCommandAndOKAddsNothing) {
    BuildSample();
    Select({0, 1, 0});
    // A top-level entry of the chooser is a section heading, not a function. No command is made
    // from it, so OK has nothing to store.
    choosePath = Path({0});
    editor->AddAction();
    EXPECT_EQ(TriggerAt(0).actions.Count(), 2);
    EXPECT_EQ(preview.shown.back(), nullptr);
}

TEST_F(ScenEditorTest, EachFunctionChoiceReplacesThePreviewedCommand) {
    BuildSample();
    Select({0, 1, 0});
    pressOk = false;
    comNew.script = [this] {
        functionTree.Click(ChooserPath(functionTree.Tree(), "Keep this trigger"));
        // Compared only until the next choice, which replaces the command this points to.
        TermCommand* first = editor->EditedCommand();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(preview.Command(), first);
        functionTree.Click(ChooserPath(functionTree.Tree(), "Run a trigger"));
        ASSERT_NE(editor->EditedCommand(), nullptr);
        EXPECT_EQ(editor->EditedCommand()->function->name, "RunTrigger");
        EXPECT_EQ(preview.Command(), editor->EditedCommand());
        // A click on an argument place leaves the command as it is for now.
        editor->OnControlEvent(kSlotComNewPreview, {0, {}});
        EXPECT_EQ(editor->EditedCommand()->value[0], 0);
    };
    editor->AddAction();
    // The edited command belongs to the dialog. Once the dialog is over, neither the editor nor
    // the preview may refer to it.
    EXPECT_EQ(editor->EditedCommand(), nullptr);
    EXPECT_EQ(preview.Command(), nullptr);
}

TEST_F(ScenEditorTest, ErrorInACommandDialogLeavesNoEditedCommandBehind) {
    BuildSample();
    Select({0, 1, 0});
    // The error comes after a function was chosen, when an edited command exists, the preview
    // shows it and its slot is unfilled. All three must be put back although the call does not end
    // normally.
    comNew.script = [this] {
        functionTree.Click(ChooserPath(functionTree.Tree(), "Run a trigger"));
        throw EditorError("stop");
    };
    EXPECT_THROW(editor->AddAction(), EditorError);
    EXPECT_EQ(editor->EditedCommand(), nullptr);
    EXPECT_EQ(preview.Command(), nullptr);
    EXPECT_TRUE(editor->Functions().FindByName("RunTrigger")->slot[0].filled);
    EXPECT_EQ(TriggerAt(0).actions.Count(), 2);

    // The same for the dialog that edits an existing command, which uses the text control instead
    // of the preview.
    Select({0, 0, 1});
    comEdit.script = [] { throw EditorError("stop"); };
    EXPECT_THROW(editor->Modify(), EditorError);
    EXPECT_EQ(editor->EditedCommand(), nullptr);
    EXPECT_EQ(commandText.Command(), nullptr);
    EXPECT_TRUE(editor->Functions().FindByName("TriggerFired")->slot[0].filled);

    // The editor goes on: the next dialog works, and no name check is left over.
    comNew.script = [this] { RunComNew(); };
    chooseCaption = "Keep this trigger";
    Select({0, 1, 0});
    editor->AddAction();
    EXPECT_EQ(TriggerAt(0).actions.Count(), 3);
    Select({0});
    // Here the error strikes while names are being checked against the trigger list.
    enterString.script = [] { throw EditorError("stop"); };
    EXPECT_THROW(editor->Modify(), EditorError);
    // "A" is the name of a trigger, so it gets the answer 1 only if the list of names was dropped
    // when the error passed through.
    EXPECT_EQ(editor->OnControlEvent(kSlotEnterStringEdit, {0, "A"}).value, 1);
}

TEST_F(ScenEditorTest, AddGuardsNeedASelectedTrigger) {
    BuildSample();
    // The tree still has a selection, but the editor has none, so both dialogs must stay closed.
    editor->ResetSelection();
    chooseCaption = "Always";
    editor->AddCondition();
    editor->AddAction();
    EXPECT_TRUE(comNew.captions.empty());

    Select({1, 0}); // the heading of an empty condition list still names the list
    editor->AddCondition();
    EXPECT_EQ(comNew.captions.size(), 1u);
    EXPECT_EQ(TriggerAt(1).conditions.Count(), 1);
}

// --- modifying commands

TEST_F(ScenEditorTest, ModifyEditsACloneAndStoresItOnOK) {
    BuildSample();
    Select({0, 0, 1});
    // Kept only for comparing addresses. It is not read after the edit, as the stored command may
    // then be another object.
    Command* before = TriggerAt(0).conditions.Get(1);
    // Turns the argument from trigger 1 to trigger 0, that is from B to A, so the text has to
    // change along with the value.
    changeCommand = [](TermCommand& command) { command.value[0] = 0; };
    editor->Modify();

    EXPECT_EQ(comEdit.captions.back(), Txt("txtModCommand"));
    ASSERT_NE(editedSeen, nullptr);
    // The dialog works on a clone, so the stored command stays as it was until OK. The text
    // control must show this same clone.
    EXPECT_NE(editedSeen, before);
    EXPECT_EQ(shownInText, editedSeen);
    const auto* stored = dynamic_cast<const TermCommand*>(TriggerAt(0).conditions.Get(1));
    EXPECT_EQ(stored->value[0], 0);
    EXPECT_NE(stored->text.find("\"A\""), std::string::npos) << stored->text;
    EXPECT_EQ(tree.Selected(), Path({0, 0, 1}));
    EXPECT_EQ(editor->EditedCommand(), nullptr);
    EXPECT_EQ(commandText.Command(), nullptr);
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(ScenEditorTest, CancelledModifyKeepsTheCommand) {
    BuildSample();
    Select({0, 0, 1});
    changeCommand = [](TermCommand& command) { command.value[0] = 0; };
    pressOk = false;
    editor->Modify();
    // The script did change the value to 0, but in the clone only; the stored command still has 1.
    EXPECT_EQ(dynamic_cast<const TermCommand*>(TriggerAt(0).conditions.Get(1))->value[0], 1);
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(editor->EditedCommand(), nullptr);
}

TEST_F(ScenEditorTest, ModifyDoesNothingOnIfBlocksHeadingsAndPlaceholders) {
    BuildSample();
    // The IF block, a filled heading, the placeholder and an empty heading. The IF block counts as
    // an editable item and still opens no dialog.
    for (SelectionPath path :
         {Path({0, 1, 1}), Path({0, 1}), Path({1, 0, 0}), Path({0, 1, 1, 2})}) {
        tree.Click(path);
        editor->Modify();
    }
    EXPECT_TRUE(comEdit.captions.empty());
    EXPECT_TRUE(enterString.captions.empty());
}

// --- deleting

TEST_F(ScenEditorTest, DeletingTheLastConditionSelectsTheHeadingShowingALWAYS) {
    AppendTrigger("A").conditions.Append(MakeCommand("Always"));
    editor->RefreshTree();
    Select({0, 0, 0});
    const int notificationsBefore = tree.notifications;
    editor->DeleteItem();

    EXPECT_EQ(TriggerAt(0).conditions.Count(), 0);
    // The editor first asks for the previous item, as after deleting the last of several. As the
    // list is now empty, it then goes up to the heading.
    EXPECT_EQ(tree.actions, (std::vector<int>{kTreeSelectPrevious2, kTreeSelectParent}));
    EXPECT_EQ(tree.Selected(), Path({0, 0}));
    EXPECT_EQ(tree.SelectedText(), "&w" + Txt("txtCONDITION"));
    const TreeItem* heading = tree.view.Selected();
    ASSERT_EQ(heading->children.size(), 1u);
    EXPECT_EQ(heading->children[0]->text, "&y" + Txt("txtALWAYS"));
    EXPECT_EQ(tree.notifications, notificationsBefore);
    EXPECT_EQ(editor->CurrentKind(), ConditionList);
    // The heading is selected, not the placeholder below it, so the index is -1 and not 0.
    EXPECT_EQ(editor->CurrentIndex(), -1);
    EXPECT_FALSE(editor->HasEditableItem());
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(ScenEditorTest, DeletingTheLastOfSeveralSelectsThePrevious) {
    BuildSample();
    // The second of two THEN actions. Nothing follows it, so the selection steps back from index 1
    // to 0.
    Select({0, 1, 1, 1, 1});
    editor->DeleteItem();
    EXPECT_EQ(IfOf(TriggerAt(0), 1).thenActions.Count(), 1);
    EXPECT_EQ(tree.Selected(), Path({0, 1, 1, 1, 0}));
    EXPECT_EQ(editor->CurrentIndex(), 0);
    EXPECT_EQ(editor->CurrentKind(), ThenList);
    EXPECT_TRUE(editor->HasEditableItem());
}

TEST_F(ScenEditorTest, DeletingInTheMiddleSelectsTheItemThatTookItsPlace) {
    BuildSample();
    Select({0, 0, 0});
    editor->DeleteItem();
    ASSERT_EQ(TriggerAt(0).conditions.Count(), 1);
    EXPECT_EQ(FunctionOf(TriggerAt(0).conditions.Get(0)), "TriggerFired");
    // The next condition moves up to index 0, the path already selected, so the tree needs no
    // move. The editor must still take up the new command behind that path.
    EXPECT_EQ(tree.actions, std::vector<int>{});
    EXPECT_EQ(tree.Selected(), Path({0, 0, 0}));
    EXPECT_EQ(editor->CurrentItem(), TriggerAt(0).conditions.Get(0));
}

TEST_F(ScenEditorTest, DeletingTheOnlyTriggerLeavesNoSelection) {
    AppendTrigger("Only");
    editor->RefreshTree();
    Select({0});
    editor->DeleteItem();
    EXPECT_EQ(editor->Triggers().Count(), 0);
    EXPECT_TRUE(tree.view.Empty());
    EXPECT_EQ(editor->SelectedTriggerIndex(), -1);
    EXPECT_EQ(editor->CurrentList(), nullptr);
    // Without a selection there is nothing to copy, and the clipboard stays empty.
    editor->CopyItem();
    EXPECT_EQ(editor->ClipboardItem(), nullptr);
}

TEST_F(ScenEditorTest, DeletingATriggerRenumbersTriggerArguments) {
    AppendTrigger("T0");
    AppendTrigger("T1");
    CommandBlock& t2 = AppendTrigger("T2");
    AppendTrigger("T3");
    // The three arguments cover the cases of deleting trigger 1: the deleted trigger itself, one
    // behind it and one before it.
    t2.conditions.Append(MakeCommand("TriggerFired", {1}));
    t2.actions.Append(MakeCommand("RunTrigger", {3}));
    t2.actions.Append(MakeCommand("RunTrigger", {0}));
    // The commands were appended directly to the lists, so their texts are built here to name the
    // triggers as numbered before the deletion.
    editor->UpdateTexts();
    editor->RefreshTree();
    Select({2, 1, 0}); // something else than the trigger first
    Select({1});
    editor->DeleteItem();

    ASSERT_EQ(Names(editor->Triggers()), (std::vector<std::string>{"T0", "T2", "T3"}));
    const CommandBlock& moved = TriggerAt(1);
    const auto* fired = dynamic_cast<const TermCommand*>(moved.conditions.Get(0));
    const auto* runLast = dynamic_cast<const TermCommand*>(moved.actions.Get(0));
    const auto* runFirst = dynamic_cast<const TermCommand*>(moved.actions.Get(1));
    // An argument naming the deleted trigger becomes -1. Numbers behind it go down by one, so 3
    // becomes 2 and still means T3; numbers before it stay, so 0 remains 0.
    EXPECT_EQ(fired->value[0], -1);
    EXPECT_EQ(fired->text.find("T1"), std::string::npos) << fired->text;
    EXPECT_EQ(runLast->value[0], 2);
    EXPECT_NE(runLast->text.find("\"T3\""), std::string::npos) << runLast->text;
    EXPECT_EQ(runFirst->value[0], 0);
    // The selection was reset and then taken from the tree: the trigger that
    // took the deleted one's place.
    EXPECT_EQ(editor->SelectedTriggerIndex(), 1);
    EXPECT_EQ(editor->CurrentKind(), TriggerList);
    EXPECT_EQ(editor->CurrentIndex(), 1);
    EXPECT_EQ(editor->CurrentIfBlock(), nullptr);
}

// --- moving

TEST_F(ScenEditorTest, MovingTheFirstUpOrTheLastDownChangesNothing) {
    BuildSample();
    Select({0, 0, 0});
    editor->MoveItemUp();
    EXPECT_EQ(FunctionOf(TriggerAt(0).conditions.Get(0)), "Always");
    EXPECT_EQ(tree.Selected(), Path({0, 0, 0}));
    Select({0, 0, 1});
    editor->MoveItemDown();
    EXPECT_EQ(FunctionOf(TriggerAt(0).conditions.Get(1)), "TriggerFired");
    EXPECT_EQ(tree.Selected(), Path({0, 0, 1}));
    // The tree is asked to move although the list did not change. It has nowhere to go at either
    // end, so the selection stays.
    EXPECT_EQ(tree.actions, (std::vector<int>{kTreeSelectPrevious, kTreeSelectNext}));
    EXPECT_FALSE(editor->IsModified());
}

TEST_F(ScenEditorTest, MovedItemStaysSelected) {
    BuildSample();
    Select({0, 1, 1, 1, 0});
    const int notificationsBefore = tree.notifications;
    editor->MoveItemDown();
    // The two THEN actions changed places, and the selection follows the moved one to index 1.
    EXPECT_EQ(FunctionOf(IfOf(TriggerAt(0), 1).thenActions.Get(1)), "PreserveTrigger");
    EXPECT_EQ(tree.Selected(), Path({0, 1, 1, 1, 1}));
    EXPECT_EQ(editor->CurrentIndex(), 1);
    editor->MoveItemUp();
    EXPECT_EQ(FunctionOf(IfOf(TriggerAt(0), 1).thenActions.Get(0)), "PreserveTrigger");
    EXPECT_EQ(editor->CurrentIndex(), 0);
    EXPECT_EQ(tree.notifications, notificationsBefore);
    // Back at index 0 of two: nothing above it to change places with, one action below.
    EXPECT_FALSE(editor->CanMoveUp());
    EXPECT_TRUE(editor->CanMoveDown());
}

TEST_F(ScenEditorTest, MovingTriggersSwapsTheirNumbersInTriggerArguments) {
    BuildSample(); // A runs trigger 0 (itself) and tests trigger 1 (B)
    Select({0});
    editor->MoveItemDown();
    ASSERT_EQ(Names(editor->Triggers()), (std::vector<std::string>{"B", "A"}));
    CommandBlock& a = TriggerAt(1);
    // A and B exchange numbers 0 and 1. The condition testing B goes from 1 to 0, and the action
    // running A itself from 0 to 1.
    EXPECT_EQ(dynamic_cast<const TermCommand*>(a.conditions.Get(1))->value[0], 0);
    EXPECT_EQ(dynamic_cast<const TermCommand*>(IfOf(a, 1).thenActions.Get(1))->value[0], 1);
    EXPECT_EQ(editor->SelectedTriggerIndex(), 1);
    EXPECT_EQ(tree.Selected(), Path({1}));
}

TEST_F(ScenEditorTest, MoveGuardsNeedAnItem) {
    BuildSample();
    Select({0, 1}); // a heading: index -1
    editor->MoveItemUp();
    editor->MoveItemDown();
    EXPECT_EQ(tree.actions, std::vector<int>{});
    EXPECT_FALSE(editor->CanMoveUp());
    EXPECT_FALSE(editor->CanMoveDown());
}

// --- copy and paste

struct PasteCase {
    const char* label;
    SelectionPath source;
    SelectionPath target;
    // Whether the source item is allowed in the list that the target path names.
    bool pasted;
};

class PasteCompatibility : public ScenEditorTest, public ::testing::WithParamInterface<PasteCase> {
protected:
    // Counts triggers, conditions and actions, including those inside IF blocks, so an item pasted
    // into a wrong list shows as well. One level is enough, as IF blocks are not nested.
    int Total() {
        int total = editor->Triggers().Count();
        for (const auto& command : editor->Triggers()) {
            auto& trigger = static_cast<CommandBlock&>(*command);
            total += trigger.conditions.Count() + trigger.actions.Count();
            for (const auto& action : trigger.actions)
                if (auto* ifBlock = dynamic_cast<IfBlock*>(action.get()))
                    total += ifBlock->conditions.Count() + ifBlock->thenActions.Count() +
                             ifBlock->elseActions.Count();
        }
        return total;
    }
};

TEST_P(PasteCompatibility, KindsDecideWhereAnItemGoes) {
    const PasteCase& c = GetParam();
    SCOPED_TRACE(c.label);
    BuildSample();
    tree.Click(c.source);
    editor->CopyItem();
    ASSERT_NE(editor->ClipboardItem(), nullptr);
    const int before = Total();
    tree.Click(c.target);
    editor->PasteItem();
    const int added = Total() - before;
    if (!c.pasted) {
        EXPECT_EQ(added, 0);
        return;
    }
    // A trigger or an IF block brings its contents along. Trigger A adds eight: itself, two
    // conditions, two actions, and the IF block's one condition and two THEN actions.
    EXPECT_GE(added, 1);
    EXPECT_NE(editor->ClipboardItem(), nullptr); // kept for another paste
}

// Conditions go between trigger and IF conditions, and single actions between action, THEN and
// ELSE lists. An IF block fits only a trigger's own action list, and a trigger only the trigger
// list.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasteCompatibility,
    ::testing::Values(
        PasteCase{"trigger into triggers", Path({0}), Path({1}), true},
        PasteCase{"trigger into conditions", Path({0}), Path({0, 0, 0}), false},
        PasteCase{"trigger into actions", Path({0}), Path({0, 1, 0}), false},
        PasteCase{"condition into conditions", Path({0, 0, 0}), Path({0, 0, 1}), true},
        PasteCase{"condition onto ALWAYS", Path({0, 0, 0}), Path({1, 0, 0}), true},
        PasteCase{"condition into IF conditions", Path({0, 0, 0}), Path({0, 1, 1, 0, 0}), true},
        PasteCase{"condition into actions", Path({0, 0, 0}), Path({0, 1, 0}), false},
        PasteCase{"condition into THEN", Path({0, 0, 0}), Path({0, 1, 1, 1, 0}), false},
        PasteCase{"condition into triggers", Path({0, 0, 0}), Path({1}), false},
        PasteCase{"IF condition into conditions", Path({0, 1, 1, 0, 0}), Path({0, 0, 1}), true},
        PasteCase{"action into actions", Path({0, 1, 0}), Path({0, 1, 1}), true},
        PasteCase{"action into THEN", Path({0, 1, 0}), Path({0, 1, 1, 1, 1}), true},
        PasteCase{"action into empty ELSE", Path({0, 1, 0}), Path({0, 1, 1, 2}), true},
        PasteCase{"THEN action into actions", Path({0, 1, 1, 1, 0}), Path({0, 1, 0}), true},
        PasteCase{"action into conditions", Path({0, 1, 0}), Path({0, 0, 0}), false},
        PasteCase{"action into triggers", Path({0, 1, 0}), Path({0}), false},
        PasteCase{"IF block into actions", Path({0, 1, 1}), Path({0, 1, 0}), true},
        PasteCase{"IF block into empty actions", Path({0, 1, 1}), Path({1, 1}), true},
        PasteCase{"IF block into THEN", Path({0, 1, 1}), Path({0, 1, 1, 1, 0}), false},
        PasteCase{"IF block into ELSE", Path({0, 1, 1}), Path({0, 1, 1, 2}), false},
        PasteCase{"IF block into conditions", Path({0, 1, 1}), Path({0, 0, 0}), false}),
    LabelName<::testing::TestParamInfo<PasteCase>>);

TEST_F(ScenEditorTest, PasteGoesRightAfterTheSelectionOrToTheFrontOfAnEmptyList) {
    BuildSample();
    Select({0, 0, 1});
    editor->CopyItem();
    // The copy goes to index 1, between Always and the original, while the selection stays on
    // index 0.
    Select({0, 0, 0});
    editor->PasteItem();
    ASSERT_EQ(TriggerAt(0).conditions.Count(), 3);
    EXPECT_EQ(FunctionOf(TriggerAt(0).conditions.Get(1)), "TriggerFired");
    // The list gets its own copy, so later edits to the pasted command do not reach the clipboard.
    EXPECT_NE(TriggerAt(0).conditions.Get(1), editor->ClipboardItem());
    EXPECT_EQ(tree.Selected(), Path({0, 0, 0}));

    // The placeholder's index 0 names no command here, so the first paste goes to the front. The
    // second then goes behind it, and with two real conditions the placeholder is gone from the
    // tree.
    Select({1, 0, 0});
    editor->PasteItem();
    editor->PasteItem();
    EXPECT_EQ(TriggerAt(1).conditions.Count(), 2);
    EXPECT_EQ(tree.view.TopLevel()[1]->children[0]->children.size(), 2u);
}

TEST_F(ScenEditorTest, PastedTriggerShiftsTheNumbersBehindIt) {
    BuildSample(); // A tests trigger 1 (B) and runs trigger 0 (A)
    Select({0});
    editor->CopyItem();
    editor->PasteItem(); // the copy becomes trigger 1, B trigger 2
    ASSERT_EQ(Names(editor->Triggers()), (std::vector<std::string>{"A", "A", "B"}));
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        CommandBlock& a = TriggerAt(i);
        // B moved from 1 to 2, so the argument naming it follows in the original and in the copy
        // alike.
        EXPECT_EQ(dynamic_cast<const TermCommand*>(a.conditions.Get(1))->value[0], 2);
        // The number of the original A does not change. The copy therefore runs the original, not
        // itself.
        EXPECT_EQ(dynamic_cast<const TermCommand*>(IfOf(a, 1).thenActions.Get(1))->value[0], 0);
    }
    // The clipboard follows too: pasting again still names B and A.
    Select({2});
    editor->PasteItem();
    ASSERT_EQ(editor->Triggers().Count(), 4);
    // The first paste turned the clipboard's reference to B from 1 into 2. This one inserts at
    // index 3, behind B, so 2 is still right.
    EXPECT_EQ(dynamic_cast<const TermCommand*>(TriggerAt(3).conditions.Get(1))->value[0], 2);
}

TEST_F(ScenEditorTest, DuplicateAndCutAreCopyWithPasteAndWithDelete) {
    BuildSample();
    Select({0, 1, 0});
    editor->CopyItem();
    editor->PasteItem();
    EXPECT_EQ(TriggerAt(0).actions.Count(), 3);
    EXPECT_EQ(FunctionOf(TriggerAt(0).actions.Get(1)), "PreserveTrigger");

    // The duplicate pushed the IF block from index 1 to 2. It is copied and then deleted, and the
    // clipboard must still hold it, so what it keeps is separate from the list.
    Select({0, 1, 2});
    editor->CopyItem();
    editor->DeleteItem();
    EXPECT_EQ(TriggerAt(0).actions.Count(), 2);
    ASSERT_NE(dynamic_cast<const IfBlock*>(editor->ClipboardItem()), nullptr);
    EXPECT_EQ(editor->ClipboardKind(), ActionList);
}

TEST_F(ScenEditorTest, PasteWithAnEmptyClipboardDoesNothing) {
    BuildSample();
    Select({0, 0, 0});
    editor->PasteItem();
    EXPECT_EQ(TriggerAt(0).conditions.Count(), 2);
    EXPECT_EQ(tree.refreshes, 2); // the set-up's and BuildSample's, none more
}

TEST_F(ScenEditorTest, ClipboardSurvivesClose) {
    BuildSample();
    Select({0});
    editor->CopyItem();
    editor->ResetObjects();
    editor->SetLoaded(false);
    editor->RefreshTree();
    editor->PasteItem(); // Paste needs a loaded scenario
    EXPECT_EQ(editor->Triggers().Count(), 0);

    // The item copied before the scenario was emptied is pasted into a new one, behind its only
    // trigger.
    editor->SetLoaded(true);
    AppendTrigger("New");
    editor->RefreshTree();
    Select({0});
    editor->PasteItem();
    EXPECT_EQ(Names(editor->Triggers()), (std::vector<std::string>{"New", "A"}));
}

// --- selection state after the trigger list changed

TEST_F(ScenEditorTest, ResetObjectsForgetsTheSelection) {
    BuildSample();
    Select({0, 1, 1, 1, 1});
    editor->ResetObjects();
    EXPECT_EQ(editor->SelectedTriggerIndex(), -1);
    EXPECT_EQ(editor->CurrentList(), nullptr);
    EXPECT_EQ(editor->CurrentIndex(), -1);
    EXPECT_EQ(editor->CurrentIfBlock(), nullptr);
    EXPECT_EQ(editor->CurrentKind(), NoList);
}

TEST_F(ScenEditorTest, EditsAfterTheTriggersWereClearedBehindItsBackDoNothing) {
    BuildSample();
    Select({0, 1, 1, 1, 1});
    editor->CopyItem();
    // The trigger list emptied by the scenario itself (as opening a mission does).
    static_cast<Scenario&>(*editor).ResetObjects();
    // The editor was not told of the change, so what it remembers from the click is out of date.
    // These calls must notice the empty list and not give out addresses inside deleted blocks.
    EXPECT_EQ(editor->SelectedTriggerIndex(), -1);
    EXPECT_EQ(editor->CurrentList(), nullptr);
    EXPECT_EQ(editor->CurrentIfBlock(), nullptr);
    EXPECT_FALSE(editor->HasEditableItem());
    editor->CopyItem();
    editor->PasteItem();
    editor->DeleteItem();
    editor->MoveItemUp();
    editor->MoveItemDown();
    editor->Modify();
    editor->AddCondition();
    editor->AddAction();
    EXPECT_EQ(editor->Triggers().Count(), 0);
    EXPECT_TRUE(comNew.captions.empty());
    EXPECT_TRUE(comEdit.captions.empty());
    // Copying without a selection leaves the earlier item on the clipboard; it does not clear it.
    ASSERT_NE(editor->ClipboardItem(), nullptr);
}

// --- the modified flag

TEST_F(ScenEditorTest, ModifiedFlagFollowsTheEdits) {
    BuildSample();
    struct Step {
        const char* label;
        SelectionPath path;
        std::function<void()> run;
        bool modifies;
    };
    // The steps share one scenario and build on each other. The copy fills the clipboard for the
    // paste, which adds a third condition; the move changes the first two round; the delete takes
    // the second away. OK stays switched off from "cancelled command" until a later step sets it
    // again.
    const std::vector<Step> steps = {
        {"copy", Path({0, 0, 0}), [this] { editor->CopyItem(); }, false},
        {"selection", Path({0, 1, 0}), [] {}, false},
        {"cancelled name", Path({0}),
         [this] {
             attempts = {};
             editor->Modify();
         },
         false},
        {"cancelled command", Path({0, 1, 0}),
         [this] {
             pressOk = false;
             editor->Modify();
         },
         false},
        {"move that moves nothing", Path({0}), [this] { editor->MoveItemUp(); }, false},
        {"paste", Path({0, 0, 1}), [this] { editor->PasteItem(); }, true},
        {"move", Path({0, 0, 1}), [this] { editor->MoveItemUp(); }, true},
        {"delete", Path({0, 0, 1}), [this] { editor->DeleteItem(); }, true},
        {"accepted unchanged command", Path({0, 1, 0}),
         [this] {
             // OK alone does not count as an edit: the clone comes back equal to the stored
             // command, so the flag stays off.
             pressOk = true;
             editor->Modify();
         },
         false},
        {"accepted command", Path({0, 1, 1, 1, 1}),
         [this] {
             pressOk = true;
             // The action has the value 0 at this point, so 1 is a real change.
             changeCommand = [](TermCommand& command) { command.value[0] = 1; };
             editor->Modify();
             changeCommand = nullptr;
         },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        // Cleared before the click, so a selection that set the flag would be caught too.
        editor->SetModified(false);
        tree.Click(step.path);
        step.run();
        EXPECT_EQ(editor->IsModified(), step.modifies);
    }
}

// --- other control events

TEST_F(ScenEditorTest, FormationListAsksForTheRecordAtAnIndex) {
    ASSERT_FALSE(editor->Orders().empty());
    EXPECT_EQ(editor->OnControlEvent(kSlotFormationList, {0, {}}).formation, &editor->Orders()[0]);
    // The number of records is the first index past the end. It and -1 must both give no record
    // instead of reading outside the list.
    const int past = static_cast<int>(editor->Orders().size());
    EXPECT_EQ(editor->OnControlEvent(kSlotFormationList, {past, {}}).formation, nullptr);
    EXPECT_EQ(editor->OnControlEvent(kSlotFormationList, {-1, {}}).formation, nullptr);
    EXPECT_EQ(editor->OnControlEvent(57, {0, {}}).value, 0);
}

TEST_F(ScenEditorTest, EmptySlotsMakeEveryDialogANoOp) {
    ControlTable empty;
    // The tree is the one control set, because reading the selection without it is an error; the
    // dialogs are left out.
    empty.Set(kSlotScenarioTree, &tree);
    ScenEditor bare(empty, onGame->game.Game());
    // Making the editor enters it in the table as the controller, without a separate call.
    EXPECT_EQ(empty.Controller(), &bare);
    bare.SetLoaded(true);
    bare.ResetObjects();
    bare.AddTrigger();
    EXPECT_EQ(bare.Triggers().Count(), 0);
    EXPECT_EQ(bare.OnControlEvent(kSlotFunctionTree).value, 0);
    EXPECT_EQ(bare.EditedCommand(), nullptr);
}

} // namespace
