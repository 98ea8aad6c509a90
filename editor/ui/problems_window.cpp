/*
 * Shows the problems as a flat tree in which row i stands for problems_[i]. ShowProblems replaces
 * the vector and the rows together, and ChosenPlace leads from the selected row back to the
 * problem's place in the scenario.
 */
#include "editor/ui/problems_window.h"

#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/dialog_layouts.h"

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

constexpr const char* kErrorMark = "&c";
constexpr const char* kWarningMark = "&y";

} // namespace

CProblemsWindow::CProblemsWindow(ControlTable& table, QWidget* parent)
    : SideWindow(kLayoutProblems, table, parent),
      list_(Widgets().As<CoolTreeCtrl>(kIdProblemList)) {
    text_ = TxtOr("txtProblemsTitle", "Problems");
    connect(list_, &CoolTreeCtrl::SelectionChanged, this, [this] {
        list_->ReadFromWindow();
        list_->update();
    });
    connect(list_, &CoolTreeCtrl::ItemDoubleClicked, this, [this] { GoToChosen(); });
}

std::string CProblemsWindow::ItemText(const Problem& problem, const Scenario& scenario) {
    std::string text = problem.severity == Severity::Error
                           ? kErrorMark + TxtOr("txtProblemError", "Error")
                           : kWarningMark + TxtOr("txtProblemWarning", "Warning");
    text += ": ";
    if (const CommandBlock* trigger = scenario.Trigger(problem.place.trigger))
        text += trigger->Name() + ": ";
    if (problem.where)
        text +=
            FillPlaces(TxtOr("txtProblemLine", "line %s:"), {std::to_string(problem.where->line)}) +
            " ";
    return text + problem.text;
}

void CProblemsWindow::ShowProblems(std::vector<Problem> problems, const Scenario& scenario) {
    // The old choice is read before problems_ is replaced, and remembered by its text, since the
    // same problem may stand in another row of the new list.
    const std::optional<SelectionPath> chosen = list_->GetSelectionPath();
    std::string chosenText;
    if (chosen && chosen->level[0] >= 0 && chosen->level[0] < static_cast<int>(problems_.size()))
        chosenText = problems_[static_cast<size_t>(chosen->level[0])].text;
    problems_ = std::move(problems);
    TextTree items;
    SelectionPath keep;
    for (size_t i = 0; i < problems_.size(); ++i) {
        AddNode(items, ItemText(problems_[i], scenario));
        // The first equal text wins, so among problems with the same text the choice can move to
        // the first of them.
        if (keep.IsNone() && !chosenText.empty() && problems_[i].text == chosenText)
            keep.level[0] = static_cast<int>(i);
    }
    // A problem that is gone hands the choice to the first row; an empty list keeps no selection.
    if (keep.IsNone() && !problems_.empty())
        keep.level[0] = 0;
    list_->SetTree(std::move(items));
    list_->SetSelectionPath(keep);
    list_->update();
}

void CProblemsWindow::OnShown() {
    list_->Refresh();
    list_->DoAction(kTreeShowStoredPath);
    list_->setFocus();
}

std::optional<CommandPlace> CProblemsWindow::ChosenPlace() const {
    const std::optional<SelectionPath> chosen = list_->GetSelectionPath();
    if (!chosen || chosen->level[0] < 0 || chosen->level[0] >= static_cast<int>(problems_.size()))
        return std::nullopt;
    return problems_[static_cast<size_t>(chosen->level[0])].place;
}

} // namespace plotwright::ui
