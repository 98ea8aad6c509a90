#pragma once
// The two container commands: CommandBlock, a trigger (name, conditions,
// repeat count, actions), and IfBlock, an IF/THEN/ELSE statement inside an
// action list. IF blocks are not nested.

#include "editor/model/command.h"
#include "editor/model/command_seq.h"
#include "editor/model/condition_set.h"

#include <memory>

namespace plotwright::model {

// Repeat count of a trigger whose script carries no TIMES line.
inline constexpr int kNoTimesLine = -1;

class CommandBlock : public Command {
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

    ConditionSet conditions;
    CommandSeq actions; // TermCommands and IfBlocks
    int repeatCount = 1;
};

class IfBlock : public Command {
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
