// After every kind of edit the scenario tree redoes only the rows of the
// triggers that changed. These tests run each edit twice on the same mission:
// once on the real tree, which splices the changed triggers in, and once on a
// tree that rebuilds all its rows from the whole new tree, as every tree did
// before. Both must end the same: the rows, every item's expanded state, the
// selection, the first row shown and the stored selection path; and the tree
// held must be the scenario tree of the model. The history's state and the
// problems check, which also look again only at the changed triggers, must
// hold what a look at the whole scenario gives.

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/problems.h"
#include "editor/editing/scen_editor.h"
#include "editor/editing/scenario_state.h"
#include "editor/files/map_scenario.h"
#include "editor/model/command_block.h"
#include "editor/model/editor_trees.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/dialog_layouts.h"
#include "platform/host_path.h"
#include "tests/support/game_folder.h"
#include "tests/support/qt_app.h"
#include "tools/missiongen/large_mission.h"
#include "tools/missiongen/sample_mission.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;
using namespace plotwright::ui;

namespace {

namespace fs = std::filesystem;

// The tree that every tree was before: a splice rebuilds all its rows.
class FullRebuildTree : public CoolTreeCtrl {
protected:
    void RefreshSpliced(int, int, int) override { Refresh(); }
};

// The stand-ins of the dialogs the edits run: each accepts at once.
class NameDialog : public Dialog {
public:
    NameDialog(ScenEditor*& editor, Edit& field) : editor_(editor), field_(field) {}
    int RunModal(const std::string&) override {
        field_.SetText("Renamed " + std::to_string(++names_));
        editor_->AcceptDialog();
        return kIdOk;
    }

private:
    ScenEditor*& editor_;
    Edit& field_;
    int names_ = 0;
};
class ChoosingDialog : public Dialog {
public:
    explicit ChoosingDialog(ScenEditor*& editor) : editor_(editor) {}
    int RunModal(const std::string&) override {
        editor_->OnControlEvent(kSlotFunctionTree);
        editor_->AcceptDialog();
        return kIdOk;
    }

private:
    ScenEditor*& editor_;
};
// Changes the first number of the command being modified.
class ModifyingDialog : public Dialog {
public:
    explicit ModifyingDialog(ScenEditor*& editor) : editor_(editor) {}
    int RunModal(const std::string&) override {
        TermCommand& command = *editor_->EditedCommand();
        for (int a = 0; a < command.argumentCount; ++a)
            if (command.function->kind[a] == kArgChInt) {
                ++command.value[a];
                break;
            }
        command.UpdateText(*editor_);
        editor_->AcceptDialog();
        return kIdOk;
    }

private:
    ScenEditor*& editor_;
};

// One editor with its tree window and its dialogs.
struct Side {
    explicit Side(std::unique_ptr<CoolTreeCtrl> treeCtrl, const fs::path& game)
        : tree(treeCtrl.release()), nameDialog(editorRef, nameField), comNew(editorRef),
          comEdit(editorRef) {
        tree->setParent(&window);
        window.resize(360, 260);
        tree->setGeometry(0, 0, 340, 250); // 15 rows
        table.Set(kSlotEnterStringDialog, &nameDialog);
        table.Set(kSlotEnterStringEdit, &nameField);
        table.Set(kSlotFunctionTree, &functionTree);
        table.Set(kSlotComNewDialog, &comNew);
        table.Set(kSlotComEditText, &comEditText);
        table.Set(kSlotComEditDialog, &comEdit);
        table.Set(kSlotScenarioTree, tree);
        editor = std::make_unique<ScenEditor>(table, game);
        editorRef = editor.get();
        QObject::connect(tree, &CoolTreeCtrl::SelectionChanged,
                         [this] { editor->UpdateSelection(); });
        window.show();
    }

    ControlTable table;
    QWidget window;
    CoolTreeCtrl* tree; // owned by the window
    Edit nameField;
    TreeCtrl functionTree;
    SmartCtrl comEditText;
    ScenEditor* editorRef = nullptr;
    NameDialog nameDialog;
    ChoosingDialog comNew;
    ModifyingDialog comEdit;
    std::unique_ptr<ScenEditor> editor;
};

// What a tree window shows, for comparing two of them.
struct Shown {
    std::vector<std::string> items; // depth, expanded mark and text of every item
    std::vector<std::string> rows;  // the texts of the rows in display order
    SelectionPath selected;
    int firstRow = -1;
    SelectionPath stored;
    int scrollRows = 0;
};

void ListItems(const TreeView::Items& items, int depth, std::vector<std::string>& out) {
    for (const auto& item : items) {
        out.push_back(std::to_string(depth) + (item->expanded ? "+ " : "- ") + item->text);
        ListItems(item->children, depth + 1, out);
    }
}

Shown ShownBy(CoolTreeCtrl& tree) {
    Shown shown;
    const TreeView& view = tree.View();
    ListItems(view.TopLevel(), 0, shown.items);
    for (const TreeItem* item : view.VisibleItems())
        shown.rows.push_back(item->text);
    shown.selected = view.PathOf(view.Selected());
    shown.firstRow = view.FirstRow();
    shown.stored = tree.StoredPath();
    shown.scrollRows = view.VisibleCount();
    return shown;
}

std::vector<std::string> Texts(const TextTree& tree) {
    std::vector<std::string> texts;
    const std::function<void(const TextTree&, int)> list = [&](const TextTree& nodes, int depth) {
        for (const auto& node : nodes) {
            texts.push_back(std::to_string(depth) + " " + node->text);
            list(node->children, depth + 1);
        }
    };
    list(tree, 0);
    return texts;
}

SelectionPath Path(std::initializer_list<int> levels) {
    SelectionPath path;
    int k = 0;
    for (int level : levels)
        path.level[static_cast<size_t>(k++)] = level;
    return path;
}

// The chooser position of the function named `name`.
SelectionPath ChooserPathOf(ScenEditor& editor, const std::string& name, ChooserKind kind) {
    const TextTree chooser = BuildFunctionChooser(editor.Functions(), kind);
    for (size_t s = 0; s < chooser.size(); ++s)
        for (size_t i = 0; i < chooser[s]->children.size(); ++i) {
            const int index = ChosenFunctionIndex(editor.Functions(), kind, static_cast<int>(s),
                                                  static_cast<int>(i));
            if (index >= 0 && editor.Functions()[index].name == name)
                return Path({static_cast<int>(s), static_cast<int>(i)});
        }
    return {};
}

// The two sides on one mission: 30 generated triggers of 6 commands each
// (every fifth one with an IF block as its third action), with a view that
// has expanded triggers, an expanded heading under a collapsed trigger and a
// scrolled first row.
constexpr int kTriggers = 30;

class TreeRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::TestApp();
        ::setenv("VANTORRA_NO_DIALOGS", "1", 1);
        folder_ = std::make_unique<testsupport::GameFolder>("tree_rebuild");
        folder_->CopyWholeSample();
        game_ = folder_->Game();
        StringTable::Load(platform::GamePathFromHost(game_));
        fast_ = std::make_unique<Side>(std::make_unique<CoolTreeCtrl>(), game_);
        full_ = std::make_unique<Side>(std::make_unique<FullRebuildTree>(), game_);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fast_->window));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&full_->window));
        Both([](Side& side) {
            ScenEditor& editor = *side.editor;
            editor.ResetObjects();
            ASSERT_TRUE(plotwright::files::LoadMap(editor, missiongen::kSampleMap));
            editor.SetLoaded(true);
            missiongen::BuildSampleMission(editor);
            missiongen::BuildLargeMission(editor, {kTriggers, 6});
            editor.ResetHistory(); // as opening a mission does
            editor.RefreshTree();
            TreeView& view = side.tree->View();
            for (int t : {1, 3, 5, 8, 9, 10, 11, 20})
                ExpandAll(view, view.TopLevel()[static_cast<size_t>(t)].get());
            // An expanded heading under a collapsed trigger.
            view.SetExpanded(view.TopLevel()[7]->children[1].get(), true);
            view.SetFirstRow(6);
        });
    }

    void TearDown() override {
        fast_.reset();
        full_.reset();
        folder_.reset();
    }

    static void ExpandAll(TreeView& view, TreeItem* item) {
        view.SetExpanded(item, true, false);
        for (const auto& child : item->children)
            ExpandAll(view, child.get());
    }

    void Both(const std::function<void(Side&)>& step) {
        step(*fast_);
        step(*full_);
        QCoreApplication::processEvents();
    }

    // The two sides show the same, and their trees are the model's.
    void ExpectSame(const std::string& after) {
        const Shown fast = ShownBy(*fast_->tree);
        const Shown full = ShownBy(*full_->tree);
        EXPECT_EQ(fast.items, full.items) << after;
        EXPECT_EQ(fast.rows, full.rows) << after;
        EXPECT_EQ(fast.selected, full.selected) << after;
        EXPECT_EQ(fast.firstRow, full.firstRow) << after;
        EXPECT_EQ(fast.stored, full.stored) << after;
        EXPECT_EQ(fast.scrollRows, full.scrollRows) << after;
        EXPECT_EQ(Texts(fast_->tree->Tree()), Texts(BuildScenarioTree(*fast_->editor))) << after;
        EXPECT_EQ(fast_->editor->CurrentIndex(), full_->editor->CurrentIndex()) << after;
        EXPECT_EQ(fast_->editor->SelectedTriggerIndex(), full_->editor->SelectedTriggerIndex())
            << after;
        // The rows are really there, painted.
        EXPECT_EQ(fast_->tree->Render(), full_->tree->Render()) << after;
        // The history and the problems check, which look again only at the
        // triggers an edit marked, hold what a look at everything gives.
        const ScenEditor& editor = *fast_->editor;
        EXPECT_TRUE(InState(editor, editor.PictureChoice(), editor.History().Current())) << after;
        EXPECT_TRUE(editor.Problems() == CheckProblems(editor, editor.LeftOut())) << after;
    }

    std::unique_ptr<Side> fast_;
    std::unique_ptr<Side> full_;
    std::unique_ptr<testsupport::GameFolder> folder_;
    fs::path game_;
};

// One step of a case: a click on an item (the path), then an edit.
struct Step {
    SelectionPath click;
    std::function<void(ScenEditor&)> edit;
};
struct EditCase {
    const char* name;
    std::vector<Step> steps;
};
void PrintTo(const EditCase& edit, std::ostream* out) {
    *out << edit.name;
}

void Choose(ScenEditor& editor, const std::string& function, ChooserKind kind) {
    if (auto* tree = dynamic_cast<TreeCtrl*>(editor.Table().Get(kSlotFunctionTree)))
        tree->SetSelectionPath(ChooserPathOf(editor, function, kind));
}

const auto kAddTrigger = [](ScenEditor& e) { e.AddTrigger(); };
const auto kModify = [](ScenEditor& e) { e.Modify(); };
const auto kDelete = [](ScenEditor& e) { e.DeleteItem(); };
const auto kUp = [](ScenEditor& e) { e.MoveItemUp(); };
const auto kDown = [](ScenEditor& e) { e.MoveItemDown(); };
const auto kCopy = [](ScenEditor& e) { e.CopyItem(); };
const auto kPaste = [](ScenEditor& e) { e.PasteItem(); };
const auto kCut = [](ScenEditor& e) {
    e.CopyItem();
    e.DeleteItem();
};
const auto kDuplicate = [](ScenEditor& e) {
    e.CopyItem();
    e.PasteItem();
};
const auto kRefresh = [](ScenEditor& e) { e.RefreshTree(); };
auto AddCondition(const char* function) {
    return [function](ScenEditor& e) {
        Choose(e, function, {true, e.CurrentIfBlock() != nullptr});
        e.AddCondition();
    };
}
auto AddAction(const char* function) {
    return [function](ScenEditor& e) {
        Choose(e, function, {false, e.CurrentIfBlock() != nullptr});
        e.AddAction();
    };
}

class EveryEdit : public TreeRebuild, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EveryEdit, ShowsWhatTheFullRebuildShows) {
    ExpectSame("the start");
    int number = 0;
    for (const Step& step : GetParam().steps) {
        const std::string after = "step " + std::to_string(++number);
        Both([&](Side& side) {
            if (!step.click.IsNone()) {
                TreeView& view = side.tree->View();
                view.SelectByUser(view.ItemAt(step.click));
            }
        });
        Both([&](Side& side) { step.edit(*side.editor); });
        ExpectSame(after);
    }
}

const SelectionPath kNone;
constexpr int kLast = kTriggers - 1;

INSTANTIATE_TEST_SUITE_P(
    Edits, EveryEdit,
    ::testing::Values(
        EditCase{"AddTrigger", {{Path({5}), kAddTrigger}}},
        EditCase{"AddCondition", {{Path({3, 0}), AddCondition("IsSwitchOn")}}},
        EditCase{"AddAction", {{Path({3, 1, 2}), AddAction("SendGroup")}}},
        EditCase{"AddActionToCollapsedTrigger", {{Path({14}), AddAction("SendGroup")}}},
        EditCase{"AddIfBlock", {{Path({8, 1, 0}), AddAction("IfBlock")}}},
        EditCase{"AddConditionInsideIfBlock",
                 {{Path({10, 1, 2, 1, 0}), AddCondition("IsSwitchOn")}}},
        EditCase{"AddActionToElse", {{Path({10, 1, 2, 2, 0}), AddAction("SendGroup")}}},
        EditCase{"ModifyCommand", {{Path({4, 1, 0}), kModify}, {Path({9, 0, 1}), kModify}}},
        EditCase{"RenameTrigger", {{Path({2}), kModify}, {Path({20}), kModify}}},
        EditCase{"DeleteCondition", {{Path({9, 0, 0}), kDelete}}},
        EditCase{"DeleteBothConditions", {{Path({11, 0, 1}), kDelete}, {kNone, kDelete}}},
        EditCase{"DeleteAction", {{Path({5, 1, 3}), kDelete}}},
        EditCase{"DeleteIfBlock", {{Path({10, 1, 2}), kDelete}}},
        EditCase{"DeleteThenAction", {{Path({10, 1, 2, 1, 1}), kDelete}}},
        EditCase{"DeleteTrigger", {{Path({8}), kDelete}}},
        EditCase{"DeleteFirstTrigger", {{Path({0}), kDelete}}},
        EditCase{"DeleteLastTrigger", {{Path({kLast}), kDelete}}},
        EditCase{"DeleteTriggersInARow",
                 {{Path({4}), kDelete}, {kNone, kDelete}, {kNone, kDelete}}},
        EditCase{"MoveTriggerUp", {{Path({9}), kUp}, {kNone, kUp}}},
        EditCase{"MoveTriggerDown", {{Path({8}), kDown}, {kNone, kDown}}},
        EditCase{"MoveFirstTriggerUp", {{Path({0}), kUp}}},
        EditCase{"MoveLastTriggerDown", {{Path({kLast}), kDown}}},
        EditCase{"MoveActionDown", {{Path({3, 1, 0}), kDown}, {kNone, kDown}}},
        EditCase{"MoveConditionUp", {{Path({1, 0, 1}), kUp}}},
        EditCase{"CopyAndPasteTrigger", {{Path({11}), kCopy}, {Path({3}), kPaste}}},
        EditCase{"CutAndPasteAction", {{Path({5, 1, 1}), kCut}, {Path({9, 1, 0}), kPaste}}},
        EditCase{"DuplicateThenAction", {{Path({20, 1, 2, 1, 0}), kDuplicate}}},
        EditCase{"DuplicateTrigger", {{Path({1}), kDuplicate}}},
        EditCase{"RefreshWithoutChange", {{Path({3, 1, 1}), kRefresh}, {kNone, kRefresh}}},
        EditCase{"ManyEdits",
                 {{Path({3, 1, 2}), AddAction("SendGroup")},
                  {Path({1}), kDelete},
                  {Path({6}), kDown},
                  {Path({2, 0, 0}), kDelete},
                  {Path({0}), kModify},
                  {Path({12}), kAddTrigger}}}),
    [](const ::testing::TestParamInfo<EditCase>& edit) { return std::string(edit.param.name); });

// Collapsing a trigger hides its expanded rows; the next rebuild forgets them,
// so the splice after it must too, also on triggers that the edit left alone.
TEST_F(TreeRebuild, ATriggerCollapsedBetweenEditsForgetsItsOpenRows) {
    const auto modifyAt = [](const SelectionPath& path) {
        return [path](Side& side) {
            TreeView& view = side.tree->View();
            view.SelectByUser(view.ItemAt(path));
            side.editor->Modify();
        };
    };
    Both(modifyAt(Path({3, 1, 0}))); // every item's state is set once
    ExpectSame("the first edit");
    Both([](Side& side) {
        TreeView& view = side.tree->View();
        view.SetExpanded(view.TopLevel()[10].get(), false);
    });
    Both(modifyAt(Path({4, 1, 0})));
    ExpectSame("the edit after the collapse");
}

// Opening a mission shows every trigger collapsed: the window forgets its items
// and the stored path first, and the next tree is the whole new one.
TEST_F(TreeRebuild, OpeningShowsEveryTriggerCollapsed) {
    Both([](Side& side) {
        side.tree->SetSelectionPath(SelectionPath());
        side.tree->View().DeleteAll();
        side.editor->RefreshTree();
    });
    ExpectSame("the open");
    for (const auto& item : fast_->tree->View().TopLevel())
        EXPECT_FALSE(item->expanded);
}

// A tree whose window ends and is shown again is rebuilt whole from the tree it
// holds, and the next edit splices into that.
TEST_F(TreeRebuild, EditAfterTheWindowWasShownAgain) {
    Both([](Side& side) {
        side.window.hide();
        side.editor->RefreshTree();
        side.window.show();
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fast_->window));
    Both([](Side& side) {
        TreeView& view = side.tree->View();
        view.SelectByUser(view.ItemAt(Path({4, 1, 0})));
        side.editor->DeleteItem();
    });
    ExpectSame("the delete");
}

// A tree control that holds another tree than the one fed last gets the whole
// scenario tree again.
TEST_F(TreeRebuild, ATreeSetByAnotherGetsTheWholeTree) {
    Both([](Side& side) {
        TextTree other;
        AddNode(other, "other");
        side.tree->SetTree(std::move(other));
        side.editor->RefreshTree();
    });
    ExpectSame("the refresh");
}

} // namespace
