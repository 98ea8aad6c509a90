#pragma once
// The script tree: a Command is a single call (TermCommand), a trigger
// (CommandBlock) or an IF/THEN/ELSE statement (IfBlock). Commands are owned by
// exactly one CommandSeq (or by the clipboard or an editing dialog).

#include <memory>
#include <string>

namespace plotwright::model {

class Scenario;
struct ScriptOutput;

class Command {
public:
    enum Type : int { kIfBlock = 1, kTermCommand = 2, kCommandBlock = 3 };

    explicit Command(int commandType) : type(commandType) {}
    virtual ~Command() = default;

    // Copies the type only.
    virtual void CopyFrom(const Command& other) { type = other.type; }
    // Recomposes text, and the texts of contained commands.
    virtual void UpdateText(const Scenario& scenario) = 0;
    // A deep copy owned by the caller.
    virtual std::unique_ptr<Command> Clone() const = 0;
    // Appends the command in mission-script syntax.
    virtual void WriteScript(const Scenario& scenario, ScriptOutput& out) const = 0;
    // -1 when the command is still valid against the scenario's map objects,
    // otherwise the index of the first offending argument. Containers purge
    // their invalid members and return -1. Never throws.
    virtual int Validate(const Scenario& scenario) = 0;

    int type;
    // The composed sentence of a call, the name of a trigger, the IF line.
    std::string text;

protected:
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;
};

// The briefing page or question of a ShowPageEx or AskQuestionEx call.
struct PageRecord {
    int value = 0;
    std::string picture; // picture file name
    std::string text;    // page text

    bool operator==(const PageRecord&) const = default;
};

} // namespace plotwright::model
