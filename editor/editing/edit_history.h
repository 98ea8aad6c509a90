#pragma once
// The history of a scenario's edits: the states it went through, each step
// with its name and the tree selection it started from and ended at. Undo and
// redo move through the states; a new step after an undo drops the steps that
// could have been redone. At most kLimit steps are kept: past that the oldest
// is forgotten. One state is marked as the saved one (what the mission files
// hold), so that the scenario counts as modified exactly when it is elsewhere.

#include "editor/control/selection_path.h"
#include "editor/editing/scenario_state.h"

#include <cstdint>
#include <deque>
#include <string>

namespace plotwright::editing {

class EditHistory {
public:
    static constexpr int kLimit = 200;

    // An empty history at `state`, which is the saved one.
    void Reset(ScenarioState state);

    // Adds the step `name` that led from the current state to `state`.
    void Record(std::string name, ScenarioState state, const control::SelectionPath& before,
                const control::SelectionPath& after);
    // Replaces the current state without a step (the same content, numbered by
    // another map, or a change that belongs to the step that led here).
    void Rebase(ScenarioState state);

    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ + 1 < static_cast<int>(entries_.size()); }
    // The names of the steps an undo and a redo would take back or do again;
    // empty when there is none.
    const std::string& UndoName() const;
    const std::string& RedoName() const;

    // A move to a neighbouring state: the state, and the selection to show.
    struct Move {
        const ScenarioState* state;
        control::SelectionPath select;
    };
    // Callers check CanUndo / CanRedo first.
    Move Undo();
    Move Redo();

    const ScenarioState& Current() const { return entries_[static_cast<size_t>(current_)].state; }
    int Steps() const { return static_cast<int>(entries_.size()) - 1; }

    // Changes with every change of the current state (a step, a move, a
    // rebase, a reset), so a view of the scenario knows when to look again.
    std::uint64_t Revision() const { return revision_; }

    void MarkSaved() { saved_ = current_; }
    // What the files hold is none of the states (a save failed half-way).
    void ForgetSaved() { saved_ = -1; }
    bool AtSaved() const { return saved_ == current_; }

private:
    struct Entry {
        ScenarioState state;
        // The step that led to this state (none for the first).
        std::string name;
        control::SelectionPath before;
        control::SelectionPath after;
    };

    std::deque<Entry> entries_{Entry{}};
    int current_ = 0;
    int saved_ = 0;
    std::uint64_t revision_ = 0;
};

} // namespace plotwright::editing
