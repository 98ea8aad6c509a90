#pragma once
// TermCommand: a single call of a declared function, used both as a condition
// and as an action.

#include "editor/model/argument_strings.h"
#include "editor/model/command.h"
#include "editor/model/template.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plotwright::model {

// Whether the arguments of `group` name the map's objects (zones, map groups),
// which are found again by name when the map is read again.
bool NamesMapObject(std::string_view group);

class TermCommand final : public Command {
public:
    TermCommand() : Command(kTermCommand) {}

    // Binds the command to a catalogue template: argument count and form from
    // it, the constants of its kArgConst arguments, 0 for all other values.
    void SetFunction(Template* entry);
    // Appends a value; fails with "TermCommand::AddArg - Can't add extra
    // argument to command." when the command already has 8.
    void AddArg(int argumentValue);

    // Composes text from the function's sentence and the argument texts.
    void UpdateText(const Scenario& scenario) override;
    // Same type, text, function, form, values and a copy of the page; the
    // argument texts are filled by the clone's UpdateText.
    std::unique_ptr<Command> Clone() const override;
    // The statement form chosen by the function's name, else the generic form
    // of its declaration; a ShowPageEx or AskQuestionEx statement appends its
    // page to out.pages.
    void WriteScript(const Scenario& scenario, ScriptOutput& out) const override;
    // Finds zones and map groups again by the names the arguments named.
    int Validate(const Scenario& scenario) override;
    // The value argument i takes when Validate finds its zone or map group
    // again; nothing when the object has gone. Other arguments keep theirs.
    std::optional<int> RenumberedValue(const Scenario& scenario, int i) const;
    // Validate's test without its renumbering: -1, or the first argument whose
    // zone or map group the map no longer has.
    int FirstGoneArgument(const Scenario& scenario) const;

    // The declared function called (not owned; shared by all its commands), or
    // nullptr for a command not bound to one.
    Template* function = nullptr;
    int argumentCount = 0;
    // What SameCommand compares sits together at the start: comparing the
    // commands of two states then reads one cache line or two of each.
    int form = FormPlain; // DeclarationForm, from the function
    std::unique_ptr<PageRecord> page;
    std::array<int, kMaxArguments> value{};
    // The text each argument showed when the text was last composed (names
    // cut for display).
    std::array<std::string, kMaxArguments> argumentText;
    // The whole name of the zone or map group each such argument named when the
    // text was last composed: Validate finds the object again by it, since a
    // shown text may be cut.
    ArgumentStrings argumentName;
};

} // namespace plotwright::model
