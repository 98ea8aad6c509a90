/*
 * Keeps scenario states in a deque and moves an index over them, so undo and redo apply no inverse
 * edits. Each entry holds the step that led to it, so undo reads the entry it leaves and redo the
 * one it reaches.
 */
#include "editor/editing/edit_history.h"

namespace plotwright::editing {

namespace {

const std::string kNoStep;

} // namespace

void EditHistory::Reset(ScenarioState state) {
    // Counts on instead of restarting, so a view that remembers an older revision notices the
    // reset.
    ++revision_;
    entries_.clear();
    entries_.push_back(Entry{std::move(state), {}, {}, {}});
    current_ = 0;
    saved_ = 0;
}

void EditHistory::Record(std::string name, ScenarioState state,
                         const control::SelectionPath& before,
                         const control::SelectionPath& after) {
    ++revision_;
    // The steps that could have been redone go.
    entries_.resize(static_cast<size_t>(current_) + 1);
    // The saved state was among those just dropped.
    if (saved_ > current_)
        saved_ = -1;
    entries_.push_back(Entry{std::move(state), std::move(name), before, after});
    ++current_;
    // At 201 steps the oldest state goes and the indexes shift: current_ 201 becomes 200, saved_ 5
    // becomes 4, saved_ 0 becomes -1.
    if (Steps() > kLimit) {
        entries_.pop_front();
        --current_;
        saved_ = saved_ > 0 ? saved_ - 1 : -1; // the saved state may be gone for good
    }
}

void EditHistory::Rebase(ScenarioState state) {
    ++revision_;
    entries_[static_cast<size_t>(current_)].state = std::move(state);
}

const std::string& EditHistory::UndoName() const {
    return CanUndo() ? entries_[static_cast<size_t>(current_)].name : kNoStep;
}

const std::string& EditHistory::RedoName() const {
    return CanRedo() ? entries_[static_cast<size_t>(current_) + 1].name : kNoStep;
}

EditHistory::Move EditHistory::Undo() {
    ++revision_;
    const Entry& undone = entries_[static_cast<size_t>(current_)];
    --current_;
    return {&Current(), undone.before};
}

EditHistory::Move EditHistory::Redo() {
    ++revision_;
    ++current_;
    const Entry& redone = entries_[static_cast<size_t>(current_)];
    return {&redone.state, redone.after};
}

} // namespace plotwright::editing
