#pragma once
// The ScenEditor driven through fake controls in a ControlTable, on a scenario
// made in a temporary copy of the sample game directory. The fake trees keep
// their items as the skinned tree does (a TreeView): the selection moves
// through the Control operations and user clicks only, and moves made on the
// editor's behalf raise no notification. The fake dialogs run a script while
// "shown", clear the accepted flag when they start and set it when the script
// presses OK.

#include "editor/control/control.h"
#include "editor/control/control_table.h"
#include "editor/control/tree_view.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/files/mission_export.h"
#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "tests/support/editor_on_game.h"
#include "tests/support/fake_controls.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/trees.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace editingtest {

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace testsupport;

// Everything a save writes of the editor's scenario, as one text.
inline std::string ExportOf(ScenEditor& editor) {
    const plotwright::files::MissionScript script = plotwright::files::MissionScriptText(editor);
    return plotwright::files::AddFileText(editor) + "\n--\n" + script.bytes + "\n--\n" +
           plotwright::files::PagesFileText(editor, script.pages) + "\n--\n" +
           editor.Description() + "\n--\n" + editor.PictureChoice();
}

inline bool AllSlotsFilled(const TermCommand& command) {
    for (int k = 0; k < command.function->slotCount; ++k)
        if (!command.function->slot[static_cast<size_t>(k)].filled)
            return false;
    return true;
}

class ScenEditorTest : public ::testing::Test {
public: // the tables of cases work on the fixture
    void SetUp() override {
        onGame = std::make_unique<EditorOnGame>(table);
        editor = onGame->editor.get();
        table.Set(kSlotScenarioTree, &tree);
        table.Set(kSlotEnterStringDialog, &enterString);
        table.Set(kSlotEnterStringEdit, &nameEdit);
        table.Set(kSlotFunctionTree, &functionTree);
        table.Set(kSlotComNewDialog, &comNew);
        table.Set(kSlotComNewPreview, &preview);
        table.Set(kSlotComEditDialog, &comEdit);
        table.Set(kSlotComEditText, &commandText);

        for (FakeDialog* dialog : {&enterString, &comNew, &comEdit})
            dialog->editor = editor;
        // The main window's answer to a selection change, and CComNew's.
        tree.onUserSelection = [this] { editor->UpdateSelection(); };
        functionTree.onUserSelection = [this] { editor->OnControlEvent(kSlotFunctionTree); };
        enterString.script = [this] { RunEnterString(); };
        comNew.script = [this] { RunComNew(); };
        comEdit.script = [this] { RunComEdit(); };

        ASSERT_TRUE(onGame->LoadSampleMap());
        editor->RefreshTree();
        editor->ResetHistory(); // a new mission, as the main window starts one
    }

    void TearDown() override { onGame.reset(); }

    // --- the dialogs' scripts
    // CEnterString: OK with each attempt in turn (nullopt: the proposed text);
    // the name check decides whether the dialog closes. Cancel when none passes.
    void RunEnterString() {
        proposed.push_back(nameEdit.Text());
        for (const std::optional<std::string>& attempt : attempts) {
            const std::string text = attempt.value_or(nameEdit.Text());
            editor->AcceptDialog();
            const int answer = editor->OnControlEvent(kSlotEnterStringEdit, {0, text}).value;
            nameAnswers.push_back(answer);
            if (answer == 1) {
                nameEdit.SetText(text);
                return;
            }
        }
        editor->SetDialogAccepted(false);
    }
    // CComNew: picks the function by caption, lets the test fill its arguments,
    // and presses OK when every argument place is filled.
    void RunComNew() {
        offered.push_back(functionTree.Tree().size());
        chooserSeen = CopyTree(functionTree.Tree());
        if (!chooseCaption.empty()) {
            const SelectionPath path = ChooserPath(functionTree.Tree(), chooseCaption);
            ASSERT_FALSE(path.IsNone()) << chooseCaption << " is not offered";
            functionTree.Click(path);
        } else if (!choosePath.IsNone()) {
            functionTree.Click(choosePath);
        }
        TermCommand* command = editor->EditedCommand();
        if (command && fillArguments)
            fillArguments(*command);
        if (pressOk && command && AllSlotsFilled(*command))
            editor->AcceptDialog();
    }
    void RunComEdit() {
        editedSeen = editor->EditedCommand();
        shownInText = commandText.Command();
        if (changeCommand && editor->EditedCommand())
            changeCommand(*editor->EditedCommand());
        if (pressOk)
            editor->AcceptDialog();
    }

    static TextTree CopyTree(const TextTree& tree) {
        TextTree copy;
        for (const auto& node : tree) {
            auto made = std::make_unique<TextNode>(node->text);
            made->children = CopyTree(node->children);
            copy.push_back(std::move(made));
        }
        return copy;
    }

    // --- building scenarios
    std::unique_ptr<TermCommand> MakeCommand(const std::string& name,
                                             std::initializer_list<int> values = {}) {
        Template* entry = editor->Functions().FindByName(name);
        EXPECT_NE(entry, nullptr) << name;
        auto command = std::make_unique<TermCommand>();
        command->SetFunction(entry);
        int a = 0;
        for (int v : values)
            command->value[static_cast<size_t>(a++)] = v;
        command->UpdateText(*editor);
        return command;
    }
    CommandBlock& AppendTrigger(const std::string& name) {
        auto trigger = std::make_unique<CommandBlock>();
        trigger->text = name;
        CommandBlock& made = *trigger;
        editor->Triggers().Append(std::move(trigger));
        return made;
    }
    // Trigger "A": conditions Always, TriggerFired(1); actions PreserveTrigger
    // and an IF block (IF Always; THEN PreserveTrigger, RunTrigger(0); no ELSE).
    // Trigger "B": empty.
    void BuildSample() {
        CommandBlock& a = AppendTrigger("A");
        a.conditions.Append(MakeCommand("Always"));
        a.conditions.Append(MakeCommand("TriggerFired", {1}));
        a.actions.Append(MakeCommand("PreserveTrigger"));
        auto ifBlock = std::make_unique<IfBlock>();
        ifBlock->conditions.Append(MakeCommand("Always"));
        ifBlock->thenActions.Append(MakeCommand("PreserveTrigger"));
        ifBlock->thenActions.Append(MakeCommand("RunTrigger", {0}));
        a.actions.Append(std::move(ifBlock));
        AppendTrigger("B");
        editor->UpdateTexts();
        editor->RefreshTree();
        // As a mission just opened: its history starts here, saved.
        editor->ResetHistory();
    }
    CommandBlock& TriggerAt(int i) {
        CommandBlock* trigger = editor->Trigger(i);
        EXPECT_NE(trigger, nullptr);
        return *trigger;
    }
    IfBlock& IfOf(CommandBlock& trigger, int action) {
        auto* ifBlock = dynamic_cast<IfBlock*>(trigger.actions.Get(action));
        EXPECT_NE(ifBlock, nullptr);
        return *ifBlock;
    }
    std::string FunctionOf(const Command* command) {
        auto* term = dynamic_cast<const TermCommand*>(command);
        return term && term->function ? term->function->name : "";
    }
    void Select(std::initializer_list<int> levels) { tree.Click(Path(levels)); }

    ControlTable table;
    FakeTree tree;
    FakeDialog enterString;
    Edit nameEdit;
    FakeTree functionTree;
    FakeDialog comNew;
    FakeDisplay preview;
    FakeDialog comEdit;
    FakeDisplay commandText;
    std::unique_ptr<EditorOnGame> onGame;
    ScenEditor* editor = nullptr;

    std::vector<std::optional<std::string>> attempts{std::nullopt};
    std::vector<std::string> proposed;
    std::vector<int> nameAnswers;
    std::string chooseCaption;
    SelectionPath choosePath;
    std::function<void(TermCommand&)> fillArguments;
    std::function<void(TermCommand&)> changeCommand;
    bool pressOk = true;
    std::vector<size_t> offered;
    TextTree chooserSeen;
    TermCommand* editedSeen = nullptr;
    TermCommand* shownInText = nullptr;
};

} // namespace editingtest
