#pragma once
// CProblemsWindow: the problems of the mission, errors first, each with its
// severity, its trigger and what is wrong. Enter or a double click shows the
// problem's item in the main window's tree.

#include "editor/editing/problems.h"
#include "editor/ui/side_window.h"

#include <string>
#include <vector>

namespace plotwright::model {
class Scenario;
} // namespace plotwright::model

namespace plotwright::skin {
class CoolTreeCtrl;
} // namespace plotwright::skin

namespace plotwright::ui {

class CProblemsWindow : public SideWindow {
    Q_OBJECT
public:
    explicit CProblemsWindow(control::ControlTable& table, QWidget* parent = nullptr);

    // Shows the problems of the scenario; the item chosen stays chosen when
    // the same problem is still listed.
    void ShowProblems(std::vector<editing::Problem> problems, const model::Scenario& scenario);
    const std::vector<editing::Problem>& Problems() const { return problems_; }
    skin::CoolTreeCtrl* List() const { return list_; }

    // The line of one problem as the list shows it (with its colour mark).
    static std::string ItemText(const editing::Problem& problem, const model::Scenario& scenario);

protected:
    void OnShown() override;
    std::optional<editing::CommandPlace> ChosenPlace() const override;

private:
    skin::CoolTreeCtrl* list_;
    std::vector<editing::Problem> problems_;
};

} // namespace plotwright::ui
