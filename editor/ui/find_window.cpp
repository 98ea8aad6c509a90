/*
 * Turns the state of the kinds list, the text field and the object tree into a query, runs it and
 * shows the matches as a flat tree. Changes to these controls lead to UpdateResults, which reads
 * the query afresh, so query_ and matches_ belong to the latest search. Rows stand for positions
 * throughout: a kind's row leads to ObjectKinds(), an object's row becomes its index in the query,
 * and a result's row is an index into matches_. Lists and vectors therefore have to keep the same
 * order.
 */
#include "editor/ui/find_window.h"

#include "editor/editing/scen_editor.h"
#include "editor/model/scanners.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/dialog_layouts.h"

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

// The kinds list: "Text", then every kind of object.
std::vector<std::string> KindItems() {
    // Row 0 is the text search, so the kind at index k of ObjectKinds() stands in row k + 1;
    // ChosenKind undoes this shift.
    std::vector<std::string> items = {TxtOr("txtFindText", "Text")};
    for (const ObjectKind kind : ObjectKinds()) {
        std::string word = KindWord(kind);
        if (!word.empty())
            word[0] = UpperCase1251(word[0]);
        items.push_back(word);
    }
    return items;
}

// The trees here are flat, so level 0 alone is the row; -1 means nothing is chosen.
int ChosenRow(CoolTreeCtrl& tree) {
    const std::optional<SelectionPath> path = tree.GetSelectionPath();
    return path ? path->level[0] : -1;
}

} // namespace

CFindWindow::CFindWindow(ControlTable& table, QWidget* parent)
    : SideWindow(kLayoutFind, table, parent), field_(Widgets().As<CoolEdit>(kIdFindText)),
      kinds_(Widgets().As<CoolListBox>(kIdFindKinds)),
      objects_(Widgets().As<CoolTreeCtrl>(kIdFindObjects)),
      results_(Widgets().As<CoolTreeCtrl>(kIdFindResults)) {
    text_ = TxtOr("txtFindTitle", "Find");
    kinds_->SetItems(KindItems());
    kinds_->SelectIndex(0);
    connect(field_, &CoolEdit::TextEdited, this, [this] {
        // Set only while a kind of object is chosen. The object list then has to be emptied and
        // disabled, which KindChosen does after the row has changed.
        if (ChosenKind()) {
            kinds_->SelectIndex(0); // typing looks for the text
            kinds_->update();
            KindChosen();
        }
        UpdateResults();
    });
    connect(kinds_, &CoolListBox::SelectionChanged, this, [this] { KindChosen(); });
    for (CoolTreeCtrl* tree : {objects_, results_})
        connect(tree, &CoolTreeCtrl::SelectionChanged, this, [this, tree] {
            // The stored path must be brought up to date first, because ChosenRow reads that path
            // and not the window.
            tree->ReadFromWindow();
            tree->update();
            // Only a new object changes the query; moving through the results must not rebuild
            // them and lose the selection.
            if (tree == objects_)
                UpdateResults();
        });
    connect(results_, &CoolTreeCtrl::ItemDoubleClicked, this, [this] { GoToChosen(); });
}

std::optional<ObjectKind> CFindWindow::ChosenKind() const {
    const int row = kinds_->GetSelectedIndex();
    // Row 0 is the text entry and -1 no selection. With 5 kinds, rows 1 to 5 are valid and give
    // indices 0 to 4.
    if (row <= 0 || row > static_cast<int>(ObjectKinds().size()))
        return std::nullopt;
    return ObjectKinds()[static_cast<size_t>(row - 1)];
}

void CFindWindow::KindChosen() {
    // The object list comes first, since the search takes its object from the row selected there.
    FillObjects();
    UpdateResults();
}

void CFindWindow::FillObjects() {
    TextTree items;
    const std::optional<ObjectKind> kind = ChosenKind();
    if (const ScenEditor* editor = Editor(); editor && kind) {
        const std::vector<std::string> names = ObjectNames(*editor, *kind);
        const std::vector<int> uses = UseCounts(*editor, *kind);
        // Both vectors are indexed by object, so names[i] and uses[i] belong together. Each object
        // gets a node, even at a count of 0, which keeps the row equal to the object's index. An
        // object "Alpha" used 3 times shows as "Alpha (3)".
        for (size_t i = 0; i < names.size(); ++i)
            AddNode(items, names[i] + " (" + std::to_string(uses[i]) + ")");
    }
    SelectionPath first;
    // The first object is chosen at once, so picking a kind gives results without another click.
    // This is worked out before the tree is moved away below.
    first.level[0] = items.empty() ? -1 : 0;
    objects_->SetTree(std::move(items));
    objects_->SetSelectionPath(first);
    objects_->setEnabled(kind.has_value());
}

void CFindWindow::ReadQuery() {
    // Starts from an empty query, so nothing of the previous search, text or object, stays behind.
    query_ = {};
    if (const std::optional<ObjectKind> kind = ChosenKind()) {
        const int row = ChosenRow(*objects_);
        if (row >= 0)
            query_.object = ObjectRef{*kind, row};
        // With a kind chosen the field is not consulted, even when no object is selected.
        return;
    }
    field_->ReadFromWindow();
    query_.text = field_->GetText();
}

void CFindWindow::UpdateResults() {
    ReadQuery();
    const ScenEditor* editor = Editor();
    // Without an editor or a loaded mission there are no matches, so the loop below can use editor
    // without a test.
    matches_ = editor && editor->IsLoaded() ? RunSearch(*editor, query_) : std::vector<TextMatch>{};
    TextTree items;
    for (const TextMatch& match : matches_) {
        const CommandBlock* trigger = editor->Trigger(match.place.trigger);
        const bool isTrigger = match.place.command == nullptr;
        // A match without a command is the trigger itself and shows only its text. A match "Move"
        // in a command of trigger "Start" shows as "Start: Move".
        AddNode(items,
                isTrigger || !trigger ? "&b" + match.text : trigger->Name() + ": " + match.text);
    }
    SelectionPath first;
    first.level[0] = items.empty() ? -1 : 0;
    results_->SetTree(std::move(items));
    results_->SetSelectionPath(first);
}

void CFindWindow::OnShown() {
    // The mission may have changed while the window was hidden, so the objects and the matches are
    // built again.
    kinds_->Refresh();
    FillObjects();
    UpdateResults();
    field_->setFocus();
    if (QWidget* editor = field_->Editor())
        editor->setFocus();
}

std::optional<CommandPlace> CFindWindow::ChosenPlace() const {
    const int row = ChosenRow(*results_);
    // Guards the index: -1 stands for no selection, and a row past the end of matches_ gives no
    // place either.
    if (row < 0 || row >= static_cast<int>(matches_.size()))
        return std::nullopt;
    return matches_[static_cast<size_t>(row)].place;
}

} // namespace plotwright::ui
