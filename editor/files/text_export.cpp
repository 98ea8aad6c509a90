/*
 * Walks a scenario's triggers and builds their listing as one string in memory, which is handed to
 * the atomic file writer only once it is complete. Listing gathers the output: its methods append
 * finished lines to a shared buffer, so the order of calls is the order of the text. Entries and
 * Entry call each other to follow IF blocks nested to any depth. The scenario is only read.
 */
#include "editor/files/text_export.h"

#include "editor/files/scenario_dump.h"
#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "platform/atomic_file.h"

#include <system_error>

using namespace plotwright::model;

namespace plotwright::files {

namespace {

class Listing {
public:
    explicit Listing(const Scenario& scenario) : scenario_(scenario) {}

    // Moves the buffer out, so it has to be the last call on a listing.
    std::string Take() { return std::move(out_); }

    void Header() {
        Line(Txt("txtMissTitle") + ": " + scenario_.Title());
        Line(Txt("txtMissDescr") + ": " + scenario_.Description());
        Line("");
    }

    void Trigger(const CommandBlock& trigger) {
        Line(Txt("txtTrigger") + ": " + trigger.Name());
        Line(Txt("txtCONDITION") + ":");
        Conditions(trigger.conditions, 0);
        Line(Txt("txtACTION") + ":");
        Entries(trigger.actions, 0);
        Line("");
    }

private:
    void Line(const std::string& text) {
        AppendTextMode(out_, text);
        out_ += "\r\n";
    }

    void Indented(int level, const std::string& text) {
        Line(std::string(static_cast<size_t>(level), '\t') + text);
    }

    // An empty set still gets one line, at the level its conditions would have had and without the
    // "- " of an entry.
    void Conditions(const ConditionSet& conditions, int level) {
        if (conditions.Count() == 0) {
            Indented(level, Txt("txtALWAYS"));
            return;
        }
        Entries(conditions.conditions, level);
    }

    void Entries(const CommandSeq& list, int level) {
        for (const auto& command : list)
            Entry(*command, level);
    }

    void Entry(const Command& command, int level) {
        if (const auto* ifBlock = dynamic_cast<const IfBlock*>(&command)) {
            Indented(level, "- " + Txt("txtIF"));
            // Both the conditions and the actions go one level deeper: an IF at level 0 puts its
            // entries behind one tab, an IF inside it behind two.
            Conditions(ifBlock->conditions, level + 1);
            Line("  " + Txt("txtTHEN"));
            Entries(ifBlock->thenActions, level + 1);
            if (ifBlock->elseActions.Count() > 0) {
                Line("  " + Txt("txtELSE"));
                Entries(ifBlock->elseActions, level + 1);
            }
            return;
        }
        Indented(level, "- " + EntryText(command));
    }

    // The caption and the quoted text of a page or objective argument 0, else
    // the command's composed text.
    std::string EntryText(const Command& command) const {
        const auto* call = dynamic_cast<const TermCommand*>(&command);
        // Past this test the call has a function with at least one argument, which the group[0]
        // and value[0] reads below rely on.
        if (!call || !call->function || call->function->argumentCount < 1)
            return command.text;
        const Template& function = *call->function;
        // A page call with no page attached still gets its caption, followed by empty quotes.
        if (function.group[0] == "pages")
            return function.caption + " \"" + (call->page ? call->page->text : std::string()) +
                   "\"";
        if (function.group[0] == kObjectivesGroup)
            return function.caption + " \"" + ObjectiveText(call->value[0]) + "\"";
        return command.text;
    }

    // The objective's text; empty for an index outside the list.
    std::string ObjectiveText(int index) const {
        const int group = scenario_.FindGroupIndex(kObjectivesGroup);
        if (group < 0)
            return {};
        const TextList& objectives = scenario_.TextGroups()[group].texts;
        // With 3 objectives, indexes 0 to 2 give a text, while -1 or 3 gives an empty one.
        return index >= 0 && index < objectives.Count() ? objectives[index] : std::string();
    }

    // Held by reference, so the scenario must outlive the listing.
    const Scenario& scenario_;
    std::string out_;
};

} // namespace

std::string TextExportText(const Scenario& scenario) {
    Listing listing(scenario);
    listing.Header();
    for (const auto& command : scenario.Triggers())
        if (const auto* trigger = dynamic_cast<const CommandBlock*>(command.get()))
            listing.Trigger(*trigger);
    return listing.Take();
}

bool WriteTextExport(const Scenario& scenario, const std::filesystem::path& path) {
    // Built outside the try: an exception thrown while composing the text reaches the caller, and
    // only a system_error from the write becomes false.
    const std::string bytes = TextExportText(scenario);
    try {
        platform::WriteFileAtomically(path, bytes);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

} // namespace plotwright::files
