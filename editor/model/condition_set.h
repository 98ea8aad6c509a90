#pragma once
// ConditionSet: the conditions of a trigger or IF block, all of which must
// hold, and their joined text.

#include "editor/model/command_seq.h"

#include <string>

namespace plotwright::model {

class ConditionSet {
public:
    // Recomposes every condition, then the joined text (txtALWAYS when empty).
    void UpdateText(const Scenario& scenario);
    // Copies the text and deep-copies the conditions.
    void Assign(const ConditionSet& other);
    void PurgeInvalid(const Scenario& scenario) { conditions.PurgeInvalid(scenario); }
    // The conditions separated by " AND ", or " ALWAYS" and a line end when
    // there is none.
    void WriteScript(const Scenario& scenario, ScriptOutput& out) const;

    // The list operations of the conditions.
    int Count() const { return conditions.Count(); }
    Command* Get(int i) const { return conditions.Get(i); }
    void Append(std::unique_ptr<Command> command) { conditions.Append(std::move(command)); }
    void InsertAfter(int i, std::unique_ptr<Command> command) {
        conditions.InsertAfter(i, std::move(command));
    }
    std::unique_ptr<Command> Remove(int i) { return conditions.Remove(i); }
    int Delete(int i) { return conditions.Delete(i); }
    int MoveUp(int i) { return conditions.MoveUp(i); }
    int MoveDown(int i) { return conditions.MoveDown(i); }
    void Clear() { conditions.Clear(); }

    CommandSeq conditions; // TermCommands
    std::string text;
};

} // namespace plotwright::model
