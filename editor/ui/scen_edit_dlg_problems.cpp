// The main window's problems check, find and where-used: the problems window
// (F8), the find window (Ctrl+Shift+F), F3 and Shift+F3 from the tree, the
// error count in the caption, and the box about statements the reader left
// out when a mission was opened.

#include "editor/editing/find_text.h"
#include "editor/editing/scen_editor.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/find_window.h"
#include "editor/ui/problems_window.h"
#include "editor/ui/scen_edit_dlg.h"
#include "editor/ui/ui_support.h"

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

// Passes the result on in a fixed order: list, count, caption, then whichever side windows are
// visible. Without force, a revision that was already checked costs only the comparison.
void CScenEditDlg::RefreshProblems(bool force) {
    if (!editor_)
        return;
    const std::uint64_t revision = editor_->Revision();
    if (!force && checkedRevision_ == revision)
        return;
    if (force)
        editor_->ForgetChecks();
    // Noted before the check runs: if Problems throws, unforced calls at this revision return
    // early instead of failing again, until the revision changes or a call is forced.
    checkedRevision_ = revision;
    // With no mission loaded the list is empty, which brings the count to 0 and takes the error
    // suffix off the caption.
    problems_ = editor_->IsLoaded() ? editor_->Problems(&checkedInputs_) : std::vector<Problem>{};
    errorCount_ = CountErrors(problems_);
    ShowCaption();
    if (problemsWindow_ && problemsWindow_->isVisible())
        problemsWindow_->ShowProblems(problems_, *editor_);
    if (findWindow_ && findWindow_->isVisible())
        findWindow_->UpdateResults();
}

void CScenEditDlg::ShowCaption() {
    std::string caption = captionBase_;
    // 0x97 is the long dash in code page 1251, and the space after it also ends the hex escape.
    // With 3 errors the base caption is followed by the dash and "3 errors"; a single error has a
    // text of its own.
    if (errorCount_ > 0)
        caption += " \x97 " + (errorCount_ == 1 ? TxtOr("txtOneError", "1 error")
                                                : FillPlaces(TxtOr("txtErrorCount", "%s errors"),
                                                             {std::to_string(errorCount_)}));
    text_ = caption;
    setWindowTitle(ToQt(caption));
    update();
}

void CScenEditDlg::ShowProblemsWindow() {
    if (!problemsWindow_) {
        problemsWindow_ = std::make_unique<CProblemsWindow>(table_, this);
        problemsWindow_->SetGoTo([this](const CommandPlace& place) { GoToPlace(place); });
    }
    RefreshProblems(true);
    // RefreshProblems passes over a window that is not visible, so the list is filled here before
    // the first showing.
    problemsWindow_->ShowProblems(problems_, *editor_);
    problemsWindow_->ShowBeside();
}

void CScenEditDlg::ShowFindWindow() {
    if (!findWindow_) {
        findWindow_ = std::make_unique<CFindWindow>(table_, this);
        findWindow_->SetGoTo([this](const CommandPlace& place) { GoToPlace(place); });
    }
    findWindow_->ShowBeside();
}

void CScenEditDlg::FindNextMatch(bool forward) {
    // The query is read from the window even while that is hidden. With no window yet, or an empty
    // query, there is nothing to repeat and the find window opens instead.
    if (!findWindow_ || findWindow_->Query().Empty()) {
        ShowFindWindow();
        return;
    }
    if (!editor_->IsLoaded())
        return;
    const std::vector<TextMatch> matches = RunSearch(*editor_, findWindow_->Query());
    const SelectionPath from = tree_->GetSelectionPath().value_or(SelectionPath());
    if (const std::optional<CommandPlace> next = NextMatch(matches, from, forward))
        GoToPlace(*next);
}

void CScenEditDlg::GoToPlace(const CommandPlace& place) {
    // RunGuarded reports a failure of ShowPlace and returns, so the tree and the controls are
    // brought up to date either way.
    RunGuarded([&] { editor_->ShowPlace(place); });
    tree_->update();
    UpdateControls();
}

void CScenEditDlg::NoteLeftOutStatements() {
    // Handed over before the count is tested, so that a mission with nothing dropped replaces the
    // list of the one before.
    editor_->SetLeftOut(missionState_.dropped);
    const size_t count = missionState_.dropped.size();
    if (count == 0)
        return;
    WarnPlotwright(
        count == 1
            ? TxtOr("txtOneLeftOutAtOpen",
                    "1 statement of the mission script names an object that the map does not have "
                    "and was left out. The problems window (F8) lists it; saving the mission "
                    "drops it.")
            : FillPlaces(TxtOr("txtLeftOutAtOpen",
                               "%s statements of the mission script name objects that the map "
                               "does not have and were left out. The problems window (F8) lists "
                               "them; saving the mission drops them."),
                         {std::to_string(count)}));
}

} // namespace plotwright::ui
