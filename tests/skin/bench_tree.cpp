// SetTree plus paint of a scenario-sized tree: 256 triggers with 20 actions
// each, all expanded, rebuilt keeping the view and painted.

#include "editor/skin/cool_tree_ctrl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::skin;

namespace {

// QApplication keeps references to argc and argv, so they are static and live as long as it does.
// The 0 passed to setenv leaves a platform chosen by the caller in force.
QApplication& App() {
    static int argc = 1;
    static char name[] = "skin-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A trigger takes 24 rows when open: itself, two headings, one condition and 20 actions. That
// makes 256 * 24 = 6144 rows.
TextTree ScenarioTree() {
    TextTree tree;
    for (int t = 0; t < 256; ++t) {
        TextNode* trigger = AddNode(tree, "&bTrigger number " + std::to_string(t));
        TextNode* conditions = trigger->Add("&wCONDITION");
        conditions->Add("&yTimer <Siege clock " + std::to_string(t) + "> has run out.");
        TextNode* actions = trigger->Add("&wACTION");
        for (int a = 0; a < 20; ++a)
            actions->Add("Move <Northern Guard " + std::to_string(a) + "> to <Ford of Kessa>.");
    }
    return tree;
}

void ExpandAll(TreeView& view, const TreeView::Items& items) {
    for (const auto& item : items) {
        view.SetExpanded(item.get(), true, false);
        ExpandAll(view, item->children);
    }
}

void BM_SetTreeAndPaint(benchmark::State& state) {
    App();
    QWidget window;
    window.resize(420, 620);
    // The window is the Qt parent and deletes the tree, so there is no delete here.
    auto* tree = new CoolTreeCtrl(&window);
    tree->setGeometry(10, 10, 400, 600);
    window.show();
    QApplication::processEvents();
    tree->SetTree(ScenarioTree());
    ExpandAll(tree->View(), tree->View().TopLevel());
    SelectionPath path;
    // Counted from 0: trigger 128, its ACTION heading, then action 10; -1 marks the unused levels.
    path.level = {128, 1, 10, -1, -1, -1, -1, -1};
    tree->SetSelectionPath(path);
    for (auto _ : state) {
        // SetTree consumes its tree, so each round needs a new one, built off the clock.
        state.PauseTiming();
        TextTree next = ScenarioTree();
        state.ResumeTiming();
        tree->SetTree(std::move(next));
        // repaint paints before it returns, while update would only queue the work outside the
        // measured time.
        tree->repaint();
    }
    state.counters["visible_rows"] = tree->View().VisibleCount();
}
BENCHMARK(BM_SetTreeAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
