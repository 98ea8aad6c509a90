#pragma once
// CFindWindow: finds a text in the trigger names and command texts, or the
// commands that use an object. The kinds list chooses: its first entry is
// "Text" (the field's text is looked for, letter case aside), the others are
// the kinds of objects, whose objects the object list then offers with how
// many commands use each. The matches list each match with its trigger;
// Enter or a double click shows a match in the main window's tree.

#include "editor/editing/find_text.h"
#include "editor/ui/side_window.h"

#include <vector>

namespace plotwright::skin {
class CoolEdit;
class CoolListBox;
class CoolTreeCtrl;
} // namespace plotwright::skin

namespace plotwright::ui {

class CFindWindow : public SideWindow {
    Q_OBJECT
public:
    explicit CFindWindow(control::ControlTable& table, QWidget* parent = nullptr);

    // What the window is set to look for.
    const editing::SearchQuery& Query() const { return query_; }
    // Looks again (after an edit) and shows the matches.
    void UpdateResults();
    const std::vector<editing::TextMatch>& Matches() const { return matches_; }

    skin::CoolEdit* TextField() const { return field_; }
    skin::CoolListBox* Kinds() const { return kinds_; }
    skin::CoolTreeCtrl* Objects() const { return objects_; }
    skin::CoolTreeCtrl* Results() const { return results_; }

protected:
    void OnShown() override;
    std::optional<editing::CommandPlace> ChosenPlace() const override;

private:
    // The kind chosen in the kinds list; nothing for "Text".
    std::optional<editing::ObjectKind> ChosenKind() const;
    void KindChosen();
    void FillObjects();
    void ReadQuery();

    skin::CoolEdit* field_;
    skin::CoolListBox* kinds_;
    skin::CoolTreeCtrl* objects_;
    skin::CoolTreeCtrl* results_;
    editing::SearchQuery query_;
    std::vector<editing::TextMatch> matches_;
};

} // namespace plotwright::ui
