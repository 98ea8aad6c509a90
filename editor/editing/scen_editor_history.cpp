// The ScenEditor's edit history and recovery file: steps recorded around its
// operations, undo and redo, the saved state, and the unsaved work written for
// a crash.

#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/files/scenario_dump.h"
#include "editor/model/command_block.h"

using namespace plotwright::model;
using namespace plotwright::control;

namespace plotwright::editing {

namespace {

// The commands a trigger list holds, IF blocks and their branches counted.
int CountCommands(const CommandSeq& triggers) {
    int count = 0;
    // The lambda receives itself as self because it cannot name itself while its type is still
    // being deduced. An IF block counts as one command plus everything in its three lists: one
    // condition, two actions in the first branch and an empty second branch add 4.
    const auto countList = [&count](const CommandSeq& list, const auto& self) -> void {
        for (const auto& command : list) {
            ++count;
            if (const auto* block = dynamic_cast<const IfBlock*>(command.get())) {
                self(block->conditions.conditions, self);
                self(block->thenActions, self);
                self(block->elseActions, self);
            }
        }
    };
    for (const auto& trigger : triggers) {
        // The trigger itself adds nothing; one with two conditions and three plain actions counts
        // as 5.
        const auto& block = static_cast<const CommandBlock&>(*trigger);
        countList(block.conditions.conditions, countList);
        countList(block.actions, countList);
    }
    return count;
}

} // namespace

// Steps nest through stepDepth_. The tree path is taken here, before the operation moves the
// selection, and goes into the history with the change. Without kStepMarksTriggers the step is
// wide: it does not promise that edited triggers get marked.
ScenEditor::EditStep::EditStep(ScenEditor& editor, StepKind kind, unsigned flags)
    : editor_(editor), kind_(kind), standalone_((flags & kStepStandalone) != 0),
      wide_((flags & kStepMarksTriggers) == 0), before_(editor.TreePath()) {
    ++editor_.stepDepth_;
    if (wide_) {
        ++editor_.wideSteps_;
        editor_.NoteWideChange();
    }
}

ScenEditor::EditStep::~EditStep() {
    --editor_.stepDepth_;
    if (wide_) {
        --editor_.wideSteps_;
        editor_.NoteWideChange(); // what the views saw during the step may have changed since
    }
    // An inner step leaves the recording to the outermost one, so an operation built from others
    // makes a single history entry. A standalone step records even while nested.
    if (editor_.stepDepth_ > 0 && !standalone_)
        return;
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    try {
        editor_.RecordStep(kind_, count_, before_);
    } catch (...) {
        // Out of memory: the change stays, without a step of its own.
    }
}

// Relies on StepKind listing each operation's kinds in the order trigger, condition, action, IF
// block, starting at first. With first as CutTrigger, an IF block in an action list gives
// CutTrigger + 3. A null item in an action list counts as a plain action.
StepKind ScenEditor::KindFor(StepKind first, const Command* item, ListKind kind) {
    int offset = 2; // an action
    if (kind == TriggerList)
        offset = 0;
    else if (kind == ConditionList)
        offset = 1;
    else if (dynamic_cast<const IfBlock*>(item))
        offset = 3;
    return static_cast<StepKind>(static_cast<int>(first) + offset);
}

SelectionPath ScenEditor::TreePath() {
    return At(kSlotScenarioTree).GetSelectionPath().value_or(SelectionPath());
}

void ScenEditor::MarkCurrentTrigger() {
    if (currentList_.holder == ListHolder::Triggers)
        return;
    if (CommandBlock* trigger = Trigger(currentList_.trigger))
        trigger->MarkEdited();
}

// Gives, for each present trigger, the stored copy it still equals, or null where CaptureState has
// to compare. The result is all null unless captured_ still describes the history's current state.
// A wrong entry would put old contents into the new state, and the edit would be missing from the
// history.
std::vector<std::shared_ptr<const CommandBlock>> ScenEditor::KnownTriggers() const {
    const CommandSeq& triggers = Triggers();
    std::vector<std::shared_ptr<const CommandBlock>> known(static_cast<size_t>(triggers.Count()));
    const auto& state = history_.Current().triggers;
    if (!EditsMarked() || capturedRevision_ != history_.Revision() ||
        capturedWideChanges_ != WideChanges() || captured_.size() != state.size())
        return known;
    const int count = static_cast<int>(captured_.size());
    for (int i = 0; i < triggers.Count(); ++i) {
        const auto& trigger = static_cast<const CommandBlock&>(*triggers.GetUnchecked(i));
        // Indexes of captured_ and of the state's triggers run in parallel. After an insertion at
        // 0, the former first trigger sits at i = 1 while its capture is at k = 0.
        const int k = FindNearby(
            i, count, [&](int seen) { return captured_[static_cast<size_t>(seen)].Is(trigger); });
        if (k >= 0)
            known[static_cast<size_t>(i)] = state[static_cast<size_t>(k)];
    }
    return known;
}

void ScenEditor::NoteCaptured() {
    const CommandSeq& triggers = Triggers();
    captured_.clear();
    captured_.reserve(static_cast<size_t>(triggers.Count()));
    for (const auto& command : triggers) {
        const auto* trigger = static_cast<const CommandBlock*>(command.get());
        captured_.push_back(SeenTrigger::Of(*trigger));
    }
    capturedRevision_ = history_.Revision();
    capturedWideChanges_ = WideChanges();
}

// One comparison with the current state: the capture shares what is the same,
// and whether it shares everything says whether anything changed.
void ScenEditor::RecordStep(StepKind kind, int count, const SelectionPath& before) {
    const auto known = KnownTriggers();
    ScenarioState state = CaptureState(*this, picture_, &history_.Current(), &known);
    // SameContent compares triggers by pointer, so one trigger that could not be shared makes a
    // change. Differences in zones and map groups alone do not.
    const bool changed = !SameContent(*this, state, history_.Current());
    if (changed)
        history_.Record(StepName(kind, count), std::move(state), before, TreePath());
    // Runs after Record, so that the revision noted is the one the next KnownTriggers call
    // compares with.
    NoteCaptured();
    if (changed)
        recovery_.NoteEdit();
}

// Takes in changes made outside any step. No known list is passed, so triggers changed without
// being marked are found too.
void ScenEditor::SyncHistory() {
    ScenarioState state = CaptureState(*this, picture_, &history_.Current());
    if (!SameContent(*this, state, history_.Current()))
        history_.Rebase(std::move(state));
    NoteCaptured();
}

bool ScenEditor::IsModified() const {
    // The live comparison catches changes that no step has recorded yet; the cheap test comes
    // first.
    return !history_.AtSaved() || !InState(*this, picture_, history_.Current());
}

void ScenEditor::SetModified(bool modified) {
    if (modified) {
        history_.ForgetSaved();
        return;
    }
    // The current state must match the scenario before it is marked as saved, or IsModified would
    // still return true afterwards.
    SyncHistory();
    history_.MarkSaved();
    recovery_.Remove();
}

void ScenEditor::ResetHistory() {
    history_.Reset(CaptureState(*this, picture_, nullptr));
    NoteCaptured();
    recovery_.Remove();
}

void ScenEditor::Undo() {
    if (!CanUndo())
        return;
    // Changes made outside a step have to join the current state before it is left, since
    // ApplyMove overwrites the scenario.
    SyncHistory();
    ApplyMove(history_.Undo());
}

void ScenEditor::Redo() {
    if (!CanRedo())
        return;
    SyncHistory();
    ApplyMove(history_.Redo());
}

void ScenEditor::ApplyMove(const EditHistory::Move& move) {
    RestoreState(*this, *move.state);
    // Comes before NoteCaptured, which stores the wide-change value that KnownTriggers later
    // checks.
    NoteWideChange();
    NoteCaptured(); // the triggers are the state's, in its order
    picture_ = move.state->picture;
    // The old selection refers to the content just replaced, and the tree must be rebuilt before
    // move.select can be found in it.
    ResetSelection();
    RefreshTree();
    // Selecting the item expands its ancestors; the rest of the tree keeps
    // what the rebuild kept.
    At(kSlotScenarioTree).SetSelectionPath(move.select);
    UpdateSelection();
    recovery_.NoteEdit();
}

void ScenEditor::CutItem() {
    if (!HasEditableItem())
        return;
    // The kind is worked out while the item still exists. The step outlives both calls, so copying
    // and deleting end up as one entry.
    const EditStep step(*this, KindForItem(StepKind::CutTrigger), kStepMarksTriggers);
    CopyItem();
    DeleteItem();
}

void ScenEditor::DuplicateItem() {
    if (!HasEditableItem())
        return;
    const EditStep step(*this, KindForItem(StepKind::DuplicateTrigger), kStepMarksTriggers);
    CopyItem();
    PasteItem();
}

bool ScenEditor::LoadScenarioDump(const std::filesystem::path& path) {
    // Whatever the read changed is recorded when the step ends, even if the read fails.
    const EditStep step(*this, StepKind::LoadDump);
    const bool read = files::LoadDump(*this, path) == files::kDumpDone;
    UpdateTexts();
    return read;
}

int ScenEditor::ValidateAfterMapReread() {
    // Not const, because the number of removed commands is known only after validation; the
    // destructor hands it to RecordStep for the step's name.
    EditStep step(*this, StepKind::MapChanged, kStepStandalone);
    const int before = CountCommands(Triggers());
    ValidateTriggers();
    const int removed = before - CountCommands(Triggers());
    step.SetCount(removed);
    if (removed == 0)
        SyncHistory(); // the same commands, numbered by the new map: no step
    return removed;
}

void ScenEditor::WriteRecoveryIfDue(RecoveryWriter::Clock::time_point now) {
    // Whether the scenario is modified compares all of it: asked only when due.
    if (!recovery_.Pending())
        return;
    // The full comparison in IsModified is skipped while nothing is loaded.
    recovery_.WriteIfDue(*this, picture_, loaded_ && IsModified(), now);
}

void ScenEditor::RestoreUnsavedWork(const RecoveredWork& work) {
    const EditStep step(*this, StepKind::RestoreUnsaved);
    files::MissionState state;
    RestoreRecoveredWork(*this, work, state);
    // Must be set before the step ends, because RecordStep captures picture_.
    picture_ = work.picture;
    ResetSelection(TriggerList);
    RefreshTree();
}

void ScenEditor::SetLeftOut(std::vector<files::DroppedStatement> statements) {
    leftOut_ = std::move(statements);
    ++leftOutRevision_;
}

void ScenEditor::ShowPlace(const CommandPlace& place) {
    if (place.path.IsNone() || !Trigger(place.trigger))
        return;
    At(kSlotScenarioTree).SetSelectionPath(place.path);
    if (place.path.Depth() == 1)
        At(kSlotScenarioTree).DoAction(kTreeExpandSelected);
    UpdateSelection();
}

// Returns -1 when there is no count for the index. Dynamic groups are listed behind the map's
// groups: with 5 map groups, index 7 becomes dynamic group 2. For triggers, with 3 own texts in
// the blocks group, index 1 becomes -2 and gives -1, while index 4 becomes trigger 1.
int ScenEditor::UsesOfListItem(int index) const {
    std::optional<ObjectKind> kind = KindOfGroup(argumentGroup_);
    if (!kind || index < 0)
        return -1;
    if (*kind == ObjectKind::MapGroup && index >= MapGroups().Count()) {
        kind = ObjectKind::DynGroup;
        index -= MapGroups().Count();
    }
    if (*kind == ObjectKind::Trigger)
        index -= GetGroup(kBlocksGroup).Count(); // the triggers follow the group's own texts
    const std::vector<int> counts = UseCounts(*this, *kind);
    return index >= 0 && index < static_cast<int>(counts.size())
               ? counts[static_cast<size_t>(index)]
               : -1;
}

} // namespace plotwright::editing
