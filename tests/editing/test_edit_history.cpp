// The edit history through the ScenEditor's own operations on fake controls:
// every kind of step is undone to the export it had before and redone to the
// export after it, byte for byte; the redo branch, the saved state and the
// limit of 200 steps; the map re-read that removes commands.

#include "editor/files/mission_export.h"
#include "editor/files/script_reader.h"
#include "scen_editor_fixture.h"

#include <gtest/gtest.h>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace editingtest;

namespace {

// Drives the editor through scripted edits on the sample mission and compares whole exports, so a
// change that reaches the exported text counts even if no single check looks for it. A test
// selects a tree node, sets the answers the fake dialogs will give, then calls an editor operation
// that reads both. Undo and redo are judged on three things together: the exported text, the step
// count and names, and the modified flag, which depends on the position in the history. The
// answers live in the fixture and stay set until changed, so they must be in place before the call
// that opens a dialog.
class EditHistoryTest : public ScenEditorTest {
public:
    void SetUp() override {
        ScenEditorTest::SetUp();
        BuildSample();
    }

    std::string Export() { return ExportOf(*editor); }
};

// One edit and the step it must leave. The edit gets the fixture as a parameter because the table
// is built outside any test, where no editor exists yet. It may call several operations, but
// together they must record exactly one step.
struct StepCase {
    const char* label;
    SelectionPath select;
    std::function<void(EditHistoryTest&)> edit;
    StepKind kind;
};

// The base fixture is already a gtest test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class EveryStep : public EditHistoryTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EveryStep, UndoesToTheExportBeforeAndRedoesToTheExportAfter) {
    const StepCase& c = GetParam();
    // Selecting comes before the first export, so the edit alone accounts for any difference
    // between the two texts.
    tree.Click(c.select);
    const std::string before = Export();
    c.edit(*this);
    const std::string after = Export();
    // Fatal, because with equal exports the undo and redo comparisons below would pass without
    // proving anything.
    ASSERT_NE(after, before) << "the edit changed nothing";
    ASSERT_TRUE(editor->CanUndo());
    EXPECT_EQ(editor->UndoName(), StepName(c.kind));
    EXPECT_EQ(editor->History().Steps(), 1);
    EXPECT_TRUE(editor->IsModified());

    editor->Undo();
    // Comparing inside EXPECT_TRUE keeps two complete exports out of the failure message.
    EXPECT_TRUE(Export() == before) << "the undone export differs";
    EXPECT_FALSE(editor->IsModified()) << "back at the saved state";
    EXPECT_FALSE(editor->CanUndo());
    ASSERT_TRUE(editor->CanRedo());
    EXPECT_EQ(editor->RedoName(), StepName(c.kind));

    editor->Redo();
    EXPECT_TRUE(Export() == after) << "the redone export differs";
    EXPECT_TRUE(editor->IsModified());
    // The tree shows the model as it is.
    EXPECT_EQ(tree.view.TopLevel().size(), static_cast<size_t>(editor->Triggers().Count()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryStep,
    ::testing::Values(
        StepCase{"add trigger", Path({1}), [](EditHistoryTest& test) { test.editor->AddTrigger(); },
                 StepKind::AddTrigger},
        StepCase{"add condition", Path({1, 0}),
                 [](EditHistoryTest& test) {
                     test.chooseCaption = "Switch is on";
                     test.fillArguments = [](TermCommand& command) {
                         command.function->MarkSlotsFilled();
                         command.value[0] = 2;
                     };
                     test.editor->AddCondition();
                 },
                 StepKind::AddCondition},
        StepCase{"add action", Path({1, 1}),
                 [](EditHistoryTest& test) {
                     test.chooseCaption = "Keep this trigger";
                     test.editor->AddAction();
                 },
                 StepKind::AddAction},
        StepCase{"add IF block", Path({1, 1}),
                 [](EditHistoryTest& test) {
                     // The same AddAction call as in the case above, but the chosen caption
                     // decides the kind of step: an IF block is recorded as AddIfBlock, not
                     // AddAction.
                     test.chooseCaption = "IF block";
                     test.editor->AddAction();
                 },
                 StepKind::AddIfBlock},
        StepCase{"rename trigger", Path({1}),
                 [](EditHistoryTest& test) {
                     test.attempts = {"Renamed"};
                     test.editor->Modify();
                 },
                 StepKind::RenameTrigger},
        StepCase{"modify condition", Path({0, 0, 1}),
                 [](EditHistoryTest& test) {
                     // The new value has to differ from the one in the sample, since OK on an
                     // unchanged command records no step.
                     test.changeCommand = [](TermCommand& command) { command.value[0] = 0; };
                     test.editor->Modify();
                 },
                 StepKind::ModifyCondition},
        StepCase{"modify action", Path({0, 1, 1, 1, 1}),
                 [](EditHistoryTest& test) {
                     test.changeCommand = [](TermCommand& command) { command.value[0] = 1; };
                     test.editor->Modify();
                 },
                 StepKind::ModifyAction},
        StepCase{"delete trigger", Path({0}),
                 [](EditHistoryTest& test) { test.editor->DeleteItem(); }, StepKind::DeleteTrigger},
        StepCase{"delete condition", Path({0, 0, 1}),
                 [](EditHistoryTest& test) { test.editor->DeleteItem(); },
                 StepKind::DeleteCondition},
        StepCase{"delete action", Path({0, 1, 0}),
                 [](EditHistoryTest& test) { test.editor->DeleteItem(); }, StepKind::DeleteAction},
        StepCase{"delete IF block", Path({0, 1, 1}),
                 [](EditHistoryTest& test) { test.editor->DeleteItem(); }, StepKind::DeleteIfBlock},
        StepCase{"cut action", Path({0, 1, 0}),
                 [](EditHistoryTest& test) { test.editor->CutItem(); }, StepKind::CutAction},
        StepCase{"paste condition", Path({0, 0, 1}),
                 [](EditHistoryTest& test) {
                     // Copying must not count as a step: the test expects one step after the copy
                     // and the paste together.
                     test.editor->CopyItem();
                     test.editor->PasteItem();
                 },
                 StepKind::PasteCondition},
        StepCase{"duplicate trigger", Path({0}),
                 [](EditHistoryTest& test) { test.editor->DuplicateItem(); },
                 StepKind::DuplicateTrigger},
        StepCase{"duplicate IF block", Path({0, 1, 1}),
                 [](EditHistoryTest& test) { test.editor->DuplicateItem(); },
                 StepKind::DuplicateIfBlock},
        StepCase{"move up", Path({1}), [](EditHistoryTest& test) { test.editor->MoveItemUp(); },
                 StepKind::MoveUp},
        StepCase{"move down", Path({0, 0, 0}),
                 [](EditHistoryTest& test) { test.editor->MoveItemDown(); }, StepKind::MoveDown}),
    [](const auto& testInfo) {
        // gtest accepts only letters, digits and underscores in these names, so "add IF block"
        // becomes "add_IF_block". Labels must stay distinct after this replacement.
        std::string name;
        for (const char* c = testInfo.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(EditHistoryTest, TheUndoneItemIsSelectedAndTheRestOfTheTreeKeepsItsShape) {
    // Trigger B expanded, the action of A deleted, then undone.
    Select({1, 0});
    ASSERT_TRUE(tree.view.TopLevel()[1]->expanded);
    Select({0, 1, 0});
    editor->DeleteItem();
    editor->Undo();
    EXPECT_EQ(tree.Selected(), Path({0, 1, 0}));
    EXPECT_TRUE(tree.view.TopLevel()[0]->expanded);
    EXPECT_TRUE(tree.view.TopLevel()[1]->expanded) << "another trigger's state stays";
    // The editor keeps its own list and index beside the tree's selection. Both must name the
    // restored action, or the next operation would act on another item than the one highlighted.
    EXPECT_EQ(editor->CurrentKind(), ActionList);
    EXPECT_EQ(editor->CurrentIndex(), 0);
}

TEST_F(EditHistoryTest, ANewEditAfterAnUndoDropsTheRedoSteps) {
    Select({1});
    editor->DeleteItem();
    editor->Undo();
    ASSERT_TRUE(editor->CanRedo());
    Select({0});
    editor->MoveItemDown();
    EXPECT_FALSE(editor->CanRedo());
    EXPECT_EQ(editor->UndoName(), StepName(StepKind::MoveDown));
    // One step, not two: the move took the place of the undone deletion.
    EXPECT_EQ(editor->History().Steps(), 1);
}

TEST_F(EditHistoryTest, ACancelledOrUnchangedEditAddsNoStep) {
    Select({0, 0, 1});
    // The callback still sets a new value, the same edit that makes a step in the table above;
    // only the refused dialog keeps it out of the model.
    pressOk = false;
    changeCommand = [](TermCommand& command) { command.value[0] = 0; };
    editor->Modify();
    pressOk = true;
    changeCommand = nullptr;
    editor->Modify(); // OK on the unchanged dialog
    Select({0, 0, 0});
    editor->MoveItemUp(); // the first moves nowhere
    attempts = {};
    editor->AddTrigger(); // cancelled
    EXPECT_EQ(editor->History().Steps(), 0);
    EXPECT_FALSE(editor->IsModified());
}

TEST_F(EditHistoryTest, TheModifiedFlagFollowsTheSavedState) {
    Select({1});
    editor->MoveItemUp();
    editor->SetModified(false); // saved
    EXPECT_FALSE(editor->IsModified());
    editor->Undo();
    EXPECT_TRUE(editor->IsModified());
    editor->Redo();
    EXPECT_FALSE(editor->IsModified()) << "redone back to what was saved";

    // A save that failed: no state is on disk.
    editor->SetModified(true);
    EXPECT_TRUE(editor->IsModified());
    // This returns to the very position that counted as saved above. Still being modified shows
    // that SetModified(true) dropped that mark instead of just raising a flag.
    editor->Undo();
    editor->Redo();
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(EditHistoryTest, PastTheLimitTheOldestStepsGoAndTheSavedStateWithThem) {
    Select({0});
    // Down on even turns and up on odd ones swaps the same trigger back and forth, so no move
    // stops at an end of the list and each turn records a step. With a limit of 200 that makes 220
    // steps, and the oldest 20 fall out.
    for (int i = 0; i < EditHistory::kLimit + 20; ++i) {
        if (i % 2 == 0)
            editor->MoveItemDown();
        else
            editor->MoveItemUp();
        if (i == 5)
            editor->SetModified(false);
    }
    EXPECT_EQ(editor->History().Steps(), EditHistory::kLimit);
    int undone = 0;
    while (editor->CanUndo()) {
        editor->Undo();
        ++undone;
    }
    // The history now stands after step 20. An even number of swaps gives the same trigger order
    // as after step 6, where the save was marked, so the flag below follows the position and not
    // the content.
    EXPECT_EQ(undone, EditHistory::kLimit);
    // The state saved after step 6 was forgotten: no position is saved now.
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(EditHistoryTest, AMapRereadThatRemovesCommandsIsAStepThatBringsThemBack) {
    // A command on the first zone of the map; the map then loses the zone.
    Select({1, 1});
    chooseCaption = "Send a group";
    fillArguments = [this](TermCommand& command) {
        command.function->MarkSlotsFilled();
        command.value[0] = 0;
        // An index into Zones(), so 0 picks the entry that the test renames further down.
        command.value[1] = 0;
        command.UpdateText(*editor);
    };
    editor->AddAction();
    ASSERT_EQ(TriggerAt(1).actions.Count(), 1);
    editor->SetModified(false);
    const std::string saved = Export();
    // A copy, because the entry itself is overwritten next and its old text is needed to put it
    // back.
    const std::string zone = editor->Zones()[0];

    // Renaming keeps the list as long as it was, so index 0 is still in range. The command can be
    // found invalid only by the zone's name.
    editor->Zones()[0] = "Gone from the map";
    // The return value is the number of commands removed, and the same number goes into the step's
    // name.
    EXPECT_EQ(editor->ValidateAfterMapReread(), 1);
    EXPECT_EQ(TriggerAt(1).actions.Count(), 0);
    EXPECT_EQ(editor->UndoName(), StepName(StepKind::MapChanged, 1));
    EXPECT_NE(editor->UndoName().find('1'), std::string::npos) << editor->UndoName();

    editor->Undo();
    ASSERT_EQ(TriggerAt(1).actions.Count(), 1);
    // Casting to a reference throws if the restored command has another type, which fails the test
    // at this point.
    const auto& back = dynamic_cast<const TermCommand&>(*TriggerAt(1).actions.Get(0));
    EXPECT_EQ(back.argumentName[1], zone) << "it keeps the zone it named";
    EXPECT_EQ(back.value[1], -1) << "which the map does not have";
    // The map has it again: the next re-read finds it, and all is as saved.
    editor->Zones()[0] = zone;
    // The re-read finds the index again from the kept name. As it removes nothing it adds no step,
    // so the history still stands where SetModified(false) marked it.
    EXPECT_EQ(editor->ValidateAfterMapReread(), 0);
    EXPECT_TRUE(Export() == saved) << "the export differs from the saved one";
    EXPECT_FALSE(editor->IsModified());
}

// If an empty re-read did record a step, reloading an unchanged map would mark the mission as
// modified.
TEST_F(EditHistoryTest, AReReadThatRemovesNothingAddsNoStep) {
    EXPECT_EQ(editor->ValidateAfterMapReread(), 0);
    EXPECT_EQ(editor->History().Steps(), 0);
    EXPECT_FALSE(editor->IsModified());
}

} // namespace
