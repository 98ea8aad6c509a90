#pragma once
// ScenEditor: the editor's controller. It is the scenario, extended by the
// state of the editing work: which item of the scenario tree is selected and
// which list of the model holds it, the clipboard, the command being edited in
// a command dialog and the values that editing dialogs exchange with it. It
// carries out every structural edit of the trigger tree.
//
// It never touches a window: it feeds and reads controls and runs dialogs only
// through the slots of its ControlTable (editor/editing/control_slots.h), and the
// controls call back into OnControlEvent. A slot that holds no control makes
// every operation on it a no-op with a neutral answer.
//
// The selection state is kept as positions in the model (trigger, action and
// list), and the list and IF block it names are looked up again whenever they
// are used, so no edit of the model, whoever makes it, leaves a reference to a
// destroyed list behind. A position that names nothing counts as no selection.

#include "editor/control/control.h"
#include "editor/control/control_events.h"
#include "editor/control/control_table.h"
#include "editor/control/scenario_tree_feed.h"
#include "editor/editing/edit_history.h"
#include "editor/editing/edit_steps.h"
#include "editor/editing/problems.h"
#include "editor/editing/recovery.h"
#include "editor/model/scenario.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plotwright::model {
struct FormationRecord;
class IfBlock;
} // namespace plotwright::model

namespace plotwright::editing {

// What the list that holds the selection is. The numbers only need to differ.
enum ListKind : int {
    ConditionList = 0, // conditions of a trigger or of an IF block
    ActionList = 2,    // actions of a trigger
    NoList = 4,        // the selection lies on no editable list
    TriggerList = 5,   // the scenario's trigger list
    ThenList = 6,      // THEN actions of an IF block
    ElseList = 7,      // ELSE actions of an IF block
};

// The events and answers of the editor's controls (slots 1, 9, 30, 43, 44 hand
// an index, slot 22 a text; slot 25 answers with a complaint, slot 9 with a
// formation).
using control::ControlAnswer;
using control::ControlEvent;

class ScenEditor : public model::Scenario, public control::ControlEvents {
public:
    // Longest exchange texts, without the terminator of their buffers.
    static constexpr size_t kExchangeTextLength = 511;
    static constexpr size_t kExchangeText2Length = 1023;

    // Loads the scenario's data files from the game directory (empty: the
    // current directory) and registers itself as the table's controller. The
    // string table must be loaded before. Throws the message text of a failure.
    explicit ScenEditor(control::ControlTable& table = control::Controls(),
                        const std::filesystem::path& gameDirectory = {});
    ~ScenEditor() override;

    // --- state the main window switches
    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    // Modified: the scenario is not in the state its mission files hold. It
    // follows the edit history: undoing back to the saved state clears it.
    bool IsModified() const;
    // False: what the editor holds is now on disk (a save). True: the files
    // hold none of the history's states (a save that failed).
    void SetModified(bool modified);
    // The scenario's reset of its objects (which deletes every trigger),
    // followed by ResetSelection.
    void ResetObjects();
    // Forgets the selection: no selected trigger, no current list (index -1),
    // no IF block, the given kind. Run whenever the trigger list is replaced.
    void ResetSelection(ListKind kind = NoList);

    // --- what the dialogs set and read while they run
    bool DialogAccepted() const { return dialogAccepted_; }
    void SetDialogAccepted(bool accepted) { dialogAccepted_ = accepted; }
    // Leaving an editing dialog with OK: accepted (whether the scenario changed
    // the history finds out).
    void AcceptDialog() { dialogAccepted_ = true; }
    int ExchangeValue() const { return exchangeValue_; }
    void SetExchangeValue(int value) { exchangeValue_ = value; }
    int ExchangeValue2() const { return exchangeValue2_; }
    void SetExchangeValue2(int value) { exchangeValue2_ = value; }
    // Cut to kExchangeTextLength / kExchangeText2Length bytes.
    const std::string& ExchangeText() const { return exchangeText_; }
    void SetExchangeText(std::string text);
    const std::string& ExchangeText2() const { return exchangeText2_; }
    void SetExchangeText2(std::string text);
    // The working copy while CComNew or CComEdit runs, or nullptr.
    model::TermCommand* EditedCommand() const { return editedCommand_.get(); }
    bool ChoosingCondition() const { return choosingCondition_; }

    // --- the selection
    // The trigger holding the selection (-1 none); never names a missing trigger.
    int SelectedTriggerIndex() const;
    model::CommandBlock* SelectedTrigger() const;
    // The list that holds the selected item, or nullptr.
    model::CommandSeq* CurrentList() const;
    int CurrentIndex() const { return currentIndex_; }
    ListKind CurrentKind() const { return currentKind_; }
    // The IF block inside which the selection lies, or nullptr.
    model::IfBlock* CurrentIfBlock() const;
    // The selected item of the current list, or nullptr.
    model::Command* CurrentItem() const;
    const model::Command* ClipboardItem() const { return clipboard_.get(); }
    ListKind ClipboardKind() const { return clipboardKind_; }

    // --- operations of the main window; each does nothing when its guard fails
    // SetTree of the scenario tree from the model, then UpdateSelection: the
    // rebuilt tree keeps the selection of its stored path.
    void RefreshTree();
    // Reads the tree's selection into the selection state (while loaded).
    // Fails with "TR_SCENARIO: cannot get tree selection." when the tree gives
    // no path.
    void UpdateSelection();
    // Asks for a name and appends a new trigger, selecting its ALWAYS item.
    void AddTrigger();
    // The names of every trigger, in order, in a list that holds them all (a
    // mission may have more triggers than the model's other tables hold).
    model::TextList TriggerNames() const;
    // Chooses a condition / action function in CComNew and appends the command
    // (or a new IF block) to the selected trigger or the current IF block.
    void AddCondition();
    void AddAction();
    // Renames the selected trigger, or edits the selected command in CComEdit.
    void Modify();
    void DeleteItem();
    void CopyItem();
    // Inserts a clone of the clipboard item after the selection when its kind
    // fits the current list.
    void PasteItem();
    void MoveItemUp();
    void MoveItemDown();

    // --- what the main window enables
    bool HasEditableItem() const;
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    bool HasCurrentList() const { return CurrentList() != nullptr; }

    // The mission properties (title and description) in CPropertiesEdit; a
    // blank title becomes the localized default title.
    void EditProperties();

    // Cut is a copy and a delete, Duplicate a copy and a paste: each one step.
    void CutItem();
    void DuplicateItem();
    // Loads a scenario dump (its texts) as one step; false when it cannot be read.
    bool LoadScenarioDump(const std::filesystem::path& path);
    // After a map re-read: the commands the map no longer fits are removed as
    // one step, named with their number; a re-read that removes nothing only
    // numbers the commands by the new map. Returns how many were removed.
    int ValidateAfterMapReread();

    // --- the edit history
    // An empty history at the scenario's present state, which counts as saved
    // (after New, Open, Close).
    void ResetHistory();
    bool CanUndo() const { return loaded_ && history_.CanUndo(); }
    bool CanRedo() const { return loaded_ && history_.CanRedo(); }
    const std::string& UndoName() const { return history_.UndoName(); }
    const std::string& RedoName() const { return history_.RedoName(); }
    // Puts the scenario into the state before (after) the step, rebuilds the
    // tree and selects the item the step touched, its ancestors expanded.
    void Undo();
    void Redo();
    const EditHistory& History() const { return history_; }

    // The mission picture chosen in the properties (a bitmap file), or none;
    // part of the history's states.
    const std::string& PictureChoice() const { return picture_; }
    void SetPictureChoice(std::string picture) { picture_ = std::move(picture); }

    // --- problems, where-used and find
    // The statements the reader left out when the mission was opened; the
    // problems list keeps them until the mission is saved or another opened.
    void SetLeftOut(std::vector<files::DroppedStatement> statements);
    const std::vector<files::DroppedStatement>& LeftOut() const { return leftOut_; }
    // The check looks again only at the triggers edited since the last one,
    // unless ForgetChecks was called since.
    std::vector<Problem> Problems(CheckInputs* inputs = nullptr) const {
        if (!EditsMarked())
            keptChecks_.Forget();
        return CheckProblems(*this, leftOut_, inputs, &keptChecks_);
    }
    // The next check looks at everything again (a briefing picture may have
    // come or gone).
    void ForgetChecks() const { keptChecks_.Forget(); }
    // Changes whenever the scenario, or what its problems check reads, may
    // have changed.
    std::uint64_t Revision() const { return history_.Revision() + leftOutRevision_; }
    // Selects the tree item of a place (its ancestors expanded; a trigger
    // itself is expanded too) and takes the selection over.
    void ShowPlace(const CommandPlace& place);
    // How many calls use the object at `index` of the object chooser being
    // run (CGroupSelect, CSelAdd); -1 when the item is no object.
    int UsesOfListItem(int index) const;

    // --- the recovery file of unsaved work
    RecoveryWriter& Recovery() { return recovery_; }
    // Writes the recovery file when an edit is waiting for it (at most every
    // two seconds; none while the scenario is unmodified).
    void WriteRecoveryIfDue(RecoveryWriter::Clock::time_point now = RecoveryWriter::Clock::now());
    // Reads recovered work into the loaded scenario as one step.
    void RestoreUnsavedWork(const RecoveredWork& work);

    // A control's event or question (slots in editor/editing/control_slots.h).
    ControlAnswer OnControlEvent(int slot, const ControlEvent& data = {}) override;

    control::ControlTable& Table() const { return table_; }

private:
    // Which list of the model a position names.
    enum class ListHolder { None, Triggers, Conditions, Actions, IfConditions, IfThen, IfElse };
    struct ListPlace {
        ListHolder holder = ListHolder::None;
        int trigger = -1; // the trigger of every holder but Triggers
        int action = -1;  // the IF block's action index for the three IF holders
    };

    model::CommandSeq* Resolve(const ListPlace& place) const;
    // The kind of list a holder is.
    static ListKind KindOf(ListHolder holder);
    // The control in a slot, or a control that does nothing.
    control::Control& At(int slot) const;
    // Runs a dialog with the accepted flag cleared first; true when accepted.
    bool RunDialog(int slot, const std::string& caption);
    // Reads the tree selection after an edit moved it, rebuilds the tree and
    // takes the selection over: the tree raises no notification for changes it
    // makes on the editor's behalf.
    void RefreshAndFollowSelection();
    void AddCommand(bool condition);
    // The function choice of CComNew (slot 23).
    void ChooseFunction();
    // Destroys the edited command after its dialog and empties the display
    // that showed it, so that no control keeps pointing at it.
    void DropEditedCommand(int displaySlot);
    // The same when an error ended the dialog: every slot of the command's
    // function counts as filled again, as outside any dialog.
    void AbandonEditedCommand(int displaySlot);
    // Runs CEnterString with the name check list set; the list is dropped
    // afterwards, also when an error ends the dialog.
    bool RunNameDialog(const std::string& caption);
    bool NameIsValid(const std::string& name) const;
    // Argument editing of the edited command (editor/ui/dialogs/
    // argument_editing.cpp): a click on argument place `displaySlot` of CComNew
    // or CComEdit opens the dialog for the argument's kind, and its answer is
    // stored in the command. Fails with "ScenEditor::EditKeyWord - unexpected
    // argtype." for a constant.
    void EditKeyWord(int displaySlot);
    friend class ArgumentEditing;
    // The number check of CNumInput (slot 25): the complaint about the typed
    // text, empty when it is a number inside the bounds of the edited argument.
    std::string CheckTypedNumber();
    // Whether the item at `index` of the CSelAdd list may take a new name
    // (slot 44): for "groups" only the dynamic groups behind the map's groups.
    int MayRename(int index) const;
    // Renames the item at `index` of the CSelAdd list (slot 43) through
    // CEnterString; the list gets the new texts.
    void RenameObject(int index);
    // Maps every "blocks" argument value (a trigger index) of every trigger and
    // of the clipboard item through `map`, and marks the triggers it changed.
    // The texts stay: each value still names the trigger it named.
    void RenumberTriggerReferences(const std::function<int(int)>& map);
    // Whether the clipboard item may go into the current list.
    bool PasteFits() const;
    // One step of the history: made when an operation starts (it notes the
    // selection), recorded when the outermost one ends, whatever the
    // operation changed (nothing changed: no step). A standalone step records
    // even inside another (a rename made in a dialog of an edit). A step that
    // marks its triggers marks every trigger it changes in place
    // (CommandBlock::MarkEdited), so that the tree, the history and the
    // problems check look again at those alone; any other step is a wide change.
    enum StepFlags : unsigned { kStepNested = 0, kStepStandalone = 1, kStepMarksTriggers = 2 };
    class EditStep {
    public:
        EditStep(ScenEditor& editor, StepKind kind, unsigned flags = kStepNested);
        ~EditStep();
        EditStep(const EditStep&) = delete;
        EditStep& operator=(const EditStep&) = delete;
        void SetKind(StepKind kind) { kind_ = kind; }
        void SetCount(int count) { count_ = count; }

    private:
        ScenEditor& editor_;
        StepKind kind_;
        int count_ = 0;
        bool standalone_;
        bool wide_;
        control::SelectionPath before_;
    };
    // True unless a step that marks no triggers is under way: every trigger
    // changed in place since the views last looked was marked, or a wide
    // change noted (Scenario::WideChanges).
    bool EditsMarked() const { return wideSteps_ == 0; }
    // Marks the trigger that holds the current list, unless that is the
    // trigger list itself.
    void MarkCurrentTrigger();
    // The step kind of `first` (the trigger form of a group of four kinds) for
    // an item of a list of that kind: trigger, condition, action or IF block.
    static StepKind KindFor(StepKind first, const model::Command* item, ListKind kind);
    StepKind KindForItem(StepKind first) const {
        return KindFor(first, CurrentItem(), currentKind_);
    }
    StepKind PasteKind() const {
        return KindFor(StepKind::PasteTrigger, clipboard_.get(), clipboardKind_);
    }
    void RecordStep(StepKind kind, int count, const control::SelectionPath& before);
    // Changes made outside a step become part of the present state.
    void SyncHistory();
    void ApplyMove(const EditHistory::Move& move);
    // For each trigger, the history's current state of it when the trigger is
    // known to be unchanged since it was captured, else null; null throughout
    // when not known.
    std::vector<std::shared_ptr<const model::CommandBlock>> KnownTriggers() const;
    // The triggers now are those of the history's current state, in order.
    void NoteCaptured();
    control::SelectionPath TreePath();

    control::ControlTable& table_;
    mutable control::Control none_; // stands in for an empty slot
    control::ScenarioTreeFeed scenarioTree_;
    bool loaded_ = false;
    EditHistory history_;
    int stepDepth_ = 0;
    int wideSteps_ = 0; // steps under way that mark no triggers
    // The triggers the history's current state was captured from, while it is
    // the state of revision capturedRevision_ and no wide change came since.
    std::vector<model::SeenTrigger> captured_;
    std::uint64_t capturedRevision_ = ~std::uint64_t{0};
    std::uint64_t capturedWideChanges_ = 0;
    std::string picture_;
    RecoveryWriter recovery_;
    std::vector<files::DroppedStatement> leftOut_;
    std::uint64_t leftOutRevision_ = 0;
    mutable KeptChecks keptChecks_;
    bool dialogAccepted_ = false;
    bool choosingCondition_ = true;

    int selectedTrigger_ = -1;
    ListPlace currentList_;
    int currentIndex_ = 0;
    ListKind currentKind_ = NoList;
    int ifTrigger_ = -1; // the current IF block: action ifAction_ of trigger ifTrigger_
    int ifAction_ = -1;

    std::unique_ptr<model::TermCommand> editedCommand_;
    std::unique_ptr<model::Command> clipboard_;
    ListKind clipboardKind_ = NoList;
    // Names a new name must not repeat (the name check of CEnterString); none
    // while no name is asked for.
    std::optional<model::TextList> nameCheckList_;

    int exchangeValue_ = 0;
    int exchangeValue2_ = 0;
    std::string exchangeText_;
    std::string exchangeText2_;

    // Argument editing: the clicked display slot, the argument's group name
    // and the "_Dyn" mode of renamed dynamic groups.
    int argumentSlot_ = -1;
    std::string argumentGroup_;
    bool dynMode_ = false;
};

} // namespace plotwright::editing
