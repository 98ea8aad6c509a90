// The editor's window on a large mission (missiongen --large): opening it to
// the first painted tree, and single edits (add an action, delete a
// condition, move a trigger down) with everything the window does after them:
// the tree's rebuild, the enabled states, the repaint, and for the edit that
// runs a dialog the activation refresh that the dialog's closing brings.
// The offscreen platform, the real main window and its real tree; the dialog
// of "add an action" is answered by a stand-in that chooses the function at
// once, so the figure is the editor's own work, not the user's.

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/model/command_block.h"
#include "editor/model/editor_trees.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/dialog_layouts.h"
#include "editor/ui/scen_edit_dlg.h"
#include "tests/support/game_folder.h"
#include "tools/missiongen/large_mission.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;
using namespace plotwright::ui;

namespace {

namespace fs = std::filesystem;

QApplication& App() {
    static int argc = 1;
    static char name[] = "plotwright-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("VANTORRA_NO_DIALOGS", "1", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A copy of the sample game directory with the large missions of the asked
// sizes, and the main window started in it. Made once per program.
class LargeGame {
public:
    static LargeGame& Get() {
        static LargeGame game;
        return game;
    }

    CScenEditDlg& Window() { return *window_; }
    ScenEditor& Editor() { return *window_->Editor(); }
    CoolTreeCtrl& Tree() { return *window_->Tree(); }

    // Generates the mission of that many triggers (once) and opens it.
    void Open(int triggers) {
        if (!made_.count(triggers)) {
            missiongen::LargeMissionSize size;
            size.triggers = triggers;
            missiongen::GenerateLargeMission(Game(), size);
            made_[triggers] = true;
            // The generator loaded the strings of the same game directory.
        }
        window_->OpenStartMission(missiongen::LargeMissionName({triggers, 20}), Game());
    }

    ~LargeGame() {
        window_.reset();
        fs::current_path(previous_);
    }

private:
    LargeGame() {
        App();
        previous_ = fs::current_path();
        folder_.CopyWholeSample();
        fs::current_path(Game());
        window_ = std::make_unique<CScenEditDlg>();
        window_->Initialise();
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get()))
            throw std::runtime_error("the main window was not shown");
        QCoreApplication::processEvents();
    }

    const fs::path& Game() const { return folder_.Game(); }

    // The game directory with the per-user state beside it (registry,
    // recovery files), as the tests have them.
    testsupport::GameFolder folder_{"vantorra-bench"};
    fs::path previous_;
    std::map<int, bool> made_;
    std::unique_ptr<CScenEditDlg> window_;
};

// Selects the tree item at a path as a click does.
void Click(LargeGame& game, SelectionPath path) {
    TreeView& view = game.Tree().View();
    view.SelectByUser(view.ItemAt(path));
    QCoreApplication::processEvents();
}

SelectionPath Path(std::initializer_list<int> levels) {
    SelectionPath path;
    int k = 0;
    for (int level : levels)
        path.level[static_cast<size_t>(k++)] = level;
    return path;
}

// The function tree of "add an action" and its dialog, answered at once with
// the function at a chooser position.
class ChosenFunction : public TreeCtrl {
public:
    explicit ChosenFunction(SelectionPath chosen) { path_ = chosen; }
};
class AcceptingDialog : public Dialog {
public:
    explicit AcceptingDialog(ScenEditor& editor) : editor_(editor) {}
    int RunModal(const std::string& caption) override {
        text_ = caption;
        editor_.OnControlEvent(kSlotFunctionTree);
        editor_.AcceptDialog();
        return kIdOk;
    }

private:
    ScenEditor& editor_;
};

// The chooser position of the first action whose caption is `caption`.
SelectionPath ActionChoice(ScenEditor& editor, const std::string& caption) {
    const TextTree chooser = BuildFunctionChooser(editor.Functions(), {false, false});
    for (size_t s = 0; s < chooser.size(); ++s)
        for (size_t i = 0; i < chooser[s]->children.size(); ++i)
            if (chooser[s]->children[i]->text == caption)
                return Path({static_cast<int>(s), static_cast<int>(i)});
    return {};
}

void OpenLargeMission(benchmark::State& state) {
    LargeGame& game = LargeGame::Get();
    const int triggers = static_cast<int>(state.range(0));
    game.Open(triggers); // generated outside the measurement
    for (auto _ : state) {
        game.Open(triggers);
        game.Tree().repaint();
    }
    state.counters["triggers"] = game.Editor().Triggers().Count();
    state.counters["rows"] = [&] {
        int rows = 0;
        const std::function<void(const TreeView::Items&)> count =
            [&](const TreeView::Items& items) {
                for (const auto& item : items) {
                    ++rows;
                    count(item->children);
                }
            };
        count(game.Tree().View().TopLevel());
        return rows;
    }();
}
BENCHMARK(OpenLargeMission)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);

// Runs a command as the menu does, then paints the tree.
void Edit(LargeGame& game, int command) {
    game.Window().RunCommand(command);
    QCoreApplication::processEvents();
    game.Tree().repaint();
}

void AddAction(benchmark::State& state) {
    LargeGame& game = LargeGame::Get();
    game.Open(static_cast<int>(state.range(0)));
    ScenEditor& editor = game.Editor();
    ControlTable& table = Controls();
    Control* functionTree = table.Get(kSlotFunctionTree);
    Control* comNew = table.Get(kSlotComNewDialog);
    ChosenFunction chosen(ActionChoice(editor, "Set a switch"));
    AcceptingDialog dialog(editor);
    table.Set(kSlotFunctionTree, &chosen);
    table.Set(kSlotComNewDialog, &dialog);
    int trigger = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Click(game, Path({trigger, 1, 0}));
        trigger = (trigger + 37) % editor.Triggers().Count();
        state.ResumeTiming();
        Edit(game, kCmdAddAction);
        // A real dialog's closing activates the window again.
        game.Window().Activated(false);
        game.Tree().repaint();
    }
    table.Set(kSlotFunctionTree, functionTree);
    table.Set(kSlotComNewDialog, comNew);
}
BENCHMARK(AddAction)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);

void DeleteCondition(benchmark::State& state) {
    LargeGame& game = LargeGame::Get();
    game.Open(static_cast<int>(state.range(0)));
    ScenEditor& editor = game.Editor();
    int trigger = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Two conditions each: the first of a trigger that still has one.
        while (static_cast<CommandBlock*>(editor.Triggers().Get(trigger))->conditions.Count() == 0)
            trigger = (trigger + 1) % editor.Triggers().Count();
        Click(game, Path({trigger, 0, 0}));
        state.ResumeTiming();
        Edit(game, kCmdDelete);
    }
}
BENCHMARK(DeleteCondition)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);

void MoveTriggerDown(benchmark::State& state) {
    LargeGame& game = LargeGame::Get();
    game.Open(static_cast<int>(state.range(0)));
    int trigger = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Click(game, Path({trigger}));
        trigger = (trigger + 41) % (game.Editor().Triggers().Count() - 1);
        state.ResumeTiming();
        Edit(game, kCmdMoveDown);
    }
}
BENCHMARK(MoveTriggerDown)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
