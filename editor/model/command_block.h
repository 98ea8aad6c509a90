#pragma once
// The two container commands: CommandBlock, a trigger (name, conditions,
// repeat count, actions), and IfBlock, an IF/THEN/ELSE statement inside an
// action list. IF blocks are not nested.

#include "editor/model/command.h"
#include "editor/model/command_seq.h"
#include "editor/model/condition_set.h"

#include <cstdint>
#include <memory>

namespace plotwright::model {

// A number not handed out before (in this process).
std::uint64_t NextEditStamp();

// Repeat count of a trigger whose script carries no TIMES line.
inline constexpr int kNoTimesLine = -1;

class CommandBlock final : public Command {
public:
    CommandBlock() : Command(kCommandBlock) {}

    // The conditions' UpdateText, then the actions'; the name is not changed.
    void UpdateText(const Scenario& scenario) override;
    std::unique_ptr<Command> Clone() const override;
    // "CONDITION", the conditions, the TIMES line unless the repeat count is
    // kNoTimesLine, "ACTION" and the actions, one a line.
    void WriteScript(const Scenario& scenario, ScriptOutput& out) const override;
    // Purges invalid conditions and actions; a trigger itself is never dropped.
    int Validate(const Scenario& scenario) override;

    // The trigger's name is Command::text.
    const std::string& Name() const { return text; }

    // Differs between any two triggers made and changes with MarkEdited: with
    // the trigger's address it tells a view of the triggers (the tree, the
    // edit history) whether it has seen the trigger as it is, so that an edit
    // of one trigger is not followed by a comparison of all of them.
    std::uint64_t EditStamp() const { return editStamp_; }
    // Called by every edit that changes the trigger in place.
    void MarkEdited() { editStamp_ = NextEditStamp(); }

    ConditionSet conditions;
    CommandSeq actions; // TermCommands and IfBlocks
    int repeatCount = 1;

private:
    std::uint64_t editStamp_ = NextEditStamp();
};

// A trigger as a view of the triggers (the tree, the edit history, the
// problems check) last saw it. While the scenario notes no wide change
// (Scenario::WideChanges), a trigger that `Is` what was seen is unchanged.
struct SeenTrigger {
    static SeenTrigger Of(const CommandBlock& trigger) { return {&trigger, trigger.EditStamp()}; }
    bool Is(const CommandBlock& now) const { return trigger == &now && stamp == now.EditStamp(); }

    const CommandBlock* trigger = nullptr;
    std::uint64_t stamp = 0;
};

// The position near `index` (itself, then the one before, then the one after)
// among positions 0 to count - 1 where `matches` holds, or -1. An edit inserts,
// deletes or swaps triggers only next to where it works, so a trigger a view
// saw stands there still.
template <class Matches> int FindNearby(int index, int count, const Matches& matches) {
    for (const int k : {index, index - 1, index + 1})
        if (k >= 0 && k < count && matches(k))
            return k;
    return -1;
}

class IfBlock final : public Command {
public:
    IfBlock() : Command(kIfBlock) {}

    // Type, conditions, THEN and ELSE deep-copied from another IF block.
    void CopyFrom(const Command& other) override;
    // The conditions' UpdateText, text = txtIfSmall + the conditions' text, and
    // the texts of the THEN and ELSE commands.
    void UpdateText(const Scenario& scenario) override;
    std::unique_ptr<Command> Clone() const override;
    // "IF", the conditions, the THEN branch in brackets and, when it is not
    // empty, "ELSE" and the ELSE branch in brackets.
    void WriteScript(const Scenario& scenario, ScriptOutput& out) const override;
    // Purges invalid conditions, THEN and ELSE commands; returns -1.
    int Validate(const Scenario& scenario) override;

    ConditionSet conditions;
    CommandSeq thenActions; // TermCommands
    CommandSeq elseActions; // TermCommands; may be empty
};

} // namespace plotwright::model
