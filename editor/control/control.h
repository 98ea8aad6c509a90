#pragma once
// The interface through which the editor logic feeds skinned controls with data
// and reads results, without knowing their window classes. Every skinned dialog
// and data control carries one of the specialisations below beside its window
// class; tests use fake controls deriving from them.
//
// An operation that a kind does not implement does nothing and returns a
// neutral value (none, 0 or an empty text). All texts are Windows-1251 bytes.

#include "editor/control/selection_path.h"
#include "editor/model/bounded_list.h"
#include "editor/model/text_node.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plotwright::model {
class TermCommand;
} // namespace plotwright::model

namespace plotwright::control {

class ControlTable;

// Codes of DoAction. Tree actions are relative to the item selected in the
// window; a list knows only the two swatch switches.
enum TreeAction : int {
    kTreeDeleteSelected = 1,  // select the previous sibling afterwards, if any
    kTreeSelectPrevious = 2,  // the previous sibling
    kTreeSelectNext = 3,      // the next sibling
    kTreeInsertBefore = 4,    // a new item with the argument text before the selected one
    kTreeShowStoredPath = 6,  // select the stored path and scroll it to the top
    kTreeSelectPrevious2 = 7, // same as 2
    kTreeSelectParent = 8,
    kTreeExpandSelected = 9,
    kTreeSelectLastChild = 10, // last sibling of the first child (or of the item itself)
};
enum ListAction : int {
    kListSwatchesOn = 7,
    kListSwatchesOff = 8,
};

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    // Also removes the control from every ControlTable that holds it, so that
    // no slot keeps pointing to a destroyed control.
    virtual ~Control();

    virtual void SetItems(std::span<const std::string> items);
    // Takes ownership of the tree.
    virtual void SetTree(model::TextTree tree);
    // Trees: replaces the top-level nodes [first, first + removed) of the held
    // tree by `inserted` (owned from now on). The control then shows exactly
    // what SetTree of the whole new tree would show, but a window redoes only
    // the rows that changed.
    virtual void SpliceTree(int first, int removed, model::TextTree inserted);
    // Trees: a number that changes with every change of the held tree and that
    // no other tree control ever has; 0 for a control that holds no tree.
    virtual std::uint64_t TreeVersion() const;
    virtual void SetSelectionPath(const SelectionPath& path);
    virtual void SetPackedSelection(std::int32_t low, std::int32_t high);
    virtual void DoAction(int code, const std::optional<std::string>& argument = std::nullopt);
    virtual void SelectIndex(int index);
    virtual void SetText(const std::string& text);
    // Stores a reference to the command (not owned); it is shown at the next repaint.
    virtual void SetCommand(model::TermCommand* command);
    virtual std::optional<SelectionPath> GetSelectionPath();
    virtual int GetSelectedIndex();
    virtual std::string GetText();
    // Dialogs: stores the caption as the text, runs modally, returns the end code.
    virtual int RunModal(const std::string& caption);
    virtual void Refresh();
    virtual void ReadFromWindow();
    virtual void ApplySelection();

    // The stored text (the caption of a dialog).
    const std::string& Text() const { return text_; }

protected:
    std::string text_;

private:
    // The tables whose slots hold this control; kept by ControlTable.
    friend class ControlTable;
    std::vector<ControlTable*> tables_;
};

// Every skinned dialog; its text is the caption shown in the caption plate.
class Dialog : public Control {};

// A list of at most 256 strings with a selected index and a colour-swatch mode.
class ListBox : public Control {
public:
    // Empties the items and adds copies in order, then Refresh. The 257th string
    // fails with "List is overfilled." before it is added: the first 256 stay
    // stored and the window is not refreshed.
    void SetItems(std::span<const std::string> items) override;
    // 7 switches colour swatches on, 8 off.
    void DoAction(int code, const std::optional<std::string>& argument = std::nullopt) override;
    // Stores the index and, while the window exists, selects that item.
    void SelectIndex(int index) override;
    // While the window exists, first stores the item the window has selected
    // (-1 when none); returns the stored index.
    int GetSelectedIndex() override;

    const model::BoundedList<std::string>& Items() const { return items_; }
    int StoredIndex() const { return selectedIndex_; }
    bool Swatches() const { return swatches_; }

protected:
    // Window hooks of the concrete list; without a window they do nothing.
    virtual bool HasWindow() const { return false; }
    virtual void SelectInWindow(int /*index*/) {}
    virtual int SelectionInWindow() const { return -1; }
    virtual void SwatchesChanged() {}

    model::BoundedList<std::string> items_;
    int selectedIndex_ = 0;
    bool swatches_ = false;
};

// An edit field: the text.
class Edit : public Control {
public:
    // Stores the text, then Refresh.
    void SetText(const std::string& text) override;
    // ReadFromWindow, then a copy of the text.
    std::string GetText() override;
};

// A tree of TextNode texts (owned) and the stored SelectionPath.
class TreeCtrl : public Control {
public:
    // Destroys the held tree, takes the new one, then Refresh.
    void SetTree(model::TextTree tree) override;
    // Replaces the run of top-level nodes (first and removed are held within
    // the tree), then RefreshSpliced.
    void SpliceTree(int first, int removed, model::TextTree inserted) override;
    std::uint64_t TreeVersion() const override { return version_; }
    // Stores the path, then ApplySelection.
    void SetSelectionPath(const SelectionPath& path) override;
    // Unpacks the words into the stored path. While the window exists the path
    // is also applied to it, so the packed value takes effect there too; then
    // ReadFromWindow (a path that names missing items reads back as the item
    // where applying it stopped).
    void SetPackedSelection(std::int32_t low, std::int32_t high) override;
    // ReadFromWindow, then the stored path.
    std::optional<SelectionPath> GetSelectionPath() override;

    const model::TextTree& Tree() const { return tree_; }
    const SelectionPath& StoredPath() const { return path_; }

protected:
    virtual bool HasWindow() const { return false; }
    // The window after SpliceTree: the top-level nodes [first, first +
    // inserted) of the held tree replaced `removed` earlier ones. Refresh
    // unless the window can redo those rows alone.
    virtual void RefreshSpliced(int first, int removed, int inserted);

    model::TextTree tree_;
    SelectionPath path_;

private:
    std::uint64_t version_ = 0;
};

// The display of a command's sentence.
class SmartCtrl : public Control {
public:
    void SetCommand(model::TermCommand* command) override;
    model::TermCommand* Command() const { return command_; }

protected:
    model::TermCommand* command_ = nullptr;
};

} // namespace plotwright::control
