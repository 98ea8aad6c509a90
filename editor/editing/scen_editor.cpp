/*
 * Turns the selection of the scenario tree into positions in the model, and carries out the edits
 * made at those positions. UpdateSelection reads the tree's path, and Resolve looks the stored
 * place up again at each use. An edit opens an EditStep, changes the list, remaps trigger indexes
 * when triggers shift, marks the changed trigger and then rebuilds the tree and reads the
 * selection back. Commands are added and modified through editedCommand_, a working copy that the
 * dialogs reach by way of OnControlEvent and that enters the model only after the dialog was
 * accepted.
 */
#include "editor/editing/scen_editor.h"

#include "editor/editing/control_slots.h"
#include "editor/files/map_scenario.h"
#include "editor/model/check.h"
#include "editor/model/command_block.h"
#include "editor/model/command_walk.h"
#include "editor/model/editor_trees.h"
#include "editor/model/scanners.h"
#include "editor/model/scope_guard.h"
#include "editor/model/string_table.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace plotwright::control;

namespace plotwright::editing {

namespace {

// Calls visit for every TermCommand in a command: the command itself, or the
// conditions and actions of a trigger or IF block, at any depth.
bool Contains(const TextList& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

ScenEditor::ScenEditor(ControlTable& table, const std::filesystem::path& gameDirectory)
    : Scenario(gameDirectory), table_(table) {
    table_.SetController(this);
    // The history starts after the base class has loaded its data, so the state just built is the
    // one that counts as saved.
    ResetHistory();
}

ScenEditor::~ScenEditor() {
    // Another editor may have registered itself at the same table since; its registration must
    // outlive this object.
    if (table_.Controller() == this)
        table_.SetController(nullptr);
}

void ScenEditor::ResetObjects() {
    Scenario::ResetObjects();
    ResetSelection();
}

// The clipboard and the edited command are left alone, so an item copied before a reset can still
// be pasted afterwards.
void ScenEditor::ResetSelection(ListKind kind) {
    selectedTrigger_ = -1;
    currentList_ = {};
    currentIndex_ = -1;
    currentKind_ = kind;
    ifTrigger_ = -1;
    ifAction_ = -1;
}

void ScenEditor::SetExchangeText(std::string text) {
    if (text.size() > kExchangeTextLength)
        text.resize(kExchangeTextLength);
    exchangeText_ = std::move(text);
}

void ScenEditor::SetExchangeText2(std::string text) {
    if (text.size() > kExchangeText2Length)
        text.resize(kExchangeText2Length);
    exchangeText2_ = std::move(text);
}

// --- selection state

int ScenEditor::SelectedTriggerIndex() const {
    // The stored index can outlast its trigger, so it is handed out only while it still finds one:
    // a stored 5 with three triggers left gives -1.
    return SelectedTrigger() ? selectedTrigger_ : -1;
}

CommandBlock* ScenEditor::SelectedTrigger() const {
    return Trigger(selectedTrigger_);
}

// Looks the place up from the outside in: the trigger list, then the trigger, then the IF block
// among its actions. Whatever is missing on the way gives nullptr, which callers take as no
// current list.
CommandSeq* ScenEditor::Resolve(const ListPlace& place) const {
    if (place.holder == ListHolder::None)
        return nullptr;
    if (place.holder == ListHolder::Triggers)
        return const_cast<CommandSeq*>(&Triggers());
    CommandBlock* trigger = Trigger(place.trigger);
    if (!trigger)
        return nullptr;
    if (place.holder == ListHolder::Conditions)
        return &trigger->conditions.conditions;
    if (place.holder == ListHolder::Actions)
        return &trigger->actions;
    // A dynamic_cast of a null pointer is null, so one test covers both an action that is gone and
    // an action that is no IF block.
    auto* ifBlock = dynamic_cast<IfBlock*>(trigger->actions.Get(place.action));
    if (!ifBlock)
        return nullptr;
    switch (place.holder) {
    case ListHolder::IfConditions:
        return &ifBlock->conditions.conditions;
    case ListHolder::IfThen:
        return &ifBlock->thenActions;
    case ListHolder::IfElse:
        return &ifBlock->elseActions;
    default:
        return nullptr;
    }
}

CommandSeq* ScenEditor::CurrentList() const {
    return Resolve(currentList_);
}

IfBlock* ScenEditor::CurrentIfBlock() const {
    CommandBlock* trigger = Trigger(ifTrigger_);
    return trigger ? dynamic_cast<IfBlock*>(trigger->actions.Get(ifAction_)) : nullptr;
}

Command* ScenEditor::CurrentItem() const {
    CommandSeq* list = CurrentList();
    return list ? list->Get(currentIndex_) : nullptr;
}

// Conditions of a trigger and of an IF block count as one kind, which is what lets PasteFits
// exchange them. THEN and ELSE stay apart because AddCommand must know which branch to append to.
ListKind ScenEditor::KindOf(ListHolder holder) {
    switch (holder) {
    case ListHolder::Triggers:
        return TriggerList;
    case ListHolder::Conditions:
    case ListHolder::IfConditions:
        return ConditionList;
    case ListHolder::Actions:
        return ActionList;
    case ListHolder::IfThen:
        return ThenList;
    case ListHolder::IfElse:
        return ElseList;
    default:
        return NoList;
    }
}

bool ScenEditor::HasEditableItem() const {
    return loaded_ && CurrentItem() != nullptr;
}

bool ScenEditor::CanMoveUp() const {
    return HasEditableItem() && currentIndex_ > 0;
}

// HasEditableItem has found an item through CurrentList, so the list is not null here. With three
// items, index 1 can move down (1 < 2) and index 2 cannot.
bool ScenEditor::CanMoveDown() const {
    return HasEditableItem() && currentIndex_ < CurrentList()->Count() - 1;
}

// --- controls

Control& ScenEditor::At(int slot) const {
    Control* control = table_.Get(slot);
    return control ? *control : none_;
}

// The flag is cleared first so that a dialog closed without an answer reads as refused instead of
// inheriting the answer of the dialog before it.
bool ScenEditor::RunDialog(int slot, const std::string& caption) {
    dialogAccepted_ = false;
    At(slot).RunModal(caption);
    return dialogAccepted_;
}

void ScenEditor::RefreshTree() {
    // The tree gets only the triggers whose rows changed since it was fed last.
    scenarioTree_.Refresh(*this, At(kSlotScenarioTree), EditsMarked());
    // The rebuilt tree selects the item of its stored path without telling
    // anyone; take over what it shows.
    UpdateSelection();
}

void ScenEditor::RefreshAndFollowSelection() {
    // The tree rebuilds its window from the path it has stored, so the
    // selection an edit moved must be read into it first.
    At(kSlotScenarioTree).GetSelectionPath();
    RefreshTree();
}

// The path levels are: trigger; 0 conditions or 1 actions; item in that list; within an IF block 0
// conditions, 1 THEN or 2 ELSE; item in that part. A level of -1 ends the path. So 2, 1, 3, 1, 0
// is the first THEN action of the IF block that is action 3 of trigger 2.
void ScenEditor::UpdateSelection() {
    if (!loaded_)
        return;
    if (Triggers().Count() == 0) {
        ResetSelection();
        return;
    }
    const std::optional<SelectionPath> read = At(kSlotScenarioTree).GetSelectionPath();
    if (!read)
        throw EditorError("TR_SCENARIO: cannot get tree selection.");
    const auto& p = read->level;
    // Passing this test guarantees that p[0] is -1 or an existing trigger, so the trigger fetched
    // below can be used without a null check.
    if (p[0] < -1 || p[0] >= Triggers().Count()) {
        // The tree shows something the model no longer has.
        ResetSelection();
        return;
    }
    selectedTrigger_ = p[0];
    ifTrigger_ = -1;
    ifAction_ = -1;
    currentKind_ = NoList;

    // The selection is a trigger row or lies on no trigger. In the second case the index is -1
    // while the trigger list is still current, so a paste goes in front of the first trigger.
    if (p[0] == -1 || p[1] == -1) {
        currentList_ = {ListHolder::Triggers, -1, -1};
        currentKind_ = TriggerList;
        currentIndex_ = p[0];
        return;
    }
    CommandBlock* trigger = Trigger(p[0]);
    if (p[1] == 0) {
        currentKind_ = ConditionList;
        if (trigger->conditions.Count() == 0) {
            currentList_ = {};
            currentIndex_ = -1;
        } else {
            currentList_ = {ListHolder::Conditions, p[0], -1};
        }
    } else if (p[1] == 1) {
        currentKind_ = ActionList;
        currentList_ = {ListHolder::Actions, p[0], -1};
    }

    // The path ends at a list heading or at one of its items; on a heading p[2] is -1 and no item
    // is current. The condition list is set here even when it is empty and was cleared above,
    // because AddCondition and PasteItem need a current list to work with.
    if (p[3] == -1) {
        if (currentKind_ == ActionList) {
            currentList_ = {ListHolder::Actions, p[0], -1};
            currentIndex_ = p[2];
        } else if (currentKind_ == ConditionList) {
            currentList_ = {ListHolder::Conditions, p[0], -1};
            currentIndex_ = p[2];
        }
        return;
    }
    if (currentKind_ != ActionList)
        return;
    if (!dynamic_cast<IfBlock*>(trigger->actions.Get(p[2]))) {
        // Only an IF block has children below an action.
        currentKind_ = NoList;
        currentList_ = {};
        currentIndex_ = -1;
        return;
    }
    ifTrigger_ = p[0];
    ifAction_ = p[2];
    // On the heading of an IF part p[4] is -1: the list is current but no item is, so a paste goes
    // to its front.
    switch (p[3]) {
    case 0:
        currentList_ = {ListHolder::IfConditions, p[0], p[2]};
        currentKind_ = ConditionList;
        currentIndex_ = p[4];
        break;
    case 1:
        currentList_ = {ListHolder::IfThen, p[0], p[2]};
        currentKind_ = ThenList;
        currentIndex_ = p[4];
        break;
    case 2:
        currentList_ = {ListHolder::IfElse, p[0], p[2]};
        currentKind_ = ElseList;
        currentIndex_ = p[4];
        break;
    default:
        currentKind_ = NoList;
        break;
    }
}

// --- triggers

TextList ScenEditor::TriggerNames() const {
    TextList names(std::max(kListCapacity, Triggers().Count()));
    Triggers().CollectTexts(names);
    return names;
}

void ScenEditor::AddTrigger() {
    const TextList names = TriggerNames();
    const std::string& prefix = Txt("txtTrigger");
    // The search starts at the trigger count and goes up until the name is free. With three
    // triggers the suffix 3 is tried first, then 4 if a trigger already has that name.
    int number = Triggers().Count();
    std::string name = prefix + IntToText(number);
    while (Contains(names, name))
        name = prefix + IntToText(++number);

    const EditStep step(*this, StepKind::AddTrigger, kStepMarksTriggers); // a new one
    nameCheckList_ = names;
    At(kSlotEnterStringEdit).SetText(name);
    const bool accepted = RunNameDialog(Txt("txtEnterTriggName"));
    if (!accepted)
        return;

    // The trigger is made only after the name was accepted, so a cancelled dialog changes nothing
    // and the step records nothing.
    auto trigger = std::make_unique<CommandBlock>();
    trigger->text = At(kSlotEnterStringEdit).GetText();
    Triggers().Append(std::move(trigger));
    const int added = Triggers().Count() - 1;
    selectedTrigger_ = added;
    RefreshTree();
    // Level 0 picks the new trigger and the zero below it the conditions branch. The path must be
    // stored before the tree is told to show it, and the selection is read back last.
    SelectionPath path;
    path.level.fill(0);
    path.level[0] = added;
    Control& tree = At(kSlotScenarioTree);
    tree.SetSelectionPath(path);
    tree.DoAction(kTreeShowStoredPath);
    tree.DoAction(kTreeExpandSelected);
    UpdateSelection();
}

bool ScenEditor::RunNameDialog(const std::string& caption) {
    // The caller sets the list just before this call. If it stayed behind, names asked for later
    // would be checked against triggers that may have changed.
    const ScopeExit dropNameCheck([this] { nameCheckList_.reset(); });
    return RunDialog(kSlotEnterStringDialog, caption);
}

// Without a check list every name passes. Otherwise a name is refused when it is taken, empty or
// made of spaces only, or when MakeDynGroupName would alter it.
bool ScenEditor::NameIsValid(const std::string& name) const {
    if (!nameCheckList_)
        return true;
    if (Contains(*nameCheckList_, name))
        return false;
    if (name.find_first_not_of(' ') == std::string::npos)
        return false;
    // A dynamic group's new name is stored with its spaces as "_" and "_Dyn"
    // appended; that form must not repeat a name either.
    if (dynMode_ && Contains(*nameCheckList_, SpacesToUnderscores(name) + "_Dyn"))
        return false;
    return MakeDynGroupName(*this, name) == name;
}

// --- conditions and actions

void ScenEditor::AddCondition() {
    if (!SelectedTrigger() || !CurrentList())
        return;
    AddCommand(true);
}

// Unlike a condition, an action needs no current list: AddCommand picks the target from the IF
// block and the kind alone, so it also works while the conditions are selected.
void ScenEditor::AddAction() {
    if (!SelectedTrigger())
        return;
    AddCommand(false);
}

void ScenEditor::AddCommand(bool condition) {
    EditStep step(*this, condition ? StepKind::AddCondition : StepKind::AddAction,
                  kStepMarksTriggers);
    // Set before the tree is filled, because ChooseFunction reads it to interpret the selected
    // path.
    choosingCondition_ = condition;
    const ChooserKind kind{condition, CurrentIfBlock() != nullptr};
    At(kSlotFunctionTree).SetTree(BuildFunctionChooser(Functions(), kind));
    // Called by hand so that editedCommand_ and the preview match what the new function tree has
    // selected before the dialog opens.
    OnControlEvent(kSlotFunctionTree);
    bool accepted = false;
    {
        const ScopeFailure abandon([this] { AbandonEditedCommand(kSlotComNewPreview); });
        accepted =
            RunDialog(kSlotComNewDialog, Txt(condition ? "txtAddCondition" : "txtAddAction"));
    }
    // No command is left when the last choice was no function, for instance a row with no function
    // level; even an accepted dialog then adds nothing.
    if (!editedCommand_) {
        DropEditedCommand(kSlotComNewPreview);
        return;
    }
    editedCommand_->function->MarkSlotsFilled();

    CommandBlock* trigger = SelectedTrigger();
    if (accepted && trigger) {
        IfBlock* ifBlock = CurrentIfBlock();
        std::unique_ptr<TermCommand> command = std::move(editedCommand_);
        if (condition) {
            (ifBlock ? ifBlock->conditions : trigger->conditions).Append(std::move(command));
        } else {
            // Only a selection in the ELSE part appends there. A selection in the conditions of
            // the IF block or in its THEN part leads to the THEN actions.
            CommandSeq& target = !ifBlock                   ? trigger->actions
                                 : currentKind_ == ElseList ? ifBlock->elseActions
                                                            : ifBlock->thenActions;
            // The IF function only stands for a block: its command is dropped and an empty IfBlock
            // appended instead. Chosen inside an IF block, it adds nothing.
            if (command->function->name != kIfBlockFunction) {
                target.Append(std::move(command));
            } else if (!ifBlock) { // IF blocks are not nested
                target.Append(std::make_unique<IfBlock>());
                step.SetKind(StepKind::AddIfBlock);
            }
        }
        // The step was opened with kStepMarksTriggers, so the tree feed relies on this mark. It
        // must come before RefreshTree, or the trigger would be shown without its new command.
        trigger->MarkEdited();
        RefreshTree();
        At(kSlotScenarioTree).DoAction(kTreeSelectLastChild);
        UpdateSelection();
    }
    DropEditedCommand(kSlotComNewPreview);
}

void ScenEditor::ChooseFunction() {
    if (editedCommand_) {
        if (editedCommand_->function)
            editedCommand_->function->MarkSlotsFilled();
        editedCommand_.reset();
    }
    At(kSlotComNewPreview).SetCommand(nullptr);

    const std::optional<SelectionPath> path = At(kSlotFunctionTree).GetSelectionPath();
    // Both the group level and the function level must be chosen. Otherwise the old command is
    // already gone and no new one takes its place.
    if (!path || path->level[0] == -1 || path->level[1] == -1)
        return;
    // Must be the same kind that AddCommand built the tree from, since the two path numbers mean
    // something only within that chooser.
    const ChooserKind kind{choosingCondition_, CurrentIfBlock() != nullptr};
    std::unique_ptr<TermCommand> command =
        MakeChosenCommand(Functions(), kind, path->level[0], path->level[1]);
    if (!command)
        return;
    editedCommand_ = std::move(command);
    editedCommand_->function->ParseSlots();
    editedCommand_->UpdateText(*this);
    At(kSlotComNewPreview).SetCommand(editedCommand_.get());
}

void ScenEditor::DropEditedCommand(int displaySlot) {
    At(displaySlot).SetCommand(nullptr);
    editedCommand_.reset();
}

void ScenEditor::AbandonEditedCommand(int displaySlot) {
    if (editedCommand_ && editedCommand_->function)
        editedCommand_->function->MarkSlotsFilled();
    DropEditedCommand(displaySlot);
}

// --- modify

void ScenEditor::Modify() {
    if (!HasEditableItem() || !SelectedTrigger())
        return;
    // Opened without kStepMarksTriggers, so it counts as a wide change: a new trigger name can
    // alter the text of commands in any trigger.
    const EditStep step(*this, currentKind_ == TriggerList     ? StepKind::RenameTrigger
                               : currentKind_ == ConditionList ? StepKind::ModifyCondition
                                                               : StepKind::ModifyAction);

    if (currentKind_ == TriggerList) {
        auto* trigger = dynamic_cast<CommandBlock*>(CurrentItem());
        if (!trigger)
            return;
        nameCheckList_ = TriggerNames();
        At(kSlotEnterStringEdit).SetText(trigger->Name());
        const bool accepted = RunNameDialog(Txt("EnterTriggName"));
        // Looked up again because the dialog ran in between; the pointer from before is not relied
        // on.
        trigger = dynamic_cast<CommandBlock*>(CurrentItem());
        if (!accepted || !trigger)
            return;
        trigger->text = At(kSlotEnterStringEdit).GetText();
        UpdateTexts(); // commands that run or test the trigger show its new name
        RefreshTree();
        return;
    }

    auto* item = dynamic_cast<TermCommand*>(CurrentItem());
    if (!item || !item->function)
        return; // IF blocks are not modified; an unbound command has no sentence
    // The dialog works on a clone, so cancelling leaves the command in the list as it was. The
    // clone of a TermCommand is one too, which makes the static_cast valid, and release hands its
    // ownership over.
    editedCommand_.reset(static_cast<TermCommand*>(item->Clone().release()));
    Template& function = *editedCommand_->function;
    editedCommand_->UpdateText(*this);
    function.ParseSlots();
    // An existing command already has its arguments, so its slots count as filled from the start,
    // unlike those of a newly chosen function.
    function.MarkSlotsFilled();

    const std::optional<SelectionPath> saved = At(kSlotScenarioTree).GetSelectionPath();
    At(kSlotComEditText).SetCommand(editedCommand_.get());
    bool accepted = false;
    {
        const ScopeFailure abandon([this] { AbandonEditedCommand(kSlotComEditText); });
        accepted = RunDialog(kSlotComEditDialog, Txt("txtModCommand"));
    }
    if (accepted) {
        if (CommandSeq* list = CurrentList(); list && CurrentItem())
            list->Set(currentIndex_, *editedCommand_);
        UpdateTexts();
        RefreshTree();
        // The path noted before the dialog is put back after the rebuild, so the edited command
        // stays selected.
        if (saved)
            At(kSlotScenarioTree).SetSelectionPath(*saved);
        UpdateSelection();
    }
    function.MarkSlotsFilled();
    DropEditedCommand(kSlotComEditText);
}

// --- delete, copy, paste, move

void ScenEditor::DeleteItem() {
    if (!HasEditableItem())
        return;
    const EditStep step(*this, KindForItem(StepKind::DeleteTrigger), kStepMarksTriggers);
    CommandSeq* list = CurrentList();
    const bool triggers = list == &Triggers();
    const int deleted = currentIndex_;
    list->Delete(deleted);
    MarkCurrentTrigger();
    if (triggers) {
        // With trigger 2 deleted, a reference to 5 becomes 4, one to 1 stays, and one to 2 becomes
        // -1. Those last ones no longer name a trigger, so the texts are made anew here, which a
        // paste or a move does not need.
        RenumberTriggerReferences([deleted](int v) {
            return v == deleted ? -1 : v > deleted ? v - 1 : v;
        });
        UpdateTexts();
    }

    Control& tree = At(kSlotScenarioTree);
    // True only when the last item was deleted. From three items with index 2, two remain and the
    // index steps back to 1; otherwise the index now names the item that moved up into the gap.
    if (currentIndex_ == list->Count()) {
        --currentIndex_;
        tree.DoAction(kTreeSelectPrevious2);
    }
    if (list->Count() == 0) {
        currentIndex_ = -1;
        tree.DoAction(kTreeSelectParent);
    }
    if (triggers)
        ResetSelection();
    RefreshAndFollowSelection();
}

void ScenEditor::CopyItem() {
    if (!HasEditableItem())
        return;
    // A clone, so later edits or the deletion of the original do not reach the clipboard. The
    // deliberate exception is RenumberTriggerReferences, which keeps its trigger indexes current.
    clipboard_ = CurrentItem()->Clone();
    clipboardKind_ = KindOf(currentList_.holder);
}

bool ScenEditor::PasteFits() const {
    const ListKind target = KindOf(currentList_.holder);
    const ListKind source = clipboardKind_;
    // Conditions go only among conditions and triggers only among triggers. A THEN action passes
    // into an ELSE list, since neither side is either of the two, but not into a condition list.
    if ((target == ConditionList) != (source == ConditionList) ||
        (target == TriggerList) != (source == TriggerList))
        return false;
    if (dynamic_cast<const IfBlock*>(clipboard_.get()))
        return target == ActionList; // the script has no IF inside an IF
    if (dynamic_cast<const CommandBlock*>(clipboard_.get()))
        return target == TriggerList;
    return target != TriggerList && target != NoList;
}

void ScenEditor::PasteItem() {
    if (!loaded_ || !clipboard_)
        return;
    CommandSeq* list = CurrentList();
    if (!list || !PasteFits())
        return;
    // Stays -1 for an empty list, where there is no item to insert after and the new one becomes
    // the first.
    int after = -1;
    if (list->Count() > 0) {
        if (currentIndex_ < -1 || currentIndex_ >= list->Count())
            return;
        after = currentIndex_;
    }
    const EditStep step(*this, PasteKind(), kStepMarksTriggers);
    // Pasting after trigger 1 makes the new one number 2, so a reference to 2 becomes 3 and one to
    // 1 stays. This runs before the clone is taken: the clipboard is remapped as well, and the
    // pasted copy arrives with the new numbers.
    if (list == &Triggers()) {
        const int inserted = after + 1;
        RenumberTriggerReferences([inserted](int v) { return v >= inserted ? v + 1 : v; });
    }
    list->InsertAfter(after, clipboard_->Clone());
    MarkCurrentTrigger();
    RefreshAndFollowSelection();
}

void ScenEditor::MoveItemUp() {
    if (!CurrentItem())
        return;
    const EditStep step(*this, StepKind::MoveUp, kStepMarksTriggers);
    CommandSeq* list = CurrentList();
    const int i = currentIndex_;
    // References are swapped only when the list reports 0 for a move carried out. Moving trigger 3
    // up turns 3 into 2 and 2 into 3; the others keep their numbers.
    if (list->MoveUp(i) == 0 && list == &Triggers())
        RenumberTriggerReferences([i](int v) { return v == i ? i - 1 : v == i - 1 ? i : v; });
    MarkCurrentTrigger();
    At(kSlotScenarioTree).DoAction(kTreeSelectPrevious);
    RefreshAndFollowSelection();
}

void ScenEditor::MoveItemDown() {
    if (!CurrentItem())
        return;
    const EditStep step(*this, StepKind::MoveDown, kStepMarksTriggers);
    CommandSeq* list = CurrentList();
    const int i = currentIndex_;
    // The mirror of MoveItemUp: moving trigger 3 down turns references to 3 into 4 and those to 4
    // into 3.
    if (list->MoveDown(i) == 0 && list == &Triggers())
        RenumberTriggerReferences([i](int v) { return v == i ? i + 1 : v == i + 1 ? i : v; });
    MarkCurrentTrigger();
    At(kSlotScenarioTree).DoAction(kTreeSelectNext);
    RefreshAndFollowSelection();
}

void ScenEditor::RenumberTriggerReferences(const std::function<int(int)>& map) {
    bool renumbered = false;
    const auto renumber = [&map, &renumbered](TermCommand& command) {
        const Template* function = command.function;
        if (!function)
            return;
        // Asked of the function at each call: the few functions stay in the
        // cache, and a short string compared is cheaper than a lookup.
        const auto namesTrigger = [function](int a) {
            return function->kind[a] != kArgConst && function->kind[a] != kArgChInt &&
                   function->group[a] == kBlocksGroup;
        };
        // The loop takes the smaller of the two counts, since it reads the values of the command
        // and the kinds and groups of the function side by side.
        const int count = std::min(command.argumentCount, function->argumentCount);
        for (int a = 0; a < count && a < kMaxArguments; ++a)
            if (namesTrigger(a)) {
                const int value = map(command.value[a]);
                renumbered = renumbered || value != command.value[a];
                command.value[a] = value;
            }
    };
    const CommandSeq& triggers = Triggers();
    for (int t = 0; t < triggers.Count(); ++t) {
        PrefetchTriggersAhead(triggers, t);
        Command& trigger = *triggers.GetUnchecked(t);
        // Cleared for each trigger, so that only those with a changed value are marked and looked
        // at again.
        renumbered = false;
        ForEachTermCommand(trigger, renumber);
        if (renumbered)
            static_cast<CommandBlock&>(trigger).MarkEdited();
    }
    // The clipboard item is in no list and needs no mark, but its indexes must follow too, or a
    // later paste would name other triggers than the copied item did.
    if (clipboard_)
        ForEachTermCommand(*clipboard_, renumber);
}

// --- control events

ControlAnswer ScenEditor::OnControlEvent(int slot, const ControlEvent& data) {
    // A slot without a case here gets this answer unchanged, as does an event that a case turns
    // down.
    ControlAnswer answer;
    switch (slot) {
    case kSlotComNewPreview:
    case kSlotComEditText:
        if (editedCommand_)
            EditKeyWord(data.index);
        break;
    case kSlotFormationList:
        // The index comes from the control and may be -1 or past the end, in which case no
        // formation is set. The answer points into Orders() and holds no copy.
        if (data.index >= 0 && data.index < static_cast<int>(Orders().size()))
            answer.formation = &Orders()[static_cast<size_t>(data.index)];
        break;
    case kSlotEnterStringEdit:
        answer.value = NameIsValid(data.text) ? 1 : 0;
        break;
    case kSlotFunctionTree:
        ChooseFunction();
        break;
    case kSlotNumInputEdit:
        answer.text = CheckTypedNumber();
        break;
    case kSlotSelAddDialog:
        RenameObject(data.index);
        break;
    case kSlotSelAddList:
        answer.value = MayRename(data.index);
        break;
    default:
        break;
    }
    return answer;
}

} // namespace plotwright::editing
